#pragma once
// The filter bank of one channel of a module: it turns a StreamRequest into a
// SignalStream by building the stages that lead from the channel's raw block
// to that stream (decimation, interpolation, high-pass with integration,
// low-pass, min/max reduction, envelope, zoom mixing), sharing every stage
// that an earlier request already built, and runs all its stages once per
// block in a fixed order so that every stream holds its block when the
// processors read it.
//
// A returned stream belongs to the bank and lives until Clear or the bank's
// destruction. The bank takes no lock: the module serialises requests and
// processing.
#include <cstdint>
#include <memory>
#include <vector>

#include "processing/chain/EnvelopeStage.h"
#include "processing/chain/IirStage.h"
#include "processing/chain/RateStages.h"
#include "processing/chain/SignalStream.h"
#include "processing/chain/TolmProcessor.h"
#include "processing/chain/ZoomMixer.h"

namespace SignalAnalysis {

class BoardDataView;

class FilterBank {
public:
    FilterBank() = default;
    FilterBank(const FilterBank&) = delete;
    FilterBank& operator=(const FilterBank&) = delete;
    ~FilterBank() { Clear(); }

    // Clears the bank; the root takes the channel's block (fs, f2 = fs); the
    // board gives the integration gains of the high-pass stages.
    void Init(const BoardDataView* board, int32_t fs, uint8_t channel, const double* samples, int32_t count);
    // The stream for a request; null for another channel or a rate that the
    // root cannot reach by factors 3 and 2. Equal requests give the same
    // stream. A coefficient file that cannot be read throws std::runtime_error.
    const SignalStream* GetStream(const StreamRequest& request);
    // The in-phase and quadrature streams of a centred request; false for
    // another channel, a request without a central frequency or an
    // unreachable rate.
    bool GetZoomStreams(const StreamRequest& request, const SignalStream*& inPhase, const SignalStream*& quadrature);
    // One block: the root's decimators, the interpolation paths, the
    // high-pass, low-pass, min/max, envelope stages, the zoom mixers.
    void Process();
    // Process in parts, so that a chain can run the high-pass and then the
    // low-pass stages of all its banks side by side in between: the
    // decimators and interpolation paths; then the min/max, envelope stages
    // and zoom mixers.
    void ProcessRates();
    void ProcessRest();
    // The parts of those that a chain runs between the side-by-side ones:
    // the interpolation paths (after the decimators); the min/max stages
    // (before the envelopes); the zoom mixers.
    void ProcessPaths();
    void ProcessTolm();
    void ProcessZooms();
    DecimatorSet& RootDecimators() { return decimators_; }
    EnvelopeStage& Envelope(size_t i) { return *envelopes_[i]; }
    IirStage& HighPassStage(size_t i) { return *highPass_[i]; }
    IirStage& LowPassStage(size_t i) { return *lowPass_[i]; }
    void Clear();
    // The largest 3 / corner over the high-pass stages (those of the
    // envelopes too); 0 without one.
    float GetSettlingSeconds() const;

    const SignalStream& Root() const { return root_; }
    const DecimatorSet& Decimators() const { return decimators_; }
    size_t InterpolationPathCount() const { return paths_.size(); }
    size_t HighPassCount() const { return highPass_.size(); }
    size_t LowPassCount() const { return lowPass_.size(); }
    size_t TolmCount() const { return tolm_.size(); }
    size_t EnvelopeCount() const { return envelopes_.size(); }
    size_t ZoomMixerCount() const { return zooms_.size(); }
    // No stage at all: a block leaves the bank as it is.
    bool IsIdle() const {
        return decimators_.Size() == 0 && paths_.empty() && highPass_.empty() && lowPass_.empty() && tolm_.empty() &&
               envelopes_.empty() && zooms_.empty();
    }

private:
    // The root decimated to a rate (the root itself at its own rate).
    const SignalStream* Decimated(int32_t fs, const StreamRequest& request);
    const SignalStream* HighPass(const SignalStream* s, const StreamRequest& request);

    SignalStream root_;
    DecimatorSet decimators_;
    std::vector<std::unique_ptr<InterpolationPath>> paths_;
    std::vector<std::unique_ptr<IirStage>> highPass_;
    std::vector<std::unique_ptr<IirStage>> lowPass_;
    std::vector<std::shared_ptr<TolmProcessor>> tolm_;
    std::vector<std::unique_ptr<EnvelopeStage>> envelopes_;
    std::vector<std::unique_ptr<ZoomMixer>> zooms_;
    const BoardDataView* board_ = nullptr;
};

} // namespace SignalAnalysis
