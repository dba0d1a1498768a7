/*
 * Works out energies, order statistics, interpolated values and clamped indexes directly from the
 * caller's arrays. The functions share no state; the energy figures all rest on one dot product of
 * the array with itself, and the order statistics sort a copy so the caller's order survives.
 */
#include "processing/peaks/VectorStats.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/numeric/NumericHelpers.h"
#include "platform/dsp/VectorOps.h"

namespace SignalAnalysis {

// For x = 10.3, x0 = 0 and dx = 0.5 the quotient is 20.6, which gives index 21.
int32_t IndexOf(double x, double x0, double dx) { return k2200::round_to_int((x - x0) / dx); }

// no program calls this: no reading needs a clamped index of a frequency
int32_t IndexOfClamped(double x, double x0, double dx, int32_t n) {
    return std::clamp(IndexOf(x, x0, dx), 0, std::max(n - 1, 0));
}

// no program calls this: no axis is built from a step and a span
int32_t StepCount(double step, int32_t minimum, double span) {
    const double steps = std::trunc(span / step + 0.5) + 1.0;
    // The range is checked while the value is still a double, since casting NaN or too large a
    // value to int is undefined. A step of 0.5 over a span of 10 gives 21.
    if (!(steps < 2147483647.0)) return std::isnan(steps) ? minimum : INT32_MAX;
    return std::max(minimum, static_cast<int32_t>(std::max(steps, -2147483648.0)));
}

double RangeEnergy(const double* values, int32_t n, int32_t& first, int32_t& last) {
    if (n <= 0) return 0.0;
    first = std::clamp(first, 0, n - 1);
    last = std::clamp(last, 0, n - 1);
    if (last < first) last = first;
    return plat::dsp::dot(values + first, values + first, static_cast<size_t>(last - first + 1));
}

double Energy(const double* values, int32_t n) {
    return n > 0 ? plat::dsp::dot(values, values, static_cast<size_t>(n)) : 0.0;
}

double RootEnergy(const double* values, int32_t n) { return std::sqrt(Energy(values, n)); }

double Rms(const double* values, int32_t n) { return n > 0 ? std::sqrt(Energy(values, n) / n) : 0.0; }

double RootMean(double sum, int32_t n) { return std::sqrt(sum / n); }

double SafeSqrt(double x) { return std::sqrt(x); }

namespace {
std::vector<double> sorted_copy(const double* values, int32_t n) {
    std::vector<double> copy(values, values + n);
    // Plain < is no valid sort order once NaNs occur; this comparison places them after all
    // numbers.
    std::sort(copy.begin(), copy.end(), [](double a, double b) { return a < b || (!std::isnan(a) && std::isnan(b)); });
    return copy;
}
} // namespace

double Median(const double* values, int32_t n) {
    if (n <= 0) return 0.0;
    const std::vector<double> s = sorted_copy(values, n);
    // 4, 1, 3, 2 sorts to 1, 2, 3, 4 and gives 2.5.
    return n % 2 ? s[n / 2] : 0.5 * (s[n / 2 - 1] + s[n / 2]);
}

double NthSmallest(const double* values, int32_t n, int32_t k) {
    if (n <= 0 || k < 0 || k >= n) return 0.0;
    return sorted_copy(values, n)[k];
}

// no program calls this: no read-out interpolates between two values of an array
double InterpolateAt(const double* values, int32_t n, double x) {
    if (n <= 0) return 0.0;
    if (!(x > 0.0)) return values[0];
    // Returning here keeps i + 1 inside the array below.
    if (x >= n - 1) return values[n - 1];
    const auto i = static_cast<int32_t>(x);
    return values[i] + (x - i) * (values[i + 1] - values[i]);
}

double Clamp(double x, double lo, double hi) { return x < lo ? lo : (x > hi ? hi : x); }

// With n allowed, the result can serve as an end index one past the last value; a negative n gives
// 0.
void ClampIndex(int32_t& i, int32_t n) { i = std::clamp(i, 0, std::max(n, 0)); }

// no program calls this: no reading clamps an index pair
void ClampIndexes(int32_t& i, int32_t& j, int32_t n) {
    ClampIndex(i, n);
    ClampIndex(j, n);
    if (j < i) j = i;
}

} // namespace SignalAnalysis
