/*
 * Passes requests to power off, reboot or log off to whichever power control is installed in one
 * process-wide slot. SystemShutdown and SystemLogOff log the request, fetch the control and log
 * again if there is none or it refuses. LogindPower turns each request into an argument vector for
 * its runner, so no shell reads the arguments.
 */
#include "system/process/SystemPower.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "core/text/Format.h"
#include "system/SysLog.h"
#include "system/process/Process.h"
#include "system/utils/ServiceSlot.h"

namespace utils {

namespace {

// Built on first use, so it is ready even for a caller that runs during static initialisation.
ServiceSlot<SystemPower>& power_slot() {
    static ServiceSlot<SystemPower> slot;
    return slot;
}

constexpr uint32_t kCommandTimeoutMs = 30'000;

} // namespace

LogindPower::LogindPower()
    : runner_([](const std::vector<std::string>& argv) { return RunProcess(argv, kCommandTimeoutMs); }) {}

LogindPower::LogindPower(Runner runner) : runner_(std::move(runner)) {}

bool LogindPower::Shutdown() { return runner_({"/usr/bin/systemctl", "poweroff"}); }

bool LogindPower::Reboot() { return runner_({"/usr/bin/systemctl", "reboot"}); }

bool LogindPower::LogOff() {
    const char* session = std::getenv("XDG_SESSION_ID");
    // getenv gives null for an unset variable, which a std::string must not be built from.
    const std::string id = session ? session : "";
    // A session id is a short name of letters and digits; anything else is not used.
    const bool valid = !id.empty() && id.size() <= 64 &&
                       std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isalnum(c) != 0; });
    // "c2" or "17" is passed on as one argument; an empty id, "a-b" or one of 65 characters is
    // not, and no command runs.
    if (valid) return runner_({"/usr/bin/loginctl", "terminate-session", id});
    // Without a session of its own the program ends no session at all: the
    // user's other sessions are none of its business.
    sys_log(0, "Log off: no session id, nothing done");
    return false;
}

void SetSystemPower(std::shared_ptr<SystemPower> power) { power_slot().Set(std::move(power)); }

std::shared_ptr<SystemPower> GetSystemPower() { return power_slot().Get(); }

void InstallProgramPower(std::shared_ptr<SystemPower> instead) {
    // Without an argument the real commands are installed, so a test has to pass its own control
    // here.
    SetSystemPower(instead ? std::move(instead) : std::make_shared<LogindPower>());
}

void SystemShutdown(bool reboot) {
    sys_log(0, k2200::format("System Shutdown: reboot = %d", reboot ? 1 : 0));
    // Holding a share keeps the control alive during the request even if SetSystemPower replaces
    // it.
    const auto power = GetSystemPower();
    if (!power) {
        sys_log(0, "System Shutdown: no power control is set");
        return;
    }
    if (!(reboot ? power->Reboot() : power->Shutdown())) sys_log(0, "Error while requesting the system shutdown");
}

void SystemLogOff() {
    sys_log(0, "System log off");
    const auto power = GetSystemPower();
    if (!power) {
        sys_log(0, "System log off: no power control is set");
        return;
    }
    if (!power->LogOff()) sys_log(0, "Error while requesting the log off");
}

} // namespace utils
