/*
 * Turns a channel's records into an averaged cepstrum that stays in outRe_ and outIm_ until
 * Magnitude reads it. Init must come first; it sets n_ only once the transform is prepared, so
 * Compute and Magnitude return at once while n_ is 0. Compute uses re_ as workspace for the
 * weighted record, then its magnitude spectrum, then the logarithm.
 */
#include "processing/cepstrum/Cepstrum.h"

#include <algorithm>
#include <bit>

#include "core/numeric/FftWindowSettings.h"
#include "core/numeric/SamplingTables.h"
#include "platform/dsp/VectorOps.h"
#include "processing/transforms/Levels.h"

namespace SignalAnalysis {

namespace {
constexpr uint32_t kHighestRange = 819200;
}

void Cepstrum::Reset() {
    if (n_ > 0) {
        n_ = 0;
        fft_.reset();
        // Swapping with an empty vector releases the memory, which clear() would keep.
        for (auto* v : {&re_, &im_, &outRe_, &outIm_, &window_}) std::vector<double>().swap(*v);
    }
    averager_.Init(0, 1u, BlockAverager::Linear, false);
}

void Cepstrum::Init(const int32_t* range, const k2200::SpecWindowSettings* window, double dt, int origin,
                    double gain, unsigned averages) {
    Reset();
    dt_ = dt;
    origin_ = origin;
    gain_ = gain;
    uint32_t fmax = 0, count = 0;
    // The cepstrum's ranges end at 819200 Hz (2097152 points).
    if (!range || !k2200::next_range_step(*range, fmax, count) || fmax > kHighestRange) return;
    fft_ = std::make_unique<ComplexFftSpec>();
    // The transform takes the exponent of the length: count 64 has bit width 7, which gives 6.
    if (!fft_->Prepare(std::bit_width(count) - 1)) {
        fft_.reset();
        return;
    }
    n_ = static_cast<int32_t>(count);
    const auto n = static_cast<size_t>(n_);
    re_.assign(n, 0.0);
    im_.assign(n, 0.0);
    outRe_.assign(n, 0.0);
    outIm_.assign(n, 0.0);
    if (window && window->kind != k2200::WinRectangular) {
        window_.assign(n, 0.0);
        window->Fill(window_.data(), n_, dt_, origin_);
        plat::dsp::mul_const_inplace(gain_, window_.data(), n);
    }
    averager_.Init(n_, averages, BlockAverager::Linear, false);
}

void Cepstrum::Compute(const double* record) {
    if (n_ <= 0 || !record || !fft_) return;
    const auto n = static_cast<size_t>(n_);
    // window_ stays empty without weighting, so its size selects the case; its coefficients
    // already contain gain_, which must not be applied twice.
    if (window_.size() == n)
        plat::dsp::mul(record, window_.data(), re_.data(), n);
    else if (gain_ == 1.0)
        plat::dsp::copy(record, re_.data(), n);
    else
        plat::dsp::mul_const(record, gain_, re_.data(), n);
    // Both transforms rely on im_ still holding the zeros from Init, as their inputs are real.
    fft_->Forward(re_.data(), im_.data(), outRe_.data(), outIm_.data());
    plat::dsp::magnitude(outRe_.data(), outIm_.data(), re_.data(), n);
    averager_.AddEnergy(re_.data());
    Log10Floored(re_.data(), n_);
    fft_->Inverse(re_.data(), im_.data(), outRe_.data(), outIm_.data());
    // The first output is, up to scale, the sum of the log spectrum and could dwarf the rest, so
    // its neighbour replaces it.
    outRe_[0] = outRe_[1];
    outIm_[0] = outIm_[1];
}

void Cepstrum::Magnitude(double* out, int length) const {
    if (!out || n_ <= 0) return;
    plat::dsp::magnitude(outRe_.data(), outIm_.data(), out, static_cast<size_t>(std::min(length, n_)));
}

} // namespace SignalAnalysis
