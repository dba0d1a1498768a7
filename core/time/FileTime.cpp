#include "core/time/FileTime.h"

#include <cmath>
#include <limits>

namespace k2200 {

int64_t seconds_to_ticks(double seconds) {
    const double ticks = seconds * 1e7;
    if (std::isnan(ticks)) return 0;
    // 2^63 is exactly representable; anything at or beyond it saturates.
    constexpr double limit = 9223372036854775808.0;
    if (ticks >= limit) return std::numeric_limits<int64_t>::max();
    if (ticks < -limit) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(ticks);
}

// no program calls this: one of the time-stamp helpers beside filetime_plus and filetime_diff
void filetime_floor(FileTime& a, int64_t step) {
    if (step <= 0) return;
    a = (a / step) * step;
}

// no program calls this: one of the time-stamp helpers beside filetime_plus and filetime_diff
FileTime filetime_floor_unsigned(FileTime a, uint64_t step) {
    if (step == 0) return a;
    const uint64_t u = static_cast<uint64_t>(a);
    return static_cast<FileTime>(u - u % step);
}

int64_t filetime_margin(FileTime a, FileTime b) {
    if (!(a < b)) return 0;
    const uint64_t span = static_cast<uint64_t>(b) - static_cast<uint64_t>(a);
    // span * 5 / 100 without overflowing for very long spans.
    return static_cast<int64_t>(span / 100 * 5 + span % 100 * 5 / 100);
}

// no program calls this: one of the time-stamp helpers beside filetime_plus and filetime_diff
void widen_time_range(FileTime a, FileTime b, FileTime& from, FileTime& to) {
    const int64_t m = filetime_margin(a, b);
    from = filetime_minus(a, m);
    to = filetime_plus(b, m);
}

// no program calls this: one of the time-stamp helpers beside filetime_plus and filetime_diff
void split_span_ms(int64_t span, int64_t& hours, int32_t& minutes, int32_t& seconds,
                   int32_t& milliseconds) {
    const int64_t t = span / plat::kTicksPerMs;
    milliseconds = static_cast<int32_t>(t % 1000);
    const int64_t totalMinutes = t / 60000;
    seconds = static_cast<int32_t>(t / 1000 - totalMinutes * 60);
    hours = totalMinutes / 60;
    minutes = static_cast<int32_t>(totalMinutes % 60);
}

void split_span(int64_t span, int64_t& hours, int32_t& minutes, int32_t& seconds) {
    const int64_t s = span / plat::kTicksPerSecond;
    seconds = static_cast<int32_t>(s % 60);
    hours = s / 60 / 60;
    minutes = static_cast<int32_t>(s / 60 % 60);
}

void get_system_filetime(FileTime& t) { t = plat::filetime_now(); }

void get_local_filetime(FileTime& t) {
    const FileTime utc = plat::filetime_now();
    if (!plat::utc_to_local(utc, t)) t = utc;
}

int32_t zone_bias(const plat::TimeZoneInfo& zone) {
    switch (zone.state) {
    case plat::ZoneState::Standard: return zone.bias + zone.standardBias;
    case plat::ZoneState::Daylight: return zone.bias + zone.daylightBias;
    default: return zone.bias;
    }
}

void local_filetime_and_bias_at(FileTime utc, FileTime& t, int32_t& biasMinutes) {
    const plat::TimeZoneInfo zone = plat::time_zone_info(utc);
    biasMinutes = zone.state == plat::ZoneState::Invalid ? 0 : zone_bias(zone);
    if (!plat::utc_to_local(utc, t)) t = utc;
}

void get_local_filetime_and_bias(FileTime& t, int32_t& biasMinutes) {
    local_filetime_and_bias_at(plat::filetime_now(), t, biasMinutes);
}

} // namespace k2200
