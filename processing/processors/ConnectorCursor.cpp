/*
 * Describes the rest of a block as a run of samples and offers it to a processor, so that one call
 * can stand in for many single steps. The run's start and length come from the rate counter's
 * present state, so it holds only for the step at which it is taken.
 */
#include "processing/processors/ConnectorCursor.h"

#include <algorithm>

#include "processing/processors/DataProcessor.h"

namespace SignalAnalysis {

SampleRun ConnectorCursor::Run(int32_t steps) const {
    SampleRun run;
    const RateCounter& c = *counter_;
    if (!c.IsReady() || !output_ || steps <= 0) return run;
    const int32_t every = std::max(c.Every(), 1);
    const int32_t stride = std::max(c.Step(), 1);
    const int32_t index = c.Index();
    // The ready steps left in the block, and never past the stream's block.
    const int32_t ready = (steps - 1) / every + 1 - c.Outputs();
    // With 10 steps and every = 4, steps 0, 4 and 8 are ready; after 1 output, 2 remain. A block
    // of 8 samples at index 3 with stride 2 holds 3 more: 3, 5 and 7. The smaller number wins.
    const int32_t held = index < connector_->SamplesPerBlock() ? (connector_->SamplesPerBlock() - 1 - index) / stride + 1 : 0;
    run.count = std::max(0, std::min(ready, held));
    run.stride = stride;
    run.first = output_ + index;
    if (const double* second = connector_->SecondOutput()) run.second = second + index;
    if (const uint8_t* flags = connector_->Flags()) run.marks = flags + index;
    const uint8_t* pulses = connector_->SecondFlags();
    // Without separate pulse flags the stream's own marks serve as pulses.
    run.pulses = pulses ? pulses + index : run.marks;
    return run;
}

SampleRun StepRun(const uint8_t* marks, int32_t step, int32_t steps) {
    SampleRun run;
    run.count = std::max(0, steps - step);
    run.marks = marks && run.count > 0 ? marks + step : nullptr;
    run.pulses = run.marks;
    return run;
}

int32_t StepProcessor(DataProcessor& processor, const ConnectorCursor* cursor, const uint8_t* marks, int32_t step,
                      int32_t steps, bool runs) {
    if (runs) {
        const SampleRun run = cursor ? cursor->Run(steps) : StepRun(marks, step, steps);
        // An empty run or a refusal falls through to ProcessBlock, which counts as one sample.
        if (run.count > 0)
            if (const int32_t taken = processor.TakeRun(run); taken > 0) return std::min(taken, run.count);
    }
    processor.ProcessBlock();
    return 1;
}

} // namespace SignalAnalysis
