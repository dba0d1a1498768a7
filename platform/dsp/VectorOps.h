#pragma once
// Element-wise operations on vectors of doubles: extremes, a constant added or
// multiplied, copies, and the conversions between Cartesian (re, im) and polar
// (magnitude, phase in radians) forms. Plain loops over raw arrays that the
// compiler vectorises; an output array may be the same array as an input.
#include <cstddef>

namespace plat::dsp {

// The smallest and largest element. An empty vector has neither: false, and
// min and max keep their values.
bool min_max(const double* src, size_t n, double& min, double& max);
// The largest element; false for an empty vector (max unchanged).
bool max(const double* src, size_t n, double& max);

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

// dst[i] = sqrt(re[i]^2 + im[i]^2).
void magnitude(const double* re, const double* im, double* dst, size_t n);
// dst[i] = atan2(im[i], re[i]), radians in [-pi, pi].
void phase(const double* re, const double* im, double* dst, size_t n);
// re[i] = mag[i] * cos(phase[i]), im[i] = mag[i] * sin(phase[i]); phase in radians.
void polar_to_cart(const double* mag, const double* phase, double* re, double* im, size_t n);

} // namespace plat::dsp
