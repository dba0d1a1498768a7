#pragma once
// A ring of samples: the samples before a trigger, or the frame of one
// transform with the overlap it keeps. Allocates only in Init.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace SignalAnalysis {

struct SampleCollector {
    // Frees and allocates; enabled = capacity > 0, full = not enabled,
    // overlap = capacity x percent / 100, position 0.
    void Init(uint32_t newCapacity, uint32_t overlapPercent = 0) {
        samples = newCapacity ? std::make_unique<double[]>(newCapacity) : nullptr;
        capacity = newCapacity;
        enabled = capacity > 0;
        full = !enabled;
        overlap = uint32_t(uint64_t(capacity) * overlapPercent / 100);
        position = 0;
    }
    // Stores at the position; at capacity full, and the position wraps to 0.
    void Append(double x) {
        if (!enabled) return;
        samples[position] = x;
        if (++position >= capacity) {
            position = 0;
            full = true;
        }
    }
    // Append leaves the collector short of full.
    bool TakesOneMore() const { return enabled && !full && position + 1 < capacity; }
    // Of n samples x[0], x[stride], ... the leading ones Append takes short
    // of full (at most n); returns how many.
    uint32_t AppendShortOfFull(const double* x, int32_t stride, uint32_t n) {
        if (!TakesOneMore()) return 0;
        const uint32_t k = std::min(n, capacity - 1 - position);
        for (uint32_t i = 0; i < k; ++i) samples[position + i] = x[ptrdiff_t(i) * stride];
        position += k;
        return k;
    }
    // Empty again (a disabled ring stays full).
    void Restart() {
        position = 0;
        full = !enabled;
    }
    // The samples oldest first into out (capacity values); false unless full.
    bool CopyOrdered(double* out) const {
        if (!full || !enabled) return false;
        for (uint32_t i = 0; i < capacity; ++i) out[i] = samples[(position + i) % capacity];
        return true;
    }

    // Copies a full ring, newest last, to the start of frame (at most the
    // frame's capacity); the frame's position follows.
    void CopyRingTo(SampleCollector& frame) const {
        if (!enabled || !full) return;
        const uint32_t n = std::min(capacity, frame.capacity);
        for (uint32_t i = 0; i < n; ++i) frame.samples[i] = samples[(position + capacity - n + i) % capacity];
        frame.position = frame.capacity ? n % frame.capacity : 0;
        frame.full = n >= frame.capacity;
    }
    // After a full frame is used: its newest `overlap` samples start the next
    // one (scratch holds at least that many values); an overlap of the whole
    // frame leaves it full, none empties it.
    void KeepOverlap(double* scratch) {
        const uint32_t k = overlap;
        if (k > 0 && k < capacity) {
            for (uint32_t i = 0; i < k; ++i) scratch[i] = samples[(position + capacity - k + i) % capacity];
            std::copy_n(scratch, k, samples.get());
            position = k;
            full = false;
        } else if (k >= capacity && capacity > 0) {
            full = true;
        } else {
            Restart();
        }
    }

    // All capacity samples from the write position on, then those before it
    // (oldest first once the ring has wrapped).
    void Unroll(double* out) const {
        std::copy(samples.get() + position, samples.get() + capacity, out);
        std::copy(samples.get(), samples.get() + position, out + (capacity - position));
    }

    bool enabled = false;
    bool full = true;
    std::unique_ptr<double[]> samples;
    uint32_t capacity = 0;
    uint32_t position = 0;
    uint32_t overlap = 0;
};

} // namespace SignalAnalysis
