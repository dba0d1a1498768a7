#include "system/process/SystemClock.h"

#include <cerrno>
#include <cstdio>

#include "core/log/Logger.h"
#include "system/process/Process.h"

namespace utils {

namespace {

constexpr uint32_t kClockCommandTimeoutMs = 30'000;

int run_for_status(const std::vector<std::string>& argv) {
    ChildProcess process;
    if (const int error = process.Spawn(argv)) {
        k2200::app_log().Log(0, "SystemClock: cannot start " + CommandText(argv));
        return error;
    }
    if (process.Wait(kClockCommandTimeoutMs) != ChildProcess::WaitResult::Exited) {
        process.Kill();
        return ETIMEDOUT;
    }
    return process.ExitCode().value_or(-1);
}

} // namespace

std::string ClockTimeText(const plat::SystemTime& time) {
    char text[64];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", time.year, time.month, time.day, time.hour,
                  time.minute, time.second);
    return text;
}

TimedatectlClock::TimedatectlClock() : runner_(run_for_status) {}

TimedatectlClock::TimedatectlClock(Runner runner) : runner_(std::move(runner)) {}

int TimedatectlClock::SetLocalTime(const plat::SystemTime& time) {
    return runner_({"timedatectl", "set-time", ClockTimeText(time)});
}

int RecordingClock::SetLocalTime(const plat::SystemTime& time) { return Record("set-time " + ClockTimeText(time)); }

ServiceSlot<SystemClock>& SystemClockSlot() {
    static ServiceSlot<SystemClock> slot;
    return slot;
}

bool SetSystemClock(const plat::SystemTime& time) {
    const std::shared_ptr<SystemClock> clock = SystemClockSlot().Get();
    const int code = clock ? clock->SetLocalTime(time) : ENOSYS;
    if (code != 0) k2200::app_log().Logf(0, "set time failed with error code %d", code);
    return code == 0;
}

} // namespace utils
