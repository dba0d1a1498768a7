#pragma once
// A long, low-rate time history of one channel (data type 7): two entries per
// point in the time order of the point's extremes, the whole trace rescaled
// when full so that its RMS (or peak) equals that of the full-rate signal.
// Between readings the points before the trigger are kept in a ring of one
// entry per point.
#include <vector>

#include "processing/processors/CursorProcessor.h"
#include "processing/processors/DataProcessor.h"
#include "processing/processors/TolmDetectors.h"

namespace k2200 {
class DataBufferTime;
}

namespace SignalAnalysis {

class DataProcessorTolmNew : public CursorProcessor {
public:
    void ProcessBlock() override;
    void FreeBuffers() override;
    bool HasFinishedReading() const override { return finished && historyFull; }
    uint32_t GetProcessedCount() const override { return mainPos; }
    int GetValueCount() const override { return 1; }
    double SamplesPerEntry() const { return samplesPerEntry; }
    uint32_t HistoryCapacity() const { return uint32_t(history.size()); }
    // Scaling: 1 the peak, otherwise the RMS of the full-rate signal.
    void SetScalingMode(int mode) { scalingMode = mode; }

protected:
    bool Prepare(k2200::DataBuffer* buf, int*, Errors& errors, Errors*) override;
    bool BeginMeasuring(int flag) override;
    void ResetReading() override;
    void StoreValues() override;
    void AddToMain(const TolmPoint& p);
    void Complete();

    k2200::DataBufferTime* timeBuffer = nullptr;
    TolmRmsDetector detector;
    double gain = 1.0;
    std::vector<double> mainValues;
    std::vector<uint8_t> mainFlags;
    uint32_t mainPos = 0;
    std::vector<TolmPoint> history;
    uint32_t historyPos = 0;
    bool historyFull = true;
    double samplesPerEntry = 1.0;
    double total = 0.0;
    double peak = 0.0;
    int scalingMode = 0;
};

} // namespace SignalAnalysis
