#pragma once
// Arithmetic on FILETIME stamps (100 ns ticks since 1601-01-01 UTC) and the
// current time. A stamp of 0 means "not set". Sums and differences wrap like the
// unsigned 64-bit values they stand for; there is no overflow check.
#include <cstdint>

#include "platform/Time.h"

namespace k2200 {

using FileTime = plat::FileTime;

inline bool filetime_is_zero(FileTime t) { return t == 0; }

// no program calls this: stored time stamps are read whole as 64-bit values
inline uint64_t make_u64(uint32_t low, uint32_t high) {
    return (static_cast<uint64_t>(high) << 32) | low;
}
inline uint32_t filetime_low(FileTime t) { return static_cast<uint32_t>(static_cast<uint64_t>(t)); }
inline uint32_t filetime_high(FileTime t) { return static_cast<uint32_t>(static_cast<uint64_t>(t) >> 32); }

inline int64_t filetime_diff(FileTime a, FileTime b) {
    return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b));
}
inline FileTime filetime_minus(FileTime a, int64_t n) {
    return static_cast<FileTime>(static_cast<uint64_t>(a) - static_cast<uint64_t>(n));
}
inline FileTime filetime_plus(FileTime a, int64_t n) {
    return static_cast<FileTime>(static_cast<uint64_t>(a) + static_cast<uint64_t>(n));
}
inline void filetime_add(FileTime& a, int64_t n) { a = filetime_plus(a, n); }
inline void filetime_sub(FileTime& a, int64_t n) { a = filetime_minus(a, n); }

// Seconds as ticks, truncated toward zero; NaN gives 0 and values beyond the
// 64-bit range saturate instead of being undefined.
int64_t seconds_to_ticks(double seconds);

// no program calls this: one of the time-stamp helpers; callers add whole ticks through filetime_plus
inline FileTime filetime_plus_seconds(double seconds, FileTime a) {
    return filetime_plus(a, seconds_to_ticks(seconds));
}
// no program calls this: one of the time-stamp helpers; callers take filetime_diff in ticks
inline double filetime_diff_seconds(FileTime a, FileTime b) {
    return static_cast<double>(filetime_diff(a, b)) / 1e7;
}
inline double filetime_seconds(FileTime a) { return static_cast<double>(a) / 1e7; }

// Rounds down to a whole number of steps (signed division, toward zero). A step
// of 0 or below leaves the stamp as it is instead of dividing by zero.
void filetime_floor(FileTime& a, int64_t step);
// a - (a mod step) as unsigned values; a step of 0 gives a unchanged.
FileTime filetime_floor_unsigned(FileTime a, uint64_t step);

// 5 % of the span from a to b; 0 when a is not before b.
int64_t filetime_margin(FileTime a, FileTime b);
// A time axis from a to b with 5 % room on each side.
void widen_time_range(FileTime a, FileTime b, FileTime& from, FileTime& to);

// A span of ticks as hours (not wrapped at 24), minutes, seconds and milliseconds.
void split_span_ms(int64_t span, int64_t& hours, int32_t& minutes, int32_t& seconds,
                   int32_t& milliseconds);
void split_span(int64_t span, int64_t& hours, int32_t& minutes, int32_t& seconds);

// The local wall-clock time, and the UTC time.
void get_local_filetime(FileTime& t);
void get_system_filetime(FileTime& t);

// The bias in minutes (UTC = local + bias) of a zone record: the zone's bias plus
// the standard bias in standard time or the daylight bias in daylight time.
int32_t zone_bias(const plat::TimeZoneInfo& zone);

// The local time now and the zone's bias now. An unreadable zone gives the local
// time with bias 0.
void get_local_filetime_and_bias(FileTime& t, int32_t& biasMinutes);
// The same for a given UTC instant.
void local_filetime_and_bias_at(FileTime utc, FileTime& t, int32_t& biasMinutes);

} // namespace k2200
