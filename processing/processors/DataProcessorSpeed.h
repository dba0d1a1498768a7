#pragma once
// The machine's speed (data type 6): at most one value per block, from the
// speed source (or the module's speed table), converted from Hz into the
// cell's unit and averaged into a reading.
#include <memory>

#include "processing/processors/AvgStat.h"
#include "processing/processors/DataProcessor.h"

namespace SignalAnalysis {

class DataProcessorSpeed : public DataProcessor {
public:
    void ProcessBlock() override;
    bool HasResultDump() const override { return true; }
    int GetValueCount() const override { return 1; }
    double LastValue() const { return lastValue; }

protected:
    bool Prepare(k2200::DataBuffer*, int*, Errors&, Errors*) override { return true; }
    bool BeginMeasuring(int flag) override;
    void ResetReading() override;
    void StoreValues() override {
        if (!values.empty()) values[0] = {lastValue, 0.0};
    }

    std::unique_ptr<AvgStat<double>> averager;
    double lastValue = 0.0;
};

} // namespace SignalAnalysis
