/*
 * Binds a reader to its streams once, copying their sample and flag pointers, so that each later
 * read needs only the index of a rate counter, which several connectors can share.
 */
#include "processing/chain/StreamConnector.h"

#include "processing/chain/SignalStream.h"
#include "processing/triggers/TriggerConnectors.h"

namespace SignalAnalysis {

void RateCounter::Init(int32_t every, int32_t step) {
    every_ = every;
    step_ = step;
    Reset();
}

// The ratio set by Init stays, so a new block needs only this call.
void RateCounter::Reset() {
    count_ = 0;
    index_ = 0;
    outputs_ = 0;
    ready_ = true;
}

void StreamConnector::Bind(RateCounter* counter, const SignalStream* stream, const SignalStream* second,
                           const TriggerConnector* trigger, bool untriggered) {
    samplesPerBlock_ = stream ? stream->count : 0;
    first_ = stream;
    second_ = second;
    // A copied pointer: if the stream's samples pointer changes later, the connector must be bound
    // again.
    firstOutput_ = stream ? stream->samples : nullptr;
    secondOutput_ = second ? second->samples : nullptr;
    firstFlags_ = trigger ? trigger->firstFlags : nullptr;
    secondFlags_ = trigger ? trigger->secondFlags : nullptr;
    flags_ = untriggered ? secondFlags_ : firstFlags_;
    counter_ = counter;
    trigger_ = trigger;
}

// Compares the flag arrays, not the trigger's address, and ignores the counter and the untriggered
// choice. A null trigger never matches, even after a Bind without one.
bool StreamConnector::Matches(const SignalStream* stream, const SignalStream* second,
                              const TriggerConnector* trigger) const {
    return first_ == stream && second_ == second && trigger && firstFlags_ == trigger->firstFlags &&
           secondFlags_ == trigger->secondFlags;
}

} // namespace SignalAnalysis
