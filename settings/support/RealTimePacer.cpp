#include "settings/support/RealTimePacer.h"

#include <chrono>
#include <thread>

#include "platform/Time.h"

RealTimePacer::RealTimePacer()
    : RealTimePacer([] { return plat::tick_count(); },
                    [](uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }) {}

RealTimePacer::RealTimePacer(Clock clock, Sleep sleep) : clock_(std::move(clock)), sleep_(std::move(sleep)) {}

void RealTimePacer::Start(int64_t samplesPerBlock, int32_t fs, bool on) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    lastTick_ = clock_();
    if (fs <= 0 || samplesPerBlock < 0) {
        // No rate, no period: a block cannot be paced.
        enabled_ = false;
        periodMs_ = 0;
        return;
    }
    // Beyond 2^40 samples the product would leave 64 bits; no block is that long.
    const int64_t samples = samplesPerBlock > (int64_t{1} << 40) ? (int64_t{1} << 40) : samplesPerBlock;
    const int64_t ticks = samples * 10000000 / fs;
    const int64_t ms = ticks / 10000;
    periodMs_ = ms > INT32_MAX ? INT32_MAX : static_cast<int32_t>(ms);
    enabled_ = on;
}

void RealTimePacer::WaitForNextBlock() {
    // Early exit only; the flag is tested again under the lock.
    if (!enabled_)
        return;
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (!enabled_)
        return;
    uint32_t now = clock_();
    const uint32_t target = lastTick_ + static_cast<uint32_t>(periodMs_);
    // One sleep for the rest of the period; the loop only covers a sleep
    // that ends early.
    while (now < target) {
        sleep_(target - now);
        now = clock_();
    }
    lastTick_ = now;
}

bool RealTimePacer::IsEnabled() const { return enabled_; }

