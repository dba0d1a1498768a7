#include "processing/averaging/BlockAverager.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "platform/dsp/VectorOps.h"

namespace SignalAnalysis {

void BlockAverager::Init(int length, unsigned count, int mode, bool allowExponential) {
    std::vector<double>().swap(hold_);
    count_ = std::max(count, 1u);
    length_ = std::max(length, 0);
    mode_ = (mode == Exponential && !allowExponential) ? Linear : mode;
    if (count_ > 1) {
        try {
            hold_.assign(static_cast<size_t>(length_), 0.0);
        } catch (const std::bad_alloc&) {
            // No hold: the Add functions then leave the blocks as they are.
        }
    }
    Reset();
}

bool BlockAverager::Init(int length, const unsigned* count, const int* mode, bool allowExponential) {
    Init(length, count ? *count : 1u, mode ? *mode : Linear, allowExponential);
    return count_ <= 1;
}

void BlockAverager::AddLinear(double* v) {
    if (count_ < 2 || hold_.empty()) return;
    const auto len = static_cast<size_t>(length_);
    const uint32_t m = n_;
    n_ = m + 1;
    if (n_ > count_) {
        // A new cycle starts with this block.
        n_ = 1;
        plat::dsp::copy(v, hold_.data(), len);
    } else if (m == 0) {
        plat::dsp::copy(v, hold_.data(), len);
    } else if (mode_ == MaxHold) {
        MaxInto(v, hold_.data(), length_);
        plat::dsp::copy(hold_.data(), v, len);
    } else {
        const double inv = 1.0 / n_;
        for (size_t i = 0; i < len; ++i) {
            hold_[i] += v[i];
            v[i] = hold_[i] * inv;
        }
    }
}

void BlockAverager::AddEnergy(double* v) {
    if (count_ < 2 || hold_.empty()) return;
    const auto len = static_cast<size_t>(length_);
    if (mode_ == Exponential) {
        if (n_ < count_) ++n_;  // then held at count: a running average
    } else if (++n_ > count_) {
        n_ = 1;
    }
    if (n_ == 1) {
        if (mode_ == MaxHold)
            plat::dsp::copy(v, hold_.data(), len);
        else
            plat::dsp::square(v, hold_.data(), len);
        return;
    }
    if (mode_ == MaxHold) {
        MaxInto(v, hold_.data(), length_);
        plat::dsp::copy(hold_.data(), v, len);
        return;
    }
    const double n = n_;
    const double keep = (n - 1.0) / n;
    for (size_t i = 0; i < len; ++i) {
        hold_[i] = hold_[i] * keep + v[i] * v[i] / n;
        v[i] = std::sqrt(hold_[i]);
    }
}

// no program calls this: the processors average their blocks in place
void BlockAverager::AddLinearCopy(const double* src, double* dst) {
    plat::dsp::copy(src, dst, static_cast<size_t>(length_));
    AddLinear(dst);
}

// no program calls this: the processors average their blocks in place
void BlockAverager::AddEnergyCopy(const double* src, double* dst) {
    plat::dsp::copy(src, dst, static_cast<size_t>(length_));
    AddEnergy(dst);
}

void BlockAverager::MaxInto(const double* src, double* dst, int n) {
    for (int i = 0; i < n; ++i) dst[i] = std::max(dst[i], src[i]);
}

} // namespace SignalAnalysis
