#pragma once
// Slows the processing of replayed or synthesised blocks down to the pace at
// which they would have been measured: before each block, waits until one
// block period has passed since the previous wait ended, in one sleep for the
// rest of the period, so pacing wakes once a block. Time spent processing a
// block counts toward the next period; a late block goes through at once and
// restarts the period from then.
//
// The clock (millisecond tick count, wrapping at 2^32) and the sleep are
// injectable so that tests run on a virtual clock.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

class RealTimePacer {
public:
    using Clock = std::function<uint32_t()>;
    using Sleep = std::function<void(uint32_t ms)>;

    // plat::tick_count and a real sleep.
    RealTimePacer();
    RealTimePacer(Clock clock, Sleep sleep);

    // Pacing on or off for the coming measurement; the period is samplesPerBlock
    // / fs in whole milliseconds (100-ns units first, both divisions truncating).
    // A sampling frequency of 0 or below switches pacing off.
    void Start(int64_t samplesPerBlock, int32_t fs, bool on);
    // Returns at once when pacing is off; otherwise sleeps until one period
    // has passed since the previous wait ended.
    void WaitForNextBlock();
    // The module's stop, resume and release hooks: nothing that pacing uses.
    void Stop() {}
    void Resume() {}
    void Release() {}

    bool IsEnabled() const;

private:
    Clock clock_;
    Sleep sleep_;
    mutable std::recursive_mutex lock_;
    std::atomic<bool> enabled_{false};
    uint32_t lastTick_ = 0;
    int32_t periodMs_ = 0;
};
