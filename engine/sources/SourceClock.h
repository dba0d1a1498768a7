#pragma once
// The waits and sleeps of a signal source go through this clock, so that tests
// run the hand-over, the power-up wait and the retry pauses without sleeping
// for them. The real clock waits on the event and sleeps for the time asked.
#include <cstdint>
#include <memory>

#include "platform/Event.h"

class SourceClock {
public:
    virtual ~SourceClock() = default;
    // The 32-bit tick count in ms (wraps as the system's).
    virtual uint32_t TickCount() = 0;
    virtual void Sleep(uint32_t ms) = 0;
    // Waits for the event at most ms.
    virtual plat::WaitResult Wait(plat::Event& event, uint32_t ms) = 0;

    // The process-wide real clock.
    static std::shared_ptr<SourceClock> Real();
};
