#pragma once
// The signal processing that the data processors of one hardware module
// share: a filter bank per channel, the trigger connector pools that carry
// the trigger and tacho flags into each stream's time base, the octave filter
// sets, the speed checks and the block's DC values. A processor asks once, while the module is
// prepared, for the stream it needs and keeps the StreamConnector it gets;
// equal requests share streams, connectors and rate counters.
//
// Per block the module calls ProcessBlock (every stream computed for the
// whole block), then steps through the block (Step, or StepTo the next step
// at which one of its processors is due, see StepGate.h), calling its
// processors at each step visited; a processor reads its stream when its
// connector's rate counter is ready. The chain takes no lock: the
// module serialises set-up, requests and blocks.
//
// ProcessBlock runs the same stage of every bank side by side wherever it
// can (decimators after their parents, interpolation paths, high-pass then
// low-pass IIR stages, min/max, envelope followers and the envelopes' own
// stages, then the zoom mixers), each after what it reads, and only over
// banks that have stages (FilterBank::IsIdle); every stream is still bit for
// bit what its bank computes alone (FilterBank::Process).
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "processing/chain/FilterBank.h"
#include "processing/chain/SignalStream.h"
#include "processing/chain/StreamConnector.h"
#include "processing/octave/OctaveFilterSet.h"
#include "processing/triggers/TriggerConnectors.h"

namespace k2200 {
struct SignalSourceSettings;
struct SpeedCheckSettings;
struct TriggerParam;
}

namespace SignalAnalysis {

class BoardDataView;
class SpeedCheck;

// The block's DC values for the processors that read them, with the chain's
// trigger-active flag.
struct DcValueHolder {
    bool triggerActive = false;
    const double* values = nullptr;  // one per channel
};

// A FILETIME with its time-zone bias in minutes.
struct TimePair {
    int64_t time = 0;
    int32_t bias = 0;
};

class ProcessingChain {
public:
    static constexpr int kBanks = 4;

    ProcessingChain();
    ~ProcessingChain();
    ProcessingChain(const ProcessingChain&) = delete;
    ProcessingChain& operator=(const ProcessingChain&) = delete;

    // Clears, binds the block and makes a bank per channel over its samples;
    // trigger mode 0 runs untriggered (the tacho pulses are the chosen flags).
    void Setup(const BoardDataView* block, const k2200::SignalSourceSettings* sourceSettings, int32_t triggerMode,
               const k2200::TriggerParam* triggerParams);
    // Forgets the block and deletes banks, connectors, counters, octave sets
    // and the DC holder. The speed checks stay (a new measurement with equal
    // settings goes on with its check).
    void Clear();

    // The stream for a request (and a second one for two-channel processors),
    // shared with equal requests. The corners of integrating requests are
    // limited first (LimitRequest; the caller's records change). False for a
    // channel without a bank or a stream that cannot be made.
    bool RequestStream(StreamRequest& request, StreamRequest* second, StreamConnector*& out);
    // A zoomed stream: in-phase first, quadrature second.
    bool RequestZoomStream(const StreamRequest& request, StreamConnector*& out);
    // RequestStream, then the octave filter set of that stream and settings
    // (shared); false when either cannot be made (no set then).
    bool GetOctaveFilters(StreamRequest& request, const OctaveFilterSettings& settings, StreamConnector*& out,
                          OctaveFilterSet*& set);
    // The address of a DC channel's value in the block and the holder; false
    // without a channel or for one beyond the four.
    bool GetDcValue(const uint8_t* channel, const double*& value, const DcValueHolder*& holder);

    // The speed check with equal settings, else a new one at the module's
    // sampling frequency on channel settings.channel & 3, fed with every block
    // from now on. Null (and nothing kept) when the settings make no check.
    SpeedCheck* GetSpeedCheck(const k2200::SpeedCheckSettings& settings);
    size_t SpeedCheckCount() const { return speedChecks_.size(); }

    int32_t GetSamplingRate() const;
    // The largest of 1, the banks' and the octave sets' settling times.
    float GetSettlingSeconds() const;
    // {longest history needed: the longest record of the speed checks or 4 x
    // the largest flag delay, whichever is more; the longest record of the
    // speed checks alone (0 without)}.
    std::pair<int32_t, int32_t> GetHistoryLength() const;
    // For the recording converter: the raw tacho bits in the time base of the
    // stream that a request of that rate would get (the pool is made on first
    // use); false when the rate cannot be reached.
    bool GetTriggerOutput(int32_t rate, const TriggerConnector1*& out);
    // count x rateDen / rateNum of that stream; 0 when the rate cannot be reached.
    int32_t ScaleToStreamRate(int32_t rate, int32_t count);

