/*
 * Turns requests for signals into shared streams while a module is set up, then computes them once
 * per block. A request passes the corner limits, its channel's filter bank and the trigger pool,
 * and comes back as a connector tied to a rate counter. These parts point at one another, so the
 * chain owns them and Clear drops them together. ProcessBlock computes the streams first, then
 * what is derived from them, and puts the step and the counters back to the start; Step or StepTo
 * then moves both on together. The speed checks survive Setup and read the channel samples
 * directly.
 */
#include "processing/chain/ProcessingChain.h"

#include <algorithm>
#include <atomic>

#include "platform/dsp/Iir.h"
#include "processing/chain/BoardDataView.h"
#include "processing/chain/RateStages.h"
#include "processing/speed/SpeedCheck.h"

namespace SignalAnalysis {

namespace {

// Shared by all chains; the engine sets them from the program's limits for
// integrated quantities when it sets a measurement up. 0 means that the
// corner is not limited on that side: a request that integrates with f1 0
// then gets no integrating stage.
std::atomic<float> g_lowerSingle{0.0f};
// The lower limit for integration 2; g_lowerSingle serves integration 1, and g_upper serves both.
std::atomic<float> g_lowerDouble{0.0f};
std::atomic<float> g_upper{0.0f};

// Changes the corner in place, and only for integration 1 or 2. With a lower limit of 2 and an
// upper limit of 1000, 0.5 becomes 2, 5000 becomes 1000 and 10 stays. A corner raised to the lower
// limit is not compared with the upper one.
void limit_corner(float& corner, int32_t integration) {
    if (integration != 1 && integration != 2) return;
    const float lower = integration == 1 ? g_lowerSingle.load() : g_lowerDouble.load();
    const float upper = g_upper.load();
    if (lower > 0.0f && corner < lower)
        corner = lower;
    else if (upper > 0.0f && corner > upper)
        corner = upper;
}

} // namespace

ProcessingChain::ProcessingChain() = default;
ProcessingChain::~ProcessingChain() { Clear(); }

void ProcessingChain::SetCornerLimits(float lowerSingle, float lowerDouble, float upper) {
    g_lowerSingle = lowerSingle;
    g_lowerDouble = lowerDouble;
    g_upper = upper;
}

// Each corner goes by its own integration value: a request that integrates only its envelope keeps
// f1 as given.
void ProcessingChain::LimitRequest(StreamRequest& request) {
    limit_corner(request.f1, request.integration);
    limit_corner(request.envF1, request.envIntegration);
}

// With block_ null, Step and StepTo return false until the next Setup. working_ may still point at
// the deleted banks; ProcessBlock refills it before the stages read it.
void ProcessingChain::Clear() {
    block_ = nullptr;
    for (auto& bank : banks_) bank->Clear();
    banks_.clear();
    connectors_.clear();
    counters_.clear();
    counterCount_ = 0;
    octaveSets_.clear();
    dcHolder_.reset();
}

// Stores the pointers, not what they point to: the block, the source settings and the trigger
// parameters must live as long as the chain uses them.
void ProcessingChain::Setup(const BoardDataView* block, const k2200::SignalSourceSettings* sourceSettings,
                            int32_t triggerMode, const k2200::TriggerParam* triggerParams) {
    Clear();
    block_ = block;
    sourceSettings_ = sourceSettings;
    triggerMode_ = triggerMode;
    // Mode 0 is untriggered and drops the parameters; mode 1 or 2 is triggered, and mode 3 is
    // triggered and high.
    untriggered_ = triggerMode == 0;
    triggerParams_ = triggerMode != 0 ? triggerParams : nullptr;
    highMode_ = triggerMode > 2;
    // Without a block no bank is made, so stream requests find no bank and return false.
    if (!block) return;
    const int32_t n = block->SamplesPerBlock();
    for (int ch = 0; ch < kBanks; ++ch) {
        auto bank = std::make_unique<FilterBank>();
        // The loop index is both the channel number and the place in banks_, which Bank relies on.
        bank->Init(block, block->SamplingFrequency(), static_cast<uint8_t>(ch), block->ChannelSamples(ch), n);
        banks_.push_back(std::move(bank));
    }
    // No more than all banks can be working, so ProcessBlock refills the list without allocating.
    working_.reserve(banks_.size());
    pool_.Init(block->TriggerBytes(), block->TachoPulses(), static_cast<uint32_t>(std::max(n, 0)));
}

// Finds a connector again by its three pointers, so sharing depends on the bank and the pool
// giving the same objects for equal requests. untriggered_ need not be compared: it changes only
// in Setup, which has dropped the connectors by then.
StreamConnector* ProcessingChain::Connect(const SignalStream* first, const SignalStream* second,
                                          const TriggerConnector* trigger) {
    for (const auto& c : connectors_)
        if (c->Matches(first, second, trigger)) return c.get();
    // The counter follows the rate of the first stream alone. Streams with equal rateNum and
    // rateDen share one, whatever their channel, so it moves once per step for all of them.
    RateCounter* counter = nullptr;
    for (const auto& r : counters_)
        if (r->Every() == first->rateNum && r->Step() == first->rateDen) {
            counter = r.get();
            break;
        }
    if (!counter) {
        counters_.push_back(std::make_unique<RateCounter>());
        // The plain pointer stays good when the vector grows, because only the unique_ptr moves
        // and not the counter.
        counter = counters_.back().get();
        counter->Init(first->rateNum, first->rateDen);
        counterCount_ = static_cast<int32_t>(counters_.size());
    }
    connectors_.push_back(std::make_unique<StreamConnector>());
    connectors_.back()->Bind(counter, first, second, trigger, untriggered_);
    return connectors_.back().get();
}

bool ProcessingChain::RequestStream(StreamRequest& request, StreamRequest* second, StreamConnector*& out) {
    // Limiting comes before GetStream so that requests brought to the same corner can share a
    // stream: with a lower limit of 2, an integrating f1 of 0.5 and one of 1 both ask for 2.
    LimitRequest(request);
    FilterBank* bank = Bank(request.channel);
    if (!bank) return false;
    const SignalStream* s = bank->GetStream(request);
    if (!s) return false;
    const SignalStream* s2 = nullptr;
    if (second) {
        FilterBank* bank2 = Bank(second->channel);
        if (!bank2) return false;
        LimitRequest(*second);
        s2 = bank2->GetStream(*second);
        if (!s2) return false;
    }
    // out is written only here, after both streams exist. When the second one fails, nothing takes
    // the first back out of its bank.
    out = Connect(s, s2, pool_.Connect(*s));
    return true;
}

// Takes the corners as given, without LimitRequest. The counter and the trigger connector follow
// the in-phase stream.
bool ProcessingChain::RequestZoomStream(const StreamRequest& request, StreamConnector*& out) {
    FilterBank* bank = Bank(request.channel);
    const SignalStream* inPhase = nullptr;
    const SignalStream* quadrature = nullptr;
    if (!bank || !bank->GetZoomStreams(request, inPhase, quadrature)) return false;
    out = Connect(inPhase, quadrature, pool_.Connect(*inPhase));
    return true;
}

bool ProcessingChain::GetOctaveFilters(StreamRequest& request, const OctaveFilterSettings& settings,
                                       StreamConnector*& out, OctaveFilterSet*& set) {
    set = nullptr;
    if (!RequestStream(request, nullptr, out)) return false;
    for (const auto& s : octaveSets_)
        if (s->IsSetUpFor(out->FirstOutput(), out->SamplesPerBlock(), settings)) {
            set = s.get();
            return true;
        }
    auto made = std::make_unique<OctaveFilterSet>();
    // When this fails, out already holds a connector while set stays null. The set is stored only
    // after a good Init, so the search above never finds a half-made one.
    if (!made->Init(out->FirstOutput(), out->SamplesPerBlock(), settings)) return false;
    set = made.get();
    octaveSets_.push_back(std::move(made));
    return true;
}

bool ProcessingChain::GetDcValue(const uint8_t* channel, const double*& value, const DcValueHolder*& holder) {
    // Four DC values per block: a channel beyond them has none.
    if (!channel || *channel >= kBanks) return false;
    // One holder serves all channels. It starts with the current flag here, and ProcessBlock keeps
    // the flag up to date afterwards.
    if (!dcHolder_) {
        dcHolder_ = std::make_unique<DcValueHolder>();
        dcHolder_->triggerActive = triggerActive_;
    }
    dcHolder_->values = block_ ? block_->DcValues() : nullptr;
    if (!dcHolder_->values) return false;
    value = dcHolder_->values + *channel;
    holder = dcHolder_.get();
    return true;
}

// no program calls this: the module makes its speed checks itself; kept for requests that share one by its settings
SpeedCheck* ProcessingChain::GetSpeedCheck(const k2200::SpeedCheckSettings& settings) {
    for (const auto& c : speedChecks_)
        if (c->Settings() == settings) return c.get();
    // The mask folds the channel into 0 to 3: channel 5 is checked on channel 1.
    auto made = std::make_unique<SpeedCheck>(settings, double(GetSamplingRate()), settings.channel & 3);
    if (!made->IsValid()) return nullptr;
    speedChecks_.push_back(std::move(made));
    return speedChecks_.back().get();
}

// All banks are made with the block's one sampling frequency, so the first speaks for the rest.
int32_t ProcessingChain::GetSamplingRate() const { return banks_.empty() ? 0 : banks_.front()->Root().fs; }

float ProcessingChain::GetSettlingSeconds() const {
    float seconds = 1.0f;
    for (const auto& b : banks_) seconds = std::max(seconds, b->GetSettlingSeconds());
    for (const auto& s : octaveSets_) seconds = std::max(seconds, s->GetSettlingSeconds());
    return seconds;
}

std::pair<int32_t, int32_t> ProcessingChain::GetHistoryLength() const {
    int32_t records = 0;
    for (const auto& c : speedChecks_) records = std::max(records, c->RecordLength());
    // With a longest record of 1000 and a largest delay of 300 the result is {1200, 1000}.
    int32_t longest = std::max(records, 4 * pool_.LargestDelay());
    if (pool1_) longest = std::max(longest, 4 * pool1_->LargestDelay());
    return {longest, records};
}

bool ProcessingChain::DescribeRate(int32_t rate, SignalStream& out) const {
    if (banks_.empty()) return false;
    SignalStream root = banks_.front()->Root();
    root.parent = nullptr;
    if (rate == root.fs) {
        out = root;
        return true;
    }
    DecimatorSet path;
    path.SetRoot(&root);
    StreamRequest r;
    r.fs = rate;
    const SignalStream* s = path.GetPath(r);
    if (!s) return false;
    out = *s;
    // The parent and the samples belong to the local path, which is gone on return, so out must
    // not keep pointers to them.
    out.parent = nullptr;
    out.samples = nullptr;
    return true;
}

// no program calls this: the recording converter does not go through the processing chain
bool ProcessingChain::GetTriggerOutput(int32_t rate, const TriggerConnector1*& out) {
    SignalStream s;
    if (!block_ || !DescribeRate(rate, s)) return false;
    if (!pool1_) {
        pool1_ = std::make_unique<TriggerConnectorPool1>();
        pool1_->Init(block_->RawTachoBits(), static_cast<uint32_t>(std::max(block_->SamplesPerBlock(), 0)));
    }
    out = pool1_->Connect(s);
    return true;
}

// no program calls this: the recording converter does not go through the processing chain
int32_t ProcessingChain::ScaleToStreamRate(int32_t rate, int32_t count) {
    SignalStream s;
    if (!DescribeRate(rate, s) || s.rateNum <= 0) return 0;
    // The product is taken in 64 bits before the division, and the fraction is cut off: count 1000
    // with rateNum 6 and rateDen 1 gives 166.
    return static_cast<int32_t>(int64_t{count} * s.rateDen / s.rateNum);
}

// Takes the first stage left in iirPending_ and fills the other lanes with later ones that can run
// beside it; with four lanes, six matching stages run as four and then two. Grouping changes the
// order, so no stage in the list may read another one in it.
void ProcessingChain::ProcessIirLanes() {
    IirStage* lanes[plat::dsp::BiquadCascade::kLanes] = {};
    for (size_t i = 0; i < iirPending_.size(); ++i) {
        if (!iirPending_[i]) continue;
        size_t count = 0;
        lanes[count++] = iirPending_[i];
        for (size_t j = i + 1; j < iirPending_.size() && count < std::size(lanes); ++j)
            if (iirPending_[j] && iirPending_[j]->CanShareLanes(*lanes[0])) {
                lanes[count++] = iirPending_[j];
                iirPending_[j] = nullptr;
            }
        IirStage::ProcessLanes(lanes, count);
    }
    iirPending_.clear();
}

void ProcessingChain::ProcessStages() {
    // Each bank's stages in its own order, the same stage of all banks side
    // by side where it can: the decimators, then each bank's interpolation
    // paths; the high-pass stages (which read rate stages only) and then the
    // low-pass stages (which read rate or high-pass stages); the min/max
    // stages and envelope followers, then the envelopes' decimators,
    // high-pass and low-pass stages; the zoom mixers.
    for (FilterBank* b : working_) firPending_.Add(b->RootDecimators());
    firPending_.Process();
    for (FilterBank* b : working_) b->ProcessPaths();
    for (FilterBank* b : working_)
        for (size_t i = 0; i < b->HighPassCount(); ++i) iirPending_.push_back(&b->HighPassStage(i));
    // The high-pass stages must have run before the low-pass stages are queued, since a low-pass
    // stage may read one and could otherwise share its group.
    ProcessIirLanes();
    for (FilterBank* b : working_)
        for (size_t i = 0; i < b->LowPassCount(); ++i) iirPending_.push_back(&b->LowPassStage(i));
    ProcessIirLanes();
    for (FilterBank* b : working_) b->ProcessTolm();
    for (FilterBank* b : working_)
        for (size_t e = 0; e < b->EnvelopeCount(); ++e) envelopePending_.push_back(&b->Envelope(e));
    EnvelopeStage::ProcessFollowerLanes(envelopePending_.data(), envelopePending_.size());
    envelopePending_.clear();
    for (FilterBank* b : working_)
        for (size_t e = 0; e < b->EnvelopeCount(); ++e) firPending_.Add(b->Envelope(e).Decimators());
    // These decimators read what the followers have just written, and the filters queued next read
    // the decimators.
    firPending_.Process();
    for (FilterBank* b : working_)
        for (size_t e = 0; e < b->EnvelopeCount(); ++e)
            for (const auto& h : b->Envelope(e).HighPassStages()) iirPending_.push_back(h.get());
    ProcessIirLanes();
    for (FilterBank* b : working_)
        for (size_t e = 0; e < b->EnvelopeCount(); ++e)
            for (const auto& l : b->Envelope(e).LowPassStages()) iirPending_.push_back(l.get());
    ProcessIirLanes();
    for (FilterBank* b : working_) b->ProcessZooms();
}

void ProcessingChain::ProcessBlock() {
    step_ = 0;
    // Only the banks with stages: most channels of a unit have none, and each
    // of the loops below would visit them all.
    working_.clear();
    for (const auto& b : banks_)
        if (!b->IsIdle()) working_.push_back(b.get());
    if (!working_.empty()) ProcessStages();
    // The pools and the trigger flag are brought up to date even when no bank has stages.
    pool_.Process();
    if (pool1_) pool1_->Process();
    triggerActive_ = untriggered_;
    if (!triggerActive_ && block_) {
        const uint8_t* bytes = block_->TriggerBytes();
        const int32_t n = block_->SamplesPerBlock();
        // Only a byte equal to 1 counts as a trigger. Without trigger bytes the flag stays false.
        triggerActive_ = bytes && std::find(bytes, bytes + n, uint8_t{1}) != bytes + n;
    }
    if (dcHolder_) dcHolder_->triggerActive = triggerActive_;
    for (const auto& c : counters_) c->Reset();
    // The octave sets read finished streams, so they come after ProcessStages.
    for (const auto& s : octaveSets_) s->Process();
    const double* speeds = block_ ? block_->SpeedTrace() : nullptr;
    speedAtBlockStart_ = speeds && block_->SamplesPerBlock() > 0 ? speeds[0] : 0.0;
    if (block_)
        for (const auto& c : speedChecks_)
            c->Process(block_->ChannelSamples(c->ChannelIndex()), block_->SamplesPerBlock());
}

// Step 0 is current right after ProcessBlock, so a module works first and steps afterwards. With 4
// samples per block, Step returns true for steps 1, 2 and 3 and false at 4.
bool ProcessingChain::Step() {
    ++step_;
    for (const auto& c : counters_) c->Advance();
    return block_ && step_ < block_->SamplesPerBlock();
}

bool ProcessingChain::StepTo(int32_t step) {
    const int32_t n = block_ ? block_->SamplesPerBlock() : 0;
    const int32_t next = step_ + 1;
    // With 100 samples and step_ at 10, a request for 5 gives 11, for 50 gives 50 and for 200
    // gives 100. Moving at least one on keeps a caller's loop from standing still.
    step_ = std::max(next, std::min(step, std::max(n, next)));
    for (const auto& c : counters_) c->MoveTo(step_);
    return block_ && step_ < n;
}

} // namespace SignalAnalysis
