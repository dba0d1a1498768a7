#pragma once
// The queue of stored readings waiting for the service. Readings (blocks
// starting with a u32 count of the bytes after it) are gathered into packets
// held in memory or in files of the queue folder; the server takes the oldest
// packet out with Pop (CMD_SEND) and releases it with Return (CMD_ACK). File
// packets survive a stop: the next queue takes them up again in their order
// and goes on filling the newest of them.
//
// Locks: the queue lock, then a pool's lock. Pop and Return run one at a time
// (a send lock of their own) whichever connection calls them.
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "online/queue/OnlineQueuePacket.h"
#include "online/queue/OnlineQueueState.h"
#include "system/threads/WorkerThread.h"
#include "system/utils/ServiceSlot.h"

namespace k2200 {

// The number after the last "." of a name (the whole name when there is
// none): leading blanks, then decimal digits; anything after them is ignored.
// All ones when there is no digit or the value does not fit.
uint64_t ParsePacketNumber(const std::string& name);

// The packets of one kind, made once; handed out and taken back last-in
// first-out.
class OnlineQueuePacketPool {
public:
    // Failures of the packets' opens and writes go to failures when given.
    OnlineQueuePacketPool(bool memory, size_t count, std::string prefix, uint32_t capacity,
                          OnlineQueueFailureLog* failures = nullptr);

    // A free packet named prefix + the next sequence number, opened; none
    // when all are in use or the open failed (that packet is free again: a
    // full disk frees up).
    OnlineQueuePacket* Take();
    // Takes up a packet file left by an earlier run: renamed to the next
    // sequence number, cut after its last whole block. None for a name
    // without a number, an empty file or one without a whole block, or no
    // free packet; why then says which.
    OnlineQueuePacket* Adopt(const std::string& path, std::string& why);
    void Free(OnlineQueuePacket* packet);

    size_t Count() const { return packets_.size(); }
    size_t FreeCount() const;

private:
    std::vector<std::unique_ptr<OnlineQueuePacket>> packets_;
    std::string prefix_;
    uint32_t capacity_;
    uint64_t next_ = 0;
    std::vector<OnlineQueuePacket*> free_;
    mutable std::mutex lock_;
};

class OnlineQueue {
public:
    // The queue folder is "queue" in the data folder.
    explicit OnlineQueue(bool dataLogger);
    OnlineQueue(bool dataLogger, const std::string& directory);
    ~OnlineQueue();
    OnlineQueue(const OnlineQueue&) = delete;
    OnlineQueue& operator=(const OnlineQueue&) = delete;

    // Stores one block; a block that cannot be stored is counted as lost.
    void Push(const std::vector<uint8_t>& block);
    // The bytes of the packet to send (empty when none); noActual: no packet
    // is being filled; lost: data were lost since the previous Pop. Until
    // Return, the same packet is given again.
    void Pop(std::vector<uint8_t>& out, bool& noActual, bool& lost);
    // The packet given by Pop was confirmed: it is released.
    void Return();
    // Bytes waiting in the FIFO and the packet being filled (not the one sent).
    // Packets whose files were deleted from outside are dropped first.
    uint64_t GetSize();

    const std::string& Directory() const { return directory_; }
    // Packets that hold readings in memory only.
    size_t MemoryPacketCount() const;
    // Logs the packet counts; false when a packet is missing from them.
    bool LogState();
    // The packets and bytes held (the one sent included) and the readings
    // dropped since the queue was made; false, and nothing given, while a
    // reading is being stored: a caller's heartbeat never waits on the disk.
    bool TryState(OnlineQueueState& out);

private:
    OnlineQueuePacket* NewPacket(size_t length);
    void MemoryLost(uint64_t bytes);
    void ReadingDropped(uint64_t bytes);
    void ContinueNewest();
    void ReleasePacket(OnlineQueuePacket* packet);
    void DropGone(OnlineQueuePacket* packet);
    void DropGoneFromFifo();
    void AdoptLeftFiles();
    void ReportingLoop();
    bool LogStateLocked();

    std::string directory_;
    bool dataLogger_;
    uint32_t packetCapacity_;
    OnlineQueueFailureLog failures_;
    std::mutex lock_;
    std::mutex sendLock_;
    std::unique_ptr<OnlineQueuePacketPool> memPool_;
    std::unique_ptr<OnlineQueuePacketPool> filePool_;
    std::deque<OnlineQueuePacket*> fifo_;
    OnlineQueuePacket* actual_ = nullptr;
    OnlineQueuePacket* sending_ = nullptr;
    bool lost_ = false;
    uint64_t lostBytes_ = 0;
    uint64_t lossReportThreshold_ = 0;
    uint32_t reportingIntervalMs_;
    uint64_t bytesIn_ = 0;
    uint64_t bytesOut_ = 0;
    int64_t since_ = 0;
    bool dropping_ = false;
    bool storing_ = false;
    uint64_t droppedReadings_ = 0;
    uint64_t droppedBytes_ = 0;
    WorkerThread reporter_;
};

// The program's one queue; replacing it destroys the previous one once no
// caller holds it any more.
utils::ServiceSlot<OnlineQueue>& CurrentOnlineQueue();

} // namespace k2200
