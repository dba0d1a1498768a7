#pragma once
// Band levels of one channel from the module's shared fractional-octave
// filter bank: the bank's levels are averaged over a short time (the band
// average), and each band average is averaged again over the cell's number of
// averages. DataProcessorOctave (data type 19) stores the band spectrum with
// its total, weighted total and their maximum; DataProcessorLevel (20, sound
// level) and DataProcessorEqLevel (21, equivalent sound level over the cell's
// integration time) store one level, the weighted total when the cell asks
// for a frequency weighting (A, B, C or D at the nominal band centres).
#include <vector>

#include "processing/averaging/BlockAverager.h"
#include "processing/processors/DataProcessor.h"

namespace k2200 {
class DataBufferOctave;
class DataBufferStatic;
} // namespace k2200

namespace SignalAnalysis {

class OctaveFilterSet;

class DataProcessorBands : public DataProcessor {
public:
    void ProcessBlock() override;
    // The bank's levels are read once a block, at the first step with an
    // open trigger: every other step of the block (the marks up to the
    // trigger, all after that step) is taken at once.
    int32_t TakeRun(const SampleRun& run) override;
    void FreeBuffers() override;
    uint32_t GetProcessedCount() const override;
    int GetValueCount() const override { return 1; }

    const OctaveFilterSet* Bank() const { return bank; }
    uint32_t BandAverages() const { return bandAverager.Count(); }
    bool Weighted() const { return !weights.empty(); }
    const std::vector<double>& Weights() const { return weights; }

protected:
    // What a type takes of its cell.
    struct Setup {
        int32_t bankFs = 65536;
        int32_t octaves = 11;
        int32_t bandsPerOctave = 1;
        uint32_t averagingBase = 8;  // bank records of 1 sample per band output
        int32_t resultLength = 1;    // 0: the band count
        int32_t weighting = 0;       // 1-4 A, B, C, D
        uint32_t expectedBands = 0;  // 0: the bank's band count
    };
    virtual Setup TypeSetup() const = 0;
    // One band average is ready in `bands`: average, store. Whether the
    // reading is complete.
    virtual bool Evaluate() = 0;

    bool BeginMeasuring(int flag) override;
    void ResetReading() override;
    // The result averager is complete: not exponential and at its count.
    bool ResultComplete() const;

    OctaveFilterSet* bank = nullptr;
    BlockAverager bandAverager;
    BlockAverager resultAverager;
    uint32_t bandCount = 0;
    uint32_t expectedBands = 0;
    std::vector<double> bands;
    std::vector<double> weights;
    double total = 0.0;
    double weightedTotal = 0.0;
};

class DataProcessorOctave : public DataProcessorBands {
public:
    bool HasResultDump() const override { return true; }
    double Maximum() const { return maximum; }

protected:
    bool Prepare(k2200::DataBuffer* buf, int*, Errors& errors, Errors*) override;
    Setup TypeSetup() const override;
    bool Evaluate() override;
    void StoreValues() override;

private:
    k2200::DataBufferOctave* octaveBuffer = nullptr;
    double maximum = 0.0;
};

class DataProcessorLevel : public DataProcessorBands {
protected:
    bool Prepare(k2200::DataBuffer* buf, int*, Errors& errors, Errors*) override;
    Setup TypeSetup() const override;
    bool Evaluate() override;
    void StoreValues() override;

    k2200::DataBufferStatic* levelBuffer = nullptr;
};

class DataProcessorEqLevel : public DataProcessorLevel {
protected:
    Setup TypeSetup() const override;
};

} // namespace SignalAnalysis
