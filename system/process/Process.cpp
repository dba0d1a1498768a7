/*
 * Starts child programs with posix_spawn, waits for and ends them, and finds running programs
 * through the proc folder. A ChildProcess moves from spawned to reaped: SpawnWith sets the process
 * id, and Reap is where waitpid is called and the exit code stored. Wait, IsRunning, Kill and
 * Close go through Reap, and the reaped flag keeps them from signalling an id the kernel may have
 * given away. RunProcess and the StartProcess functions add log lines on top of this class.
 * FoundProcess covers programs that are not our children: it cannot reap them, so it holds a
 * process descriptor and signals and polls through that.
 */
#include "system/process/Process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "core/text/Format.h"
#include "core/text/StringUtils.h"
#include "platform/Event.h"
#include "system/SysLog.h"
#include "system/utils/SystemHelpers.h"

extern char** environ;

namespace utils {

namespace {

// RAII holders for the spawn attributes and file actions.
struct SpawnSetup {
    posix_spawnattr_t attr;
    posix_spawn_file_actions_t actions;
    // Tied to an object's lifetime because SpawnWith has several ways out, and both structures
    // must be destroyed on each of them.
    SpawnSetup() {
        posix_spawnattr_init(&attr);
        posix_spawn_file_actions_init(&actions);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attr);
    }
    // A copy would hold the same inner pointers, and they would be freed twice.
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
};

} // namespace

ChildProcess::~ChildProcess() { Close(); }

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(other.pid_), errorPipe_(other.errorPipe_), reaped_(other.reaped_), exitCode_(other.exitCode_),
      waitError_(other.waitError_) {
    // The source gives up the process and the pipe. If it kept them, its destructor would kill the
    // program that now belongs to this object.
    other.pid_ = -1;
    other.errorPipe_ = -1;
    other.reaped_ = false;
    other.exitCode_.reset();
}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
    if (this != &other) {
        // A program this object still holds is ended first; without this its id and pipe would be
        // overwritten and lost.
        Close();
        pid_ = other.pid_;
        errorPipe_ = other.errorPipe_;
        reaped_ = other.reaped_;
        exitCode_ = other.exitCode_;
        waitError_ = other.waitError_;
        other.pid_ = -1;
        other.errorPipe_ = -1;
        other.reaped_ = false;
        other.exitCode_.reset();
    }
    return *this;
}

// Tries a reap without waiting first, so a program that has already ended is collected quietly.
// One that still runs is killed, and the call waits until it has been reaped. After a wait error
// nothing is signalled, as the id can no longer be relied on. The fields then return to their
// starting values, so the object can spawn again, but the exit code is gone.
void ChildProcess::Close() {
    // Only a process known to be unreaped is signalled: a reaped id may be reused.
    if (pid_ > 0 && !reaped_ && !Reap(false) && waitError_ == 0) {
        sys_log(0, k2200::format("Process %d still runs on close: ending it", static_cast<int>(pid_)));
        Kill();
    }
    if (errorPipe_ >= 0) ::close(errorPipe_);
    errorPipe_ = -1;
    pid_ = -1;
    reaped_ = false;
    exitCode_.reset();
    waitError_ = 0;
}

int ChildProcess::Spawn(const std::vector<std::string>& argv, const std::string& workingFolder) {
    return SpawnWith(argv, workingFolder, false);
}

int ChildProcess::SpawnKeepingErrors(const std::vector<std::string>& argv, const std::string& workingFolder) {
    return SpawnWith(argv, workingFolder, true);
}

