#include "processing/averaging/VectorAverager.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <new>

namespace SignalAnalysis {

namespace {
constexpr double kDegrees = 57.29577951308232;
constexpr double kRadians = 0.017453292519943295;
bool is_none(double x) { return x >= DBL_MAX; }
} // namespace

double PhaseDegrees(double re, double im) {
    if (is_none(re) || is_none(im)) return DBL_MAX;
    double deg = std::atan2(im, re) * kDegrees;
    if (deg <= -180.0) deg += 360.0;
    if (deg > 180.0) deg -= 360.0;
    return deg;
}

void VectorAverager::Init(unsigned size, unsigned count, double threshold, const int* mode, bool keepMinMax) {
    Release();
    try {
        power_.assign(size, 0.0);
        magnitudeSum_.assign(size, 0.0);
        sumRe_.assign(size, 0.0);
        sumIm_.assign(size, 0.0);
        if (keepMinMax) {
            minimum_.assign(size, DBL_MAX);
            maximum_.assign(size, DBL_MAX);
        }
        size_ = size;
    } catch (const std::bad_alloc&) {
        Release();
    }
    count_ = std::max(count, 1u);
    n_ = 1;
    threshold_ = threshold;
    mode_ = mode ? *mode : 0;
}

void VectorAverager::Release() {
    for (auto* v : {&power_, &magnitudeSum_, &sumRe_, &sumIm_, &minimum_, &maximum_}) std::vector<double>().swap(*v);
    size_ = 0;
}

void VectorAverager::Add(unsigned index, double re, double im, double* magnitude, double* phase) {
    if (index >= size_) return;
    const bool keep = index < minimum_.size() && index < maximum_.size();
    double& power = power_[index];
    if (n_ == 1) {
        if (is_none(re) || is_none(im)) {
            power = *magnitude = *phase = DBL_MAX;
        } else {
            sumRe_[index] = re;
            sumIm_[index] = im;
            power = re * re + im * im;
            magnitudeSum_[index] = std::sqrt(power);
            *magnitude = magnitudeSum_[index];
            *phase = phase_(re, im);
        }
        if (keep) minimum_[index] = maximum_[index] = *magnitude;
        return;
    }
    if (is_none(re) || is_none(im)) power = magnitudeSum_[index] = DBL_MAX;
    if (is_none(power)) {
        *magnitude = *phase = DBL_MAX;
        if (keep) minimum_[index] = maximum_[index] = DBL_MAX;
        return;
    }
    const double p = re * re + im * im;
    const double m = std::sqrt(p);
    sumRe_[index] += re;
    sumIm_[index] += im;
    if (mode_ == 1) {
        power = std::max(power, p);
        *magnitude = std::sqrt(power);
    } else {
        power += p;
        *magnitude = std::sqrt(power / n_);
    }
    if (keep) {
        minimum_[index] = std::min(minimum_[index], m);
        maximum_[index] = std::max(maximum_[index], m);
    }
    magnitudeSum_[index] += m;
    const double total = magnitudeSum_[index];
    const double agreement = std::hypot(sumRe_[index], sumIm_[index]) / total;
    *phase = (total > 0.0 && !(agreement < threshold_)) ? phase_(sumRe_[index], sumIm_[index]) : DBL_MAX;
}

void VectorAverager::NextReading() {
    ++n_;
    if (wrap_ && n_ > count_) n_ = 1;
}

void TransferAverager::Init(unsigned count) {
    count_ = std::max(count, 1u);
    Reset();
}

void TransferAverager::Reset() {
    n_ = 0;
    inputPower_ = outputPower_ = crossRe_ = crossIm_ = 0.0;
}

void TransferAverager::Add(double a1, double phi1, double a2, double phi2, double* ratio, double* phaseDifference,
                           double* coherence) {
    if (n_ >= count_) Reset();
    const auto direct = [&] {
        *ratio = a2 / a1;
        *phaseDifference = phi2 - phi1;
        *coherence = 1.0;
    };
    if (count_ <= 1) {
        direct();
        ++n_;
        return;
    }
    // conj(z1) z2 = a1 a2 e^(i (phi2 - phi1)).
    const double d = (phi2 - phi1) * kRadians;
    inputPower_ += a1 * a1;
    outputPower_ += a2 * a2;
    crossRe_ += a1 * a2 * std::cos(d);
    crossIm_ += a1 * a2 * std::sin(d);
    if (n_ == 0) {
        direct();
    } else {
        const double a = std::hypot(crossRe_, crossIm_);
        if (inputPower_ == 0.0 || outputPower_ == 0.0 || a == 0.0) {
            *ratio = *phaseDifference = *coherence = DBL_MAX;
        } else {
            *ratio = a / inputPower_;
            *phaseDifference = std::atan2(crossIm_, crossRe_) * kDegrees;
            *coherence = a * a / (inputPower_ * outputPower_);
        }
    }
    ++n_;
}

} // namespace SignalAnalysis
