#pragma once
// One-line descriptions of the sensors of AC and DC channels and of the tacho
// input's settings, as the sensor lists and dialogs show them.
#include <string>

namespace k2200 {
struct Sensor;
struct ChannelSettings;
struct TachoSettings;
} // namespace k2200

namespace ui {

// Wired: "100 mV / g, ICP on, 45°" (short: the sensitivity alone; the
// position only when it is an angle). Wireless: "wireless, <serial>, <axis>,
// <ratio> g / g" (short: without the ratio); a serial number of 0 takes the
// fallback sensor's, and is "undefined serial number" when still 0.
std::string SensorAcToText(const k2200::Sensor& sensor, const k2200::Sensor* fallback, bool shortForm);
// "<sensitivity> mV / <unit>, <offset> mV", then the position unless short.
std::string SensorDcToText(const k2200::ChannelSettings& channel, bool shortForm);
// "th: 1, edge: rising, min speed: 0.5, ppr: 1".
std::string TachoSettingsText(const k2200::TachoSettings& settings);

} // namespace ui
