#pragma once
// A DC quantity (data type 15): once per block the module's current value of
// the cell's first DC channel, converted into the cell's unit and averaged;
// a record every block, final once the configured number of values is in.
#include <memory>

#include "processing/processors/AvgStat.h"
#include "processing/processors/DataProcessor.h"

namespace k2200 {
class DataBufferStatic;
}

namespace SignalAnalysis {

class DataProcessorDc : public DataProcessor {
public:
    void ProcessBlock() override;
    bool HasResultDump() const override { return true; }
    int GetValueCount() const override { return 1; }
    const AvgStat<double>* Averager() const { return averager.get(); }
    // The last value and raw value written (the buffer's DC value and the
    // input of its raw statistics).
    double LastValue() const { return lastValue; }
    double LastRaw() const { return lastRaw; }

protected:
    // The cell's buffer class is the single-value buffer.
    bool Prepare(k2200::DataBuffer* buf, int*, Errors& errors, Errors*) override;
    bool BeginMeasuring(int flag) override;
    void ResetReading() override;
    void StoreValues() override;

    k2200::DataBufferStatic* staticBuffer = nullptr;
    std::unique_ptr<AvgStat<double>> averager;
    double lastValue = 0.0;
    double lastRaw = 0.0;
};

} // namespace SignalAnalysis
