/*
 * Gathers one cell's type, detection code, band and unit into a LimitsInput, setting the detection
 * code only when the cell reports one.
 */
#include "core/cells/CellLimitsInput.h"

#include "core/cells/DataCellTypeParam.h"

namespace k2200 {

LimitsInput limits_input_of(const DataCellTypeParam& cell) {
    LimitsInput in;
    in.type = cell.GetEffectiveType();
    DetectTypes detect = DetectTypes::Rms;
    if (cell.GetDetectType(detect)) in.detect = static_cast<int32_t>(detect);
    cell.GetFmin(in.fmin);
    cell.GetFmax(in.fmax);
    in.unit = cell.GetUnitOrNone();
    return in;
}

} // namespace k2200
