#pragma once
// The envelope of a stream: a peak-hold follower with exponential decay (a
// time constant of 4.7 ms) at the stream's rate, and behind it the envelope's
// own decimators, high-pass and low-pass stages, shared by every request
// for an envelope of the same stream.
#include <cstdint>
#include <memory>
#include <vector>

#include "processing/audio/EnvelopeFollower.h"
#include "processing/chain/IirStage.h"
#include "processing/chain/RateStages.h"
#include "processing/chain/SignalStream.h"

namespace SignalAnalysis {

class BoardDataView;

class EnvelopeStage {
public:
    EnvelopeStage() = default;
    EnvelopeStage(const EnvelopeStage&) = delete;
    EnvelopeStage& operator=(const EnvelopeStage&) = delete;

    // envFs = the parent's envFs when it is an envelope, else its fs divided
    // by a reduction above 1; envF1 0, envF2 = envFs. The board gives the
    // integration gains of the high-pass stages (1.0 without one). False for
    // a rate of 0 or below.
    bool Init(const BoardDataView* board, const SignalStream& parent);
    // The envelope at the request's envFs with its envF1 / envIntegration
    // high-pass and envF2 low-pass; null when the rate cannot be reached.
    const SignalStream* GetStream(const StreamRequest& request);
    // The follower, then the decimators, high-pass and low-pass stages.
    void Process();
    // The follower alone (a chain runs the stages behind it side by side
    // with those of its other channels).
    void ProcessFollower();
    // ProcessFollower of several envelopes (of several channels), those of
    // one rate and block length side by side; each result as its own.
    static void ProcessFollowerLanes(EnvelopeStage* const* stages, size_t count);

    const SignalStream& Stream() const { return stream_; }
    const SignalStream* Parent() const { return stream_.parent; }
    double Decay() const { return follower_.Decay(); }
    const DecimatorSet& Decimators() const { return decimators_; }
    DecimatorSet& Decimators() { return decimators_; }
    const std::vector<std::unique_ptr<IirStage>>& HighPassStages() const { return highPass_; }
    const std::vector<std::unique_ptr<IirStage>>& LowPassStages() const { return lowPass_; }

private:
    const BoardDataView* board_ = nullptr;
    EnvelopeFollower follower_;
    SignalStream stream_;
    std::vector<double> block_;
    DecimatorSet decimators_;
    std::vector<std::unique_ptr<IirStage>> highPass_;
    std::vector<std::unique_ptr<IirStage>> lowPass_;
};

} // namespace SignalAnalysis
