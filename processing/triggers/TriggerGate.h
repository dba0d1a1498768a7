#pragma once
// The gate of a data processor's record: open at once in free run, at the
// first trigger flag, or a given number of samples after it (a negative
// pre-trigger share of the record); the pre-trigger helpers that turn a
// percentage of a record into sample counts; and the rounding helper of the
// drawing code.
#include <cstdint>

namespace SignalAnalysis {

class TriggerGate {
public:
    // delay = PretrigSamples(-percent, length) for a negative percent, else 0;
    // open = free run. Always true.
    bool Init(bool freeRun, int percent, unsigned length);
    // Counting after a trigger: opens once more than `delay` samples went by.
    // Otherwise a flag byte of 1 opens the gate (without a delay) or starts
    // the count; other values are ignored. Returns whether the gate is open.
    bool Update(const uint8_t& flag);
    // What Update(flag) would return, counting nothing.
    bool WouldOpen(uint8_t flag) const {
        if (counting_) return open_ || counter_ + 1 > delay_;
        return open_ || (flag == 1 && !delayed_);
    }
    // A block with a trigger opens the gate (processors that work per block).
    void Latch(const bool& blockTriggered);
    // Back to waiting (open again in free run); returns free run.
    bool Reset();
    bool IsOpen() const { return open_; }
    bool IsFreeRunning() const { return freeRun_; }
    uint32_t Delay() const { return delay_; }

private:
    bool open_ = false;
    bool freeRun_ = false;
    bool delayed_ = false;
    bool counting_ = false;
    uint32_t counter_ = 0;
    uint32_t delay_ = 0;
};

// The samples of a record of L samples before the trigger for a share of p %:
// 0 for p <= 0 or L = 0, else min(p L / 100, L - 1) (32-bit product).
unsigned PretrigSamples(int percent, unsigned length);
// PretrigSamples for p > 0, its negative for p < 0 (0 for the lowest int), 0 for 0.
int PretrigOffset(int percent, unsigned length);
// x rounded to the nearest integer (halves away from zero), held to +-10000;
// 0 for a NaN.
int RoundClamped(double x);

} // namespace SignalAnalysis
