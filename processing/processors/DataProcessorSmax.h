#pragma once
// Smax (data types 17 and 33): the largest distance from the origin, over one
// record, of the shaft position X/Y made of two probe channels. The common
// base captures the pairs (a fixed number of samples, or a number of
// revolutions between marks), converts them and finds the first sample with
// the largest X^2 + Y^2; the two kinds store its averaged magnitude, or its
// averaged magnitude and direction. When the probes' angles allow no
// conversion (equal angles) the record is not converted and the reading holds
// the no-value sentinel.
#include <memory>
#include <vector>

#include "processing/averaging/VectorAverager.h"
#include "processing/processors/AvgStat.h"
#include "processing/processors/CursorProcessor.h"
#include "processing/processors/DataProcessor.h"
#include "processing/processors/MarkedFrame.h"
#include "settings/support/OrbitConverter.h"

namespace k2200 {
class DataBufferStatic;
class DataBufferSmax;
} // namespace k2200

namespace SignalAnalysis {

class DataProcessorSmaxCommon : public CursorProcessor {
public:
    // The revolutions of a record by revolutions are held to this range.
    static constexpr uint32_t kMinRevolutions = 1;
    static constexpr uint32_t kMaxRevolutions = 16;
    static constexpr uint32_t kMaxRecord = 819200;

    void ProcessBlock() override;
    void FreeBuffers() override;
    bool IsFinished() const override { return finished && ring.full; }
    uint32_t GetProcessedCount() const override { return frame.position; }
    uint32_t RecordLength() const { return recordLength; }
    bool ConverterReady() const { return converterReady; }

protected:
    bool BeginMeasuring(int flag) override;
    void ResetReading() override;
    virtual void CreateAverager() = 0;
    // Stores the reading of the record's sample index (no sample when the
    // record could not be converted: index < 0).
    virtual void StoreResult(int index) = 0;
    virtual void ResetAverager() = 0;
    void Complete(uint32_t length);

    bool byRevolutions = false;
    uint32_t revolutions = 0;
    uint32_t revolutionsCounted = 0;
    uint32_t triggerWait = 0;
    uint32_t triggerWaitLimit = 0;
    uint32_t recordLength = 0;
    OrbitConverter converter;
    bool converterReady = false;
    MarkedFrame ring;
    MarkedFrame frame;
    std::vector<double> x, y, power;
};

class DataProcessorRealSmax : public DataProcessorSmaxCommon {
public:
    DataProcessorRealSmax();
    ~DataProcessorRealSmax() override;
    int GetValueCount() const override { return 1; }

protected:
    bool Prepare(k2200::DataBuffer* buf, int*, Errors& errors, Errors*) override;
    void StoreValues() override;
    void CreateAverager() override;
    void StoreResult(int index) override;
    void ResetAverager() override;

    k2200::DataBufferStatic* staticBuffer = nullptr;
    std::unique_ptr<AvgStat<double>> averager;
};

class DataProcessorComplexSmax : public DataProcessorSmaxCommon {
public:
    DataProcessorComplexSmax();
    ~DataProcessorComplexSmax() override;
    int GetValueCount() const override { return 1; }

protected:
    bool Prepare(k2200::DataBuffer* buf, int*, Errors& errors, Errors*) override;
    void StoreValues() override;
    void CreateAverager() override;
    void StoreResult(int index) override;
    void ResetAverager() override;

    k2200::DataBufferSmax* smaxBuffer = nullptr;
    VectorAverager averager;
    uint32_t averages = 1;
};

} // namespace SignalAnalysis
