#pragma once
// A byte stream over a buffered runtime file, for the many small field reads and
// writes of project and item files. 64-bit positions.
#include <cstdio>
#include <string>

#include "core/streams/Stream.h"

namespace k2200 {

class StreamFileBuffered : public Stream {
public:
    StreamFileBuffered() = default;
    ~StreamFileBuffered() override;
    StreamFileBuffered(const StreamFileBuffered&) = delete;
    StreamFileBuffered& operator=(const StreamFileBuffered&) = delete;
    StreamFileBuffered(StreamFileBuffered&& other) noexcept;
    StreamFileBuffered& operator=(StreamFileBuffered&& other) noexcept;

    // Every Open closes a file that is still open first (also when the new open
    // fails). A new file gets permissions 0666 less the umask. A path that names a
    // folder does not open. Failure: code 26, the stream stays closed.
    bool OpenRead(const std::string& path);      // "rb"
    bool OpenReadWrite(const std::string& path); // "r+b"
    bool OpenAppend(const std::string& path);    // "ab": every write goes to the end
    bool Create(const std::string& path);        // "wb"

    // Closes the handle if open. False with code 24 when the buffered bytes could
    // not be written out on closing (the handle is released all the same).
    bool Close();
    // True when a handle is held; otherwise code 26 and false.
    bool IsOpen();
    // Hands the buffered bytes to the system; code 24 on failure.
    bool Flush();

    bool Write(const void* data, uint32_t length) override; // short write: 24
    bool Read(void* data, uint32_t length) override;        // end of file: 2, failure: 25
    int64_t Size() override; // includes bytes still buffered; 0 while closed
    bool Seek(int64_t position) override;     // 25 on failure
    bool Skip(int64_t delta) override;        // 25 on failure
    bool SeekFromEnd(int64_t delta) override; // 25 on failure
    bool Rewind() override;
    int64_t Tell() override; // accounts for buffered bytes; -1 when it cannot be told
    // Writes the buffered bytes out first, then grows with zero bytes or cuts;
    // 24 on failure.
    bool Truncate(int64_t size) override;

private:
    enum class LastOp { None, Read, Write };

    bool OpenWith(const std::string& path, const char* mode);
    bool SeekTo(int64_t offset, int whence);
    void PrepareRead();
    void PrepareWrite();

    std::FILE* file_ = nullptr;
    LastOp lastOp_ = LastOp::None;
};

} // namespace k2200
