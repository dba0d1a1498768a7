/*
 * Scales values of a DC channel to a speed in Hz and publishes them. Init derives factor and
 * offset and decides whether the channel can give a speed at all; OnValue then applies them to
 * each value, or drops it. The published value changes under lock_.
 */
#include "processing/speed/DcSpeedSource.h"

#include <cmath>
#include <cstdio>

#include "core/log/Logger.h"
#include "core/sensors/ChannelSettings.h"
#include "core/sensors/TachoSettings.h"
#include "core/units/UnitConversion.h"
#include "system/utils/UtilsError.h"

namespace SignalAnalysis {

DcSpeedSource::DcSpeedSource(int32_t channel) : DcSignalListener(channel) {
    if (static_cast<uint32_t>(channel) >= 4) {
        char text[96];
        std::snprintf(text, sizeof text, "Error while initializing DcToSpeed: channel = %d", channel);
        throw utils::UtilsError(text, "");
    }
}

void DcSpeedSource::Init(const SourceSettingsView& settings) {
    const k2200::ChannelSettings& dc = settings.GetDcChannel(channel_);
    double unitFactor = 1.0;
    if (!k2200::get_conversion(dc.unit, k2200::kHz, unitFactor)) {
        k2200::app_log().Logf(0, "Error while initializing DcToSpeed: no speed unit (UnitId = %d)",
                              static_cast<int>(dc.unit.id));
        unitFactor = 1.0;
    }
    // A unit factor of 1/60 and a sensitivity of 0.01 give about 1.667, so a value 12 above the
    // offset reads 20 Hz.
    factor_ = unitFactor / dc.sensitivity;
    offset_ = dc.offset;
    usable_ = dc.sensitivity != 0.0f && std::isfinite(factor_) && std::isfinite(offset_);
    if (!usable_)
        k2200::app_log().Logf(0, "Error while initializing DcToSpeed: no speed from channel %d (sensitivity = %g)",
                              channel_, static_cast<double>(dc.sensitivity));
    std::lock_guard<std::mutex> guard(lock_);
    minimum_ = settings.GetTacho().lowestSpeed;
    // Withdraws a speed published under earlier settings, which OnValue would no longer replace.
    // With a usable channel the old speed stays until the next value.
    if (!usable_) {
        hasValue_ = false;
        value_ = 0.0;
    }
}

void DcSpeedSource::Reset() {
    std::lock_guard<std::mutex> guard(lock_);
    hasValue_ = false;
    value_ = 0.0;
}

void DcSpeedSource::OnValue(double value) {
    if (!usable_) return;
    const double speed = (value - offset_) * factor_;
    std::lock_guard<std::mutex> guard(lock_);
    Publish(speed);
}

} // namespace SignalAnalysis
