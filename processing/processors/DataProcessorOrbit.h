#pragma once
// The waveforms of two channels (data type 3) and the shaft's orbit made of
// them: frames of sample pairs with their marks, averaged frame by frame,
// converted to orthogonal X/Y by the sensors' angles. When the angles do not
// allow the conversion (equal angles) the converted arrays hold the no-value
// sentinel.
#include "processing/averaging/BlockAverager.h"
#include "processing/processors/MarkedFrameProcessor.h"
#include "settings/support/OrbitConverter.h"

namespace k2200 {
class DataBufferOrbit;
}

namespace SignalAnalysis {

class DataProcessorOrbit : public MarkedFrameProcessor {
public:
    void ProcessBlock() override;
    // The sample pairs into the ring or the frame up to the one that fills it.
    int32_t TakeRun(const SampleRun& run) override;
    void FreeBuffers() override;
    bool ConverterReady() const { return converterReady; }

protected:
    bool Prepare(k2200::DataBuffer* buf, int*, Errors& errors, Errors*) override;
    bool BeginMeasuring(int flag) override;
    void ResetReading() override;
    void StoreValues() override;
    void Complete();

    k2200::DataBufferOrbit* orbitBuffer = nullptr;
    OrbitConverter converter;
    bool converterReady = false;
    BlockAverager averager1, averager2;
};

} // namespace SignalAnalysis
