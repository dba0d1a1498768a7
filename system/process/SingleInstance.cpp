#include "system/process/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "core/files/Paths.h"
#include "core/log/Logger.h"

namespace utils {

std::string SingleInstance::LockDir() {
    const char* dir = std::getenv("K2200_LOCK_DIR");
    return dir && *dir ? std::string(dir) : std::string("/run/lock");
}

SingleInstance::~SingleInstance() { Release(); }

bool SingleInstance::Acquire(const std::string& name, const std::string& folder) {
    Release();
    heldElsewhere_ = false;
    const std::string path = k2200::path_join(folder, name + ".lock");
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0660);
    if (fd < 0) {
        k2200::app_log().LogWinError("Cannot open the lock file " + path);
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        heldElsewhere_ = errno == EWOULDBLOCK;
        if (!heldElsewhere_) k2200::app_log().LogWinError("Cannot lock " + path);
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

void SingleInstance::Release() {
    if (fd_ < 0) return;
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
}

} // namespace utils