    // Every stream, flag, octave set and speed check for the new block;
    // counters reset.
    void ProcessBlock();
    // One input sample on; true while the block has more.
    bool Step();
    // On to input sample `step` (at least one on, at most to the block's end)
    // with every counter as Step would leave it there; true while the block
    // has more. A caller that only needs the steps where some counters are
    // ready jumps between them (StepGate) instead of visiting every sample.
    bool StepTo(int32_t step);

    // The integrating corners held to the limits, which are shared by all
    // chains (0 = no limit): f1 of an integration 1 or 2 request raised to
    // the lower limit of its kind or lowered to the upper limit, envF1 the
    // same by envIntegration.
    static void LimitRequest(StreamRequest& request);
    static void SetCornerLimits(float lowerSingle, float lowerDouble, float upper);

    void SetTransferTimes(const TimePair& block, const TimePair& secondSource) {
        blockTime_ = block;
        secondSourceTime_ = secondSource;
    }
    const TimePair& BlockTime() const { return blockTime_; }
    const TimePair& SecondSourceTime() const { return secondSourceTime_; }
    bool IsHighMode() const { return highMode_; }
    bool IsUntriggered() const { return untriggered_; }
    int32_t TriggerMode() const { return triggerMode_; }
    const k2200::TriggerParam* TriggerParams() const { return triggerParams_; }
    bool IsTriggerActive() const { return triggerActive_; }
    double SpeedAtBlockStart() const { return speedAtBlockStart_; }
    const BoardDataView* Block() const { return block_; }
    const k2200::SignalSourceSettings* SourceSettings() const { return sourceSettings_; }
    int32_t RateCounterCount() const { return counterCount_; }
    size_t ConnectorCount() const { return connectors_.size(); }
    size_t OctaveSetCount() const { return octaveSets_.size(); }
    int32_t CurrentStep() const { return step_; }
    FilterBank* Bank(int channel) {
        return channel >= 0 && channel < static_cast<int>(banks_.size()) ? banks_[static_cast<size_t>(channel)].get()
                                                                         : nullptr;
    }
    const TriggerConnectorPool& Pool() const { return pool_; }

private:
    StreamConnector* Connect(const SignalStream* first, const SignalStream* second, const TriggerConnector* trigger);
    // The IIR stages gathered from every bank, run four of one block length
    // side by side (each lane with its own design).
    void ProcessIirLanes();
    // The stream description a request of that rate would get (nothing built
    // in the banks); false when unreachable.
    bool DescribeRate(int32_t rate, SignalStream& out) const;

    bool highMode_ = false;
    TimePair secondSourceTime_;
    TimePair blockTime_;
    bool untriggered_ = true;
    int32_t triggerMode_ = 0;
    const k2200::TriggerParam* triggerParams_ = nullptr;
    bool triggerActive_ = false;
    double speedAtBlockStart_ = 0.0;
    const BoardDataView* block_ = nullptr;
    const k2200::SignalSourceSettings* sourceSettings_ = nullptr;
    std::vector<std::unique_ptr<RateCounter>> counters_;
    std::vector<std::unique_ptr<StreamConnector>> connectors_;
    std::vector<std::unique_ptr<FilterBank>> banks_;
    std::vector<std::unique_ptr<OctaveFilterSet>> octaveSets_;
    std::vector<std::unique_ptr<SpeedCheck>> speedChecks_;
    TriggerConnectorPool pool_;
    std::unique_ptr<TriggerConnectorPool1> pool1_;
    std::unique_ptr<DcValueHolder> dcHolder_;
    int32_t counterCount_ = 0;
    void ProcessStages();  // the working banks' stages of one block
    std::vector<FilterBank*> working_;   // the banks with stages, per block
    std::vector<IirStage*> iirPending_;  // ProcessIirLanes' list, kept between blocks
    DecimatorLanes firPending_;
    std::vector<EnvelopeStage*> envelopePending_;
    int32_t step_ = 0;
};

} // namespace SignalAnalysis
