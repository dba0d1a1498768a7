#pragma once
// A thin owner of one open file descriptor that logs every failing operation
// with the file's path and the system error number (errno: a missing file is
// 2). It holds no buffer: every call goes straight to the system. The result
// dumps of the data processors and the packet files of the online queue use it.
#include <cstddef>
#include <cstdint>
#include <string>

class WinFile {
public:
    // Access rights (combinable).
    enum Access : uint32_t {
        kRead = 0x80000000u,
        kWrite = 0x40000000u,
    };
    // Share mode: accepted for the callers' sake; it has no meaning here.
    enum Share : uint32_t {
        kShareNone = 0,
        kShareRead = 1,
        kShareWrite = 2,
    };
    // How the file is opened or created.
    enum Disposition : uint32_t {
        kCreateNew = 1,         // fails when the file exists
        kCreateAlways = 2,      // created or truncated
        kOpenExisting = 3,      // fails when the file is missing
        kOpenAlways = 4,        // opened, or created when missing
        kTruncateExisting = 5,  // opened and truncated; fails when missing
    };
    enum Origin { kBegin, kCurrent, kEnd };

    WinFile() = default;
    // Closes an open file ("File close error %s %d" when that fails).
    ~WinFile();
    WinFile(const WinFile&) = delete;
    WinFile& operator=(const WinFile&) = delete;

    // Closes an open file first (a failing close is logged and the open goes
    // on). On success the path is remembered for later error lines; on failure
    // "File open error %s %d" is logged with the given path and the previous
    // path stays.
    bool Open(const std::string& path, uint32_t access, uint32_t share, uint32_t disposition);
    // True without an open file. The descriptor is given up even when the
    // system reports an error, so it is never closed twice.
    bool Close();
    // Commits the file's data to the disc.
    bool Flush();
    // True only when exactly `count` bytes were read; a short read at the end
    // of the file gives false without a log line.
    bool Read(void* buffer, size_t count);
    // True only when all bytes were written; a partial write (disc full) gives
    // false without a log line.
    bool Write(const void* buffer, size_t count);
    bool Seek(int64_t distance, Origin origin);
    // Cuts (or extends with zero bytes) the file to size bytes and moves the
    // position to its end.
    bool Truncate(uint64_t size);

    bool IsOpen() const { return fd_ >= 0; }
    // The system error number of the last failing call (ENOSPC for a write
    // cut short by a full disc); logging may change errno meanwhile.
    int LastError() const { return lastError_; }
    const std::string& Path() const { return path_; }

private:
    void LogError(const char* what, int error);

    int fd_ = -1;
    int lastError_ = 0;
    std::string path_;
};
