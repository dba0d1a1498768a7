/*
 * Carries position_ over from call to call, so the stream may arrive in blocks of any size.
 */
#include "processing/lines/HannFade.h"

#include <cmath>
#include <numbers>

namespace SignalAnalysis {

void HannFade::Apply(double* values, int count) {
    // For n = 4 the divisor is 7 and the factors are 0, 0.19, 0.61 and 0.95.
    const double denominator = span_ - 1;
    for (int i = 0; i < count && position_ < length_; ++i, ++position_)
        values[i] *= 0.5 * (1.0 - std::cos(2.0 * std::numbers::pi * position_ / denominator));
}

} // namespace SignalAnalysis
