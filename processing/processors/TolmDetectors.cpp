/*
 * Both detectors reduce a sample stream to one point per fixed number of samples. Feed accumulates
 * extremes, sums and flags, and on the last sample it publishes the result and clears the
 * accumulators. The published point stays readable until the next one completes.
 */
#include "processing/processors/TolmDetectors.h"

#include <cmath>
#include <utility>

namespace SignalAnalysis {

void TolmMinMaxDetector::Init(double rate, double pointRate, double scale) {
    const double r = pointRate > 0 ? std::floor(rate / pointRate) : 0.0;
    // Clamped before the cast, since converting an out-of-range double is undefined; 1000 / 300
    // gives 3 samples per point.
    perPoint_ = r >= 1.0 ? (r > 4294967295.0 ? UINT32_MAX : uint32_t(r)) : 1u;
    scale_ = scale;
    Clear();
}

void TolmMinMaxDetector::Clear() {
    n_ = 0;
    flags_ = 0;
}

bool TolmMinMaxDetector::Feed(double x, uint8_t flagA, uint8_t flagB) {
    if (n_ == 0) {
        min_ = max_ = x;
    } else {
        if (x < min_) min_ = x;
        if (x > max_) max_ = x;
    }
    flags_ |= flagA | flagB;
    if (++n_ < perPoint_) return false;
    outMin_ = min_ * scale_;
    outMax_ = max_ * scale_;
    // A negative scale reverses the order: -1 and 3 scaled by -2 become 2 and -6, swapped to -6
    // and 2.
    if (scale_ < 0) std::swap(outMin_, outMax_);
    outFlags_ = flags_;
    Clear();
    return true;
}

void TolmRmsDetector::Init(uint32_t samplesPerPoint, int mode) {
    perPoint_ = samplesPerPoint ? samplesPerPoint : 1;
    mode_ = mode;
    Clear();
}

void TolmRmsDetector::Clear() {
    n_ = nPositive_ = 0;
    cur_ = TolmPoint{};
}

bool TolmRmsDetector::Feed(double x, uint8_t flagA, uint8_t flagB) {
    if (n_ == 0 || x < cur_.minimum) {
        cur_.minimum = x;
        minAt_ = n_;
    }
    if (n_ == 0 || x > cur_.maximum) {
        cur_.maximum = x;
        maxAt_ = n_;
    }
    if (x > 0) {
        cur_.sumPositive += x * x;
        ++nPositive_;
    } else {
        cur_.sumOther += x * x;
    }
    cur_.flags |= flagA | flagB;
    if (++n_ < perPoint_) return false;
    out_ = cur_;
    double hi, lo;
    if (mode_ == 2) {
        hi = cur_.maximum;
        lo = cur_.minimum;
    } else if (nPositive_ == n_) {
        hi = lo = std::sqrt((cur_.sumPositive / n_) / 2.0);
    } else if (nPositive_ == 0) {
        hi = lo = -std::sqrt((cur_.sumOther / n_) / 2.0);
    } else {
        hi = std::sqrt(cur_.sumPositive / nPositive_);
        lo = -std::sqrt(cur_.sumOther / (n_ - nPositive_));
    }
    // Samples 3, -4 give 3 first, then -4. On a constant signal both indices are 0 and hi leads.
    if (maxAt_ <= minAt_) {
        out_.first = hi;
        out_.second = lo;
    } else {
        out_.first = lo;
        out_.second = hi;
    }
    Clear();
    return true;
}

} // namespace SignalAnalysis
