#pragma once
// The density of an inner measurement (data type 34): a complete processor
// of the cell's source type runs inside this one, and each of its readings
// adds its value to a histogram of logarithmic classes; the density reading
// lasts the cell's duration. The inner processor comes from the engine's
// factory, given at construction.
#include <memory>
#include <string>

#include "processing/processors/DataProcessor.h"

namespace k2200 {
class DataBufferDensity;
}

namespace SignalAnalysis {

class DataProcessorDensity : public DataProcessor {
public:
    explicit DataProcessorDensity(DataProcessorFactory* factory);
    ~DataProcessorDensity() override;

    void ProcessBlock() override;
    void FreeBuffers() override {}
    bool IsReadingDone() const override { return finished || collected; }
    bool IsWaitingForTrigger() const override { return inner ? inner->IsWaitingForTrigger() : false; }
    const DataProcessor* GetLeadingProcessor() const override { return inner ? inner.get() : this; }
    DataProcessor* Inner() const { return inner.get(); }
    // The classes as text into "density<item id>.csv" in folder (written at
    // the end of a reading when the "log density" setting is on).
    bool WriteCsv(const std::string& folder) const;

protected:
    bool Prepare(k2200::DataBuffer* buf, int* errorCode, Errors& errors, Errors* warnings) override;
    bool AttachToModul(HwModul* m, int* errorCode, Errors& errors, int flag) override;
    bool BeginMeasuring(int flag) override;
    void ResetReading() override;
    void Collect();

    DataProcessorFactory* factory;
    k2200::DataBufferDensity* densityBuffer = nullptr;
    std::unique_ptr<DataProcessor> inner;
    bool collected = false;
};

} // namespace SignalAnalysis
