/*
 * Builds one-line summaries of AC sensors, DC channels and tacho settings by joining text pieces
 * with commas. AC sensors take one of two paths, wireless or wired, and the wired one shares its
 * sensitivity piece with DC channels. The short forms return early, before the details at the end
 * of the line.
 */
#include "ui/text/SensorTexts.h"

#include <cmath>

#include "core/sensors/ChannelSettings.h"
#include "core/sensors/Sensor.h"
#include "core/sensors/SensorHelpers.h"
#include "core/sensors/TachoSettings.h"
#include "core/text/UnitCaption.h"
#include "core/texts/CommonSection.h"
#include "core/texts/SensorDlgSection.h"
#include "core/texts/TachoSensorDlgSection.h"
#include "ui/text/ChannelTexts.h"
#include "ui/text/NumberFormat.h"

namespace ui {

namespace {

using k2200::texts::SensorDlg;

// ", <position>°" for an angle, nothing for a missing position.
std::string position_piece(float angle) {
    // The piece brings its own leading comma, so callers can append it unconditionally and an
    // invalid angle leaves no stray separator.
    if (!k2200::is_valid_angle(angle)) return std::string();
    return ", " + PositionToText(angle) + "\u00b0";
}

std::string sensitivity_piece(double sensitivity, const k2200::Unit& unit) {
    return FiveDigitNumberToText(float(sensitivity)) + " mV / " + k2200::format_unit(&unit);
}

} // namespace

std::string SensorAcToText(const k2200::Sensor& sensor, const k2200::Sensor* fallback, bool shortForm) {
    if (sensor.IsFromSource()) {
        std::string out = SensorDlg.wireless + ", ";
        uint32_t serial = sensor.sourceSerial;
        // The fallback sensor lends only its serial number, and only when this one has 0. If both
        // are 0 the undefined text is shown. Axis and sensitivity always come from the sensor
        // itself.
        if (serial == 0 && fallback) serial = fallback->sourceSerial;
        out += serial ? std::to_string(serial) : SensorDlg.undefinedsn;
        out += ", " + AxisToText(int32_t(sensor.sourceChannel));
        if (shortForm) return out;
        return out + ", " + FiveDigitNumberToText(sensor.sourceSensitivity) + " g / g";
    }
    std::string out = sensitivity_piece(sensor.GetSensitivity(), sensor.GetUnit());
    if (shortForm) return out;
    out += ", " + SensorDlg.Icp + " " + (sensor.icp ? k2200::texts::Common.On : k2200::texts::Common.Off);
    return out + position_piece(sensor.GetAngle());
}

std::string SensorDcToText(const k2200::ChannelSettings& channel, bool shortForm) {
    // The offset is part of the short form too; only the position is left out there.
    std::string out = sensitivity_piece(channel.sensitivity, channel.unit) + ", " +
                      FiveDigitNumberToText(channel.offset) + " mV";
    if (shortForm) return out;
    return out + position_piece(channel.angle);
}

// no program calls this: no screen shows a tacho's settings on one line
std::string TachoSettingsText(const k2200::TachoSettings& settings) {
    using k2200::texts::TachoSensorDlg;
    const std::string edge = settings.edge == 0   ? TachoSensorDlg.TrigEdgeRising
                             : settings.edge == 1 ? TachoSensorDlg.TrigEdgeFalling
                                                  : std::string(UnknownValueText);
    // A damaged count outside an int shows as 0 instead of overflowing.
    const double ppr = settings.pulsesPerRevolution;
    // Converting NaN or a number beyond int's range is undefined in C++, hence both tests before
    // the cast. 2e9 lies just below the int maximum of 2147483647. The cast drops any fraction, so
    // 1.9 prints as 1.
    const int pulses = std::isfinite(ppr) && std::fabs(ppr) < 2e9 ? int(ppr) : 0;
    return "th: " + NumberToText(settings.threshold, 3, true, false, false, false) + ", edge: " + edge +
           ", min speed: " + NumberToText(settings.lowestSpeed, 3, true, false, false, false) +
           ", ppr: " + std::to_string(pulses);
}

} // namespace ui
