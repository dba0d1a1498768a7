#include "processing/wrappers/MedianFilter.h"

#include <algorithm>

namespace SignalAnalysis {

// h = 10 and x = 25 give a share of 5 and a window of 21; the 64-bit product keeps large
// percentages from overflowing before the division.
MedianFilter::MedianFilter(int32_t h, int32_t x)
    : half_(std::clamp<int32_t>(h, 0, 1 << 20)),
      share_(static_cast<int32_t>(static_cast<int64_t>(half_) * x / 50)),
      length_(2 * half_ + 1) {
    median_.Init(half_);
}

bool MedianFilter::Filter(const double* src, double* dst, int count) {
    return count >= 0 && median_.Filter(src, dst, static_cast<size_t>(count));
}

} // namespace SignalAnalysis
