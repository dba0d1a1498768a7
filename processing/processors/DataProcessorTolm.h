#pragma once
// A long, low-rate time history of one channel kept as the minimum and the
// maximum of each point (two value arrays and the points' status flags).
// Between readings the points before the trigger are kept in a ring.
#include <cstdint>
#include <vector>

#include "processing/processors/CursorProcessor.h"
#include "processing/processors/DataProcessor.h"
#include "processing/processors/TolmDetectors.h"

namespace k2200 {
class DataBufferTolm;
}

namespace SignalAnalysis {

// Points of a trace: minimum, maximum and flags; full once it has wrapped
// (a ring of capacity 0 counts as full).
struct TolmPointRing {
    void Init(uint32_t capacity);
    void Reset() {
        pos = 0;
        full = mins.empty();
    }
    void Push(double lo, double hi, uint8_t flag);
    // The other ring's points in time order, at most this ring's capacity.
    void CopyFrom(const TolmPointRing& other);
    uint32_t Capacity() const { return uint32_t(mins.size()); }

    std::vector<double> mins, maxs;
    std::vector<uint8_t> flags;
    uint32_t pos = 0;
    bool full = true;
};

class DataProcessorTolm : public CursorProcessor {
public:
    void ProcessBlock() override;
    void FreeBuffers() override;
    bool HasFinishedReading() const override { return finished && history.full; }
    uint32_t GetProcessedCount() const override { return trace.pos; }
    int GetValueCount() const override { return 1; }
    uint32_t SamplesPerPoint() const { return detector.SamplesPerPoint(); }
    uint32_t HistoryCapacity() const { return history.Capacity(); }

protected:
    bool Prepare(k2200::DataBuffer* buf, int*, Errors& errors, Errors*) override;
    bool BeginMeasuring(int flag) override;
    void ResetReading() override;
    void StoreValues() override;
    void Complete();

    k2200::DataBufferTolm* tolmBuffer = nullptr;
    TolmMinMaxDetector detector;
    TolmPointRing history;
    TolmPointRing trace;
};

} // namespace SignalAnalysis
