#pragma once
// Element-wise operations on vectors of doubles: extremes, a constant added or
// multiplied, copies, sums and products, the conversions between Cartesian
// (re, im) and polar (magnitude, phase in radians) forms, complex vectors held
// as interleaved (re, im) pairs, and tones. Plain loops over raw arrays that
// the compiler vectorises; an output array may be the same array as an input
// (element i is read before element i is written). Nothing allocates.
#include <cstddef>
#include <cstdint>

namespace plat::dsp {

// The smallest and largest element. An empty vector has neither: false, and
// min and max keep their values.
bool min_max(const double* src, size_t n, double& min, double& max);
// The largest element; false for an empty vector (max unchanged).
bool max(const double* src, size_t n, double& max);
// The smallest element; false for an empty vector (min unchanged).
bool min(const double* src, size_t n, double& min);
// The largest element and the index of its first occurrence, as the plain
// loop from the first element finds them (a later element wins only when it
// is greater); false for an empty vector (both unchanged).
bool max_index(const double* src, size_t n, double& max, size_t& index);

// dst[i] = src[i] + c.
void add_const(const double* src, double c, double* dst, size_t n);
// srcDst[i] += c.
void add_const_inplace(double c, double* srcDst, size_t n);
// dst[i] = src[i] * c.
void mul_const(const double* src, double c, double* dst, size_t n);
// srcDst[i] *= c.
void mul_const_inplace(double c, double* srcDst, size_t n);
// dst[i] = src[i]; the arrays may overlap.
void copy(const double* src, double* dst, size_t n);
// The same, by name, where a caller moves within one array.
inline void move(const double* src, double* dst, size_t n) { copy(src, dst, n); }
// dst[i] = src[i] for bytes; the arrays may overlap.
void move_bytes(const uint8_t* src, uint8_t* dst, size_t n);
// dst[i] = value.
void set(double value, double* dst, size_t n);

// dst[i] = |src[i]|.
void abs(const double* src, double* dst, size_t n);
// dst[i] = src[i]^2.
void square(const double* src, double* dst, size_t n);
// dst[i] = a[i] + b[i].
void add(const double* a, const double* b, double* dst, size_t n);
// dst[i] = a[i] * b[i].
void mul(const double* a, const double* b, double* dst, size_t n);
// srcDst[i] *= src[i].
void mul_inplace(const double* src, double* srcDst, size_t n);
// The sum in index order, as the plain loop adds it; 0 for an empty vector.
double sum(const double* src, size_t n);
// The sum of a[i] * b[i] in index order, as the plain loop adds it.
double dot(const double* a, const double* b, size_t n);

// dst[i] = sqrt(re[i]^2 + im[i]^2).
void magnitude(const double* re, const double* im, double* dst, size_t n);
// dst[i] = atan2(im[i], re[i]), radians in [-pi, pi].
void phase(const double* re, const double* im, double* dst, size_t n);
// re[i] = mag[i] * cos(phase[i]), im[i] = mag[i] * sin(phase[i]); phase in radians.
void polar_to_cart(const double* mag, const double* phase, double* re, double* im, size_t n);

// ---- complex vectors of n interleaved (re, im) pairs (2n doubles) ----
// dst[i] = |z[i]| (n values).
void magnitude_c(const double* z, double* dst, size_t n);
// dst[i] = arg z[i] (n values), radians in [-pi, pi].
void phase_c(const double* z, double* dst, size_t n);
// dst[i] = Re z[i], respectively Im z[i] (n values). dst may be z itself.
void real_part(const double* z, double* dst, size_t n);
void imag_part(const double* z, double* dst, size_t n);
// dst[i] = conj z[i] (n pairs).
void conjugate(const double* z, double* dst, size_t n);
// dst[i] = a[i] * b[i], complex product (n pairs).
void mul_c(const double* a, const double* b, double* dst, size_t n);

// ---- tones ----
// dst[i] = magnitude * cos(2 pi freq i + phase) for a frequency in cycles per
// sample; phase (radians) is carried on: afterwards it is the phase of the
// sample after the block, in [0, 2 pi). Each sample is computed from its own
// angle, so long runs do not drift. False (nothing written) for a frequency or
// phase that is not finite.
bool tone(double* dst, size_t n, double magnitude, double freq, double& phase);
// The same tone added onto dst: dst[i] += magnitude * cos(...).
bool tone_add(double* dst, size_t n, double magnitude, double freq, double& phase);
// The complex tone: re[i] = magnitude * cos(...), im[i] = magnitude * sin(...).
bool tone_c(double* re, double* im, size_t n, double magnitude, double freq, double& phase);

} // namespace plat::dsp