// Reading takes the text out of the pipe, so a second call returns only what was written since the
// first. The pipe stays open after the program is reaped, so its last words can still be fetched
// until the object is closed or spawns again.
std::string ChildProcess::ErrorOutput() {
    std::string text;
    if (errorPipe_ < 0) return text;
    char buffer[512];
    for (;;) {
        const ssize_t n = ::read(errorPipe_, buffer, sizeof buffer);
        if (n > 0) {
            text.append(buffer, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // Reached at end of file (0) and also when the pipe is merely empty: the read end does not
        // block, so read fails with EAGAIN there.
        break;
    }
    return text;
}

int ChildProcess::SpawnWith(const std::vector<std::string>& argv, const std::string& workingFolder,
                            bool keepErrors) {
    // Comes before the argument check, so even a call that returns EINVAL ends the program held
    // before.
    Close();
    if (argv.empty() || argv[0].empty()) return EINVAL;
    // The pointers refer to the strings in argv, which outlive the spawn call. The closing null
    // pointer marks the end of the list for posix_spawn.
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    SpawnSetup setup;
    // Its own process group (so that it is ended with its children), default
    // signal handling and no blocked signals, whatever this program has set.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&setup.attr, &none);
    posix_spawnattr_setsigdefault(&setup.attr, &all);
    // Group 0 makes the child's own id the group id. Signal depends on this when it sends to the
    // negated process id.
    posix_spawnattr_setpgroup(&setup.attr, 0);
    // The values set above take effect only with their flags; without a flag the child inherits
    // our mask, handling or group.
    posix_spawnattr_setflags(&setup.attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // The pipe's write end becomes the program's standard error before the
    // other descriptors are closed; our read end never waits.
    int errors[2] = {-1, -1};
    if (keepErrors) {
        // Close-on-exec keeps both ends out of a program that another thread starts at the same
        // moment. The copy made by dup2 does not carry the flag, so the child keeps its standard
        // error.
        if (::pipe2(errors, O_CLOEXEC) != 0) return errno;
        ::fcntl(errors[0], F_SETFL, O_NONBLOCK);
        posix_spawn_file_actions_adddup2(&setup.actions, errors[1], STDERR_FILENO);
    }
    // None of our other descriptors leak into the program.
    posix_spawn_file_actions_addclosefrom_np(&setup.actions, 3);
    // The folder changes in the child before the program is loaded, so a relative argv[0] with a
    // slash, such as "bin/tool", is looked up under workingFolder and not under our own folder.
    if (!workingFolder.empty()) posix_spawn_file_actions_addchdir_np(&setup.actions, workingFolder.c_str());

    pid_t pid = -1;
    const bool search = argv[0].find('/') == std::string::npos;
    const int err = search ? posix_spawnp(&pid, args[0], &setup.actions, &setup.attr, args.data(), environ)
                           : posix_spawn(&pid, args[0], &setup.actions, &setup.attr, args.data(), environ);
    // Our copy of the write end must go: while it is open, the read end could never report end of
    // file.
    if (errors[1] >= 0) ::close(errors[1]);
    if (err != 0) {
        if (errors[0] >= 0) ::close(errors[0]);
        return err;
    }
    pid_ = pid;
    errorPipe_ = errors[0];
    return 0;
}

// Returns true once the process has been collected, and again on later calls without asking the
// kernel. False has two meanings, still running or waitpid failed, and callers tell them apart by
// waitError_.
bool ChildProcess::Reap(bool block) {
    if (pid_ <= 0) return false;
    if (reaped_) return true;
    int status = 0;
    pid_t r;
    do {
        r = ::waitpid(pid_, &status, block ? 0 : WNOHANG);
    } while (r < 0 && errno == EINTR);
    if (r == 0) return false;
    if (r < 0) {
        waitError_ = errno;
        return false;
    }
    reaped_ = true;
    // A program that returns 3 gives 3; one ended by SIGKILL (9) gives 128 + 9 = 137.
    if (WIFEXITED(status))
        exitCode_ = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        exitCode_ = 128 + WTERMSIG(status);
    return true;
}

ChildProcess::WaitResult ChildProcess::Wait(uint32_t ms) {
    if (pid_ <= 0) {
        waitError_ = ECHILD;
        return WaitResult::Failed;
    }
    // Clears an error left by an earlier call; otherwise the loop below would take it for a
    // failure of this wait.
    waitError_ = 0;
    if (ms == plat::kInfinite) return Reap(true) ? WaitResult::Exited : WaitResult::Failed;
    // A bounded wait polls: there is no timed waitpid.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    auto step = std::chrono::milliseconds(1);
    for (;;) {
        if (Reap(false)) return WaitResult::Exited;
        if (waitError_ != 0) return WaitResult::Failed;
        const auto now = std::chrono::steady_clock::now();
        // Checked after the reap attempt, so a wait of 0 ms still looks once, and a process that
        // ends during the last sleep counts as exited.
        if (now >= end) return WaitResult::Timeout;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(step, end - now));
        // The pauses run 1, 2, 4, 8 and then 10 ms, so short programs are noticed quickly and long
        // ones cost little. The sleep above is also cut to the time left.
        step = std::min(step * 2, std::chrono::milliseconds(10));
    }
}

bool ChildProcess::IsRunning() { return pid_ > 0 && !reaped_ && !Reap(false) && waitError_ == 0; }

bool ChildProcess::Signal(int signal) {
    // A reaped id may already belong to another process: never signal it.
    if (pid_ <= 0 || reaped_ || waitError_ == ECHILD) return false;
    // A negative id addresses the whole process group, so the program's own children receive the
    // signal too.
    if (::kill(-pid_, signal) == 0) return true;
    // The group may be gone while the process itself is not yet reaped.
    return ::kill(pid_, signal) == 0;
}

bool ChildProcess::Kill() {
    if (pid_ <= 0 || reaped_) return false;
    // The result is not needed: a process that has already ended still has to be reaped, and
    // SIGKILL cannot be caught or ignored, so the blocking reap follows in either case.
    Signal(SIGKILL);
    return Reap(true);
}

// For reading only: arguments are joined without quotes, so {"a b"} and {"a", "b"} give the same
// text. It must not be used to start a program.
std::string CommandText(const std::vector<std::string>& argv) {
    std::string text;
    for (const std::string& a : argv) {
        if (!text.empty()) text += ' ';
        text += a;
    }
    return text;
}

bool RunProcess(const std::vector<std::string>& argv, uint32_t timeoutMs, const std::string& workingFolder) {
    const std::string command = CommandText(argv);
    ChildProcess process;
    const int err = process.Spawn(argv, workingFolder);
    if (err != 0) {
        sys_log(0, k2200::format("RunProcess %s posix_spawn error %d. %s", command.c_str(), err,
                                 GetSystemErrorText(static_cast<uint32_t>(err)).c_str()));
        return false;
    }
    switch (process.Wait(timeoutMs)) {
    case ChildProcess::WaitResult::Exited:
        // Exited does not by itself guarantee a code, so the optional is tested before it is read
        // below.
        if (!process.ExitCode()) {
            sys_log(0, k2200::format("RunProcess %s error getting exit code", command.c_str()));
            return false;
        }
        if (*process.ExitCode() == 0) {
            sys_log(1, k2200::format("RunProcess %s ok", command.c_str()));
            return true;
        }
        sys_log(0, k2200::format("RunProcess %s error exit code %d", command.c_str(), *process.ExitCode()));
        return false;
    case ChildProcess::WaitResult::Timeout:
        sys_log(0, k2200::format("RunProcess %s timeout error", command.c_str()));
        process.Kill();
        return false;
    case ChildProcess::WaitResult::Failed:
        break;
    }
    sys_log(0, k2200::format("RunProcess %s failed error %d. %s", command.c_str(), process.WaitError(),
                             GetSystemErrorText(static_cast<uint32_t>(process.WaitError())).c_str()));
    return false;
}

namespace {

// Success means only that the program was spawned. How it ends is for the caller to learn from
// process, which also ends the program when it is closed.
bool start_logged(const std::vector<std::string>& argv, ChildProcess& process, const std::string& workingFolder,
                  bool keepErrors) {
    const std::string command = CommandText(argv);
    const int err = keepErrors ? process.SpawnKeepingErrors(argv, workingFolder) : process.Spawn(argv, workingFolder);
    if (err != 0) {
        sys_log(0, k2200::format("StartProcess %s posix_spawn error %d. %s", command.c_str(), err,
                                 GetSystemErrorText(static_cast<uint32_t>(err)).c_str()));
        return false;
    }
    sys_log(0, k2200::format("StartProcess %s ok", command.c_str()));
    return true;
}

} // namespace

bool StartProcess(const std::vector<std::string>& argv, ChildProcess& process, const std::string& workingFolder) {
    return start_logged(argv, process, workingFolder, false);
}

bool StartProcessKeepingErrors(const std::vector<std::string>& argv, ChildProcess& process) {
    return start_logged(argv, process, {}, true);
}

// no program calls this: no program step looks for a running process by name
bool IsProcessRunning(const std::string& executableName, const std::string& procRoot) {
    namespace fs = std::filesystem;
    std::string wanted = k2200::ascii_to_lower(executableName);
    if (wanted.size() > 4 && wanted.compare(wanted.size() - 4, 4, ".exe") == 0) wanted.resize(wanted.size() - 4);
    if (wanted.empty()) return false;
    std::error_code ec;
    for (fs::directory_iterator it(procRoot, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string pid = it->path().filename().string();
        if (pid.empty() || !std::all_of(pid.begin(), pid.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        // The kernel's short name (15 characters at most), then the program
        // named by the first argument.
        std::string comm;
        std::ifstream commFile(it->path() / "comm");
        std::getline(commFile, comm);
        if (!comm.empty() && k2200::ascii_to_lower(comm) == wanted) return true;
        std::string argv0;
        std::ifstream cmdline(it->path() / "cmdline");
        std::getline(cmdline, argv0, '\0');
        if (!argv0.empty() && k2200::ascii_to_lower(fs::path(argv0).filename().string()) == wanted) return true;
    }
    return false;
}

namespace {

// Through the system calls: this C library's header declares them without C linkage.
int open_pidfd(pid_t pid) { return int(::syscall(SYS_pidfd_open, pid, 0)); }
int send_pidfd_signal(int fd, int signal) { return int(::syscall(SYS_pidfd_send_signal, fd, signal, nullptr, 0)); }

// An inode number is unique only within its device, so both are compared. This matches a file
// reached by different paths or links, where comparing names would not.
bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether the process in folder (/proc/<pid>/) runs the program at path: its
// executable is the file, or the first argument of its interpreter names it
// (relative to the process's working folder when relative).
bool runs_program(const std::string& folder, const std::string& path, const struct stat& program) {
    // The kernel names a process after the file it executed, the script
    // included (cut to 15 bytes): an editor of the file is not the program.
    std::ifstream comm(folder + "comm");
    std::string name;
    std::getline(comm, name);
    // For a file named "measurement_helper.sh" the name compared is "measurement_hel".
    if (name != std::filesystem::path(path).filename().string().substr(0, 15)) return false;
    struct stat st {};
    if (::stat((folder + "exe").c_str(), &st) == 0 && same_file(st, program)) return true;
    std::ifstream in(folder + "cmdline", std::ios::binary);
    std::string interpreter, script;
    if (!std::getline(in, interpreter, '\0') || !std::getline(in, script, '\0') || script.empty()) return false;
    // With the command line "python3", "tool.py" the file checked is <folder>cwd/tool.py, since a
    // relative name means nothing in our own working folder.
    const std::string named = script[0] == '/' ? script : folder + "cwd/" + script;
    return ::stat(named.c_str(), &st) == 0 && same_file(st, program);
}

} // namespace

bool FoundProcess::Find(const std::string& path, const std::string& procRoot) {
    // Drops a process held from an earlier search, so after a failed search Held is false.
    Forget();
    struct stat program {};
    if (::stat(path.c_str(), &program) != 0) return false;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(procRoot, error)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        const long id = std::strtol(name.c_str(), nullptr, 10);
        if (id <= 0 || id > INT32_MAX || pid_t(id) == ::getpid()) continue;
        struct stat owner {};
        const std::string folder = entry.path().string() + "/";
        // The owner of the process's folder stands for its user; processes of other users are
        // passed over before their files are read.
        if (::stat(folder.c_str(), &owner) != 0 || owner.st_uid != ::geteuid() || !runs_program(folder, path, program))
            continue;
        // Held first, checked again after: an id that ended and was taken in
        // between is not the program's.
        const int fd = open_pidfd(pid_t(id));
        if (fd < 0) continue;
        if (!runs_program(folder, path, program)) {
            ::close(fd);
            continue;
        }
        // From here the object owns the descriptor, and Forget closes it.
        fd_ = fd;
        pid_ = pid_t(id);
        return true;
    }
    return false;
}

bool FoundProcess::Signal(int signal) { return fd_ >= 0 && send_pidfd_signal(fd_, signal) == 0; }

bool FoundProcess::WaitEnded(uint32_t ms) {
    // With nothing held there is nothing to wait for, which counts as ended.
    if (fd_ < 0) return true;
    pollfd p{fd_, POLLIN, 0};
    int n;
    // A process descriptor becomes readable when its process ends. The limit matters because poll
    // takes a signed int: a larger ms would turn negative and wait without end.
    do n = ::poll(&p, 1, int(std::min<uint32_t>(ms, INT32_MAX)));
    while (n < 0 && errno == EINTR);
    return n > 0;
}

// Only the descriptor is closed; the process itself gets no signal. Calling it again does nothing.
void FoundProcess::Forget() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    pid_ = -1;
}

} // namespace utils
