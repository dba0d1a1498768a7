#pragma once
// Statistics of vectors and line indexes of frequencies, shared across the
// analysis objects. Arrays belong to the caller.
#include <cstdint>

namespace SignalAnalysis {

// (x - x0) / dx to the nearest integer, halves away from zero (held to the
// int range; NaN gives 0).
int32_t IndexOf(double x, double x0, double dx);
// The same, limited to 0 ... n - 1.
int32_t IndexOfClamped(double x, double x0, double dx, int32_t n);
// The larger of minimum and trunc(span / step + 0.5) + 1.
int32_t StepCount(double step, int32_t minimum, double span);
// The sum of squares of values[first ... last] after clamping: both indexes
// into 0 ... n - 1, last raised to first. The clamped indexes are written
// back. 0 for n <= 0.
double RangeEnergy(const double* values, int32_t n, int32_t& first, int32_t& last);
// Sum of squares; its square root; sqrt(Energy / n) (0 for n <= 0); sqrt(sum / n).
double Energy(const double* values, int32_t n);
double RootEnergy(const double* values, int32_t n);
double Rms(const double* values, int32_t n);
double RootMean(double sum, int32_t n);
// sqrt(x); a negative x gives NaN.
double SafeSqrt(double x);
// The median of a sorted copy (the mean of the middle two for even n); 0 for n <= 0.
double Median(const double* values, int32_t n);
// The value at index k of a sorted copy; 0 for n <= 0 or k outside 0 ... n - 1.
double NthSmallest(const double* values, int32_t n, int32_t k);
// Linear interpolation between values[i] and values[i + 1], i = trunc(x), in
// an array of n values: at or past the last index the last value, below 0
// (or for a NaN) the first; 0 for n <= 0.
double InterpolateAt(const double* values, int32_t n, double x);
// lo when x < lo, hi when x > hi, else x.
double Clamp(double x, double lo, double hi);
// Limits to 0 ... n (n itself allowed).
void ClampIndex(int32_t& i, int32_t n);
// Both limited to 0 ... n, and j raised to i when j < i.
void ClampIndexes(int32_t& i, int32_t& j, int32_t n);

} // namespace SignalAnalysis
