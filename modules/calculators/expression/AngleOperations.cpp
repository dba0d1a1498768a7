// The trigonometric functions in radians, degrees and grads. A value within
// 1e-12 of zero becomes exactly +0 at one fixed step of each function, so that
// for example sin_o(180) is 0; where that step lies differs per function.
#include <cmath>

#include "modules/calculators/expression/Operation.h"

namespace Lepton {
namespace {

// Used by the radian arc cotangent alone; the degree and grad versions subtract from 90 and 100,
// the same right angle in their own unit.
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kDegToRad = 0.017453292519943295;
constexpr double kRadToDeg = 57.29577951308232;
// 200 grads make a half turn, so this factor is pi / 200 and its inverse below is 200 / pi.
constexpr double kGradToRad = 0.015707963267948967;
constexpr double kRadToGrad = 63.66197723675813;

// +0 for magnitudes below 1e-12 (also for -0 and tiny negatives); NaN and
// infinities pass.
double snap_to_zero(double v) { return std::fabs(v) < 1e-12 ? 0.0 : v; }

} // namespace

double Operation::Sin_r::compute(const double* a, const VariableMap&) const { return snap_to_zero(std::sin(a[0])); }
double Operation::Cos_r::compute(const double* a, const VariableMap&) const { return snap_to_zero(std::cos(a[0])); }
double Operation::Tan_r::compute(const double* a, const VariableMap&) const { return snap_to_zero(std::tan(a[0])); }
// The snap acts on the reciprocal: near pi/2 the tangent is about 1.6e16 and its reciprocal, about
// 6e-17, becomes 0. At exactly 0 the division gives +inf, which passes through.
double Operation::Cot_r::compute(const double* a, const VariableMap&) const {
    return snap_to_zero(1.0 / std::tan(a[0]));
}
double Operation::ASin_r::compute(const double* a, const VariableMap&) const {
    return snap_to_zero(std::asin(a[0]));
}
double Operation::ACos_r::compute(const double* a, const VariableMap&) const {
    return snap_to_zero(std::acos(a[0]));
}
double Operation::ATan_r::compute(const double* a, const VariableMap&) const {
    return snap_to_zero(std::atan(a[0]));
}
// Subtracting from pi/2 keeps the result between 0 and pi, so negative arguments give obtuse
// angles, not negative ones. The snap comes last: for an argument of 1e13 the difference is about
// 1e-13 and becomes 0.
double Operation::ACot_r::compute(const double* a, const VariableMap&) const {
    return snap_to_zero(kHalfPi - std::atan(a[0]));
}

double Operation::Sin_o::compute(const double* a, const VariableMap&) const {
    return snap_to_zero(std::sin(a[0] * kDegToRad));
}
double Operation::Cos_o::compute(const double* a, const VariableMap&) const {
    return snap_to_zero(std::cos(a[0] * kDegToRad));
}
double Operation::Tan_o::compute(const double* a, const VariableMap&) const {
    return snap_to_zero(std::tan(a[0] * kDegToRad));
}
double Operation::Cot_o::compute(const double* a, const VariableMap&) const {
    return snap_to_zero(1.0 / std::tan(a[0] * kDegToRad));
}
// The snap sees radians, before the conversion, so the threshold in degrees is about 5.7e-11. An
// argument outside -1 to 1 gives NaN, which passes through.
double Operation::ASin_o::compute(const double* a, const VariableMap&) const {
    return snap_to_zero(std::asin(a[0])) * kRadToDeg;
}
double Operation::ACos_o::compute(const double* a, const VariableMap&) const {
    return snap_to_zero(std::acos(a[0])) * kRadToDeg;
}
double Operation::ATan_o::compute(const double* a, const VariableMap&) const {
    return snap_to_zero(std::atan(a[0])) * kRadToDeg;
}
// Here the arc tangent is snapped, not the final difference: a tiny argument gives exactly 90,
// while a huge one may leave a small remainder. An argument of 1 gives 45, and -1 gives 135.
double Operation::ACot_o::compute(const double* a, const VariableMap&) const {
    return 90.0 - snap_to_zero(std::atan(a[0])) * kRadToDeg;
}

double Operation::Sin_g::compute(const double* a, const VariableMap&) const {
    return snap_to_zero(std::sin(a[0] * kGradToRad));
}
double Operation::Cos_g::compute(const double* a, const VariableMap&) const {
    return snap_to_zero(std::cos(a[0] * kGradToRad));
}
double Operation::Tan_g::compute(const double* a, const VariableMap&) const {
    return snap_to_zero(std::tan(a[0] * kGradToRad));
}
// The grad cotangent snaps the tangent before its reciprocal (cot_g(200) is +inf).
double Operation::Cot_g::compute(const double* a, const VariableMap&) const {
    // Snapping to +0 also fixes the sign of the infinity: a tangent of -1e-16 would otherwise give
    // a huge negative number. The quotient itself isn't snapped.
    return 1.0 / snap_to_zero(std::tan(a[0] * kGradToRad));
}
double Operation::ASin_g::compute(const double* a, const VariableMap&) const {
    return snap_to_zero(std::asin(a[0])) * kRadToGrad;
}
double Operation::ACos_g::compute(const double* a, const VariableMap&) const {
    return snap_to_zero(std::acos(a[0])) * kRadToGrad;
}
double Operation::ATan_g::compute(const double* a, const VariableMap&) const {
    return snap_to_zero(std::atan(a[0])) * kRadToGrad;
}
// Same order of steps as the degree version, with 100 as the right angle: an argument of 1 gives
// 50, and -1 gives 150.
double Operation::ACot_g::compute(const double* a, const VariableMap&) const {
    return 100.0 - snap_to_zero(std::atan(a[0])) * kRadToGrad;
}

} // namespace Lepton
