#pragma once
// Small helpers shared by the sensor and channel records.
#include <cstdint>
#include <string>
#include <string_view>

namespace k2200 {

// -360 <= x <= 360 (an angle that is set; FLT_MAX means not set).
bool is_valid_angle(double x);
// "Z", "Y", "X" for the device channel kinds 0, 1, 2; "???" otherwise.
const char* axis_text(int64_t kind);
// value above reference + reference x percent / 100, or below reference -
// reference x percent / 100.
bool differs_by_percent(double reference, double value, double percent);

// A stored sensor or channel name as UTF-8: the bytes as they are when they
// are valid UTF-8, otherwise read as code page 1252.
std::string sensor_name_utf8(std::string_view name);
// A float as default stream output shows it: six significant digits, fixed or
// scientific as the value needs ("100", "272.428", "1e-07").
std::string sensitivity_text(double value);

} // namespace k2200
