#include "core/streams/StreamFileBuffered.h"

#include <cerrno>
#include <stdio_ext.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace k2200 {

StreamFileBuffered::~StreamFileBuffered() {
    if (file_) std::fclose(file_);
}

StreamFileBuffered::StreamFileBuffered(StreamFileBuffered&& other) noexcept
    : Stream(other), file_(std::exchange(other.file_, nullptr)), lastOp_(std::exchange(other.lastOp_, LastOp::None)) {}

StreamFileBuffered& StreamFileBuffered::operator=(StreamFileBuffered&& other) noexcept {
    if (this != &other) {
        if (file_) std::fclose(file_);
        lastResult = other.lastResult;
        file_ = std::exchange(other.file_, nullptr);
        lastOp_ = std::exchange(other.lastOp_, LastOp::None);
    }
    return *this;
}

bool StreamFileBuffered::OpenWith(const std::string& path, const char* mode) {
    Close();
    std::FILE* f = std::fopen(path.c_str(), mode);
    if (!f) return Fail(RC_OPEN);
    struct stat st {};
    if (::fstat(::fileno(f), &st) != 0 || S_ISDIR(st.st_mode)) {
        std::fclose(f);
        return Fail(RC_OPEN);
    }
    // A stream is used by one thread at a time, so the runtime's per-call
    // locking is pure overhead on the many small field reads and writes.
    __fsetlocking(f, FSETLOCKING_BYCALLER);
    file_ = f;
    lastOp_ = LastOp::None;
    return true;
}

// "e" keeps the descriptor from leaking into started processes.
bool StreamFileBuffered::OpenRead(const std::string& path) { return OpenWith(path, "rbe"); }
bool StreamFileBuffered::OpenReadWrite(const std::string& path) { return OpenWith(path, "r+be"); }
bool StreamFileBuffered::OpenAppend(const std::string& path) { return OpenWith(path, "abe"); }
bool StreamFileBuffered::Create(const std::string& path) { return OpenWith(path, "wbe"); }

bool StreamFileBuffered::Close() {
    if (!file_) return true;
    lastOp_ = LastOp::None;
    if (std::fclose(std::exchange(file_, nullptr)) != 0) return Fail(RC_WRITE);
    return true;
}

bool StreamFileBuffered::IsOpen() {
    if (!file_) return Fail(RC_OPEN);
    return true;
}

bool StreamFileBuffered::Flush() {
    if (!file_ || std::fflush(file_) != 0) return Fail(RC_WRITE);
    if (lastOp_ == LastOp::Write) lastOp_ = LastOp::None;
    return true;
}

// The runtime requires a flush or a seek between output and input on one
// handle; the stream inserts it so callers may mix reads and writes freely.
void StreamFileBuffered::PrepareRead() {
    if (lastOp_ == LastOp::Write) std::fflush(file_);
    lastOp_ = LastOp::Read;
}

void StreamFileBuffered::PrepareWrite() {
    if (lastOp_ == LastOp::Read) ::fseeko(file_, 0, SEEK_CUR);
    lastOp_ = LastOp::Write;
}

bool StreamFileBuffered::Write(const void* data, uint32_t length) {
    if (!file_) return Fail(RC_WRITE);
    PrepareWrite();
    if (std::fwrite(data, 1, length, file_) != length) return Fail(RC_WRITE);
    return true;
}

bool StreamFileBuffered::Read(void* data, uint32_t length) {
    if (!file_) return Fail(RC_READ);
    PrepareRead();
    // Earlier end-of-file or error flags would otherwise stick to this read.
    std::clearerr(file_);
    if (std::fread(data, 1, length, file_) != length)
        return Fail(std::feof(file_) ? RC_END_OF_DATA : RC_READ);
    return true;
}

int64_t StreamFileBuffered::Size() {
    if (!file_) return 0;
    // Bytes still in the buffer belong to the file's length as the caller sees it.
    if (lastOp_ == LastOp::Write && std::fflush(file_) == 0) lastOp_ = LastOp::None;
    struct stat st {};
    if (::fstat(::fileno(file_), &st) != 0) return 0;
    return st.st_size;
}

bool StreamFileBuffered::SeekTo(int64_t offset, int whence) {
    if (!file_ || ::fseeko(file_, offset, whence) != 0) return Fail(RC_READ);
    lastOp_ = LastOp::None;
    return true;
}

bool StreamFileBuffered::Seek(int64_t position) { return SeekTo(position, SEEK_SET); }
bool StreamFileBuffered::Skip(int64_t delta) { return SeekTo(delta, SEEK_CUR); }
bool StreamFileBuffered::SeekFromEnd(int64_t delta) { return SeekTo(delta, SEEK_END); }
bool StreamFileBuffered::Rewind() { return Seek(0); }

int64_t StreamFileBuffered::Tell() {
    if (!file_) return -1;
    return ::ftello(file_);
}

bool StreamFileBuffered::Truncate(int64_t size) {
    // Bytes still in the buffer would otherwise land after the cut when they are
    // written out later, and read-ahead bytes would outlive it.
    if (!file_ || std::fflush(file_) != 0) return Fail(RC_WRITE);
    lastOp_ = LastOp::None;
    int rc;
    do {
        rc = ::ftruncate(::fileno(file_), size);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) return Fail(RC_WRITE);
    return true;
}

} // namespace k2200
