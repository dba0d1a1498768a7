#include "system/process/SystemClock.h"

#include <time.h>

#include <cstdio>

namespace utils {
namespace {

bool set_realtime(plat::FileTime utc) {
    const int64_t ticks = utc - plat::unix_to_filetime(0);
    timespec ts{};
    ts.tv_sec = time_t(ticks / 10'000'000);
    ts.tv_nsec = long(ticks % 10'000'000) * 100;
    return ::clock_settime(CLOCK_REALTIME, &ts) == 0;
}

} // namespace

bool RealtimeClock::SetLocalTime(const plat::SystemTime& time) {
    plat::FileTime local = 0, utc = 0;
    return plat::systemtime_to_filetime(time, local) && plat::local_to_utc(local, utc) && set_realtime(utc);
}

bool RealtimeClock::SetUtcTime(const plat::SystemTime& time) {
    plat::FileTime utc = 0;
    return plat::systemtime_to_filetime(time, utc) && set_realtime(utc);
}

std::string SystemTimeText(const plat::SystemTime& t) {
    char text[48];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u.%03u", t.year, t.month, t.day, t.hour, t.minute,
                  t.second, t.milliseconds);
    return text;
}

plat::SystemTime RecordingClock::LocalNow() {
    std::lock_guard lock(nowMutex_);
    return fixed_ ? now_ : plat::local_now();
}

plat::SystemTime RecordingClock::UtcNow() {
    std::lock_guard lock(nowMutex_);
    return fixed_ ? now_ : plat::utc_now();
}

void RecordingClock::SetNow(const plat::SystemTime& time) {
    std::lock_guard lock(nowMutex_);
    fixed_ = true;
    now_ = time;
}

bool RecordingClock::SetLocalTime(const plat::SystemTime& time) { return Record("local " + SystemTimeText(time)); }
bool RecordingClock::SetUtcTime(const plat::SystemTime& time) { return Record("utc " + SystemTimeText(time)); }

} // namespace utils
