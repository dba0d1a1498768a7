#pragma once
// The frequency axis of a line buffer as the evaluations read it: the line
// count, the first and last line that band values cover, the line spacing
// and the frequency of line 0.
#include <cstdint>

namespace k2200 {

struct LineAxis {
    uint32_t count = 0;
    int32_t first = 0;
    int32_t last = -1;
    double step = 1.0;
    double shift = 0.0;

    // Every line evaluated.
    static LineAxis Of(uint32_t count, double step, double shift) {
        return LineAxis{count, 0, int32_t(count > INT32_MAX ? INT32_MAX : count) - 1, step, shift};
    }
};

// A band of a line buffer's band map: its limits in Hz and its RMS value.
struct LineBandValue {
    double lower = 0.0;
    double upper = 0.0;
    double value = 0.0;
};

} // namespace k2200
