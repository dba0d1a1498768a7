/*
 * Turns each spectrum into one published speed and withdraws that speed when a faulty reading is
 * stored. OnSpectrumInit prepares the peak search, OnSpectrum runs it over the expected interval
 * and publishes the result, and OnReadingStored compares the stored reading with the last
 * spectrum's time. The value and its count change under lock_; finder_ and lastTime_ are used by
 * the callbacks without it.
 */
#include "processing/speed/FftSpeedSource.h"

#include <utility>

#include "core/records/MeasHeader.h"
#include "settings/store/InstrumentGlobals.h"
#include "processing/support/FftLinesBuffer.h"

namespace SignalAnalysis {

SpectrumSpeedSource::SpectrumSpeedSource(SpectrumProcessorView* processor, std::shared_ptr<SpeedInterval> interval,
                                         double threshold)
    : interval_(std::move(interval)),
      processor_(processor),
      buffer_(processor ? processor->GetBuffer() : nullptr),
      threshold_(threshold) {
    if (!processor_) return;
    processor_->AddReadingStoredCallback([this] { OnReadingStored(); });
    processor_->AddListener(this);
}

void SpectrumSpeedSource::OnSpectrumInit(const double* spectrum, unsigned lines) {
    // Without a spectrum buffer there is no abscissa to read peaks on.
    if (!buffer_) {
        finder_.reset();
        return;
    }
    double origin = 0.0, step = 0.0;
    int32_t kind = 0;
    {
        SpectrumBufferLock guard(*buffer_);
        origin = buffer_->FrequencyShift();
        step = buffer_->LineSpacing();
        kind = buffer_->WindowKind();
    }
    finder_ = PeakSearch::Create(spectrum, static_cast<int32_t>(lines),
                                 std::make_shared<AbscissaForPeakByParams>(origin, step), kind);
}

void SpectrumSpeedSource::OnSpectrum() {
    if (processor_) lastTime_ = processor_->GetReadingTime();
    const auto [low, high] = interval_ ? interval_->GetInterval() : std::pair<double, double>{0.0, 0.0};
    double f = finder_ ? finder_->FindPeak(low, high, threshold_) : 0.0;
    // A missing finder or a search result of 0 falls back to the interval's estimate, such as
    // 49.75 Hz for a base of 50 Hz. Fixed bounds estimate 0, which is still published as a present
    // value.
    if (f == 0.0 && interval_) f = interval_->GetSpeed();
    std::lock_guard<std::mutex> guard(lock_);
    Publish(f);
    ++found_;
}

bool SpectrumSpeedSource::HasNewValue(uint64_t& seen) {
    std::lock_guard<std::mutex> guard(lock_);
    const bool fresh = seen != found_;
    seen = found_;
    return fresh;
}

void SpectrumSpeedSource::OnReadingStored() {
    if (!buffer_) return;
    int64_t time = 0;
    k2200::MeasStatus status = 0;
    {
        SpectrumBufferLock guard(*buffer_);
        const k2200::MeasHeader& header = buffer_->CurrentHeader();
        time = header.startTime;
        status = header.status;
    }
    const auto& globals = ::InstrumentGlobals::Global();
    // A reading with the last spectrum's own time keeps the speed even when it is in error. found_
    // is left alone, so HasNewValue does not report a removal.
    if (time != lastTime_ &&
        k2200::has_meas_error(globals.GetSaveIcpValues(), globals.GetSaveOverloadValues(), false, status)) {
        std::lock_guard<std::mutex> guard(lock_);
        hasValue_ = false;
        value_ = 0.0;
    }
}

} // namespace SignalAnalysis
