#pragma once
// Shutting the computer down, restarting it and logging the user off. The
// commands sit behind an interface: each program installs the systemd-logind
// one at start (InstallProgramPower), tests set the recording one. Until one
// is set nothing happens beyond a log line, so no code path can touch the
// machine by accident.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "system/utils/RequestRecorder.h"

namespace utils {

class SystemPower {
public:
    virtual ~SystemPower() = default;
    // Each asks for the action at once and reports whether the request was accepted.
    virtual bool Shutdown() = 0;
    virtual bool Reboot() = 0;
    virtual bool LogOff() = 0;
};

// systemctl and loginctl started with an argument vector.
class LogindPower : public SystemPower {
public:
    // Runs one command; true when it succeeded.
    using Runner = std::function<bool(const std::vector<std::string>& argv)>;

    // Runs the commands with RunProcess and a 30 s limit.
    LogindPower();
    explicit LogindPower(Runner runner);

    bool Shutdown() override;
    bool Reboot() override;
    // Ends the session named by XDG_SESSION_ID; without a valid one, logs and
    // does nothing (false).
    bool LogOff() override;

private:
    Runner runner_;
};

// Records the requests instead of acting on them.
class RecordingPower : public SystemPower, public RequestRecorder<bool> {
public:
    RecordingPower() : RequestRecorder<bool>(true) {}
    bool Shutdown() override { return Record("shutdown"); }
    bool Reboot() override { return Record("reboot"); }
    bool LogOff() override { return Record("logoff"); }
};

// The power control used by SystemShutdown and SystemLogOff; null for none.
void SetSystemPower(std::shared_ptr<SystemPower> power);
std::shared_ptr<SystemPower> GetSystemPower();
// What every program installs at its start: systemd-logind's commands, or
// the power control given instead (a test's recording one).
void InstallProgramPower(std::shared_ptr<SystemPower> instead = nullptr);

// Shuts the computer down (reboot false) or restarts it (reboot true) at once.
void SystemShutdown(bool reboot);
void SystemLogOff();

} // namespace utils
