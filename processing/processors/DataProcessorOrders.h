#pragma once
// The order measurements the user sees, each a dependent of an order
// analyser that the module makes for it: amplitude and phase of a list of
// orders (data type 9), the order spectrum (29), the full order spectrum of
// two orthogonal probes (29 on a full-spectrum cell) and the resampled time
// signal (55). They register what they need with the analyser when they
// attach and turn each of its records into their own reading inside its
// store. A reading counts the cell's averages of records or, on a min-max
// cell, lasts its averaging time over every record and keeps the range.
#include <cstdint>
#include <memory>
#include <vector>

#include "processing/averaging/LineAverager.h"
#include "processing/averaging/VectorAverager.h"
#include "processing/order/OrdaPostProcessor.h"
#include "processing/processors/DataProcessorDependent.h"
#include "processing/transforms/ComplexFft.h"

namespace k2200 {
class DataBufferOrda;
class DataBufferSpec;
class DataBufferTime;
class DataCellTypeParam;
} // namespace k2200

namespace SignalAnalysis {

class DataProcessorOrdAnalyzer;

// The averager of complex order values: magnitude and phase per order.
using OrderValueAverager = VectorAverager;

// What the order dependents share: finding their analyser.
class OrderDependent : public DataProcessorDependent {
public:
    // value / omega^order (order 1, 2), value x omega^-order (-1, -2); false
    // (value the sentinel) for omega <= DBL_MIN or the sentinel, and for
    // other orders (value kept); 0 leaves the value.
    static bool IntegrateBySpeed(double& value, double omega, int order);

protected:
    // Asks the module for an analyser of cell; null when the processor it
    // makes is not an order analyser.
    DataProcessorOrdAnalyzer* AddAnalyzer(HwModul* m, const k2200::DataCellTypeParam& cell, const MergePairs& merges);
    // The source cell of B.1: the analyser of this cell's first channel.
    k2200::DataCellTypeParam AnalyzerCellFor(uint32_t revolutions, int32_t integration) const;
    void UpdateSpeed(AvgSpecLinear& averager, uint32_t target, bool& complete);
    // The cell's averaging time (min-max cells): the reading lasts that long
    // over every record; without one it counts the cell's averages.
    void SetupDuration();
    bool Timed() const { return recordDuration > 0; }
    // The cell's averages, 1 with an averaging time.
    uint32_t AverageTarget() const;
    // Speed average and block count of one more record, and whether the
    // reading is complete: by count, or by the time since its first record.
    bool AdvanceReading(AvgSpecLinear& speedAverager, uint32_t target);

    // The start of a timed reading: each record's merged header carries its
    // own record's start.
    int64_t readingStart = 0;
};

class DataProcessorOrdaNew : public OrderDependent {
public:
    DataProcessorOrdaNew();
    ~DataProcessorOrdaNew() override;
    int GetValueCount() const override { return 1; }
    const std::vector<double>& Orders() const { return orders; }
    const std::vector<uint32_t>& Lines() const { return lines; }

protected:
    bool Prepare(k2200::DataBuffer* buf, int*, Errors& errors, Errors*) override;
    bool AttachToModul(HwModul* m, int* errorCode, Errors& errors, int flag) override;
    void ResetReading() override;
    void StoreValues() override;
    bool ProcessSources() override;

    k2200::DataBufferOrda* ordaBuffer = nullptr;
    DataProcessorOrdAnalyzer* analyzer = nullptr;
    std::vector<const double*> links;
    std::vector<double> orders;
    std::vector<uint32_t> lines;
    AvgSpecLinear speedAverager;
    OrderValueAverager averager;
    bool halfOrder = false;
    uint32_t n = 0;
    uint32_t target = 1;
    const double* speed = nullptr;
};

class DataProcessorOrdSpecNew : public OrderDependent {
public:
    DataProcessorOrdSpecNew();
    ~DataProcessorOrdSpecNew() override;
    int GetValueCount() const override { return 1; }
    double BandLow() const { return bandLow; }
    double BandHigh() const { return bandHigh; }

protected:
    bool Prepare(k2200::DataBuffer* buf, int*, Errors& errors, Errors*) override;
    bool AttachToModul(HwModul* m, int* errorCode, Errors& errors, int flag) override;
    void ResetReading() override;
    void StoreValues() override;
    bool ProcessSources() override;
    // Averaging, integration, band limits and the store of lines amplitude
    // and phase lines of line step m.
    bool Finish(double step, double start);
    // The amplitude and phase lines into the buffer, its min/max spectra
    // emptied; under the buffer's lock.
    void StoreLines();
    void SetupAveragers();
    // What the square roots of the averaged powers are multiplied by.
    virtual double MinMaxFactor() const { return 1.0; }

    k2200::DataBufferSpec* specBuffer = nullptr;
    DataProcessorOrdAnalyzer* analyzer = nullptr;
    const OrdaPostProcessor::Output* spectrum = nullptr;
    const double* speed = nullptr;
    std::unique_ptr<AvgSpec> averager;
    AvgSpecLinear speedAverager;
    PhaseAverager phaseAverager;
    std::vector<double> amplitude, phase, work;
    uint32_t lineCount = 0;
    uint32_t target = 1;
    uint32_t revolutions = 1;
    double bandLow = 0.0;
    double bandHigh = 0.0;
};

class DataProcessorOrdFullSpecNew : public DataProcessorOrdSpecNew {
public:
    DataProcessorOrdFullSpecNew();
    ~DataProcessorOrdFullSpecNew() override;
    bool AnglesUsable() const { return anglesUsable; }
    double UnitFactor() const { return unitFactor; }

protected:
    bool AttachToModul(HwModul* m, int* errorCode, Errors& errors, int flag) override;
    bool BeginMeasuring(int flag) override;
    void ResetReading() override;
    bool ProcessSources() override;
    double MinMaxFactor() const override { return 0.7071067811865475; }

    DataProcessorOrdAnalyzer* analyzer2 = nullptr;
    const OrdaPostProcessor::Output* spectrum2 = nullptr;
    double angleA = 1e300, angleB = 1e300;
    double sinA = 0, cosA = 1, sinB = 0, cosB = 1, sinAB = 0;
    bool anglesUsable = false;
    double unitFactor = 1.0;
    std::vector<double> xRe, xIm, outRe, outIm;
    ComplexFft fft;
};

class DataProcessorOrdTime : public OrderDependent {
public:
    DataProcessorOrdTime();
    ~DataProcessorOrdTime() override;
    int GetValueCount() const override { return 1; }

protected:
    bool Prepare(k2200::DataBuffer* buf, int*, Errors& errors, Errors*) override;
    bool AttachToModul(HwModul* m, int* errorCode, Errors& errors, int flag) override;
    void ResetReading() override;
    void StoreValues() override;
    bool ProcessSources() override;

    k2200::DataBufferTime* timeBuffer = nullptr;
    DataProcessorOrdAnalyzer* analyzer = nullptr;
    const OrdaPostProcessor::Output* record = nullptr;
};

} // namespace SignalAnalysis
