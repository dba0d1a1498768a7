#pragma once
// A byte stream over an unbuffered file descriptor: one system call per Read or
// Write, 64-bit positions. Used where records are appended to or read from large
// data files at known positions.
#include <string>

#include "core/streams/Stream.h"

namespace k2200 {

class StreamFile : public Stream {
public:
    StreamFile() = default;
    ~StreamFile() override;
    StreamFile(const StreamFile&) = delete;
    StreamFile& operator=(const StreamFile&) = delete;
    StreamFile(StreamFile&& other) noexcept;
    StreamFile& operator=(StreamFile&& other) noexcept;

    // Every Open closes a file that is still open first (also when the new open
    // fails). A new file gets permissions 0666 less the umask. A path that names a
    // folder does not open. Failure: code 26, the stream stays closed.
    bool OpenRead(const std::string& path);      // existing file, read only
    bool OpenReadWrite(const std::string& path); // existing file, read and write
    bool OpenOrCreate(const std::string& path);  // read and write, created when missing, never truncated
    // As OpenOrCreate, then positioned at the end; the result is that of the open.
    bool OpenAppend(const std::string& path);
    bool OpenAppendRW(const std::string& path) { return OpenAppend(path); }
    bool Create(const std::string& path); // read and write, created or truncated to 0 bytes

    // Closes the descriptor if open. False with code 24 only when the system
    // reports a failure on closing (the descriptor is released all the same).
    bool Close();
    // True when a descriptor is held; otherwise code 26 and false.
    bool IsOpen();
    // Commits the file's data to the disk; code 24 on failure.
    bool Flush();
    int Descriptor() const { return fd_; }

    bool Write(const void* data, uint32_t length) override; // short write: 24
    bool Read(void* data, uint32_t length) override;        // end of file: 2, failure: 25
    int64_t Size() override;                                // 0 while closed
    bool Seek(int64_t position) override;                   // 25 unless exactly there
    bool Skip(int64_t delta) override;                      // 25 on a system error
    bool SeekFromEnd(int64_t delta) override;               // 25 on a system error
    bool Rewind() override;
    int64_t Tell() override; // -1 when the position cannot be told
    bool Truncate(int64_t size) override; // grows with zero bytes or cuts; 24 on failure

private:
    bool OpenWith(const std::string& path, int flags);

    int fd_ = -1;
};

} // namespace k2200
