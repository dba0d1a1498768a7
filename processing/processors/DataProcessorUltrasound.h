#pragma once
// The ultrasound level (data type 27): two overall-value processors of its
// own work on the ultrasound buffer's two sub-buffers (the level channel and
// its companion); when both have a reading, the first value becomes a level
// in dB re 1 mPa and both are stored. The inner processors restart with each
// reading of this one.
#include <memory>

#include "processing/processors/DataProcessor.h"

namespace k2200 {
class DataBufferUltrasound;
}

namespace SignalAnalysis {

class UltrasoundInner;

class DataProcessorUltrasound : public DataProcessor {
public:
    DataProcessorUltrasound();
    ~DataProcessorUltrasound() override;

    void ProcessBlock() override;
    void AfterBlock() override;
    void FreeBuffers() override {}
    int GetValueCount() const override { return 2; }

    // 20 log10(w / 0.001) for a value above 0; the no-value sentinel for an
    // invalid value, and for 0 or below (no log of 0).
    static double LevelDb(double w);

    DataProcessor* Inner(int i) const;

protected:
    bool Prepare(k2200::DataBuffer* buf, int* errorCode, Errors& errors, Errors* warnings) override;
    bool BeginMeasuring(int flag) override;
    void ResetReading() override;
    void StoreValues() override;

private:
    void Evaluate();

    k2200::DataBufferUltrasound* ultrasoundBuffer = nullptr;
    std::unique_ptr<UltrasoundInner> inner[2];
};

} // namespace SignalAnalysis
