#pragma once
// Sample pairs of a two-channel processor: the ring of pairs before a
// trigger, or the block of one reading with the overlap it keeps. When a
// block is full its arrays hold the pairs in time order from index 0.
// Allocates only in Init.
#include <algorithm>
#include <cstdint>
#include <memory>

namespace SignalAnalysis {

struct TwoChannelCollector {
    // Frees and allocates; enabled = capacity > 0, full = not enabled,
    // overlap = capacity x percent / 100, position 0.
    void Init(uint32_t newCapacity, uint32_t overlapPercent) {
        first = newCapacity ? std::make_unique<double[]>(newCapacity) : nullptr;
        second = newCapacity ? std::make_unique<double[]>(newCapacity) : nullptr;
        capacity = newCapacity;
        enabled = capacity > 0;
        overlap = overlapPercent ? uint32_t(uint64_t(capacity) * overlapPercent / 100) : 0;
        position = 0;
        full = !enabled;
    }
    void Free() { Init(0, 0); }
    // Stores at the position; at capacity full, and the position wraps to 0.
    void Append(double x, double y) {
        if (!enabled) return;
        first[position] = x;
        second[position] = y;
        if (++position >= capacity) {
            position = 0;
            full = true;
        }
    }
    // Takes the pairs of a ring, oldest first, from the start of this
    // collector (as many as fit). A ring that is not yet full gives only the
    // pairs it holds. A collector filled by it restarts at position 0.
    void TakeRing(const TwoChannelCollector& ring) {
        uint32_t copied = 0;
        if (enabled && ring.enabled) {
            auto take = [&](uint32_t from, uint32_t to) {
                for (uint32_t i = from; i < to && copied < capacity; ++i, ++copied) {
                    first[copied] = ring.first[i];
                    second[copied] = ring.second[i];
                }
            };
            if (ring.full) take(ring.position, ring.capacity);
            take(0, ring.position);
        }
        full = enabled && copied >= capacity;
        position = full ? 0 : copied;
    }
    // The last `overlap` pairs of a full block move to its start and the
    // block fills on from there; without an overlap it starts empty.
    void KeepOverlap() {
        if (overlap > 0 && overlap < capacity) {
            std::copy(first.get() + (capacity - overlap), first.get() + capacity, first.get());
            std::copy(second.get() + (capacity - overlap), second.get() + capacity, second.get());
            position = overlap;
            full = false;
        } else if (overlap > 0) {
            position = 0;
            full = true;
        } else {
            Restart();
        }
    }
    void Restart() {
        position = 0;
        full = !enabled;
    }

    bool enabled = false;
    bool full = true;
    std::unique_ptr<double[]> first;
    std::unique_ptr<double[]> second;
    uint32_t capacity = 0;
    uint32_t position = 0;
    uint32_t overlap = 0;
};

} // namespace SignalAnalysis
