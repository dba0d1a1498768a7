#pragma once
// What the limit checkers read of a measurement: its data type (the source
// type for a density or min/max cell), detection code, band and unit. The
// cell record's limits_input_of (core/cells/CellLimitsInput.h) fills it.
#include <cstdint>

#include "core/params/ParamEnums.h"
#include "core/units/Unit.h"

namespace k2200 {

struct LimitsInput {
    DataType type = DataType::Undef;
    int32_t detect = 0;  // 0 RMS, 6 true 0-peak, 7 true peak-to-peak
    float fmin = 0.0f;   // Hz
    float fmax = 0.0f;   // Hz
    Unit unit;
};

} // namespace k2200
