/*
 * Small conversions and checks for the sensor and channel records, each working from its arguments
 * alone.
 */
#include "core/sensors/SensorHelpers.h"

#include <charconv>

#include "platform/Encoding.h"

namespace k2200 {

bool is_valid_angle(double x) { return x >= -360.0 && x <= 360.0; }

const char* axis_text(int64_t kind) {
    switch (kind) {
        case 0: return "Z";
        case 1: return "Y";
        case 2: return "X";
        default: return "???";
    }
}

bool differs_by_percent(double reference, double value, double percent) {
    // Both limits are exclusive: with reference 100 and percent 5, a value of 105 returns false
    // and 105.1 returns true.
    return value > reference + reference * percent / 100.0 || value < reference - reference * percent / 100.0;
}

std::string sensor_name_utf8(std::string_view name) {
    if (plat::is_valid_utf8(name)) return std::string(name);
    if (auto utf8 = plat::codepage_to_utf8(name, 1252)) return *utf8;
    std::string out;
    // Reached when the code page conversion gives no result; each byte is then appended as a
    // character of its own, so a text still comes back.
    for (unsigned char c : name) plat::utf8_append_char(out, c);
    return out;
}

std::string sensitivity_text(double value) {
    char buf[64];
    // to_chars writes no terminating zero, so the string's length has to come from res.ptr.
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 6);
    return std::string(buf, res.ptr);
}

} // namespace k2200
