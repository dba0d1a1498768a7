#include "server/engine/EngineProcess.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include "system/process/SingleInstance.h"

namespace k2200::service {

namespace {

// The program of a process of this user as /proc names it ("<path> (deleted)"
// once the file was replaced); none for another user's process or one that ended.
std::optional<std::string> OwnProgramOf(pid_t pid, const std::string& procRoot) {
    if (pid <= 0) return std::nullopt;
    const std::string base = procRoot + "/" + std::to_string(pid);
    struct stat st {};
    if (::stat(base.c_str(), &st) != 0 || st.st_uid != ::getuid()) return std::nullopt;
    std::error_code error;
    const auto exe = std::filesystem::read_symlink(base + "/exe", error);
    if (error) return std::nullopt;
    return exe.string();
}

std::optional<std::string> Canonical(const std::string& program) {
    std::error_code error;
    const auto wanted = std::filesystem::weakly_canonical(program, error);
    if (error) return std::nullopt;
    return wanted.string();
}

} // namespace

bool IsOurProgram(pid_t pid, const std::string& program, const std::string& procRoot) {
    const auto exe = OwnProgramOf(pid, procRoot);
    const auto wanted = Canonical(program);
    return exe && wanted && *exe == *wanted;
}

bool IsReplacedProgram(pid_t pid, const std::string& program, const std::string& procRoot) {
    const auto exe = OwnProgramOf(pid, procRoot);
    const auto wanted = Canonical(program);
    return exe && wanted && *exe == *wanted + " (deleted)";
}

LocalEngineProcess::LocalEngineProcess(std::string program, std::vector<std::string> arguments,
                                       std::string lockName, std::string lockFolder)
    : program_(std::move(program)), arguments_(std::move(arguments)), lockName_(std::move(lockName)),
      lockFolder_(std::move(lockFolder)) {}

bool LocalEngineProcess::Verified(pid_t pid) const {
    return replaced_ ? IsReplacedProgram(pid, program_) : IsOurProgram(pid, program_);
}

bool LocalEngineProcess::Attach() {
    if (Present()) return true;
    const auto holder = utils::SingleInstance::Holder(lockName_, lockFolder_);
    if (!holder || !IsOurProgram(*holder, program_)) return false;
    attached_ = *holder;
    replaced_ = false;
    return true;
}

bool LocalEngineProcess::AttachReplaced() {
    if (Present()) return false;
    const auto holder = utils::SingleInstance::Holder(lockName_, lockFolder_);
    if (!holder || !IsReplacedProgram(*holder, program_)) return false;
    attached_ = *holder;
    replaced_ = true;
    return true;
}

bool LocalEngineProcess::LockFree() const { return !utils::SingleInstance::IsHeld(lockName_, lockFolder_); }

bool LocalEngineProcess::Launch() {
    Forget();
    std::vector<std::string> argv{program_};
    argv.insert(argv.end(), arguments_.begin(), arguments_.end());
    const std::string folder = std::filesystem::path(program_).parent_path().string();
    launchError_ = child_.Spawn(argv, folder);
    return launchError_ == 0;
}

bool LocalEngineProcess::IsAlive() {
    if (attached_ > 0) {
        // A killed engine loses its /proc program link before the kernel
        // closes its files: until then it still holds the lock that the
        // engine we start next needs, and counts as running.
        if (utils::SingleInstance::Holder(lockName_, lockFolder_) == attached_) return true;
        return ::kill(attached_, 0) == 0 && Verified(attached_);
    }
    return child_.Pid() > 0 && child_.IsRunning();
}

bool LocalEngineProcess::SignalAttached(int signal) {
    // The pid may have been reused since it was verified: check again.
    return Verified(attached_) && ::kill(attached_, signal) == 0;
}

bool LocalEngineProcess::Terminate() {
    if (attached_ > 0) return SignalAttached(SIGTERM);
    return child_.Pid() > 0 && child_.Signal(SIGTERM);
}

bool LocalEngineProcess::Kill() {
    if (attached_ > 0) return SignalAttached(SIGKILL);
    return child_.Pid() > 0 && child_.Kill();
}

void LocalEngineProcess::Forget() {
    attached_ = -1;
    replaced_ = false;
    // An ended child is reaped; a running one is ended with its group, since
    // nobody would watch it any more.
    child_ = utils::ChildProcess();
}

} // namespace k2200::service
