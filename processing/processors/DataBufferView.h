#pragma once
// What the speed detection group, the threshold group and the spectrum speed
// source read of a data buffer, over the cell's real buffer: its lock, its
// current record, the spectrum with its line spacing and first-line
// frequency, the window kind of its cell. The threshold and the speed factor
// are set by the processor that fills the buffer (the buffer does not keep
// them).
#include <atomic>

#include "processing/support/FftLinesBuffer.h"

namespace k2200 {
class DataBuffer;
}

namespace SignalAnalysis {

class DataBufferView : public SpectrumBuffer {
public:
    explicit DataBufferView(k2200::DataBuffer& buffer) : buffer_(buffer) {}

    void Lock() override;
    void Unlock() override;
    bool HasData() const override;
    const k2200::MeasHeader& CurrentHeader() const override;
    const double* SpectrumValues() const override;
    int32_t LineCount() const override;
    double LineSpacing() const override;
    double FrequencyShift() const override;
    double SpeedFactor() const override { return speedFactor_; }
    int32_t WindowKind() const override;
    double Threshold() const override { return threshold_; }

    void SetSpeedFactor(double f) { speedFactor_ = f; }
    // The level a reading must reach (the largest finite double without a
    // threshold; 0 when readings are never compared with one).
    void SetThreshold(double t) { threshold_ = t; }
    k2200::DataBuffer& Buffer() const { return buffer_; }

private:
    k2200::DataBuffer& buffer_;
    std::atomic<double> speedFactor_{1.0};
    std::atomic<double> threshold_{1.7976931348623157e308};
};

} // namespace SignalAnalysis
