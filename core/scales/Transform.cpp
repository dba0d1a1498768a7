/*
 * Maps numbers forwards and backwards through a chain of small functions. Apply recurses to the
 * innermost link and works outwards, while ApplyInverse starts at the outermost link, so each link
 * receives what its neighbour produced. A missing value passes along the chain unchanged.
 */
#include "core/scales/Transform.h"

#include <cmath>

namespace k2200 {

namespace {

bool missing(double x) { return x == Transform::kMissing; }

} // namespace

double Transform::Apply(double x) const {
    if (inner_) x = inner_->Apply(x);
    return Forward(x);
}

double Transform::ApplyInverse(double y) const {
    const double x = Inverse(y);
    return inner_ ? inner_->ApplyInverse(x) : x;
}

int Transform::ApplyToPixel(double x) const { return round_clamped(Apply(x)); }

int round_clamped(double x) {
    // The limits come before lround, whose result is undefined for a double too large for a long.
    // A missing value therefore lands on 10000, while a NaN fails both comparisons.
    if (x > 10000.0) return 10000;
    if (x < -10000.0) return -10000;
    if (std::isnan(x)) return 0;
    return static_cast<int>(std::lround(x));
}

double TransformLin1::Forward(double x) const { return missing(x) ? x : x * a + b; }
double TransformLin1::Inverse(double y) const { return missing(y) ? y : (y - b) / a; }

double TransformLin2::Forward(double x) const { return missing(x) ? x : (x + b) * a; }
double TransformLin2::Inverse(double y) const { return missing(y) ? y : y / a - b; }

TransformLin3 TransformLin3::Through(const Transform* inner, double l, double p, double h, double q) {
    // From value 0 at pixel 100 to value 50 at pixel 0 the slope is -2 and the intercept 100, so
    // 25 maps to pixel 50.
    const double slope = l == h ? 0.0 : (q - p) / (h - l);
    return TransformLin3(inner, slope, p - slope * l);
}
double TransformLin3::Forward(double x) const { return missing(x) ? x : x * a + b; }
double TransformLin3::Inverse(double y) const { return missing(y) ? y : (y - b) / a; }

double TransformLog1::Forward(double x) const {
    // The negated test also turns a NaN into a missing value.
    if (missing(x) || !(x > 0.0)) return kMissing;
    return a * std::log10(x / b);
}
double TransformLog1::Inverse(double y) const { return missing(y) ? y : b * std::pow(10.0, y / a); }

double TransformPhase::Forward(double x) const {
    if (missing(x)) return x;
    return x < 0.0 ? x + 360.0 : x;
}

double TransformSqr::Forward(double x) const { return missing(x) ? x : x * x; }
double TransformSqr::Inverse(double y) const { return missing(y) ? y : std::sqrt(y); }

} // namespace k2200
