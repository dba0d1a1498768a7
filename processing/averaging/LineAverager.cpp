#include "processing/averaging/LineAverager.h"

#include <algorithm>
#include <new>

#include "platform/dsp/VectorOps.h"

namespace SignalAnalysis {

namespace {
constexpr double kDegrees = 57.29577951308232;
}

void AvgSpec::Init(int count, unsigned length) {
    count_ = count;
    if (unlimited_ || count > 1) {
        sum_.resize(length, 0.0);
        // The holds are made at the second spectrum: their room is made now.
        lower_.reserve(length);
        upper_.reserve(length);
    }
    Reset();
}

void AvgSpec::Reset() {
    n_ = 0;
    lower_.clear();
    upper_.clear();
    std::fill(sum_.begin(), sum_.end(), 0.0);
}

void AvgSpec::Add(double* values, unsigned length) {
    if (!unlimited_ && count_ <= 1) {
        n_ = 1;
        return;
    }
    length = std::min<unsigned>(length, static_cast<unsigned>(sum_.size()));
    if (n_ == 0) {
        plat::dsp::copy(values, sum_.data(), length);
        n_ = 1;
    } else {
        ++n_;
        Average(values, length);
    }
    if (length < lower_.size()) std::fill(lower_.begin() + length, lower_.end(), 0.0);
}

void AvgSpecLinear::Average(double* v, unsigned length) { AddAndDivide(v, sum_.data(), static_cast<int>(length), n_); }

void AvgSpecExponential::Average(double* v, unsigned length) {
    // Up to its count the plain mean; past it each new spectrum enters with
    // weight 1/count (the sum is then count times the running average), so
    // the average never grows from repeating the same spectrum.
    if (count_ <= 0 || n_ <= count_) {
        AddAndDivide(v, sum_.data(), static_cast<int>(length), n_);
        return;
    }
    const double keep = double(count_ - 1) / count_;
    const double inv = 1.0 / count_;
    for (unsigned i = 0; i < length; ++i) {
        sum_[i] = sum_[i] * keep + v[i];
        v[i] = sum_[i] * inv;
    }
}

void AvgSpecPeak::Average(double* v, unsigned length) {
    if (lower_.empty()) lower_ = sum_;
    for (unsigned i = 0; i < length; ++i) {
        lower_[i] = std::min(lower_[i], v[i]);
        sum_[i] = v[i] = std::max(sum_[i], v[i]);
    }
}

void AvgSpecMinMaxAvg::Average(double* v, unsigned length) {
    if (lower_.empty()) lower_ = sum_;
    if (upper_.empty()) upper_ = sum_;
    for (unsigned i = 0; i < length; ++i) {
        lower_[i] = std::min(lower_[i], v[i]);
        upper_[i] = std::max(upper_[i], v[i]);
    }
    AddAndDivide(v, sum_.data(), static_cast<int>(length), n_);
}

std::unique_ptr<AvgSpec> CreateAvgSpec(int type) {
    switch (type) {
    case 1: return std::make_unique<AvgSpecPeak>();
    case 2: return std::make_unique<AvgSpecExponential>();
    default: return std::make_unique<AvgSpecLinear>();
    }
}

void AddAndDivide(double* values, double* sum, int length, double n) {
    const double inv = 1.0 / n;
    for (int i = 0; i < length; ++i) {
        sum[i] += values[i];
        values[i] = sum[i] * inv;
    }
}

// ---- PhaseAverager ---------------------------------------------------------------

void PhaseAverager::Init(unsigned count, int length) {
    std::vector<double>().swap(sumRe_);
    std::vector<double>().swap(sumIm_);
    count_ = std::max(count, 1u);
    length_ = std::max(length, 0);
    n_ = 0;
    if (accumulate_ || count_ > 1) {
        try {
            sumRe_.assign(static_cast<size_t>(length_), 0.0);
            sumIm_.assign(static_cast<size_t>(length_), 0.0);
        } catch (const std::bad_alloc&) {
            // No sums: the summing forms then write no phase.
            std::vector<double>().swap(sumRe_);
            std::vector<double>().swap(sumIm_);
        }
    }
}

void PhaseAverager::Reset() {
    n_ = 0;
    std::fill(sumRe_.begin(), sumRe_.end(), 0.0);
    std::fill(sumIm_.begin(), sumIm_.end(), 0.0);
}

void PhaseAverager::StartCall() {
    if (resetWhenFull_ && n_ >= count_) Reset();
}

void PhaseAverager::Add(const double* re, const double* im, double* phase, int length) {
    StartCall();
    const auto n = static_cast<size_t>(std::clamp(length, 0, length_));
    if (Direct()) {
        plat::dsp::phase(re, im, phase, n);
    } else {
        if (!Summing()) return;
        plat::dsp::add(re, sumRe_.data(), sumRe_.data(), n);
        plat::dsp::add(im, sumIm_.data(), sumIm_.data(), n);
        plat::dsp::phase(sumRe_.data(), sumIm_.data(), phase, n);
    }
    plat::dsp::mul_const_inplace(kDegrees, phase, n);
    ++n_;
}

void PhaseAverager::AddComplex(const double* pairs, double* phase, int length) {
    StartCall();
    const auto n = static_cast<size_t>(std::clamp(length, 0, length_));
    if (Direct()) {
        plat::dsp::phase_c(pairs, phase, n);
    } else {
        if (!Summing()) return;
        plat::dsp::real_part(pairs, phase, n);
        plat::dsp::add(phase, sumRe_.data(), sumRe_.data(), n);
        plat::dsp::imag_part(pairs, phase, n);
        plat::dsp::add(phase, sumIm_.data(), sumIm_.data(), n);
        plat::dsp::phase(sumRe_.data(), sumIm_.data(), phase, n);
    }
    plat::dsp::mul_const_inplace(kDegrees, phase, n);
    ++n_;
}

bool PhaseAverager::AddTwoSided(const double* posRe, const double* posIm, const double* negRe,
                                const double* negIm, double* phase, int centre, int half) {
    if (half < 0 || centre - half < 0 || centre + half >= length_) return false;
    StartCall();
    const auto h = static_cast<size_t>(half);
    double* pos = phase + centre + 1;
    double* neg = phase + (centre - half);
    if (Direct()) {
        plat::dsp::phase(posRe, posIm, pos, h);
        plat::dsp::phase(negRe, negIm, neg, h);
        plat::dsp::mul_const_inplace(kDegrees, pos, h);
        plat::dsp::mul_const_inplace(kDegrees, neg, h);
    } else {
        if (!Summing()) return false;
        const size_t up = static_cast<size_t>(centre) + 1, down = static_cast<size_t>(centre - half);
        plat::dsp::add(posRe, sumRe_.data() + up, sumRe_.data() + up, h);
        plat::dsp::add(posIm, sumIm_.data() + up, sumIm_.data() + up, h);
        plat::dsp::add(negRe, sumRe_.data() + down, sumRe_.data() + down, h);
        plat::dsp::add(negIm, sumIm_.data() + down, sumIm_.data() + down, h);
        const auto all = static_cast<size_t>(length_);
        plat::dsp::phase(sumRe_.data(), sumIm_.data(), phase, all);
        plat::dsp::mul_const_inplace(kDegrees, phase, all);
    }
    ++n_;
    return true;
}

} // namespace SignalAnalysis
