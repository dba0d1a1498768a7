/*
 * Holds an exclusive flock for as long as an object keeps the descriptor in fd_, and lets others
 * ask about the lock without an object. Acquire drops whatever the object held, then opens, locks
 * and fills the file; Release and the destructor undo that. IsHeld and Holder probe the same path
 * without waiting. The file stays on disk after a release, so its presence alone says nothing
 * about the lock.
 */
#include "system/process/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "core/files/Paths.h"
#include "core/log/Logger.h"

namespace utils {

std::string SingleInstance::LockDir() {
    const char* dir = std::getenv("K2200_LOCK_DIR");
    // A variable that is set but empty counts as unset.
    return dir && *dir ? std::string(dir) : std::string("/run/lock");
}

SingleInstance::~SingleInstance() { Release(); }

bool SingleInstance::Acquire(const std::string& name, const std::string& folder) {
    Release();
    heldElsewhere_ = false;
    error_ = 0;
    path_ = k2200::path_join(folder, name + ".lock");
    const std::string& path = path_;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0660);
    if (fd < 0) {
        // Copied before the log call, which may change errno.
        error_ = errno;
        k2200::app_log().LogWinError("Cannot open the lock file " + path);
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        heldElsewhere_ = errno == EWOULDBLOCK;
        if (!heldElsewhere_) {
            error_ = errno;
            k2200::app_log().LogWinError("Cannot lock " + path);
        }
        ::close(fd);
        return false;
    }
    fd_ = fd;
    // The holder's id, so that a supervisor can find and verify the process.
    const std::string pid = std::to_string(::getpid()) + "\n";
    // The old id is cut off first: "42" and a newline written over "12345" would leave "45" on a
    // second line. A failure is only logged, because the lock is already held and Acquire still
    // succeeds.
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) != ssize_t(pid.size()))
        k2200::app_log().LogWinError("Cannot write the process id into " + path);
    return true;
}

namespace {

// The lock file opened for a look, and whether another holds its lock; -1 when it is missing.
int open_held(const std::string& name, const std::string& folder, bool& held) {
    const std::string path = k2200::path_join(folder, name + ".lock");
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    // The shared request is refused while Acquire's exclusive lock stands. When it is granted, the
    // caller's close drops it again.
    held = fd >= 0 && ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    return fd;
}

} // namespace

bool SingleInstance::IsHeld(const std::string& name, const std::string& folder) {
    bool held = false;
    const int fd = open_held(name, folder, held);
    if (fd >= 0) ::close(fd);
    return held;
}

std::optional<pid_t> SingleInstance::Holder(const std::string& name, const std::string& folder) {
    bool held = false;
    const int fd = open_held(name, folder, held);
    if (fd < 0) return std::nullopt;
    std::optional<pid_t> holder;
    if (held) {
        char text[32] = {};
        const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
        char* end = nullptr;
        const long pid = n > 0 ? std::strtol(text, &end, 10) : 0;
        // The id counts only while the lock is held, since a released file keeps its last one.
        // Empty text, no leading digits, zero and values above INT32_MAX give no holder.
        if (n > 0 && end != text && pid > 0 && pid <= INT32_MAX) holder = pid_t(pid);
    }
    ::close(fd);
    return holder;
}

void SingleInstance::Release() {
    if (fd_ < 0) return;
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
}

} // namespace utils
