/*
 * Reduces a stored record to the amplitude, phase and frequency that move one model direction, and
 * updates averaged arrays in place. direction_result picks one value or spectral line by project
 * type and gives no result when an input is unusable. The averaging functions keep no state: the
 * caller holds the array and passes the count.
 */
#include "modules/zev/DirectionResults.h"

#include <cfloat>
#include <cmath>

#include "modules/zev/Model.h"
#include "modules/zev/Records.h"

namespace zev {

namespace {

// Below the largest double: neither NaN, infinite nor the "no value" mark.
bool usable(double x) { return x < DBL_MAX && x > -DBL_MAX; }

// Converts the phase from degrees to radians; the frequency is passed on unchecked.
std::optional<DirectionResult> polar_result(double amplitude, double phaseDegrees, double frequency) {
    if (!usable(amplitude) || !usable(phaseDegrees)) return std::nullopt;
    return DirectionResult{amplitude, phaseDegrees * kDegree, frequency};
}

} // namespace

std::optional<DirectionResult> direction_result(const IRecord& record, const ResultContext& context) {
    if (record.Header().status != 0 || record.ChannelCount() < 2) return std::nullopt;
    const unsigned length = record.Length();
    switch (context.projectType) {
    case 9:
        if (length < 2) return std::nullopt;
        return polar_result(record.Channel(0)[1], record.Channel(1)[1], record.Header().speed);
    case 10:
        if (length < 1) return std::nullopt;
        return polar_result(record.Channel(0)[0], record.Channel(1)[0], record.Header().speed);
    case 11: {
        // Written as a negation so that NaN is refused too.
        if (!(context.lineSpacing > 0.0)) return std::nullopt;
        const double position = std::trunc(context.animationFrequency / context.lineSpacing);
        // Range is tested on the double, because converting a value that does not fit to size_t is
        // undefined.
        if (!std::isfinite(position) || position < 0.0 || position >= length) return std::nullopt;
        const auto index = static_cast<size_t>(position);
        double re = record.Channel(0)[index];
        double im = record.Channel(1)[index];
        if (!usable(re) || !usable(im)) return std::nullopt;
        if (!context.isReferenceDirection && !context.pas) {
            const IRecord* ref = context.reference;
            if (!ref || ref->ChannelCount() < 1 || index >= ref->Length()) return std::nullopt;
            // Both parts get the same factor, so a positive reference value scales the amplitude
            // and leaves the phase alone.
            re *= ref->Channel(0)[index];
            im *= ref->Channel(0)[index];
        } else if (context.reference && index >= context.reference->Length()) {
            return std::nullopt;
        }
        // The product with the reference may still overflow.
        if (!usable(re) || !usable(im)) return std::nullopt;
        // The frequency is that of the line used, not the one asked for: 50 Hz at a spacing of 0.8
        // gives index 62 and 49.6 Hz.
        return DirectionResult{std::hypot(re, im), std::atan2(im, re), position * context.lineSpacing};
    }
    default:
        return std::nullopt;
    }
}

// n includes the added value, so n = 1 replaces the old content. With 10 stored, 16 added and n =
// 3 the result is 12.
void running_mean(double* values, const double* added, size_t count, uint32_t n) {
    if (n == 0) return;
    for (size_t i = 0; i < count; ++i) values[i] = ((n - 1.0) * values[i] + added[i]) / n;
}

// Averages the squares: 1 stored, 7 added and n = 2 give 5, where the plain mean would be 4.
void running_rms(double* values, const double* added, size_t count, uint32_t n) {
    if (n == 0) return;
    for (size_t i = 0; i < count; ++i)
        values[i] = std::sqrt(((n - 1.0) * values[i] * values[i] + added[i] * added[i]) / n);
}

} // namespace zev
