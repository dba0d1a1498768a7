#pragma once
// A small named block of memory shared by the engine and the service: a
// 12-byte header {valid, capacity, length} (int32, little-endian) in front of
// the data, and a named mutex of its own that every locked operation takes.
// The objects persist until they are removed (RemoveAll, once no process
// uses them) or the machine restarts: Release only marks the block not
// valid, and the next Create joins it again.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/SharedMemory.h"

namespace k2200 {

class SharedMemBlock {
public:
    enum Mode : int32_t { kModeRead = 0, kModeWrite = 1, kModeReadWrite = 2, kModeClosed = 3 };
    static constexpr int32_t kHeaderSize = 12;
    static constexpr int32_t kValidOffset = 0;
    static constexpr int32_t kCapacityOffset = 4;
    static constexpr int32_t kLengthOffset = 8;
    // Longest block name: the mutex name must fit its 128-character buffer.
    static constexpr size_t kMaxNameLength = 103;

    // Creates or joins the block's mutex; starts closed. A name that is too
    // long or holds a separator leaves the object without a block or a lock,
    // so every operation fails.
    explicit SharedMemBlock(const std::string& name);
    ~SharedMemBlock();
    SharedMemBlock(const SharedMemBlock&) = delete;
    SharedMemBlock& operator=(const SharedMemBlock&) = delete;

    // Creates the block with capacity data bytes (header {1, capacity, 0},
    // zeroed data) or joins an existing one of the same capacity (data kept,
    // valid set to 1); open read/write afterwards. A negative capacity or
    // another stored capacity fails and leaves the object closed.
    bool Create(int32_t capacity);
    // Opens an existing block in mode 0, 1 or 2; force accepts a block marked
    // not valid and marks it valid (not in mode 0). The header is read under
    // the lock, and a capacity below 0 or beyond the object fails.
    bool Open(int32_t mode, bool force);
    bool Close();
    // Marks the block not valid and closes it (a writer that goes away).
    bool Release();
    bool Exists() const;
    // The valid flag; a block found not valid is closed.
    int32_t IsValid();
    int32_t GetCapacity();
    int32_t GetDataLength();
    // The data when open and valid, else null.
    uint8_t* GetData();
    // Copies up to length bytes, at most the stored length; length becomes the
    // count copied (0 when the block is not valid).
    bool Read(void* buffer, int32_t& length);
    // Stores length bytes as the data; needs the block open for writing.
    bool Write(const void* data, int32_t length);
    bool Lock();
    bool Unlock();

    int32_t GetMode() const { return mode_; }
    // The writer's rule before each write: from mode 0 or closed, reopen
    // read/write, else write-only; false when neither opens (skip this write).
    bool ReopenForWrite();
    // The reader's rule before each poll: from mode 1 or closed, reopen
    // read/write, else read-only; false when the block is missing (skip).
    bool ReopenForRead();

    // The names of the two shared objects (with the process's name prefix).
    const std::string& DataObjectName() const { return dataName_; }
    static std::string DataObjectName(const std::string& name);
    static std::string MutexObjectName(const std::string& name);
    // Removes every block of the process's prefix, its data and its mutex
    // (also a mutex whose block was never made, as a reader's that found none
    // leaves): for when no process uses them any more (one that still has a
    // block mapped keeps what no one else sees). The count of objects removed.
    static int RemoveAll();
    // How often a lock left by a dead holder was taken over.
    int LockTakeOvers() const;

private:
    bool MapWhole(bool write);
    int32_t HeaderField(int32_t offset) const;
    void SetHeaderField(int32_t offset, int32_t value);
    // Reads a header field without keeping the block open; fails when the
    // object is missing or shorter than its header.
    bool PeekField(int32_t offset, int32_t& value) const;

    std::unique_ptr<plat::NamedMutex> mutex_;
    std::string dataName_;
    plat::SharedObject object_;
    plat::SharedMapping view_;
    int32_t mode_ = kModeClosed;
};

} // namespace k2200
