#include "platform/dsp/Median.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace plat::dsp {

bool MedianFilter::Init(int half) {
    if (half < 0 || half > (1 << 20)) return false;
    const auto size = static_cast<size_t>(2 * half + 1);
    window_.assign(size, 0.0);
    sorted_.assign(size, 0.0);
    half_ = half;
    return true;
}

bool MedianFilter::Filter(const double* src, double* dst, size_t n) {
    if (half_ < 0 || (n > 0 && (!src || !dst))) return false;
    if (n == 0) return true;
    if (dst != src) {
        const std::less<const double*> less;
        if (less(src, dst + n) && less(dst, src + n)) return false;
    }
    const auto h = static_cast<size_t>(half_);
    const size_t size = window_.size();
    // The ring holds the original samples i - h ... i + h (ends repeated); a
    // sample enters it before its own output is written, so the filter works
    // in place.
    auto at = [&](size_t j) { return src[std::min(j, n - 1)]; };
    for (size_t k = 0; k < size; ++k) window_[k] = k < h ? src[0] : at(k - h);
    size_t oldest = 0;
    for (size_t i = 0; i < n; ++i) {
        std::copy(window_.begin(), window_.end(), sorted_.begin());
        auto mid = sorted_.begin() + static_cast<std::ptrdiff_t>(h);
        // NaN sorts above every number, which keeps the ordering strict.
        std::nth_element(sorted_.begin(), mid, sorted_.end(), [](double a, double b) {
            return a < b || (!std::isnan(a) && std::isnan(b));
        });
        const double median = *mid;
        if (i + 1 < n) {
            window_[oldest] = at(i + h + 1);
            oldest = oldest + 1 == size ? 0 : oldest + 1;
        }
        dst[i] = median;
    }
    return true;
}

} // namespace plat::dsp
