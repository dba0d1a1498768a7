#pragma once
// The speed check of a measurement channel: whether it is on, the channel,
// the expected speed with its tolerance and the resolution of the detector.
// A plain record held by a data cell; never stored.
#include <cstdint>

#include "core/numeric/NumericHelpers.h"

namespace k2200 {

struct SpeedCheckSettings {
    bool operator==(const SpeedCheckSettings& o) const {
        return on == o.on && channel == o.channel && equal_or_both_nan(expectedSpeed, o.expectedSpeed) &&
               tolerancePercent == o.tolerancePercent && equal_or_both_nan(resolution, o.resolution);
    }
    bool operator!=(const SpeedCheckSettings& o) const { return !(*this == o); }

    uint8_t on = 0;
    uint8_t channel = 0;
    double expectedSpeed = 50.0;    // Hz
    uint32_t tolerancePercent = 5;
    double resolution = 0.5;        // Hz
};

} // namespace k2200
