#pragma once
// What a queue holds and what it dropped, as the engine publishes it for the
// service in the shared block "K5800_QUEUE" (48 bytes, little-endian):
//   int32 record size 48, uint32 flags (1: the latest reading was dropped,
//   2: it was stored; neither before the first),
//   int64 counted since (FILETIME of the queue's start; 0: no queue),
//   uint32 packets in use, uint32 packets in all, uint64 bytes held,
//   uint64 readings dropped and uint64 their bytes, both since its start.
#include <array>
#include <cstddef>
#include <cstdint>

namespace k2200 {

struct OnlineQueueState {
    static constexpr const char* kBlock = "K5800_QUEUE";
    static constexpr int32_t kSize = 48;

    bool dropping = false;
    bool storing = false;
    int64_t since = 0;
    uint32_t packetsUsed = 0;
    uint32_t packetsTotal = 0;
    uint64_t heldBytes = 0;
    uint64_t droppedReadings = 0;
    uint64_t droppedBytes = 0;

    std::array<uint8_t, kSize> ToBytes() const;
    // False for bytes that are no such record (another size).
    static bool FromBytes(const uint8_t* data, size_t size, OnlineQueueState& out);
};

} // namespace k2200
