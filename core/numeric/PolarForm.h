#pragma once
// Complex values (real part, imaginary part) to and from magnitude and angle in
// degrees, and whole-number powers, for the balancing computation.
#include <complex>
#include <cstdint>

namespace k2200 {

// hypot(real, imaginary).
double complex_magnitude(const std::complex<double>& value);
// The angle in degrees in [0, 360); (0, 0) gives 0. NaN stays NaN.
double complex_angle_deg(const std::complex<double>& value);
// (magnitude cos a, magnitude sin a) for the angle a in degrees.
std::complex<double> complex_from_polar_deg(double magnitude, double angleDeg);
// base multiplied exponent times; 1 for an exponent of 0 or below. An overflow
// wraps as 32-bit arithmetic does.
int32_t int_power(int32_t base, int32_t exponent);

} // namespace k2200
