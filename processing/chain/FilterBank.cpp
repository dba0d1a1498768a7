/*
 * Builds a channel's processing stages on demand and runs them block by block. GetStream follows a
 * request from the root through decimation, high-pass, low-pass, min/max reduction and envelope,
 * handing the stream of one stage to the next as its parent. A stage is reused when its parent's
 * address and its own parameters match, so equal prefixes of two requests share their work.
 * Process must keep the order of that path, because a stage reads the block its parent has just
 * written.
 */
#include "processing/chain/FilterBank.h"

#include <algorithm>

#include "core/numeric/SamplingTables.h"
#include "processing/chain/BoardDataView.h"

namespace SignalAnalysis {

// The decimators keep the address of root_, a member, and the samples pointer is stored rather
// than copied, so the caller's block must stay in place while the bank is used.
void FilterBank::Init(const BoardDataView* board, int32_t fs, uint8_t channel, const double* samples, int32_t count) {
    Clear();
    board_ = board;
    root_ = SignalStream();
    root_.channel = channel;
    root_.fs = fs;
    root_.f2 = static_cast<float>(fs);
    root_.samples = samples;
    root_.count = count;
    decimators_.SetRoot(&root_);
}

void FilterBank::Clear() {
    decimators_.Clear();
    paths_.clear();
    highPass_.clear();
    lowPass_.clear();
    tolm_.clear();
    envelopes_.clear();
    zooms_.clear();
}

// Only the rate is replaced, because the exact resampling path asks for a standard rate that
// differs from request.fs.
const SignalStream* FilterBank::Decimated(int32_t fs, const StreamRequest& request) {
    if (root_.fs == fs) return &root_;
    StreamRequest r = request;
    r.fs = fs;
    return decimators_.GetPath(r);
}

const SignalStream* FilterBank::HighPass(const SignalStream* s, const StreamRequest& request) {
    // No corner, no stage: a request with integration but f1 = 0 is neither
    // filtered nor integrated.
    if (request.f1 == 0.0f) return s;
    for (const auto& h : highPass_) {
        const SignalStream& out = h->Stream();
        if (out.parent == s && out.f1 == request.f1 && out.integration == request.integration &&
            out.iso == request.iso)
            return &out;
    }
    auto stage = std::make_unique<IirStage>();
    const double gain1 = board_ ? board_->RateScale() : 1.0;
    const double gain2 = board_ ? board_->SecondRateFactor() : 1.0;
    // A stage joins the bank only after its set-up succeeds. On false the caller goes on with the
    // unfiltered stream; an exception leaves highPass_ as it was.
    if (!stage->InitHighPass(*s, request.iso, request.f1, request.integration, gain1, gain2)) return s;
    highPass_.push_back(std::move(stage));
    return &highPass_.back()->Stream();
}

const SignalStream* FilterBank::GetStream(const StreamRequest& request) {
    if (request.channel != root_.channel) return nullptr;

    // Exact resampling first decimates to the standard rate belonging to f2 and then interpolates
    // to request.fs if the two differ. This branch ends after the high-pass and applies no
    // low-pass, min/max or envelope stage.
    if (request.resampleExact) {
        float fmax = 0.0f;
        uint32_t fsStd = 0;
        if (!k2200::fs_fmax_pair_for_fmax(&request.f2, fmax, fsStd)) return nullptr;
        const SignalStream* s = Decimated(static_cast<int32_t>(fsStd), request);
        if (!s) return nullptr;
        if (s->fs != request.fs) {
            // There is one interpolation path per source stream, and requests for different rates
            // from that source share it.
            InterpolationPath* path = nullptr;
            for (const auto& p : paths_)
                if (p->Source() == s) path = p.get();
            if (!path) {
                paths_.push_back(std::make_unique<InterpolationPath>());
                path = paths_.back().get();
                path->SetSource(s);
            }
            // A rate that the standard one cannot reach stays at the standard rate.
            if (const SignalStream* up = path->GetPath(request)) s = up;
        }
        return HighPass(s, request);
    }

    const SignalStream* s = Decimated(request.fs, request);
    if (!s) return nullptr;
    s = HighPass(s, request);

    // The low-pass is left out from fs / 2.5 upwards: at fs 1000 a corner of 399 gets a stage, one
    // of 400 does not. Its parent is the high-pass output if there is one, so the same f2 behind
    // two different high-passes needs two stages.
    if (request.f2 != 0.0f && request.f2 < request.fs / 2.5) {
        const SignalStream* found = nullptr;
        for (const auto& l : lowPass_)
            if (l->Stream().parent == s && l->Stream().f2 == request.f2 && l->Stream().iso == request.iso) {
                found = &l->Stream();
                break;
            }
        if (!found) {
            auto stage = std::make_unique<IirStage>();
            if (stage->InitLowPass(*s, request.iso, request.f2)) {
                lowPass_.push_back(std::move(stage));
                found = &lowPass_.back()->Stream();
            }
        }
        if (found) s = found;
    }

    // A reduction of 0 or 1 means no min/max stage.
    if (request.reduction >= 2) {
        const SignalStream* found = nullptr;
        for (const auto& t : tolm_)
            if (t->Stream().parent == s && t->Stream().reduction == request.reduction) {
                found = &t->Stream();
                break;
            }
        if (!found) {
            auto stage = std::make_shared<TolmProcessor>();
            stage->Init(*s, request.reduction);
            tolm_.push_back(stage);
            found = &stage->Stream();
        }
        s = found;
    }

    // The envelope stage is shared by parent alone; the rate and corners of the envelope are
    // settled inside it, and its null for an unreachable rate becomes the result.
    if (request.envelope) {
        EnvelopeStage* found = nullptr;
        for (const auto& e : envelopes_)
            if (e->Parent() == s) {
                found = e.get();
                break;
            }
        if (!found) {
            auto stage = std::make_unique<EnvelopeStage>();
            if (stage->Init(board_, *s)) {
                found = stage.get();
                envelopes_.push_back(std::move(stage));
            }
        }
        if (found) s = found->GetStream(request);
    }
    return s;
}

// Mixers read the decimated root directly, without high-pass or low-pass, and are shared by input
// and central frequency. The remaining parts of the request are left to Connect.
bool FilterBank::GetZoomStreams(const StreamRequest& request, const SignalStream*& inPhase,
                                const SignalStream*& quadrature) {
    if (request.channel != root_.channel || !request.hasCentral) return false;
    const SignalStream* s = Decimated(request.fs, request);
    if (!s) return false;
    ZoomMixer* mixer = nullptr;
    for (const auto& z : zooms_)
        if (z->Input() == s && z->Frequency() == request.fcentral) {
            mixer = z.get();
            break;
        }
    if (!mixer) {
        auto made = std::make_unique<ZoomMixer>();
        if (!made->Init(*s, request.fcentral)) return false;
        mixer = made.get();
        zooms_.push_back(std::move(made));
    }
    return mixer->Connect(request, inPhase, quadrature);
}

void FilterBank::Process() {
    ProcessRates();
    for (const auto& h : highPass_) h->Process();
    for (const auto& l : lowPass_) l->Process();
    ProcessRest();
}

// The interpolation paths read decimated streams, so the decimators come first.
void FilterBank::ProcessRates() {
    decimators_.Process();
    ProcessPaths();
}

void FilterBank::ProcessPaths() {
    for (const auto& p : paths_) p->Process();
}

// An envelope may have a min/max stream as its parent, so those stages run before it. The mixers
// depend only on the decimators.
void FilterBank::ProcessRest() {
    ProcessTolm();
    for (const auto& e : envelopes_) e->Process();
    ProcessZooms();
}

void FilterBank::ProcessTolm() {
    for (const auto& t : tolm_) t->Process();
}

void FilterBank::ProcessZooms() {
    for (const auto& z : zooms_) z->Process();
}

// The lowest corner decides: high-passes at 2 Hz and 10 Hz need 1.5 s and 0.3 s, so the result is
// 1.5. Corners of 0 are passed over to avoid dividing by zero.
float FilterBank::GetSettlingSeconds() const {
    float seconds = 0.0f;
    for (const auto& h : highPass_)
        if (h->Stream().f1 > 0.0f) seconds = std::max(seconds, 3.0f / h->Stream().f1);
    for (const auto& e : envelopes_)
        for (const auto& h : e->HighPassStages())
            if (h->Stream().envF1 > 0.0f) seconds = std::max(seconds, 3.0f / h->Stream().envF1);
    return seconds;
}

} // namespace SignalAnalysis
