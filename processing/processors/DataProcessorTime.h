#pragma once
// A waveform of one channel (data types 2, 7, 14, 47): dataLength samples
// per frame, optionally averaged frame by frame in step with the trigger
// mark; the samples before the trigger come from a ring.
#include "processing/averaging/BlockAverager.h"
#include "processing/processors/DataProcessor.h"
#include "processing/processors/MarkedFrame.h"

namespace k2200 {
class DataBufferTime;
}

namespace SignalAnalysis {

class DataProcessorTime : public DataProcessor {
public:
    void ProcessBlock() override;
    // ProcessBlock returns at once without a sample of the cursor.
    bool StepsWith(const SampleCursor*& stepCursor) const override {
        stepCursor = cursor;
        return true;
    }
    void FreeBuffers() override;
    bool IsFinished() const override { return finished && ring.full; }
    uint32_t GetProcessedCount() const override { return frame.position; }
    int GetValueCount() const override { return 1; }
    const MarkedFrame& Frame() const { return frame; }

protected:
    bool Prepare(k2200::DataBuffer* buf, int*, Errors&, Errors*) override;
    bool BeginMeasuring(int flag) override;
    void ResetReading() override;
    void StoreValues() override;
    void Complete();
    void WaitForMark();

    k2200::DataBufferTime* timeBuffer = nullptr;
    SampleCursor* cursor = nullptr;
    BlockAverager averager;
    MarkedFrame ring;
    MarkedFrame frame;
    uint32_t triggerWait = 0;
    uint32_t triggerWaitLimit = 0;
};

} // namespace SignalAnalysis
