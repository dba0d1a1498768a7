/*
 * Converts the queue state to its fixed 48-byte record and back; the two methods use the same
 * offsets, so a field moved in one must move in the other.
 */
#include "online/queue/OnlineQueueState.h"

#include "platform/ByteOrder.h"

namespace k2200 {

std::array<uint8_t, OnlineQueueState::kSize> OnlineQueueState::ToBytes() const {
    std::array<uint8_t, kSize> bytes{};
    uint8_t* b = bytes.data();
    plat::store_le<int32_t>(b, kSize);
    // Dropping alone gives 1, storing alone 2, neither 0.
    plat::store_le<uint32_t>(b + 4, (dropping ? 1u : 0u) | (storing ? 2u : 0u));
    plat::store_le<int64_t>(b + 8, since);
    plat::store_le<uint32_t>(b + 16, packetsUsed);
    plat::store_le<uint32_t>(b + 20, packetsTotal);
    plat::store_le<uint64_t>(b + 24, heldBytes);
    plat::store_le<uint64_t>(b + 32, droppedReadings);
    plat::store_le<uint64_t>(b + 40, droppedBytes);
    return bytes;
}

bool OnlineQueueState::FromBytes(const uint8_t* data, size_t size, OnlineQueueState& out) {
    // The length is tested first, so a short block is never read past its end; a refused record
    // leaves out untouched.
    if (size != size_t(kSize) || plat::load_le<int32_t>(data) != kSize) return false;
    const uint32_t flags = plat::load_le<uint32_t>(data + 4);
    out.dropping = (flags & 1u) != 0;
    out.storing = (flags & 2u) != 0;
    out.since = plat::load_le<int64_t>(data + 8);
    out.packetsUsed = plat::load_le<uint32_t>(data + 16);
    out.packetsTotal = plat::load_le<uint32_t>(data + 20);
    out.heldBytes = plat::load_le<uint64_t>(data + 24);
    out.droppedReadings = plat::load_le<uint64_t>(data + 32);
    out.droppedBytes = plat::load_le<uint64_t>(data + 40);
    return true;
}

} // namespace k2200
