#pragma once
// A processor's view of its stream in a module's chain, and the module's call
// of one processor at one step of a block.
//
// ConnectorCursor is ready at the input samples where the stream's rate
// counter is, and gives the run of the stream's samples from there to the
// block's end. StepProcessor is the call the block's walk (StepGate) makes at
// each step where a processor is due: with runs on, the processor is first
// offered that run and ProcessBlock follows only when it takes none; the
// gate then skips the steps of the samples it took.
#include <algorithm>
#include <cstdint>

#include "processing/chain/SignalStream.h"
#include "processing/chain/StreamConnector.h"
#include "processing/processors/ModuleInterfaces.h"

namespace SignalAnalysis {

class DataProcessor;

class ConnectorCursor final : public SampleCursor {
public:
    explicit ConnectorCursor(const StreamConnector* connector)
        : connector_(connector), counter_(&connector->Counter()), output_(connector->FirstOutput()) {}
    // The counter and the block are fixed once the stream is made: kept here,
    // the calls at every step read no more than they need.
    bool HasSample() const override { return counter_->IsReady(); }
    const RateCounter& Counter() const { return *counter_; }
    double Sample() const override { return output_[counter_->Index()]; }
    double Sample2() const override { return connector_->SecondOutput() ? connector_->SecondValue() : 0.0; }
    uint8_t Mark() const override { return connector_->Flags() ? connector_->Flag() : 0; }
    uint8_t TachoMark() const override { return connector_->SecondFlags() ? connector_->TachoFlag() : Mark(); }
    double PhaseAgainstMarks(double hz) const override {
        return connector_->First() ? connector_->First()->PhaseAgainstFlags(hz) : 0.0;
    }
    // The counter's step (the stream's interpolation factor) of samples from
    // the current index.
    int32_t StepSamples(const double*& first) const override {
        first = output_ ? output_ + counter_->Index() : nullptr;
        return output_ ? std::max(counter_->Step(), 1) : 0;
    }
    // The samples of the steps where the counter is ready, from the current
    // step (it must be one) to the end of a block of `steps` input samples;
    // none when the counter is not ready.
    SampleRun Run(int32_t steps) const;

private:
    const StreamConnector* connector_;
    const RateCounter* counter_;
    const double* output_;
};

// The block's steps from `step` to `steps` with their marks (null: none), for
// a processor that steps at every step.
SampleRun StepRun(const uint8_t* marks, int32_t step, int32_t steps);

// Calls processor at the current step, `step` of a block of `steps` input
// samples, where it is due; cursor is its own cursor (null when it steps at
// every step) and marks the block's mark bytes. With runs, it is offered its
// run first; the samples the call covered (at least 1) are returned for the
// gate's Skip.
int32_t StepProcessor(DataProcessor& processor, const ConnectorCursor* cursor, const uint8_t* marks, int32_t step,
                      int32_t steps, bool runs);

} // namespace SignalAnalysis
