#pragma once
// The rate-changing stages of a filter bank: the anti-alias FIR low-pass
// (FirStage), down- and up-sampling with a phase carried between blocks
// (SampleDownStage, SampleUpStage), their pairs (FilterDecimator: low-pass,
// then down-sampling; FilterInterpolator: up-sampling, then low-pass), and
// the sets that share them between requests (DecimatorSet from one root,
// InterpolationPath from one source).
//
// Rates change by 3 and 2 only, threes first going down and last going up.
// A decimator computes only the samples it keeps and an interpolator skips the
// stuffed zeros: their output streams are those of the FIR block followed by
// the sampling stage, without the work on samples that are thrown away.
//
// Init allocates each stage's block once; Process never allocates.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/dsp/Fir.h"
#include "processing/chain/SignalStream.h"

namespace SignalAnalysis {

// The anti-alias low-pass of a rate change by factor: the 130-tap table for
// 3, the 87-tap table otherwise.
class FirStage final : public StreamStage {
public:
    // The stream copies the parent; its low-pass corner drops to the rate
    // after the change / 2.56 (90000 Hz when that rate is 196608 Hz) and its
    // delay grows by half the taps scaled to root samples. With a block, the
    // stage filters the parent's block into one of its own on Process.
    bool Init(const SignalStream& parent, int factor, bool withBlock = true);
    bool Process();

    const SignalStream& Stream() const { return stream_; }
    bool IsInitialised() const { return initialised_; }
    // The stage's block (null without one).
    double* Block() { return block_.empty() ? nullptr : block_.data(); }
    // The taps of a rate change by factor and their number.
    static const double* Taps(int factor, int& count);
    // The taps' response at the input's rate (with or without a block).
    std::complex<double> Response(double hz) const override;

private:
    SignalStream stream_;
    const double* taps_ = nullptr;
    int tapCount_ = 0;
    double inputRate_ = 0.0;
    bool initialised_ = false;
    std::vector<double> block_;
    plat::dsp::FirFilter fir_;
};

// Down-sampling of a stream by a factor: every factor-th sample from the
// carried phase on.
class SampleDownStage {
public:
    // The stream copies the source with count and rate divided by the
    // factor; phase 0. Without a block the stage only describes its stream.
    bool Init(const SignalStream& source, int factor, bool withBlock = true);
    bool Process();

    const SignalStream& Stream() const { return stream_; }
    int32_t Factor() const { return factor_; }
    int32_t Phase() const { return phase_; }
    // Samples written by the last Process.
    int32_t OutputCount() const { return outputCount_; }
    bool IsInitialised() const { return initialised_; }
    // The stage's block (room for one sample more than count, for a phase
    // that lets a block give one more).
    double* Block() { return block_.data(); }
    void SetOutputCount(int32_t n) { outputCount_ = n; }

private:
    SignalStream stream_;
    int32_t factor_ = 0;
    bool initialised_ = false;
    int32_t phase_ = 0;
    int32_t outputCount_ = 0;
    std::vector<double> block_;
};

// Up-sampling of a stream by a factor: factor - 1 zeros after every sample,
// the block then multiplied by the factor to keep the level.
class SampleUpStage {
public:
    bool Init(const SignalStream& source, int factor, bool withBlock = true);
    bool Process();

    const SignalStream& Stream() const { return stream_; }
    int32_t Factor() const { return factor_; }
    int32_t Phase() const { return phase_; }
    int32_t OutputCount() const { return outputCount_; }
    bool IsInitialised() const { return initialised_; }

private:
    SignalStream stream_;
    int32_t factor_ = 0;
    bool initialised_ = false;
    int32_t phase_ = 0;
    int32_t outputCount_ = 0;
    std::vector<double> block_;
};

// Low-pass and down-sampling; the output is the down-sampling stage's stream.
class FilterDecimator {
public:
    FilterDecimator() = default;
    FilterDecimator(const FilterDecimator&) = delete;
    FilterDecimator& operator=(const FilterDecimator&) = delete;
    // Factor 2 or 3.
    bool Init(const SignalStream& parent, int factor);
    bool Process();
    // Process of up to four decimators side by side where they share a
    // factor, a phase and a block length (the same stage on several
    // channels), each one alone otherwise (a group whose kernels cannot
    // share lanes all alone); every result is exactly its own Process's.
    static void ProcessLanes(FilterDecimator* const* decimators, size_t count);
    // Decimators that ProcessLanes runs together.
    bool CanShareLanes(const FilterDecimator& other) const;

