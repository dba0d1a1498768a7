#pragma once
// What a data processor keeps of the processing chain: the stream (or the two
// streams of a two-channel or zoom request) it reads, the flag arrays of its
// trigger connector, and the rate counter that tells it, at each input
// sample of the block, whether its stream has a new sample and at which
// index.
#include <cstdint>

namespace SignalAnalysis {

struct SignalStream;
struct TriggerConnector;

// Ready at input samples 0, D, 2D, ... of a block with index 0, U, 2U, ...,
// for a stream of D root samples per U stream samples. One counter serves
// every connector of the same D and U.
class RateCounter {
public:
    void Init(int32_t every, int32_t step);
    // The start of a block: count 0, index 0, outputs 0, ready.
    void Reset();
    // One input sample on.
    void Advance() {
        if (++count_ < every_) {
            ready_ = false;
            return;
        }
        index_ += step_;
        ++outputs_;
        count_ = 0;
        ready_ = true;
    }
    // The state at input sample `step` of the block, as `step` Advance calls
    // from Reset leave it (Advance keeps outputs x every + count equal to the
    // steps taken). Moving on by less than two periods costs no division.
    void MoveTo(int32_t step) {
        const int32_t every = every_ > 0 ? every_ : 1;
        int32_t since = step - outputs_ * every;
        if (since >= every && since < 2 * every) {
            ++outputs_;
            since -= every;
        } else if (since < 0 || since >= every) {
            outputs_ = step / every;
            since = step - outputs_ * every;
        }
        index_ = outputs_ * step_;
        count_ = since;
        ready_ = since == 0;
    }
    // Input samples from the current one to the next at which the counter is
    // ready (at least 1).
    int32_t StepsToReady() const { return (every_ > 0 ? every_ : 1) - count_; }

    bool IsReady() const { return ready_; }
    int32_t Index() const { return index_; }
    int32_t Outputs() const { return outputs_; }
    int32_t Every() const { return every_; }
    int32_t Step() const { return step_; }

private:
    bool ready_ = true;
    int32_t count_ = 0;
    int32_t every_ = 1;
    int32_t step_ = 1;
    int32_t index_ = 0;
    int32_t outputs_ = 0;
};

class StreamConnector {
public:
    // The first flags are the trigger marks, the second the tacho pulses; the
    // chosen flags are the tacho pulses when the chain is untriggered.
    void Bind(RateCounter* counter, const SignalStream* stream, const SignalStream* second,
              const TriggerConnector* trigger, bool untriggered);
    bool Matches(const SignalStream* stream, const SignalStream* second, const TriggerConnector* trigger) const;

    int32_t SamplesPerBlock() const { return samplesPerBlock_; }
    const SignalStream* First() const { return first_; }
    const SignalStream* Second() const { return second_; }
    const double* FirstOutput() const { return firstOutput_; }
    const double* SecondOutput() const { return secondOutput_; }
    const uint8_t* FirstFlags() const { return firstFlags_; }
    const uint8_t* SecondFlags() const { return secondFlags_; }
    const uint8_t* Flags() const { return flags_; }
    const RateCounter& Counter() const { return *counter_; }
    const TriggerConnector* Trigger() const { return trigger_; }

    // The stream's sample (and flag) at the counter's index; call when ready.
    double Value() const { return firstOutput_[counter_->Index()]; }
    double SecondValue() const { return secondOutput_[counter_->Index()]; }
    uint8_t Flag() const { return flags_[counter_->Index()]; }
    // The tacho's pulse flag at the counter's index, also while triggered.
    uint8_t TachoFlag() const { return secondFlags_[counter_->Index()]; }

private:
    int32_t samplesPerBlock_ = 0;
    const SignalStream* first_ = nullptr;
    const SignalStream* second_ = nullptr;
    const double* firstOutput_ = nullptr;
    const double* secondOutput_ = nullptr;
    const uint8_t* firstFlags_ = nullptr;
    const uint8_t* secondFlags_ = nullptr;
    const uint8_t* flags_ = nullptr;
    RateCounter* counter_ = nullptr;
    const TriggerConnector* trigger_ = nullptr;
};

} // namespace SignalAnalysis
