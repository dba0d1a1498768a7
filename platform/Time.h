#pragma once
// Time stamps are FILETIME ticks: signed 64-bit counts of 100 ns since
// 1601-01-01 00:00 UTC. Tick counts for intervals come from the monotonic clock.
#include <cstdint>

namespace plat {

using FileTime = int64_t;

constexpr FileTime kTicksPerSecond = 10'000'000;
constexpr FileTime kTicksPerMs = 10'000;
constexpr FileTime kTicksPerDay = 86'400 * kTicksPerSecond;
// 1970-01-01 in FILETIME ticks.
constexpr FileTime kUnixEpochTicks = 116'444'736'000'000'000;

// A broken-down date and time, the fields as the Windows record has them.
struct SystemTime {
    uint16_t year = 0;
    uint16_t month = 0;      // 1-12
    uint16_t dayOfWeek = 0;  // 0 Sunday - 6 Saturday
    uint16_t day = 0;        // 1-31
    uint16_t hour = 0;
    uint16_t minute = 0;
    uint16_t second = 0;
    uint16_t milliseconds = 0;
};

FileTime filetime_now();                       // UTC
FileTime unix_to_filetime(int64_t seconds, int64_t nanoseconds = 0);
int64_t filetime_to_unix_seconds(FileTime ft); // floor

// UTC ticks to fields and back; false for a negative time or invalid fields.
bool filetime_to_systemtime(FileTime ft, SystemTime& out);
bool systemtime_to_filetime(const SystemTime& st, FileTime& out);

// Shifts between UTC and the local time zone (daylight saving of that instant).
bool utc_to_local(FileTime utc, FileTime& local);
bool local_to_utc(FileTime local, FileTime& utc);

// The local zone's rules at one instant, in minutes with the Windows sign
// (UTC = local + bias + the bias of the season in effect).
enum class ZoneState { Unknown, Standard, Daylight, Invalid };
struct TimeZoneInfo {
    int32_t bias = 0;          // the zone's standard offset
    int32_t standardBias = 0;  // added in standard time (always 0 here)
    int32_t daylightBias = 0;  // added in daylight time
    ZoneState state = ZoneState::Invalid;
};
// Unknown for a zone without daylight saving; Invalid when the zone cannot be read.
TimeZoneInfo time_zone_info(FileTime utc);

// The current local time as fields.
SystemTime local_now();
SystemTime utc_now();

// Milliseconds from the monotonic clock; the 32-bit form wraps as the Windows tick count.
int64_t monotonic_ms();
uint32_t tick_count();

} // namespace plat
