#pragma once
// A waveform of one channel (data types 2, 7, 14, 47): dataLength samples
// per frame, optionally averaged frame by frame in step with the trigger
// mark; the samples before the trigger come from a ring.
#include "processing/averaging/BlockAverager.h"
#include "processing/processors/MarkedFrameProcessor.h"

namespace k2200 {
class DataBufferTime;
}

namespace SignalAnalysis {

class DataProcessorTime : public MarkedFrameProcessor {
public:
    void ProcessBlock() override;
    // The samples into the ring or the frame up to the one that fills it.
    int32_t TakeRun(const SampleRun& run) override;
    void FreeBuffers() override;

protected:
    bool Prepare(k2200::DataBuffer* buf, int*, Errors&, Errors*) override;
    bool BeginMeasuring(int flag) override;
    void ResetReading() override;
    void StoreValues() override;
    void Complete();

    k2200::DataBufferTime* timeBuffer = nullptr;
    BlockAverager averager;
};

} // namespace SignalAnalysis
