/*
 * Sets the computer's time through an exchangeable clock object and formats times for commands and
 * records. SetSystemClock takes the clock from the slot and hands it a local time; one
 * implementation calls clock_settime, another runs timedatectl, and a third only records the
 * request. The two that set the time work in opposite directions: RealtimeClock turns local time
 * into UTC, TimedatectlClock turns UTC into local time.
 */
#include "system/process/SystemClock.h"

#include <time.h>

#include <cerrno>
#include <cstdio>

#include "core/log/Logger.h"
#include "system/process/Process.h"

namespace utils {
namespace {

constexpr uint32_t kClockCommandTimeoutMs = 30'000;

// Folds three outcomes into one number: the spawn error, ETIMEDOUT after killing a command that
// has not exited within 30 s, or the exit status. A child that ended without an exit code gives
// -1, so it can't pass for success.
int run_for_status(const std::vector<std::string>& argv) {
    ChildProcess process;
    if (const int error = process.Spawn(argv)) return error;
    if (process.Wait(kClockCommandTimeoutMs) != ChildProcess::WaitResult::Exited) {
        process.Kill();
        return ETIMEDOUT;
    }
    return process.ExitCode().value_or(-1);
}

bool set_realtime(plat::FileTime utc) {
    // FileTime counts steps of 100 ns, so the difference to the Unix epoch is split at ten million
    // per second. 15,000,000 ticks become 1 s and 500,000,000 ns.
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

TimedatectlClock::TimedatectlClock() : runner_(run_for_status) {}

TimedatectlClock::TimedatectlClock(Runner runner) : runner_(std::move(runner)) {}

bool TimedatectlClock::SetLocalTime(const plat::SystemTime& time) {
    // The code is kept for LastErrorCode, which SetSystemClock logs after a refusal.
    lastCode_ = runner_({"timedatectl", "set-time", ClockTimeText(time)});
    return lastCode_ == 0;
}

bool TimedatectlClock::SetUtcTime(const plat::SystemTime& time) {
    plat::FileTime utc = 0, local = 0;
    plat::SystemTime fields;
    if (!plat::systemtime_to_filetime(time, utc) || !plat::utc_to_local(utc, local) ||
        !plat::filetime_to_systemtime(local, fields)) {
        // No command has run at this point; without this the log would show the code of an earlier
        // attempt.
        lastCode_ = EINVAL;
        return false;
    }
    return SetLocalTime(fields);
}

std::string ClockTimeText(const plat::SystemTime& t) {
    char text[48];
    // Milliseconds are dropped, not rounded: 09:05:07.900 becomes "09:05:07".
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    return text;
}

ServiceSlot<SystemClock>& SystemClockSlot() {
    static ServiceSlot<SystemClock> slot;
    return slot;
}

bool SetSystemClock(const plat::SystemTime& time) {
    // The local share keeps the clock alive through the call even if the slot is given another one
    // meanwhile.
    const std::shared_ptr<SystemClock> clock = SystemClockSlot().Get();
    if (clock && clock->SetLocalTime(time)) return true;
    // ENOSYS stands for an empty slot, so that case can be told from a clock's own code.
    k2200::app_log().Logf(0, "set time failed with error code %d", clock ? clock->LastErrorCode() : ENOSYS);
    return false;
}

std::string SystemTimeText(const plat::SystemTime& t) {
    char text[48];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u.%03u", t.year, t.month, t.day, t.hour, t.minute,
                  t.second, t.milliseconds);
    return text;
}

plat::SystemTime RecordingClock::LocalNow() {
    std::lock_guard lock(nowMutex_);
    // Until SetNow is called the real time is given. The lock keeps fixed_ and now_ consistent
    // with a SetNow on another thread.
    return fixed_ ? now_ : plat::local_now();
}

plat::SystemTime RecordingClock::UtcNow() {
    std::lock_guard lock(nowMutex_);
    return fixed_ ? now_ : plat::utc_now();
}

// no program calls this: the recording stand-in that tests plug in for the system clock
void RecordingClock::SetNow(const plat::SystemTime& time) {
    std::lock_guard lock(nowMutex_);
    fixed_ = true;
    now_ = time;
}

bool RecordingClock::SetLocalTime(const plat::SystemTime& time) { return Record("local " + SystemTimeText(time)); }
bool RecordingClock::SetUtcTime(const plat::SystemTime& time) { return Record("utc " + SystemTimeText(time)); }

} // namespace utils
