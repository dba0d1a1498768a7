#pragma once
// Small numeric helpers of the balancer's computations, private to this folder.
#include <cfloat>
#include <cmath>
#include <complex>
#include <cstdint>
#include <vector>

#include "core/numeric/NumericHelpers.h"
#include "core/records/MeasHeader.h"
#include "core/units/Phasor.h"
#include "core/units/UnitConversion.h"

namespace k2200::balancer {

using Complex = std::complex<double>;

inline constexpr double kDegToRad = 0.017453292519943295;
inline constexpr double kRadToDeg = 57.29577951308232;
inline constexpr double kTwoPi = 6.283185307179586;

inline bool present(double x) { return !is_invalid_value(x); }

// value x factor + offset between two units; factor 1 and offset 0 when they do
// not convert. No value stays.
inline double convert_linear(double value, const Unit& from, const Unit& to) {
    if (!present(value)) return value;
    double factor = 1.0, offset = 0.0;
    if (!get_conversion(from, to, factor, offset)) {
        factor = 1.0;
        offset = 0.0;
    }
    return value * factor + offset;
}

// The same, false (and no value) when the units do not convert.
inline bool try_convert(double value, const Unit& from, const Unit& to, double& out) {
    double factor = 1.0, offset = 0.0;
    if (!get_conversion(from, to, factor, offset)) {
        out = DBL_MAX;
        return false;
    }
    out = present(value) ? value * factor + offset : value;
    return true;
}

// Smith's division: the larger part of the divisor is divided out first. A
// divisor with a part that is not finite, or a scaled denominator of 0 or one
// that is not finite, gives NaN in both parts.
inline Complex divide(Complex a, Complex b) {
    const double nan = std::nan("");
    const double c = b.real(), d = b.imag();
    if (!std::isfinite(c) || !std::isfinite(d)) return {nan, nan};
    if (std::fabs(c) >= std::fabs(d)) {
        if (c == 0.0) return {nan, nan};
        const double ratio = d / c;
        const double denominator = c + d * ratio;
        if (denominator == 0.0 || !std::isfinite(denominator)) return {nan, nan};
        return {(a.real() + a.imag() * ratio) / denominator, (a.imag() - a.real() * ratio) / denominator};
    }
    const double ratio = c / d;
    const double denominator = c * ratio + d;
    if (denominator == 0.0 || !std::isfinite(denominator)) return {nan, nan};
    return {(a.real() * ratio + a.imag()) / denominator, (a.imag() * ratio - a.real()) / denominator};
}

inline double magnitude(Complex z) { return std::hypot(z.real(), z.imag()); }
inline double angle_of(Complex z) { return normalize_angle(std::atan2(z.imag(), z.real()) * kRadToDeg); }

// The sum of unit vectors at the angles (degrees).
inline Complex unit_vector_sum(const std::vector<double>& degrees) {
    Complex sum{0.0, 0.0};
    for (double a : degrees) sum += Complex(std::cos(a * kDegToRad), std::sin(a * kDegToRad));
    return sum;
}

} // namespace k2200::balancer
