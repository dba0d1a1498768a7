#pragma once
// A source clock for the fuzz targets: its tick count moves only when it is
// slept on or waited with, and a sleep only yields, so no input waits for real
// time. A wait ends at once when its event is set; otherwise it waits for the
// event (the other thread sets it when it hands over or ends).
#include <atomic>
#include <thread>

#include "engine/sources/SourceClock.h"

namespace fuzz {

class StepClock : public SourceClock {
public:
    uint32_t TickCount() override { return ticks_.fetch_add(1) + 1; }
    void Sleep(uint32_t ms) override {
        ticks_ += ms;
        std::this_thread::yield();
    }
    plat::WaitResult Wait(plat::Event& event, uint32_t ms) override {
        const plat::WaitResult result = event.Wait(ms);
        if (result != plat::WaitResult::Signalled) ticks_ += ms;
        return result;
    }

private:
    std::atomic<uint32_t> ticks_{1000000};
};

} // namespace fuzz
