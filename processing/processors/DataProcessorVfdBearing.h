#pragma once
// Bearing condition under a variable-frequency drive. The drive puts strong
// discrete lines into the vibration; the bearing shows as a raised noise
// floor. DataProcessorVfdBearingSpec (data type 54) median-filters the FFT
// lines of a companion line processor, so discrete lines drop out and the
// floor stays; DataProcessorVfdBearing (data type 53) takes the band RMS of
// the plain and of the filtered lines and reports the smaller, averaged over
// the cell's readings.
//
// The median's mask is 2m + 1 lines; at both ends of the record the end line
// stands in for the lines beyond it (plat::dsp::MedianFilter's edge rule).
#include <memory>
#include <vector>

#include "processing/processors/AvgStat.h"
#include "processing/processors/DataProcessorDependent.h"
#include "processing/wrappers/MedianFilter.h"

namespace k2200 {
class DataBufferSpec;
class DataBufferStatic;
class DataCellTypeParam;
} // namespace k2200

namespace SignalAnalysis {

class DataProcessorVfdBearingSpec : public DataProcessorDependent {
public:
    DataProcessorVfdBearingSpec();
    ~DataProcessorVfdBearingSpec() override;

    int GetValueCount() const override { return 1; }
    int32_t MedianHalfWidth() const { return median ? median->HalfWidth() : -1; }

protected:
    bool Prepare(k2200::DataBuffer* buf, int*, Errors& errors, Errors*) override;
    bool AttachToModul(HwModul* m, int*, Errors&, int) override;
    void StoreValues() override;
    bool ProcessSources() override;
    void OnSourceStored(size_t index) override;

private:
    k2200::DataBufferSpec* specBuffer = nullptr;
    k2200::DataBufferSpec* source = nullptr;
    std::unique_ptr<MedianFilter> median;
    // Copied inside the source's store.
    bool sourceStored = false;
    std::vector<double> amplitudes, phases;
};

class DataProcessorVfdBearing : public DataProcessorDependent {
public:
    DataProcessorVfdBearing();
    ~DataProcessorVfdBearing() override;

    int GetValueCount() const override { return 1; }
    // The FFT-line cell of the plain source: the VFD cell's channel, band
    // start, unit and averages, fmax 25600 Hz at 65536 Hz; type 54 for the
    // filtered source.
    static k2200::DataCellTypeParam SourceCell(const k2200::DataCellTypeParam& vfd, bool filtered);

protected:
    bool Prepare(k2200::DataBuffer* buf, int*, Errors& errors, Errors*) override;
    bool AttachToModul(HwModul* m, int*, Errors&, int) override;
    void ResetReading() override;
    void StoreValues() override;
    bool ProcessSources() override;
    void OnSourceStored(size_t index) override;

private:
    k2200::DataBufferStatic* valueBuffer = nullptr;
    k2200::DataBuffer* plain = nullptr;
    k2200::DataBuffer* filtered = nullptr;
    uint32_t bandStart = 0;
    uint32_t bandLines = 0;
    double enbw = 1.0;
    std::unique_ptr<AvgStat<double>> averager;
    double value = 0.0;
    std::vector<double> plainLines, filteredLines;
};

} // namespace SignalAnalysis
