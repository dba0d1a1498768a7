/*
 * Converts values to decibels or plain logarithms, and refines a peak's position from its
 * neighbours. The floored versions work in place: they first shift the whole array above zero if
 * need be, then run the plain conversion over it.
 */
#include "processing/transforms/Levels.h"

#include <cmath>

#include "platform/dsp/VectorOps.h"

namespace SignalAnalysis {

namespace {

void raise_to_floor(double* values, int n, double floor) {
    double m = 0.0;
    // An array whose smallest value is already positive is left alone, however small that value
    // is.
    if (n <= 0 || !plat::dsp::min(values, static_cast<size_t>(n), m) || m > 0.0) return;
    // For a minimum of -2 and a floor of 0.0001 the shift is 2.0001, so the minimum becomes
    // 0.0001. All values move by the same amount, which keeps their differences but not their
    // ratios.
    const double shift = (m < 0.0 ? -m : 0.0) + floor;
    plat::dsp::add_const_inplace(shift, values, static_cast<size_t>(n));
}

} // namespace

double ToDb(double a, double ref) { return 20.0 * std::log10(a / ref); }

void ToDbArray(const double* src, double* dst, int n, double ref) {
    for (int i = 0; i < n; ++i) dst[i] = 20.0 * std::log10(src[i] / ref);
}

// no program calls this: no reading is shown as floored dB
void ToDbFloored(double* values, int n, double ref) {
    raise_to_floor(values, n, 0.0001);
    ToDbArray(values, values, n, ref);
}

void Log10Array(const double* src, double* dst, int n) {
    for (int i = 0; i < n; ++i) dst[i] = std::log10(src[i]);
}

void Log10Floored(double* values, int n) {
    raise_to_floor(values, n, 0.000001);
    Log10Array(values, values, n);
}

// no program calls this: no reading interpolates a peak on a bare array
double InterpolatePeakEnergy(const double* values, int index, int n) {
    if (!values || index < 0 || index >= n) return index;
    const double v = values[index];
    const double left = index > 0 ? values[index - 1] : 0.0;
    const double right = index + 1 < n ? values[index + 1] : 0.0;
    // With neighbours 1 and 1.5 around a peak of 2 the shift is (2.25 - 1) / 8, about 0.16 towards
    // the larger side. For values of 0 or more it never exceeds half a line. The test for 0 keeps
    // the division defined.
    if (left <= v && right <= v && v != 0.0) return index + (right * right - left * left) / (2.0 * v * v);
    return index;
}

} // namespace SignalAnalysis
