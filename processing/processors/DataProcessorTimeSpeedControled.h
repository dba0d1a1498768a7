#pragma once
// The waveform of one channel over a whole number of revolutions (data type
// 2 with its record length given in revolutions).
#include "processing/processors/RevolutionFrameProcessor.h"

namespace k2200 {
class DataBufferTime;
}

namespace SignalAnalysis {

class DataProcessorTimeSpeedControled : public RevolutionFrameProcessor {
public:
    DataProcessorTimeSpeedControled() : RevolutionFrameProcessor(false) {}

protected:
    bool Prepare(k2200::DataBuffer* buf, int*, Errors& errors, Errors*) override;
    bool BeginMeasuring(int) override { return BeginRevolutions(); }
    void StoreValues() override;
    void StoreFrame(uint32_t count) override;

    k2200::DataBufferTime* timeBuffer = nullptr;
};

} // namespace SignalAnalysis
