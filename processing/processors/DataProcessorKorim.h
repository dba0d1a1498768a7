#pragma once
// The fault-source rating of a machine (data type 23): three processors on
// the cell's channel measure a velocity overall value, an acceleration
// overall value and a velocity FFT-line record (the Korim buffer's
// sub-buffers); from each new set the power at the running speed is split
// into four parts, and the values and parts are rated against
// speed-dependent limits (0-255 levels). The stored result is the 70-byte
// level record followed by nine zero bytes.
#include <vector>

#include "core/buffers/ResultRecords.h"
#include "processing/processors/DataProcessorDependent.h"

namespace k2200 {
class DataBufferKorim;
class DataBufferSpec;
}

namespace SignalAnalysis {

class DataProcessorKorim : public DataProcessorDependent {
public:
    DataProcessorKorim() = default;

    int GetValueCount() const override { return 6; }
    // The module's processor of the FFT-line dependency (null before the
    // processor is attached): the spectrum speed source of the cell.
    DataProcessor* GetSpectrumProcessor() const;
    const k2200::KorimResult& Result() const { return result; }

protected:
    bool Prepare(k2200::DataBuffer* buf, int*, Errors& errors, Errors*) override;
    bool AttachToModul(HwModul* m, int*, Errors&, int) override;
    void ResetReading() override {}
    void StoreValues() override;
    bool ProcessSources() override;
    void OnSourceStored(size_t index) override;
    void ShowSpectrum(const k2200::DataBufferSpec& source);

private:
    k2200::DataBufferKorim* korimBuffer = nullptr;
    k2200::DataBuffer* firstBuffer = nullptr;
    k2200::DataBuffer* secondBuffer = nullptr;
    k2200::DataBuffer* spectrumBuffer = nullptr;
    size_t firstIndex = SIZE_MAX, secondIndex = SIZE_MAX, spectrumIndex = SIZE_MAX;
    k2200::KorimResult result;
    double enbw = 1.0;
    double firstLineFrequency = 0.0;
    double lineSpacing = 0.0;
    // Copied inside each dependency's store.
    bool firstHasData = false, secondHasData = false, spectrumHasData = false;
    double firstValue = 0.0, secondValue = 0.0;
    uint32_t firstWord32 = 0, firstWord36 = 0;
    uint8_t firstByte40 = 0;
    std::vector<double> lines;
};

} // namespace SignalAnalysis
