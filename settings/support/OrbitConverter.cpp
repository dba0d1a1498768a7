#include "settings/support/OrbitConverter.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kRadiansPerDegree = 0.017453292519943295;

// Probes on one line through the shaft (equal angles, or angles a multiple of
// 180 degrees apart) give no x-y frame, but sin(A - B) then only rarely comes
// out exactly 0: 0 and 180 degrees give 1.2e-16, and the orbit would be 10^16
// times the readings. The angles are kept as 32-bit floats, so two entered on
// one line may lie up to about 5e-7 rad off it after rounding (30.1 and 210.1:
// 1e-7); the double arithmetic adds about 1e-15. Any mounting that can be set up on
// a machine differs from a line by far more than 0.01 degree (sin 1.7e-4).
// 1e-5 lies well between, and no accepted pair amplifies a reading more than
// 10^5 times.
constexpr double kMinimumFrameSine = 1e-5;

double FrameSine(double radiansA, double radiansB) { return std::sin(radiansA - radiansB); }

// A NaN passes, as it always has: every output is then NaN, never a number.
bool IsFrame(double sine) { return !(std::fabs(sine) < kMinimumFrameSine); }
} // namespace

bool OrbitConverter::GivesFrame(double angleA, double angleB) {
    return IsFrame(FrameSine(angleA * kRadiansPerDegree, angleB * kRadiansPerDegree));
}

bool OrbitConverter::SetAnglePart(double angleA, double angleB) {
    angleA_ = angleA * kRadiansPerDegree;
    angleB_ = angleB * kRadiansPerDegree;
    sinA_ = std::sin(angleA_);
    cosA_ = std::cos(angleA_);
    sinB_ = std::sin(angleB_);
    cosB_ = std::cos(angleB_);
    det_ = FrameSine(angleA_, angleB_);
    return IsFrame(det_);
}

bool OrbitConverter::SetAngles(double angleA, double angleB) {
    Release();
    return SetAnglePart(angleA, angleB);
}

bool OrbitConverter::Init(const double* inputA, const double* inputB, uint32_t count, double angleA,
                          double angleB) {
    Release();
    if (!inputA || !inputB) return false;
    if (!SetAnglePart(angleA, angleB)) return false;
    count_ = count;
    inputA_ = inputA;
    inputB_ = inputB;
    return true;
}

void OrbitConverter::Convert(double* x, double* y, uint32_t n) const {
    if (!inputA_ || !inputB_) return;
    n = std::min(n, count_);
    // Each product is rounded before the difference, which is divided by S.
    for (uint32_t i = 0; i < n; ++i) {
        const double first = inputB_[i] * cosA_;
        const double second = inputA_[i] * cosB_;
        x[i] = (first - second) / det_;
    }
    for (uint32_t i = 0; i < n; ++i) {
        const double first = inputA_[i] * sinB_;
        const double second = inputB_[i] * sinA_;
        y[i] = (first - second) / det_;
    }
}

void OrbitConverter::ConvertPoint(double valueA, double valueB, double& x, double& y) const {
    const double outX = (cosA_ * valueB - cosB_ * valueA) / det_;
    const double outY = (sinB_ * valueA - sinA_ * valueB) / det_;
    x = outX;
    y = outY;
}

void OrbitConverter::Release() {
    count_ = 0;
    inputA_ = nullptr;
    inputB_ = nullptr;
}
