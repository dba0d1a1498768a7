/*
 * Converts between text and milliseconds, with sums formed in 64 bits and capped at the 32-bit
 * maximum instead of wrapping. Parsing splits the text and weights each part by its position, so a
 * lone number counts as hours. Formatting works on whole seconds and drops the rest.
 */
#include "system/utils/Duration.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/exceptions/TextConversionError.h"
#include "core/text/Format.h"
#include "core/text/NumberText.h"
#include "system/text/TextHelpers.h"

namespace utils {
namespace {

constexpr uint64_t kMaxMs = std::numeric_limits<uint32_t>::max();

// One part of a duration text in milliseconds, rounded half away from zero and
// kept inside 0..kMaxMs.
uint64_t part_ms(const std::string& part, double msPerUnit) {
    double value = 0.0;
    try {
        value = k2200::text_to_double(part);
    } catch (const k2200::Exceptions::TextConversionError&) {
        return 0;  // no number, or one out of range, counts nothing
    }
    const double ms = std::round(value * msPerUnit);
    // Written as a negated test so that a NaN also ends up as 0.
    if (!(ms > 0.0)) return 0;
    // The cap comes before the cast, because converting a double beyond the integer's range is
    // undefined.
    return ms >= static_cast<double>(kMaxMs) ? kMaxMs : static_cast<uint64_t>(ms);
}

} // namespace

uint32_t ParseDuration(std::string_view text) {
    static constexpr double kMsPerUnit[] = {3'600'000.0, 60'000.0, 1'000.0};
    const std::vector<std::string> parts = Split(text, ":");
    uint64_t total = 0;
    // Three capped parts fit easily in 64 bits, so only the final sum needs the cap.
    for (size_t i = 0; i < parts.size() && i < 3; ++i) total += part_ms(parts[i], kMsPerUnit[i]);
    return static_cast<uint32_t>(std::min(total, kMaxMs));
}

std::string DurationToText(uint32_t milliseconds) {
    const uint32_t seconds = milliseconds / 1000;
    // 3,725,000 ms is 3725 s: 1 hour, 62 % 60 = 2 minutes and 5 seconds, written "01:02:05".
    const uint32_t h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
    if (h != 0) return k2200::format("%02u:%02u:%02u", h, m, s);
    return k2200::format("%02u:%02u", m, s);
}

Duration::Duration(uint32_t hours, uint32_t minutes, uint32_t seconds, uint32_t milliseconds) {
    const uint64_t total = uint64_t{hours} * 3'600'000 + uint64_t{minutes} * 60'000 +
                           uint64_t{seconds} * 1'000 + milliseconds;
    milliseconds_ = static_cast<uint32_t>(std::min(total, kMaxMs));
}

std::string Duration::ToText(bool hoursOptional, bool secondsOptional) const {
    const uint32_t seconds = milliseconds_ / 1000;
    const uint32_t h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
    // This test comes first, so with both options set 60,000 ms becomes "00:01" in hours and
    // minutes, while 90,000 ms becomes "01:30" in minutes and seconds.
    if (secondsOptional && s == 0) return k2200::format("%02u:%02u", h, m);
    if (hoursOptional && h == 0) return k2200::format("%02u:%02u", m, s);
    return k2200::format("%02u:%02u:%02u", h, m, s);
}

} // namespace utils
