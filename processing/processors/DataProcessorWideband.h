#pragma once
// The overall value of a band over a block of samples (data types 1, 12, 50
// and 51): one sample per ProcessBlock call into the block statistics, the
// detection value of the full block, the DC mode, the averaging of blocks
// into a reading. Samples before the trigger are kept in a ring and taken
// into the block at once when the trigger fires.
//
// DataProcessorWidebandSpeedControled takes its block over a whole number of
// shaft revolutions instead: from one revolution mark to the wanted count of
// further marks, with a status reading (low speed, or no trigger) when the
// marks do not come.
#include <atomic>
#include <memory>
#include <vector>

#include "processing/chain/SignalStream.h"
#include "processing/processors/AvgStat.h"
#include "processing/processors/CursorProcessor.h"
#include "processing/processors/DataProcessor.h"
#include "processing/processors/RevolutionGate.h"
#include "processing/processors/SampleCollector.h"
#include "processing/processors/SeverityZones.h"
#include "processing/processors/WidebandStats.h"

namespace k2200 {
class DataBufferStatic;
class DataCellTypeParam;
} // namespace k2200

namespace SignalAnalysis {

class DataProcessorWideband : public CursorProcessor {
public:
    void ProcessBlock() override;
    // The samples into the ring or the block statistics up to the one that
    // fires the trigger or fills the block.
    int32_t TakeRun(const SampleRun& run) override;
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
    // The stream asked for at the start.
    const StreamRequest& Request() const { return request; }

    // The instrument's switch that keeps the ISO band filters off.
    static void SetIsoBandDisabled(bool disabled) { isoBandDisabled = disabled; }
    static bool IsIsoBandDisabled() { return isoBandDisabled; }
    // A wideband cell of 10 Hz to 1000 Hz (or Fs 1000 without fmax) in a
    // velocity unit takes the ISO band filters (unless switched off).
    static bool IsIsoBand(const k2200::DataCellTypeParam& cell);

protected:
    // The cell's buffer class is the single-value buffer.
    bool Prepare(k2200::DataBuffer* buf, int*, Errors& errors, Errors*) override;
    bool BeginMeasuring(int flag) override;
    void ResetReading() override;
    void StoreValues() override;
    // The end of a block: detection, averaging, the store.
    void Evaluate();
    // The stream of the first AC channel; withTolmAndEnvelope takes the TOLM
    // rate and the envelope of the cell into account. False when there is
    // none (a TOLM rate below 2 is refused with a log line).
    bool RequestInput(bool withTolmAndEnvelope, double& inputRate);
    // The detection type and the averager of the cell.
    void SetupDetectionAndAverager();
    // Header byte 40 and the severity levels of the channel's placement.
    void SetupSeverity();
    // Averaging of the block value v, severity zone, header count, the
    // store with the value range, the dump; then the end of the reading or
    // the start of the next block.
    void StoreBlockValue(double v);

    static std::atomic<bool> isoBandDisabled;

    k2200::DataBufferStatic* staticBuffer = nullptr;
    StreamRequest request;
    std::unique_ptr<AvgStat<double>> averager;
    SampleCollector ring;
    std::vector<double> ringScratch;
    WidebandStats stats;
    SeverityZones severity;
    int detectType = 0;
    int dcMode = 0;
    double lastValue = 0.0;
};

// The overall value over a whole number of revolutions (data type 1 with its
// record length given in revolutions).
class DataProcessorWidebandSpeedControled : public DataProcessorWideband {
public:
    void ProcessBlock() override;
    int32_t TakeRun(const SampleRun&) override { return 0; }
    void FreeBuffers() override {}
    bool IsFinished() const override { return finished; }
    uint32_t GetProcessedCount() const override { return 0; }
    // Crest factor and kurtosis give no value entry (the cell's detection
    // type: the value list is sized before the start).
    int GetValueCount() const override;

    uint32_t RevolutionsWanted() const { return gate.wanted; }
    uint32_t TriggerWaitLimit() const { return gate.waitLimit; }

protected:
    bool BeginMeasuring(int flag) override;
    void ResetReading() override;
    void EvaluateRevolutions();

    RevolutionGate gate;
};

} // namespace SignalAnalysis
