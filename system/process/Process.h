#pragma once
// Starting and watching other programs. Programs are started from an argument
// vector with posix_spawn, never through a shell command string, and are
// signalled only through the process id that we started (in its own process
// group, so that its children end with it). Nothing here throws: results are
// success flags and log lines.
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace utils {

// A program that we started. It runs on until it ends or is ended; on close
// (destruction or a new Spawn) a process still running is killed with its
// process group and reaped, so no child is ever left behind unwatched.
class ChildProcess {
public:
    enum class WaitResult { Exited, Timeout, Failed };

    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts argv[0] (looked up in PATH when it holds no "/") with the
    // arguments, the caller's environment, stdin from /dev/null, in the working
    // folder when one is given. Returns 0 or the error number.
    int Spawn(const std::vector<std::string>& argv, const std::string& workingFolder = {});
    // As Spawn, but the program's standard error goes into a pipe that
    // ErrorOutput reads instead of onto ours: a helper's complaints belong in
    // the log, not on the user's terminal.
    int SpawnKeepingErrors(const std::vector<std::string>& argv, const std::string& workingFolder = {});
    // What the program has written to its standard error so far (only after
    // SpawnKeepingErrors; never waits).
    std::string ErrorOutput();

    // Waits up to ms (plat::kInfinite: no limit) for the process to end and reaps it.
    WaitResult Wait(uint32_t ms);
    // True while the process runs (an ended one is reaped).
    bool IsRunning();
    // Sends the signal to the process's group; false when it cannot be sent or
    // the process has been reaped.
    bool Signal(int signal);
    // Ends the process and its group at once and reaps it.
    bool Kill();

    // The id of the started process; -1 when none was started.
    pid_t Pid() const { return pid_; }
    // After the process ended: its exit status, or 128 + the signal that ended it.
    std::optional<int> ExitCode() const { return exitCode_; }
    // The error number of a failed Wait.
    int WaitError() const { return waitError_; }

private:
    // Reaps the process if it has ended (or waits for it when block is true).
    bool Reap(bool block);
    void Close();
    int SpawnWith(const std::vector<std::string>& argv, const std::string& workingFolder, bool keepErrors);

    pid_t pid_ = -1;
    int errorPipe_ = -1;
    bool reaped_ = false;
    std::optional<int> exitCode_;
    int waitError_ = 0;
};

// A process that we did not start but that runs a given program (what a killed
// predecessor left running). Held through a process descriptor, so that its
// id never names another process once it has ended; closing the object leaves
// the process running.
class FoundProcess {
public:
    FoundProcess() = default;
    ~FoundProcess() { Forget(); }
    FoundProcess(const FoundProcess&) = delete;
    FoundProcess& operator=(const FoundProcess&) = delete;

    // Looks for a process of our own user that runs the program file at path
    // (its executable, or the script its interpreter was given) and holds the
    // first found; false when none runs.
    bool Find(const std::string& path, const std::string& procRoot = "/proc");
    bool Held() const { return fd_ >= 0; }
    pid_t Pid() const { return pid_; }
    bool Signal(int signal);
    // Waits up to ms for the process to end; true when it has.
    bool WaitEnded(uint32_t ms);
    void Forget();

private:
    int fd_ = -1;
    pid_t pid_ = -1;
};

// The argument vector as one text for log lines.
std::string CommandText(const std::vector<std::string>& argv);

// Runs the program and waits up to the time-out; true when it exited with code
// 0 in time. A program still running at the time-out is killed.
bool RunProcess(const std::vector<std::string>& argv, uint32_t timeoutMs, const std::string& workingFolder = {});

// Starts the program and leaves it running in the given owner.
bool StartProcess(const std::vector<std::string>& argv, ChildProcess& process,
                  const std::string& workingFolder = {});
// As StartProcess, its standard error kept for ChildProcess::ErrorOutput.
bool StartProcessKeepingErrors(const std::vector<std::string>& argv, ChildProcess& process);

// True when a running process has this executable name (compared without
// regard to case; a trailing ".exe" of the name is ignored). Only looks.
bool IsProcessRunning(const std::string& executableName, const std::string& procRoot = "/proc");

} // namespace utils
