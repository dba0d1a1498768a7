/*
 * Shifts a block of samples down by a fixed frequency into an in-phase and a quadrature block,
 * then runs a decimator set on each. Init sizes the blocks from the input and keeps a pointer to
 * it, so the input must stay alive until Free or the next Init. Process reads that input afresh on
 * each call, and Connect hands out matching decimated streams of the two sides.
 */
#include "processing/chain/ZoomMixer.h"

#include <numbers>

#include "platform/dsp/VectorOps.h"

namespace SignalAnalysis {

void ZoomMixer::Free() {
    input_ = nullptr;
    length_ = 0;
    inPhase_.clear();
    quadrature_.clear();
    toneRe_.clear();
    toneIm_.clear();
    inPhaseDecimators_.Clear();
    quadratureDecimators_.Clear();
    inPhaseStream_ = SignalStream();
    quadratureStream_ = SignalStream();
}

// Free runs first, so a refused input leaves the mixer empty: Process then returns at once and
// Connect gives false.
bool ZoomMixer::Init(const SignalStream& input, double f) {
    Free();
    if (input.count <= 0 || input.fs <= 0) return false;
    input_ = &input;
    length_ = input.count;
    const auto n = static_cast<size_t>(length_);
    inPhase_.assign(n, 0.0);
    quadrature_.assign(n, 0.0);
    toneRe_.assign(n, 0.0);
    toneIm_.assign(n, 0.0);
    auto describe = [&](SignalStream& s, std::vector<double>& block) {
        s.DeriveFrom(input);
        s.hasCentral = true;
        s.fcentral = f;
        s.centralParam = input.fs;
        // The stream points into the member vector, which must therefore keep its size until the
        // next Init or Free.
        s.samples = block.data();
        s.count = length_;
    };
    describe(inPhaseStream_, inPhase_);
    describe(quadratureStream_, quadrature_);
    // Cycles per sample: 1024 Hz at a rate of 65536 Hz gives 0.015625.
    normalised_ = f / input.fs;
    phase_ = std::numbers::pi / 2;
    inPhaseDecimators_.SetRoot(&inPhaseStream_);
    quadratureDecimators_.SetRoot(&quadratureStream_);
    return true;
}

void ZoomMixer::Process() {
    if (!input_ || !input_->samples || length_ <= 0) return;
    const auto n = static_cast<size_t>(length_);
    // x e^(-j phi): the in-phase part x cos phi, the quadrature part -x sin phi.
    plat::dsp::tone_c(toneRe_.data(), toneIm_.data(), n, 1.0, normalised_, phase_);
    plat::dsp::mul(input_->samples, toneRe_.data(), inPhase_.data(), n);
    plat::dsp::mul(input_->samples, toneIm_.data(), quadrature_.data(), n);
    plat::dsp::mul_const_inplace(-1.0, quadrature_.data(), n);
    inPhaseDecimators_.Process();
    quadratureDecimators_.Process();
}

bool ZoomMixer::Connect(const StreamRequest& request, const SignalStream*& inPhase, const SignalStream*& quadrature) {
    if (!input_) return false;
    StreamRequest r = request;
    r.fs = request.centralParam;
    r.f2 = static_cast<float>(request.centralParam);
    const SignalStream* i = inPhaseDecimators_.GetPath(r);
    const SignalStream* q = i ? quadratureDecimators_.GetPath(r) : nullptr;
    // Both sides or neither: the caller's pointers are written only when the two paths exist.
    if (!i || !q) return false;
    inPhase = i;
    quadrature = q;
    return true;
}

} // namespace SignalAnalysis
