/*
 * Fills a caller's array with window coefficients and keeps nothing between calls. The cosine
 * shapes and the gate compute each element from its index alone. The exponential builds each value
 * from the one before, so it must run upwards.
 */
#include "core/numeric/WindowShapes.h"

#include <cmath>
#include <numbers>

namespace k2200 {

namespace {
constexpr double kTwoPi = 2.0 * std::numbers::pi;
}

void window_hanning(double* c, int count) {
    if (!c || count <= 0) return;
    if (count == 1) {
        c[0] = 1.0;
        return;
    }
    // A count of 1 is handled above because this divisor would be 0. Five coefficients come out as
    // 0, 1, 2, 1, 0.
    const double n1 = count - 1;
    for (int i = 0; i < count; ++i) c[i] = 1.0 - std::cos(kTwoPi * i / n1);
}

void window_flat_top(double* c, int count) {
    if (!c || count <= 0) return;
    if (count == 1) {
        c[0] = 1.0;
        return;
    }
    const double n1 = count - 1;
    for (int i = 0; i < count; ++i) {
        const double x = kTwoPi * i / n1;
        c[i] = 1.0 - 1.93 * std::cos(x) + 1.29 * std::cos(2.0 * x) - 0.388 * std::cos(3.0 * x) +
               0.0322 * std::cos(4.0 * x);
    }
}

// Start 2 with length 3 sets four ones, at 2 to 5; a negative length sets none.
void window_gate(double* c, int count, int64_t start, int64_t length) {
    if (!c || count <= 0) return;
    // In 128 bits: start and length may be anywhere in their range.
    for (int i = 0; i < count; ++i)
        c[i] = (i >= start && static_cast<__int128>(i) - start <= length) ? 1.0 : 0.0;
}

void window_exponential(double* c, int count, int64_t start, double factor) {
    if (!c || count <= 0) return;
    int first;
    if (start < 0) {
        // With start -3 and factor 0.5, c[0] is 0.125 and c[1] is 0.0625.
        c[0] = std::pow(factor, -static_cast<double>(start));
        first = 1;
    } else {
        for (int i = 0; i < count && i < start; ++i) c[i] = 0.0;
        if (start >= count) return;
        first = static_cast<int>(start);
        c[first] = 1.0;
        ++first;
    }
    for (int i = first; i < count; ++i) {
        const double next = c[i - 1] * factor;
        c[i] = next > 0.0 ? next : c[i - 1];
    }
}

} // namespace k2200
