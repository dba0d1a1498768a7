#pragma once
// A packet of the online queue: stored readings gathered up to a capacity,
// held in memory or in a file of the queue folder. Each reading is one block
// that starts with a u32 count of the bytes that follow it.
#include <cstdint>
#include <string>
#include <vector>

#include "core/streams/StreamFile.h"

namespace k2200 {

class OnlineQueuePacket {
public:
    OnlineQueuePacket(std::string name, uint32_t capacity) : name_(std::move(name)), capacity_(capacity) {}
    virtual ~OnlineQueuePacket() = default;
    OnlineQueuePacket(const OnlineQueuePacket&) = delete;
    OnlineQueuePacket& operator=(const OnlineQueuePacket&) = delete;

    virtual bool IsMemory() const = 0;
    // Prepares an empty packet (a file packet creates its file).
    virtual bool Open(uint32_t capacity) = 0;
    // The block's length when stored, 0 when the packet is full and nothing
    // was stored, -1 on an error (logged).
    virtual int64_t Write(const std::vector<uint8_t>& block) = 0;
    // The packet's bytes; false (logged, out emptied) on failure.
    virtual bool Read(std::vector<uint8_t>& out) = 0;
    // Empties the packet; a file packet closes and deletes its file.
    virtual void Release() = 0;
    virtual uint64_t GetSize() const = 0;
    virtual void SetSize(uint64_t size) = 0;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    uint32_t Capacity() const { return capacity_; }

protected:
    std::string name_;
    uint32_t capacity_;
};

class OnlineQueuePacketMem : public OnlineQueuePacket {
public:
    using OnlineQueuePacket::OnlineQueuePacket;
    bool IsMemory() const override { return true; }
    bool Open(uint32_t capacity) override;
    // Full when the block would bring the packet to its capacity.
    int64_t Write(const std::vector<uint8_t>& block) override;
    bool Read(std::vector<uint8_t>& out) override;
    void Release() override { bytes_.clear(); }
    uint64_t GetSize() const override { return bytes_.size(); }
    void SetSize(uint64_t size) override { bytes_.resize(size, 0); }

private:
    std::vector<uint8_t> bytes_;
};

class OnlineQueuePacketFile : public OnlineQueuePacket {
public:
    using OnlineQueuePacket::OnlineQueuePacket;
    // Closes the file without deleting it: it waits for the next run.
    ~OnlineQueuePacketFile() override = default;
    bool IsMemory() const override { return false; }
    bool Open(uint32_t capacity) override;
    // Full once the file holds its capacity; a block is taken whole.
    int64_t Write(const std::vector<uint8_t>& block) override;
    bool Read(std::vector<uint8_t>& out) override;
    void Release() override;
    uint64_t GetSize() const override { return size_; }
    void SetSize(uint64_t size) override { size_ = size; }

private:
    StreamFile file_;
    uint64_t size_ = 0;
};

} // namespace k2200
