/*
 * Derives an envelope stream from a parent stream and builds, on request, the decimated and
 * filtered versions of it. Data runs from the parent's block through the follower into block_,
 * then through the decimators, a high-pass and a low-pass, each step optional after the follower.
 * Requests share stages by comparing the parent's address and the exact corner values, so the
 * streams must not move while the stage is in use.
 */
#include "processing/chain/EnvelopeStage.h"

#include "processing/chain/BoardDataView.h"

namespace SignalAnalysis {

// The stages behind the follower are dropped before the rate is checked, so a false return also
// leaves none of the earlier ones. stream_ points into block_, whose size is fixed here for the
// block length of the parent.
bool EnvelopeStage::Init(const BoardDataView* board, const SignalStream& parent) {
    board_ = board;
    decimators_.Clear();
    highPass_.clear();
    lowPass_.clear();
    stream_.DeriveFrom(parent);
    const int32_t rate = parent.PathRate();
    if (rate <= 0) return false;
    stream_.envelope = true;
    stream_.envFs = rate;
    stream_.envF1 = 0.0f;
    stream_.envIntegration = 0;
    stream_.envF2 = static_cast<float>(rate);
    block_.assign(parent.count > 0 ? static_cast<size_t>(parent.count) : 0, 0.0);
    stream_.samples = block_.data();
    stream_.count = static_cast<int32_t>(block_.size());
    follower_.Init(rate);
    decimators_.SetRoot(&stream_);
    return true;
}

// Walks from the envelope to the requested stream, with s as the latest link; a missing stage is
// built and read from the next Process on. A filter whose set-up returns false is skipped, and s
// stays at the link before it.
const SignalStream* EnvelopeStage::GetStream(const StreamRequest& request) {
    const SignalStream* s = stream_.envFs == request.envFs ? &stream_ : decimators_.GetPath(request);
    if (!s) return nullptr;
    if (request.envF1 != 0.0f) {
        const IirStage* found = nullptr;
        for (const auto& h : highPass_)
            if (h->Stream().parent == s && h->Stream().envF1 == request.envF1 &&
                h->Stream().envIntegration == request.envIntegration) {
                found = h.get();
                break;
            }
        if (!found) {
            auto stage = std::make_unique<IirStage>();
            const double gain1 = board_ ? board_->RateScale() : 1.0;
            const double gain2 = board_ ? board_->SecondRateFactor() : 1.0;
            if (stage->InitHighPass(*s, false, request.envF1, request.envIntegration, gain1, gain2)) {
                found = stage.get();
                highPass_.push_back(std::move(stage));
            }
        }
        if (found) s = &found->Stream();
    }
    // A corner at or above envFs / 2.5 needs no stage: at envFs 1000 a corner of 300 is filtered,
    // one of 400 is not.
    if (request.envF2 != 0.0f && request.envF2 < request.envFs / 2.5) {
        const IirStage* found = nullptr;
        for (const auto& l : lowPass_)
            if (l->Stream().parent == s && l->Stream().envF2 == request.envF2) {
                found = l.get();
                break;
            }
        if (!found) {
            auto stage = std::make_unique<IirStage>();
            if (stage->InitLowPass(*s, false, request.envF2)) {
                found = stage.get();
                lowPass_.push_back(std::move(stage));
            }
        }
        if (found) s = &found->Stream();
    }
    return s;
}

void EnvelopeStage::ProcessFollower() {
    const SignalStream* parent = stream_.parent;
    if (parent && parent->samples) follower_.ProcessBlock(parent->samples, block_.data(), stream_.count);
}

void EnvelopeStage::ProcessFollowerLanes(EnvelopeStage* const* stages, size_t count) {
    constexpr size_t kLanes = EnvelopeFollower::kLanes;
    for (size_t i = 0; i < count;) {
        EnvelopeFollower* followers[kLanes] = {};
        const double* src[kLanes] = {};
        double* dst[kLanes] = {};
        size_t together = 0;
        const int32_t n = stages[i]->stream_.count;
        // Each pass gathers a group with the block length of its first stage. One of another
        // length runs alone at once, one without parent samples is skipped, and i moves on in
        // either case, so the outer loop ends.
        for (; i < count && together < kLanes; ++i) {
            EnvelopeStage* e = stages[i];
            const SignalStream* parent = e->stream_.parent;
            if (!parent || !parent->samples) continue;
            if (e->stream_.count != n) {
                e->ProcessFollower();
                continue;
            }
            followers[together] = &e->follower_;
            src[together] = parent->samples;
            dst[together++] = e->block_.data();
        }
        if (together > 0) EnvelopeFollower::ProcessLanes(followers, src, dst, together, n);
    }
}

void EnvelopeStage::Process() {
    ProcessFollower();
    decimators_.Process();
    // A low-pass may read a high-pass, but no high-pass here reads a low-pass, so this order gives
    // each filter the current block.
    for (const auto& h : highPass_) h->Process();
    for (const auto& l : lowPass_) l->Process();
}

} // namespace SignalAnalysis
