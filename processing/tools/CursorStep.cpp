/*
 * Works in 64 bits, so neither the pixel count's sign change nor the product can overflow before
 * the final cap.
 */
#include "processing/tools/CursorStep.h"

#include <algorithm>
#include <cstdlib>

namespace SignalAnalysis {

int32_t CursorStep(int32_t span, int32_t repeats, bool fine, int32_t axisPixels) {
    if (fine && repeats < 10) return 1;
    const int64_t pixels = std::max<int64_t>(std::llabs(int64_t{axisPixels}), 1);
    const int64_t perPixel = std::max<int64_t>(span / pixels, 1);
    // With 5 points per pixel, 20 repeats give 5 x (10 / 5 + 1) = 15.
    const int64_t step = perPixel * (std::max(repeats - 10, 0) / 5 + 1);
    return static_cast<int32_t>(std::min<int64_t>(step, INT32_MAX));
}

} // namespace SignalAnalysis