    const SignalStream& Output() const { return down_.Stream(); }
    const SignalStream* Parent() const { return fir_.Stream().parent; }
    int32_t Factor() const { return down_.Factor(); }
    bool IsInitialised() const { return initialised_; }

private:
    // The parent's values that one Process reads.
    size_t InputCount() const;

    bool initialised_ = false;
    FirStage fir_;
    SampleDownStage down_;
    plat::dsp::FirDecimator kernel_;
};

// Up-sampling and low-pass; the output is the FIR stage's stream.
class FilterInterpolator {
public:
    FilterInterpolator() = default;
    FilterInterpolator(const FilterInterpolator&) = delete;
    FilterInterpolator& operator=(const FilterInterpolator&) = delete;
    bool Init(const SignalStream& parent, int factor);
    bool Process();

    const SignalStream& Output() const { return fir_.Stream(); }
    const SignalStream* Parent() const { return up_.Stream().parent; }
    int32_t Factor() const { return up_.Factor(); }
    bool IsInitialised() const { return initialised_; }

private:
    bool initialised_ = false;
    FirStage fir_;
    SampleUpStage up_;
    plat::dsp::FirInterpolator kernel_;
};

// The decimators below one root, shared by every request that passes them.
class DecimatorSet {
public:
    void SetRoot(const SignalStream* root) { root_ = root; }
    const SignalStream* Root() const { return root_; }

    // The decimator with that parent and factor, else a new one (appended);
    // its output stream.
    const SignalStream* Get(const SignalStream& stream, int factor);
    // The stream at the request's rate (envFs below an envelope root) reached
    // from the root by factors 3, then 2; null when there is no such path
    // (nothing is built then). Equal rates give the root.
    const SignalStream* GetPath(const StreamRequest& request);
    void Process();
    void Clear() { decimators_.clear(); }
    size_t Size() const { return decimators_.size(); }
    // Each decimator after its parent's.
    FilterDecimator& At(size_t i) { return *decimators_[i]; }

private:
    const SignalStream* root_ = nullptr;
    std::vector<std::shared_ptr<FilterDecimator>> decimators_;
};

// The interpolators above one source, the factors applied 2s first, then 3s.
class InterpolationPath {
public:
    void SetSource(const SignalStream* source) { source_ = source; }
    const SignalStream* Source() const { return source_; }

    const SignalStream* Get(const SignalStream& stream, int factor);
    // The stream at the request's rate above the source; null when the rate
    // is no multiple of the source's by 2s and 3s (nothing is built then).
    const SignalStream* GetPath(const StreamRequest& request);
    void Process();
    void Clear() { interpolators_.clear(); }
    size_t Size() const { return interpolators_.size(); }

private:
    const SignalStream* source_ = nullptr;
    std::vector<std::shared_ptr<FilterInterpolator>> interpolators_;
};

// Decimators of several sets (of several channels) run in an order where each
// one follows its parent, four of one kind side by side (the same stage on
// several channels). The list keeps its room between blocks.
class DecimatorLanes {
public:
    void Clear() { pending_.clear(); }
    void Add(DecimatorSet& set);
    // Runs and clears the list.
    void Process();

private:
    std::vector<FilterDecimator*> pending_;
    std::vector<const SignalStream*> ready_;  // outputs of the decimators run so far
};

// The factors 3 and 2 (every 3 first) that lead from a rate down to a lower
// one; false when the ratio is no whole product of them.
bool RateFactors(int32_t higher, int32_t lower, std::vector<uint32_t>& factors);

} // namespace SignalAnalysis
