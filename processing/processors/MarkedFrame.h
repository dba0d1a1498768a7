#pragma once
// A frame of samples with the cursor's mark of each sample (one or two
// channels): the frame of a waveform, or the ring of samples before its
// trigger. Allocates only in Init.
#include <cstdint>
#include <vector>

namespace SignalAnalysis {

struct MarkedFrame {
    // Frees and allocates; enabled = capacity > 0, full = not enabled.
    void Init(uint32_t newCapacity, bool twoChannels = false) {
        samples.assign(newCapacity, 0.0);
        samples2.assign(twoChannels ? newCapacity : 0, 0.0);
        marks.assign(newCapacity, 0);
        capacity = newCapacity;
        enabled = capacity > 0;
        full = !enabled;
        position = 0;
    }
    void Free() { Init(0); }
    // Stores at the position; at capacity full, and the position wraps to 0.
    void Append(double x, uint8_t mark, double y = 0.0) {
        if (!enabled) return;
        samples[position] = x;
        if (!samples2.empty()) samples2[position] = y;
        marks[position] = mark;
        if (++position >= capacity) {
            position = 0;
            full = true;
        }
    }
    void Restart() {
        position = 0;
        full = !enabled;
    }
    // Append leaves the frame short of full.
    bool TakesOneMore() const { return enabled && !full && position + 1 < capacity; }
    // Copies a full ring, oldest first, to the start of frame (at most the
    // frame's capacity); the frame's position follows.
    void CopyRingTo(MarkedFrame& frame) const {
        if (!enabled || !full) return;
        const uint32_t n = capacity < frame.capacity ? capacity : frame.capacity;
        for (uint32_t i = 0; i < n; ++i) {
            const uint32_t at = (position + capacity - n + i) % capacity;
            frame.samples[i] = samples[at];
            if (!frame.samples2.empty() && !samples2.empty()) frame.samples2[i] = samples2[at];
            frame.marks[i] = marks[at];
        }
        frame.position = n % (frame.capacity ? frame.capacity : 1);
        frame.full = n >= frame.capacity;
    }

    bool enabled = false;
    bool full = true;
    std::vector<double> samples;
    std::vector<double> samples2;
    std::vector<uint8_t> marks;
    uint32_t capacity = 0;
    uint32_t position = 0;
};

} // namespace SignalAnalysis
