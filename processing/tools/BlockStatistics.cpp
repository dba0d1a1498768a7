/*
 * Computes signal statistics in two ways. BlockStatistics gathers extremes and power sums, from
 * which its getters derive their results on request; the free functions work directly on an array
 * and keep nothing. The averages of the record divide by count_ without a check, so they need at
 * least one sample: after a Reset they give NaN from 0 / 0.
 */
#include "processing/tools/BlockStatistics.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "platform/dsp/VectorOps.h"

namespace SignalAnalysis {

void BlockStatistics::Init(float a, float b, const int32_t* periods) {
    const double perPeriod = std::trunc(static_cast<double>(a) / static_cast<double>(b));
    // A b of 0 makes the quotient infinite or NaN, which fails this range test and gives 0.
    samplesPerPeriod_ = perPeriod >= 0.0 && perPeriod <= INT32_MAX ? static_cast<int32_t>(perPeriod) : 0;
    // Multiplied in 64 bits and capped below. With a = 1000, b = 50 and 5 periods this is 20 x 5 =
    // 100 samples.
    const int64_t wanted = periods && *periods > 0 ? int64_t{samplesPerPeriod_} * *periods : 4096;
    wanted_ = static_cast<int32_t>(std::min<int64_t>(wanted, INT32_MAX));
    Reset();
}

void BlockStatistics::Reset() {
    // The extremes start inverted so that the first finite sample replaces both.
    minimum_ = DBL_MAX;
    maximum_ = -DBL_MAX;
    count_ = 0;
    sumSquares_ = sumFourth_ = sumAbs_ = sum_ = 0.0;
}

void BlockStatistics::Add(double x) {
    minimum_ = std::min(minimum_, x);
    maximum_ = std::max(maximum_, x);
    const double square = x * x;
    sumSquares_ += square;
    sumFourth_ += square * square;
    sumAbs_ += std::fabs(x);
    sum_ += x;
    ++count_;
}

// no program calls this: no read-out keeps running statistics of a block
void BlockStatistics::SetFromBlock(double* values, int n) {
    if (n <= 0) {
        Reset();
        return;
    }
    const auto count = static_cast<size_t>(n);
    minimum_ = DBL_MAX;
    maximum_ = -DBL_MAX;
    plat::dsp::min_max(values, count, minimum_, maximum_);
    count_ = n;
    // The order matters, as each later step overwrites the array. For -1 and 2 the sum is 1, the
    // absolute values then give 3, the squares 5 and the fourth powers 17.
    sum_ = plat::dsp::sum(values, count);
    plat::dsp::abs(values, values, count);
    sumAbs_ = plat::dsp::sum(values, count);
    plat::dsp::square(values, values, count);
    sumSquares_ = plat::dsp::sum(values, count);
    plat::dsp::square(values, values, count);
    sumFourth_ = plat::dsp::sum(values, count);
}

double BlockStatistics::Peak() const { return std::max(std::fabs(maximum_), std::fabs(minimum_)); }

double BlockStatistics::Rms() const { return std::sqrt(sumSquares_ / count_); }

double BlockStatistics::Kurtosis() const {
    // The mean is not subtracted, so a constant offset in the signal changes the result. For 0, 0,
    // 0, 2 the mean square is 1 and the kurtosis 4.
    const double meanSquare = sumSquares_ / count_;
    return (sumFourth_ / count_) / (meanSquare * meanSquare);
}

double MaxAbsInRange(const double* values, int first, int last, int n, double offset) {
    if (!values || n <= 0) return 0.0;
    // Both ends are clamped into the array, so a range wholly outside it reads the nearest
    // element: 12 to 15 with n = 10 looks at value 9, where RmsInRange would give 0.
    first = std::clamp(first, 0, n - 1);
    last = std::clamp(last, 0, n - 1);
    if (last < first) return 0.0;
    double mn = 0.0, mx = 0.0;
    plat::dsp::min_max(values + first, static_cast<size_t>(last - first + 1), mn, mx);
    // The largest |x + offset| lies at one of the two extremes, so no second pass is needed.
    return std::max(std::fabs(mx + offset), std::fabs(mn + offset));
}

namespace {

// Sum of (v + offset)^2 in four running sums.
double sum_squares4(const double* v, int n, double offset) {
    double s[4] = {};
    int i = 0;
    for (; i + 4 <= n; i += 4)
        for (int k = 0; k < 4; ++k) {
            const double x = v[i + k] + offset;
            s[k] += x * x;
        }
    // The one to three values left over go to the first sum; with n = 10 these are values 8 and 9.
    for (; i < n; ++i) {
        const double x = v[i] + offset;
        s[0] += x * x;
    }
    return (s[0] + s[1]) + (s[2] + s[3]);
}

} // namespace

double RmsInRange(const double* values, int first, int last, int n, double offset) {
    if (!values || n <= 0) return 0.0;
    last = std::min(last, n - 1);
    first = std::max(first, 0);
    if (last < first) return 0.0;
    const int count = last - first + 1;
    return std::sqrt(sum_squares4(values + first, count, offset) / count);
}

double SpectrumPower(const double* values, int first, int last, int n, double enbw) {
    // Written as a negation so that a NaN factor is refused too.
    if (!values || n <= 0 || !(enbw > 0)) return 0.0;
    last = std::min(last, n - 1);
    first = std::max(first, 0);
    if (last < first) return 0.0;
    return sum_squares4(values + first, last - first + 1, 0.0) / enbw;
}

double Mean(const double* values, int n) {
    if (!values || n <= 0) return 0.0;
    double s[4] = {};
    int i = 0;
    for (; i + 4 <= n; i += 4)
        for (int k = 0; k < 4; ++k) s[k] += values[i + k];
    for (; i < n; ++i) s[0] += values[i];
    return ((s[0] + s[1]) + (s[2] + s[3])) / n;
}

// no program calls this: no read-out splits a block's RMS at a threshold
void RmsSplitAt(const double* values, int n, double threshold, double& below, double& above) {
    below = above = 0.0;
    if (!values || n <= 0) return;
    double lo = 0.0, hi = 0.0;
    for (int i = 0; i < n; ++i) {
        const double square = values[i] * values[i];
        if (values[i] < threshold)
            lo += square;
        else
            hi += square;
    }
    // Both parts are divided by the full n, so their squares add up to the mean square of the
    // whole block.
    below = std::sqrt(lo / n);
    above = std::sqrt(hi / n);
}

// 2^31 does not fit an int32_t, so from n = 31 on the result is held at INT32_MAX.
int32_t PowerOfTwo(int n) { return n <= 0 ? 1 : n >= 31 ? INT32_MAX : int32_t{1} << n; }

// Stopping at 62 keeps the shift within a signed 64-bit value. For 5 the powers 1, 2 and 4 are too
// small, so the result is 3.
int32_t CeilLog2(int64_t a) {
    int32_t i = 0;
    while (i < 62 && (int64_t{1} << i) < a) ++i;
    return i;
}

// no program calls this: the sizes are rounded up to a power of two (CeilLog2)
int32_t FloorLog2(int64_t a) {
    if (a <= 0) return -1;
    int32_t i = 0;
    while (i < 62 && (int64_t{1} << (i + 1)) <= a) ++i;
    return i;
}

} // namespace SignalAnalysis
