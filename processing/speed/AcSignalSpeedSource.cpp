/*
 * Turns blocks of an AC signal into a speed and a pulse flag per sample. Init prepares filter,
 * trigger and tacho from the settings and must precede the first block; OnSignal then filters,
 * adapts the hysteresis and runs trigger and tacho sample by sample. Their state carries over from
 * block to block.
 */
#include "processing/speed/AcSignalSpeedSource.h"

#include <cfloat>
#include <cstdio>

#include "core/sensors/Sensor.h"
#include "core/sensors/TachoSettings.h"
#include "platform/dsp/VectorOps.h"
#include "system/utils/UtilsError.h"

namespace SignalAnalysis {

AcSignalSpeedSource::AcSignalSpeedSource(int32_t channel) : AcSignalListener(channel), level_(DBL_MAX) {
    // The unsigned cast lets one comparison reject negative channels too.
    if (static_cast<uint32_t>(channel) >= 4) {
        char text[96];
        std::snprintf(text, sizeof text, "Error while initializing AcSignalSpeedSource: channel = %d", channel);
        throw utils::UtilsError(text, "");
    }
}

void AcSignalSpeedSource::Init(const SourceSettingsView& settings) {
    const double fs = settings.GetFs();
    filter_ = std::make_unique<IirFilter>();
    if (!filter_->InitLowPass(false, fs, 1000.0)) filter_.reset();
    minLevel_ = 1.0 / settings.GetSensor(channel_).GetSensitivity();
    trigger_.Init(0.0);
    tacho_.Init(static_cast<float>(fs), 1.0, 1.0, settings.GetTacho().lowestSpeed, 8, 10);
}

void AcSignalSpeedSource::Reset() {
    std::lock_guard<std::mutex> guard(lock_);
    speeds_.clear();
    flags_.clear();
}

void AcSignalSpeedSource::OnSignal(const double* samples, unsigned count) {
    const double* x = samples;
    if (filter_) {
        filtered_.resize(count);
        filter_->FilterTo(samples, filtered_.data(), static_cast<int>(count));
        x = filtered_.data();
    }
    double peak = 0.0;
    if (count > 0) plat::dsp::max(x, count, peak);
    // Adjusts the hysteresis only when it leaves 10 to 90 % of the peak. A level of 1 set at peak
    // 2 stays for peaks from about 1.11 to 10. The initial DBL_MAX forces an adjustment on the
    // first block.
    if (level_ > 0.9 * peak || level_ < 0.1 * peak) {
        level_ = 0.5 * peak;
        if (level_ < minLevel_) level_ = minLevel_;
        trigger_.SetHysteresis(level_);
    }
    std::lock_guard<std::mutex> guard(lock_);
    speeds_.resize(count);
    flags_.resize(count);
    for (unsigned i = 0; i < count; ++i) {
        bool counted = false;
        tacho_.ProcessSample(trigger_.Process(x[i]), counted);
        flags_[i] = counted ? 1 : 0;
        speeds_[i] = tacho_.GetSpeed();
    }
}

} // namespace SignalAnalysis
