#pragma once
// The shaft's centre line (data type 16): the DC gap values of two proximity
// probes, averaged over the cell's number of values, each new DC value one
// step, and turned into the centre position X, Y by the probes' mounting
// angles. Probes at equal (or undefined) angles give no position: X and Y
// are stored as no value.
#include "processing/averaging/BlockAverager.h"
#include "processing/processors/DataProcessor.h"
#include "settings/support/OrbitConverter.h"

namespace k2200 {
class DataBufferGaps;
}

namespace SignalAnalysis {

class DataProcessorGaps : public DataProcessor {
public:
    void ProcessBlock() override;
    void FreeBuffers() override;
    int GetValueCount() const override { return 1; }
    bool PositionDefined() const { return positionDefined; }

protected:
    bool Prepare(k2200::DataBuffer* buf, int*, Errors& errors, Errors*) override;
    bool BeginMeasuring(int flag) override;
    void ResetReading() override;
    void StoreValues() override;

private:
    k2200::DataBufferGaps* gapsBuffer = nullptr;
    OrbitConverter converter;
    bool positionDefined = false;
    BlockAverager averager1, averager2;
};

} // namespace SignalAnalysis
