/*
 * Maps access bits and a creation disposition to POSIX open flags, holds the one resulting
 * descriptor and moves data through it. Reading, writing, seeking, flushing and truncating need a
 * successful Open first. Methods report failure as false, with the errno of a failed system call
 * kept in lastError_.
 */
#include "settings/support/WinFile.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "core/log/Logger.h"

// A close failure here reaches only the log, so a caller that needs the result calls Close itself.
WinFile::~WinFile() { Close(); }

void WinFile::LogError(const char* what, int error) {
    lastError_ = error;
    k2200::app_log().Logf(0, "File %s error %s %d", what, path_.c_str(), error);
}

bool WinFile::Open(const std::string& path, uint32_t access, uint32_t /*share*/, uint32_t disposition) {
    // The previous file is given up even when the new open fails; the object then holds no file.
    Close();
    int flags = O_CLOEXEC;
    const bool read = (access & kRead) != 0;
    const bool write = (access & kWrite) != 0;
    // With neither access bit set, the file opens read-only.
    flags |= read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY;
    switch (disposition) {
    case kCreateNew: flags |= O_CREAT | O_EXCL; break;
    case kCreateAlways: flags |= O_CREAT | O_TRUNC; break;
    case kOpenExisting: break;
    case kOpenAlways: flags |= O_CREAT; break;
    case kTruncateExisting: flags |= O_TRUNC; break;
    default:
        lastError_ = EINVAL;
        k2200::app_log().Logf(0, "File open error %s %d", path.c_str(), EINVAL);
        return false;
    }
    int fd;
    do {
        fd = ::open(path.c_str(), flags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        lastError_ = errno;
        k2200::app_log().Logf(0, "File open error %s %d", path.c_str(), lastError_);
        return false;
    }
    fd_ = fd;
    path_ = path;
    return true;
}

bool WinFile::Close() {
    if (fd_ < 0) return true;
    const int fd = fd_;
    // Cleared before the call, so a failed close is not repeated on a number that may by then
    // belong to another file.
    fd_ = -1;
    if (::close(fd) != 0) {
        LogError("close", errno);
        return false;
    }
    return true;
}

bool WinFile::Flush() {
    if (::fsync(fd_) != 0) {
        LogError("flush", errno);
        return false;
    }
    return true;
}

bool WinFile::Read(void* buffer, size_t count) {
    // After a false result, 0 here means the file ended early. With 60 bytes left and 100
    // requested, the buffer gets 60 and nothing is logged.
    lastError_ = 0;
    auto* out = static_cast<char*>(buffer);
    size_t done = 0;
    while (done < count) {
        const ssize_t got = ::read(fd_, out + done, count - done);
        if (got < 0) {
            if (errno == EINTR) continue;
            LogError("read", errno);
            return false;
        }
        if (got == 0) break;
        done += static_cast<size_t>(got);
    }
    return done == count;
}

bool WinFile::Write(const void* buffer, size_t count) {
    lastError_ = 0;
    const auto* in = static_cast<const char*>(buffer);
    size_t done = 0;
    while (done < count) {
        const ssize_t put = ::write(fd_, in + done, count - done);
        if (put < 0) {
            if (errno == EINTR) continue;
            // A disc that fills up part way is a short write, not a failed call.
            if (errno == ENOSPC && done > 0) {
                // If 1000 of 4096 bytes fit, those 1000 stay in the file and no log line is
                // written.
                lastError_ = ENOSPC;
                return false;
            }
            LogError("write", errno);
            return false;
        }
        if (put == 0) break;
        done += static_cast<size_t>(put);
    }
    return done == count;
}

bool WinFile::Seek(int64_t distance, Origin origin) {
    // An origin other than kBegin or kCurrent counts from the end, where -10 means ten bytes
    // before it.
    const int whence = origin == kBegin ? SEEK_SET : origin == kCurrent ? SEEK_CUR : SEEK_END;
    if (::lseek(fd_, static_cast<off_t>(distance), whence) < 0) {
        LogError("seek", errno);
        return false;
    }
    return true;
}

bool WinFile::Truncate(uint64_t size) {
    int result;
    do {
        result = ::ftruncate(fd_, static_cast<off_t>(size));
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        LogError("truncate", errno);
        return false;
    }
    // ftruncate leaves the position alone. After cutting 100 bytes to 40, a write still at 100
    // would leave a gap of zeros; this seek makes it continue at 40.
    return Seek(static_cast<int64_t>(size), kBegin);
}
