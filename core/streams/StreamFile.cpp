/*
 * Implements the stream operations directly on a POSIX descriptor, with fd_ at -1 while closed.
 * The opening calls all go through OpenWith, and reads and writes share the kernel's file offset,
 * so a seek decides where the next transfer of either kind lands. Failures set lastResult through
 * Fail, except in Size and Tell, which signal them only by their return value.
 */
#include "core/streams/StreamFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace k2200 {

StreamFile::~StreamFile() {
    // A close failure is lost here; call Close first to learn of it.
    if (fd_ >= 0) ::close(fd_);
}

// The source is left at -1, so its destructor cannot close the descriptor now owned here.
StreamFile::StreamFile(StreamFile&& other) noexcept : Stream(other), fd_(std::exchange(other.fd_, -1)) {}

StreamFile& StreamFile::operator=(StreamFile&& other) noexcept {
    // Without this check a self-move would close the descriptor and keep its stale number.
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        lastResult = other.lastResult;
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

bool StreamFile::OpenWith(const std::string& path, int flags) {
    Close();
    int fd;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return Fail(RC_OPEN);
    // A folder opens for reading on this system but is no file to stream.
    struct stat st {};
    // The descriptor stays local until this check passes, so a rejected path leaves fd_ at -1.
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return Fail(RC_OPEN);
    }
    fd_ = fd;
    return true;
}

bool StreamFile::OpenRead(const std::string& path) { return OpenWith(path, O_RDONLY); }
bool StreamFile::OpenReadWrite(const std::string& path) { return OpenWith(path, O_RDWR); }
bool StreamFile::OpenOrCreate(const std::string& path) { return OpenWith(path, O_RDWR | O_CREAT); }
bool StreamFile::Create(const std::string& path) { return OpenWith(path, O_RDWR | O_CREAT | O_TRUNC); }

bool StreamFile::OpenAppend(const std::string& path) {
    if (!OpenOrCreate(path)) return false;
    // The offset is set once, without O_APPEND, so a later Seek moves where writes land.
    SeekFromEnd(0);
    return true;
}

bool StreamFile::Close() {
    if (fd_ < 0) return true;
    // fd_ is cleared before the result is known, so a second Close cannot hit a number the system
    // has since reused.
    const int rc = ::close(std::exchange(fd_, -1));
    // EINTR still releases the descriptor on this system; only report real failures.
    if (rc != 0 && errno != EINTR) return Fail(RC_WRITE);
    return true;
}

bool StreamFile::IsOpen() {
    if (fd_ < 0) return Fail(RC_OPEN);
    return true;
}

bool StreamFile::Flush() {
    if (::fsync(fd_) != 0) return Fail(RC_WRITE);
    return true;
}

bool StreamFile::Write(const void* data, uint32_t length) {
    auto* p = static_cast<const unsigned char*>(data);
    size_t left = length;
    // Normally one call; a write interrupted or cut short by the system continues.
    while (left > 0) {
        const ssize_t n = ::write(fd_, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return Fail(RC_WRITE);
        }
        // Without this a zero result would loop forever.
        if (n == 0) return Fail(RC_WRITE);
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

bool StreamFile::Read(void* data, uint32_t length) {
    auto* p = static_cast<unsigned char*>(data);
    size_t left = length;
    while (left > 0) {
        const ssize_t n = ::read(fd_, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return Fail(RC_READ);
        }
        // With 6 bytes left and 10 asked, the 6 are stored and the offset advances before this
        // reports the end.
        if (n == 0) return Fail(RC_END_OF_DATA);
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

int64_t StreamFile::Size() {
    struct stat st {};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0) return 0;
    return st.st_size;
}

bool StreamFile::Seek(int64_t position) {
    // lseek accepts a position past the end; a later write there leaves a gap that reads as zeros.
    if (position < 0 || ::lseek(fd_, position, SEEK_SET) != position) return Fail(RC_READ);
    return true;
}

bool StreamFile::Skip(int64_t delta) {
    if (::lseek(fd_, delta, SEEK_CUR) < 0) return Fail(RC_READ);
    return true;
}

bool StreamFile::SeekFromEnd(int64_t delta) {
    if (::lseek(fd_, delta, SEEK_END) < 0) return Fail(RC_READ);
    return true;
}

bool StreamFile::Rewind() { return Seek(0); }

int64_t StreamFile::Tell() {
    if (fd_ < 0) return -1;
    return ::lseek(fd_, 0, SEEK_CUR);
}

// The offset does not move: after a cut from 100 to 40 bytes with the offset at 100, the next
// write still starts at 100.
bool StreamFile::Truncate(int64_t size) {
    int rc;
    do {
        rc = ::ftruncate(fd_, size);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) return Fail(RC_WRITE);
    return true;
}

} // namespace k2200
