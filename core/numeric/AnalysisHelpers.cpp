#include "core/numeric/AnalysisHelpers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace k2200 {

double exp_avg_coefficient(double n) {
    if (!(n >= 1.0)) n = 1.0;
    return std::exp(std::log(0.05) / n);
}

// no program calls this: the inverse of ms_to_index, kept with it
double index_to_ms(int64_t index, double step, int64_t offset) {
    // As doubles: exact for any realistic index, and no overflow for wild ones.
    return (static_cast<double>(index) - static_cast<double>(offset)) * step * 1000.0;
}

int64_t ms_to_index(double ms, double step, int64_t offset) {
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    const double q = std::trunc(ms / (step * 1000.0));
    if (std::isnan(q)) return offset;
    // 2^63 is exact as a double; every double below it converts.
    if (q >= 9223372036854775808.0) return kMax;
    if (q < -9223372036854775808.0) return kMin;
    const int64_t whole = static_cast<int64_t>(q);
    if (whole > 0 && offset > kMax - whole) return kMax;
    if (whole < 0 && offset < kMin - whole) return kMin;
    return offset + whole;
}

bool version_at_least(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    const size_t n = std::max(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const uint32_t x = i < a.size() ? a[i] : 0;
        const uint32_t y = i < b.size() ? b[i] : 0;
        if (x != y) return x > y;
    }
    return true;
}

} // namespace k2200
