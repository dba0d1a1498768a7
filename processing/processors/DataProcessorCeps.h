#pragma once
// The cepstrum of one channel (data type 22): records of the calculator's
// length from a triggered stream of samples, overlapping by the cell's share,
// their magnitude lines averaged over the reading, the magnitude of the
// inverse transform of their logarithm into the cell's buffer.
#include <cstdint>
#include <vector>

#include "processing/processors/CursorProcessor.h"
#include "processing/processors/DataProcessor.h"
#include "processing/processors/SampleCollector.h"
#include "processing/cepstrum/Cepstrum.h"

namespace k2200 {
class DataBufferCeps;
}

namespace SignalAnalysis {

class DataProcessorCeps : public CursorProcessor {
public:
    DataProcessorCeps();
    ~DataProcessorCeps() override;

    void ProcessBlock() override;
    void FreeBuffers() override;
    bool HasFinishedReading() const override { return finished && pretrigger.full; }
    uint32_t GetProcessedCount() const override { return input.position; }
    uint32_t Length() const { return length; }
    uint32_t Overlap() const { return input.overlap; }
    uint32_t Count() const { return count; }

protected:
    bool Prepare(k2200::DataBuffer* buf, int*, Errors& errors, Errors*) override;
    bool BeginMeasuring(int flag) override;
    void ResetReading() override;
    void Complete();

    k2200::DataBufferCeps* cepsBuffer = nullptr;
    Cepstrum calculator;
    SampleCollector input;
    SampleCollector pretrigger;
    std::vector<double> record;
    std::vector<double> result;
    uint32_t length = 0;
    uint32_t target = 1;
    uint32_t count = 0;
};

} // namespace SignalAnalysis
