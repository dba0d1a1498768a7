#pragma once
// What the limit checkers read of a cell: the effective type (the source type
// of a density or min/max cell), its detection code, band and unit.
#include "core/limits/LimitsInput.h"

namespace k2200 {

class DataCellTypeParam;

// Fields the cell's type lacks stay at LimitsInput's defaults (no detection
// code is RMS, no band is 0 Hz, no unit is the empty unit).
LimitsInput limits_input_of(const DataCellTypeParam& cell);

} // namespace k2200
