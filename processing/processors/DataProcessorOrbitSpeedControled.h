#pragma once
// The waveforms of two channels and their orbit over a whole number of
// revolutions (data type 3 with its record length given in revolutions).
// When the sensors' angles do not allow the conversion (equal angles) the
// converted arrays hold the no-value sentinel.
#include "processing/processors/RevolutionFrameProcessor.h"
#include "settings/support/OrbitConverter.h"

namespace k2200 {
class DataBufferOrbit;
}

namespace SignalAnalysis {

class DataProcessorOrbitSpeedControled : public RevolutionFrameProcessor {
public:
    DataProcessorOrbitSpeedControled() : RevolutionFrameProcessor(true) {}
    void FreeBuffers() override;
    bool ConverterReady() const { return converterReady; }

protected:
    bool Prepare(k2200::DataBuffer* buf, int*, Errors& errors, Errors*) override;
    bool BeginMeasuring(int) override;
    void StoreValues() override;
    void StoreFrame(uint32_t count) override;

    k2200::DataBufferOrbit* orbitBuffer = nullptr;
    OrbitConverter converter;
    bool converterReady = false;
};

} // namespace SignalAnalysis
