#pragma once
// Level conversions to decibels and logarithms, and the interpolated position
// of a peak from its energy neighbours.
namespace SignalAnalysis {

// 20 log10(a / ref).
double ToDb(double a, double ref);
// dst[i] = 20 log10(src[i] / ref); dst may be src.
void ToDbArray(const double* src, double* dst, int n, double ref);
// In place. When the smallest value m is 0 or below, every value is first
// raised by -m (when m < 0) and then by 0.0001, so that no logarithm meets 0
// or a negative value; then v becomes 20 log10(v / ref).
void ToDbFloored(double* values, int n, double ref);
// dst[i] = log10(src[i]); dst may be src.
void Log10Array(const double* src, double* dst, int n);
// As ToDbFloored with a floor of 0.000001, then log10(v).
void Log10Floored(double* values, int n);
inline double Square(double x) { return x * x; }
// For 0 <= index < n, with v = values[index] and its neighbours (0 beyond the
// ends): when neither neighbour is above v, index + (right^2 - left^2) / (2 v^2);
// otherwise, and for an index outside the array, index itself.
double InterpolatePeakEnergy(const double* values, int index, int n);

} // namespace SignalAnalysis
