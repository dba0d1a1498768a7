#pragma once
// The speed as the strongest peak of a spectrum processor's velocity spectrum
// inside an expected interval (fixed bounds, or just below another source's
// speed times a factor), with the interval's own estimate when no peak
// qualifies. A stored reading with an error removes the speed until the next
// spectrum.
//
// The source registers with its processor when made and stays registered:
// the processor must be destroyed (or stop calling) before the source.
#include <cstdint>
#include <memory>

#include "processing/peaks/PeakSearch.h"
#include "processing/speed/FftProcessorView.h"
#include "processing/speed/SpeedSource.h"

namespace SignalAnalysis {

class SpectrumBuffer;

class SpectrumSpeedSource : public ValueSpeedSource, public DataProcessorSpecListener {
public:
    // threshold: the energy a peak must exceed (the square of the minimum
    // peak RMS).
    SpectrumSpeedSource(SpectrumProcessorView* processor, std::shared_ptr<SpeedInterval> interval, double threshold);

    void OnSpectrumInit(const double* spectrum, unsigned lines) override;
    void OnSpectrum() override;
    void OnReadingStored();

    // A speed per spectrum.
    bool HasNewValue(uint64_t& seen) override;
    bool IsSpectrumSource() const override { return true; }
    SpectrumProcessorView* GetSourceProcessor() const override { return processor_; }

private:
    std::shared_ptr<SpeedInterval> interval_;
    SpectrumProcessorView* processor_;
    SpectrumBuffer* buffer_;
    std::unique_ptr<PeakSearch> finder_;
    double threshold_;
    int64_t lastTime_ = 0;
    // Speeds found so far (under the lock).
    uint64_t found_ = 0;
};

} // namespace SignalAnalysis
