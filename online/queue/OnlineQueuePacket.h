#pragma once
// A packet of the online queue: stored readings gathered up to a capacity,
// held in memory or in one file of the queue folder. A packet only stores,
// counts and returns bytes; the records in it are the queue's business.
// Packets have no lock: the queue uses each one from one thread at a time.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "settings/support/WinFile.h"
#include "system/log/LogThrottle.h"

namespace k2200 {

// The failed opens and writes of one queue's packets, throttled: a full disk
// costs a few log lines a minute, not one per reading; the first string
// stored after failures says so.
class OnlineQueueFailureLog {
public:
    void Failed(const std::string& line);
    void Stored();

private:
    utils::LogThrottle throttle_;
    std::atomic<bool> failing_{false};
};

class OnlineQueuePacket {
public:
    OnlineQueuePacket() = default;
    virtual ~OnlineQueuePacket() = default;
    OnlineQueuePacket(const OnlineQueuePacket&) = delete;
    OnlineQueuePacket& operator=(const OnlineQueuePacket&) = delete;

    virtual bool IsMemory() const = 0;
    // Prepares an empty packet for writing under its current name.
    virtual bool Open(uint32_t capacity) = 0;
    // Prepares a packet taken up from an earlier run (its size set) for
    // writing after its last reading; false when it cannot be written (it
    // is then sent as it is). Only files are left by an earlier run.
    virtual bool Continue(uint32_t capacity) {
        (void)capacity;
        return false;
    }
    // Appends a non-empty byte string: its length, 0 when the packet is full
    // (nothing stored), -1 on failure (logged).
    virtual int32_t Write(const std::vector<uint8_t>& bytes) = 0;
    // The whole contents; false (logged, out emptied) on failure.
    virtual bool Read(std::vector<uint8_t>& out) = 0;
    // Drops the contents; a file packet closes and deletes its file.
    virtual void Discard() = 0;
    virtual uint32_t Size() const = 0;
    // A memory packet resizes its contents; a file packet only takes the
    // number (an adopted file's length).
    virtual void SetSize(uint32_t size) = 0;
    // Whether the bytes can never be read: a closed file packet whose file
    // was deleted or cut from outside.
    virtual bool Gone() const { return false; }

    // A label for a memory packet, the file's full path for a file packet.
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    uint32_t Capacity() const { return capacity_; }
    // Open and write failures go through the queue's log; without one each
    // is logged.
    void SetFailureLog(OnlineQueueFailureLog* log) { failureLog_ = log; }

protected:
    void LogFailure(const std::string& line);
    void NoteStored() {
        if (failureLog_) failureLog_->Stored();
    }

    uint32_t capacity_ = 0;
    std::string name_;
    OnlineQueueFailureLog* failureLog_ = nullptr;
};

class OnlineQueuePacketMem : public OnlineQueuePacket {
public:
    bool IsMemory() const override { return true; }
    // Reserves the whole capacity once; the storage outlives Discard.
    bool Open(uint32_t capacity) override;
    // Full when the bytes would bring the packet to its capacity.
    int32_t Write(const std::vector<uint8_t>& bytes) override;
    bool Read(std::vector<uint8_t>& out) override;
    void Discard() override { bytes_.clear(); }
    uint32_t Size() const override { return static_cast<uint32_t>(bytes_.size()); }
    void SetSize(uint32_t size) override { bytes_.resize(size, 0); }

private:
    std::vector<uint8_t> bytes_;
};

class OnlineQueuePacketFile : public OnlineQueuePacket {
public:
    // Closes the file without deleting it: it waits for the next run.
    ~OnlineQueuePacketFile() override = default;
    bool IsMemory() const override { return false; }
    // Creates (or truncates) the file and keeps it open for writing.
    bool Open(uint32_t capacity) override;
    // Opens the existing file, cut to the size, for writing at its end.
    bool Continue(uint32_t capacity) override;
    // Takes bytes while the size is below the capacity, so the last string
    // may end above it; once full the file is closed.
    int32_t Write(const std::vector<uint8_t>& bytes) override;
    // Reads from the start, also while the packet is still being filled.
    bool Read(std::vector<uint8_t>& out) override;
    void Discard() override;
    uint32_t Size() const override { return size_; }
    void SetSize(uint32_t size) override { size_ = size; }
    bool Gone() const override;

private:
    WinFile file_;
    uint32_t size_ = 0;
};

} // namespace k2200
