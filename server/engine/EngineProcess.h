#pragma once
// The engine process as the watchdog sees it: either a child that we started
// from an argument vector, or an engine that already ran, found through its
// single-instance lock file and watched by its pid once its executable and
// owner check out. An engine whose program file was replaced while it ran is
// found the same way only to be ended. Signals go only to a pid we started
// or verified, and the pid is verified again before each one.
#include <sys/types.h>

#include <string>
#include <vector>

#include "system/process/Process.h"

namespace k2200::service {

class EngineProcess {
public:
    virtual ~EngineProcess() = default;
    // Finds an engine that runs already; true when one is now watched.
    virtual bool Attach() = 0;
    // Finds an engine that holds the lock but runs a program file of our
    // path that has since been replaced (left running by an earlier service);
    // true when it is now watched, to be ended: it is never attached.
    virtual bool AttachReplaced() { return false; }
    // Starts the engine; true when it runs.
    virtual bool Launch() = 0;
    virtual bool IsAlive() = 0;
    // Asks the engine to end (SIGTERM); false when there is none.
    virtual bool Terminate() = 0;
    // Ends it at once (SIGKILL); false when there is none.
    virtual bool Kill() = 0;
    // Drops the engine watched (an ended child is reaped).
    virtual void Forget() = 0;
    virtual bool Present() const = 0;
    virtual pid_t Pid() const = 0;
    // The last error number of Launch.
    virtual int LaunchError() const = 0;
    // No process holds the engine's lock: no engine of any program runs, so
    // what the unit's shared blocks hold is left by one that ended.
    virtual bool LockFree() const { return !Present(); }
};

class LocalEngineProcess : public EngineProcess {
public:
    // The program, its arguments after the program path, the lock name and
    // folder that the engine holds while it runs.
    LocalEngineProcess(std::string program, std::vector<std::string> arguments, std::string lockName,
                       std::string lockFolder);

    bool Attach() override;
    bool AttachReplaced() override;
    bool Launch() override;
    bool IsAlive() override;
    bool Terminate() override;
    bool Kill() override;
    void Forget() override;
    bool Present() const override { return child_.Pid() > 0 || attached_ > 0; }
    pid_t Pid() const override { return attached_ > 0 ? attached_ : child_.Pid(); }
    int LaunchError() const override { return launchError_; }
    bool LockFree() const override;

private:
    // True when the pid runs our engine program under our user (the
    // replaced program for an engine attached as replaced).
    bool Verified(pid_t pid) const;
    bool SignalAttached(int signal);

    std::string program_;
    std::vector<std::string> arguments_;
    std::string lockName_, lockFolder_;
    utils::ChildProcess child_;
    pid_t attached_ = -1;
    bool replaced_ = false;
    int launchError_ = 0;
};

// True when /proc/<pid>/exe is the program (after resolving both) and the
// process belongs to this user.
bool IsOurProgram(pid_t pid, const std::string& program, const std::string& procRoot = "/proc");
// True when /proc/<pid>/exe names the program's path as a file since deleted
// or replaced, and the process belongs to this user.
bool IsReplacedProgram(pid_t pid, const std::string& program, const std::string& procRoot = "/proc");

} // namespace k2200::service
