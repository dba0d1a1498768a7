#pragma once
// The overall value of a band over a block of samples (data types 1, 12, 50
// and 51): one sample per ProcessBlock call into the block statistics, the
// detection value of the full block, the DC mode, the averaging of blocks
// into a reading. Samples before the trigger are kept in a ring and taken
// into the block at once when the trigger fires.
#include <memory>
#include <vector>

#include "processing/processors/AvgStat.h"
#include "processing/processors/DataProcessor.h"
#include "processing/processors/SampleCollector.h"
#include "processing/processors/SeverityZones.h"
#include "processing/processors/WidebandStats.h"

namespace SignalAnalysis {

class DataProcessorWideband : public DataProcessor {
public:
    void ProcessBlock() override;
    void FreeBuffers() override;
    bool IsFinished() const override { return finished && ring.full; }
    uint32_t GetProcessedCount() const override { return stats.count / std::max<uint32_t>(stats.ratio, 1); }
    bool HasResultDump() const override { return true; }
    int GetValueCount() const override { return 1; }

    const WidebandStats& Stats() const { return stats; }
    double LastValue() const { return lastValue; }
    int DetectionType() const { return detectType; }
    int DcMode() const { return dcMode; }
    const SeverityZones& Severity() const { return severity; }

protected:
    bool Prepare(k2200::DataBuffer*, int*, Errors&, Errors*) override { return true; }
    bool BeginMeasuring(int flag) override;
    void ResetReading() override;
    void StoreValues() override;
    // The end of a block: detection, averaging, the store.
    void Evaluate();

    SampleCursor* cursor = nullptr;
    std::unique_ptr<AvgStat<double>> averager;
    SampleCollector ring;
    std::vector<double> ringScratch;
    WidebandStats stats;
    SeverityZones severity;
    int detectType = 0;
    int dcMode = 0;
    double lastValue = 0.0;
};

} // namespace SignalAnalysis
