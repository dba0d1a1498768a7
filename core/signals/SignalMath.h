#pragma once
// Vector primitives of the signal views and transforms, over vectors of doubles.
// An "out" vector is resized to the input's length first; with two inputs of
// different lengths only the common length is used (and out gets that length),
// so nothing is read past the shorter input. An out vector may be an input.
#include <complex>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/signals/SignalAbscissa.h"

namespace k2200 {

using Samples = std::vector<double>;

// ---- extremes ----
// max(|min|, |max|); 0 for no samples.
double max_abs(const Samples& v);
double max_abs(const double* values, size_t count);
// False for no samples (min and max unchanged).
bool min_max(const Samples& v, double& min, double& max);
bool min_max(const double* values, size_t count, double& min, double& max);
bool max_value(const Samples& v, double& max);

// ---- constants and copies ----
void add_const(const Samples& in, double c, Samples& out);
void add_const(Samples& v, double c);
void mul_const(const Samples& in, double c, Samples& out);
void mul_const(Samples& v, double c);
void copy_samples(const Samples& in, Samples& out);
// out = in x factor + offset, skipping the multiplication for factor 1 and the
// addition for offset 0.
void scale_offset(const Samples& in, double factor, double offset, Samples& out);

// ---- complex forms ----
void magnitude(const Samples& re, const Samples& im, Samples& out);
// atan2(im, re) in degrees.
void phase_degrees(const Samples& re, const Samples& im, Samples& out);
// Phase in radians.
void polar_to_cart(const Samples& magnitude, const Samples& phase, Samples& re, Samples& im);

// ---- in place ----
// Values below 1e-18 become no value (DBL_MAX); others 20 x log10(value).
void to_db(Samples& v);
void to_db(double* values, size_t count);
// Values below 1e-18 become 0; others 1 / value.
void reciprocal(Samples& v);
void negate(Samples& v);
// Integration (order 1, 2) or differentiation (-1, -2) of spectral lines over
// frequency: with w_i = 2 pi (start + i x step), order 1 divides by |w_i|, 2 by
// w_i^2, -1 multiplies by |w_i|, -2 by w_i^2. A division where |w_i| < 1e-15
// is skipped (the value stays). Other orders change nothing.
void integrate_spectrum(double* values, size_t count, double step, int32_t order, double start);
void integrate_view_channel(Samples& v, const SignalAbscissa& abscissa, int32_t order);

// ---- small helpers ----
// b given and both parts equal.
bool complex_equal(const std::complex<double>& a, const std::complex<double>* b);
constexpr double square(double x) { return x * x; }

} // namespace k2200
