#pragma once
// The machine's speed (data type 6): at most one value per block, from the
// speed source (or the module's speed table), converted from Hz into the
// cell's unit and averaged into a reading.
#include <memory>

#include "processing/processors/AvgStat.h"
#include "processing/processors/DataProcessor.h"

namespace k2200 {
class DataBufferStatic;
}

namespace SignalAnalysis {

class DataProcessorSpeed : public DataProcessor {
public:
    void ProcessBlock() override;
    bool HasResultDump() const override { return true; }
    int GetValueCount() const override { return 1; }
    double LastValue() const { return lastValue; }

protected:
    // The cell's buffer class is the single-value buffer.
    bool Prepare(k2200::DataBuffer* buf, int*, Errors& errors, Errors*) override;
    bool BeginMeasuring(int flag) override;
    void ResetReading() override;
    void StoreValues() override {
        if (!values.empty()) values[0] = {lastValue, 0.0};
    }

    k2200::DataBufferStatic* staticBuffer = nullptr;
    std::unique_ptr<AvgStat<double>> averager;
    double lastValue = 0.0;
};

} // namespace SignalAnalysis
