#pragma once
// What the recorder's parameter list is built under: one board group of the
// instrument, its inputs and the recording space. Made by the caller (the
// recorder dialog, or the cell list from its own conditions) and read while
// the list is built; the parameters copy what they keep, except the frequency
// unit's text, which belongs to the caller and must outlive the list.
#include <cstdint>
#include <vector>

#include "core/params/ParamDstFreqTempl.h"
#include "core/params/ParamsConditions.h"

namespace k2200 {

struct RecordParamsConditions {
    // The AC inputs, numbered across groups: input i of group g is i + 4 g.
    std::vector<InputDescription> acInputs;
    NumberFormat numberFormat{3, true, false, true};
    UnitScaling frequencyUnit;  // factor 1, no text
    uint32_t lastGroup = 1;     // highest selectable board group
    uint8_t acPerGroup = 4;
    uint8_t dcPerGroup = 4;
    uint8_t tachoPerGroup = 1;
    RecordLengthCheck recordLengthCheck;  // may be empty
};

} // namespace k2200
