#include "settings/support/OrbitConverter.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kRadiansPerDegree = 0.017453292519943295;
}

bool OrbitConverter::SetAnglePart(double angleA, double angleB) {
    angleA_ = angleA * kRadiansPerDegree;
    angleB_ = angleB * kRadiansPerDegree;
    sinA_ = std::sin(angleA_);
    cosA_ = std::cos(angleA_);
    sinB_ = std::sin(angleB_);
    cosB_ = std::cos(angleB_);
    det_ = std::sin(angleA_ - angleB_);
    return det_ != 0.0;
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
