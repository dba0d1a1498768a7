#pragma once
// The speed check of a measurement channel: whether it is on, the channel,
// the expected speed with its tolerance and the resolution of the detector.
// A plain record held by the instrument's settings and by data cells; stored
// as one 26-byte block where a project or a processor keeps a copy.
#include <cstdint>

#include "core/numeric/NumericHelpers.h"

namespace k2200 {

class Stream;

struct SpeedCheckSettings {
    // The stored block: length, on (one byte, above 1 reads as 1), channel,
    // expected speed (double), tolerance (32 bits), resolution (double).
    static constexpr uint32_t kBlockSize = 26;
    static constexpr uint32_t BlockSize() { return kBlockSize; }

    bool operator==(const SpeedCheckSettings& o) const {
        return on == o.on && channel == o.channel && equal_or_both_nan(expectedSpeed, o.expectedSpeed) &&
               tolerancePercent == o.tolerancePercent && equal_or_both_nan(resolution, o.resolution);
    }
    bool operator!=(const SpeedCheckSettings& o) const { return !(*this == o); }

    // Replaces the record by the block at the stream's position, starting from
    // the defaults: a field that a shorter block lacks keeps its default, a
    // longer block's tail is skipped. False with the stream's code (20 for a
    // block cut short by the end of the data).
    bool Read(Stream& stream);
    // Writes the block; false with the stream's code.
    bool Write(Stream& stream) const;

    uint8_t on = 0;
    uint8_t channel = 0;
    double expectedSpeed = 50.0;    // Hz
    uint32_t tolerancePercent = 5;
    double resolution = 0.5;        // Hz
};

} // namespace k2200
