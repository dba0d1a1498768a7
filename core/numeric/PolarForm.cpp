#include "core/numeric/PolarForm.h"

#include <cmath>

namespace k2200 {

namespace {
constexpr double kDegPerRad = 57.29577951308232;
constexpr double kRadPerDeg = 0.017453292519943295;
} // namespace

double complex_magnitude(const std::complex<double>& value) { return std::hypot(value.real(), value.imag()); }

double complex_angle_deg(const std::complex<double>& value) {
    const double a = std::atan2(value.imag(), value.real()) * kDegPerRad;
    if (std::isnan(a) || (a >= 0.0 && a < 360.0)) return a;
    const double r = std::fmod(a, 360.0);
    if (r >= 360.0) return r - 360.0;
    if (r < 0.0) {
        // -1e-17 + 360 rounds to 360, which lies outside the range.
        const double wrapped = r + 360.0;
        return wrapped >= 360.0 ? 0.0 : wrapped;
    }
    return r;
}

std::complex<double> complex_from_polar_deg(double magnitude, double angleDeg) {
    const double a = angleDeg * kRadPerDeg;
    return {magnitude * std::cos(a), magnitude * std::sin(a)};
}

// no program calls this: one of the polar-form helpers
int32_t int_power(int32_t base, int32_t exponent) {
    // Unsigned arithmetic: the product wraps instead of overflowing a signed int.
    // Squaring gives the same product modulo 2^32 as repeated multiplication.
    uint32_t b = static_cast<uint32_t>(base);
    uint32_t result = 1;
    for (uint32_t e = exponent > 0 ? static_cast<uint32_t>(exponent) : 0; e != 0; e >>= 1) {
        if (e & 1) result *= b;
        b *= b;
    }
    return static_cast<int32_t>(result);
}

} // namespace k2200
