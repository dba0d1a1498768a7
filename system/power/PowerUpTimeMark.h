#pragma once
// The power-up time mark: a process-wide 32-bit tick count. The shell sets it
// to the current tick count at start-up and on every resume from standby, and
// to 0 once its start-up pause is done. A measurement board is not sent a
// setup command before the tick count has passed the mark by 5000 ms (as an
// unsigned 32-bit difference, so that the wrap of the tick count is harmless);
// the wait matters only within 5 s of a resume or of the system's start.
#include <atomic>
#include <cstdint>

namespace utils {

class PowerUpTimeMark {
public:
    // What a board waits for after the mark.
    static constexpr uint32_t kSettleMs = 5000;

    static void Set(uint32_t tickCount) { mark().store(tickCount); }
    static uint32_t Get() { return mark().load(); }
    // Milliseconds still to wait at the tick count `now` (0 when the wait is over).
    static uint32_t WaitLeft(uint32_t now, uint32_t settleMs = kSettleMs) {
        const uint32_t since = now - Get();
        return since >= settleMs ? 0 : settleMs - since;
    }

private:
    static std::atomic<uint32_t>& mark() {
        static std::atomic<uint32_t> value{0};
        return value;
    }
};

} // namespace utils
