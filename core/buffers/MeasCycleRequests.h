#pragma once
// What the online unit's condition scripts ask of every running module: hold
// the processing at the next block boundary while they are busy (beside the
// segment switch of continuous saving, ContSavingLimits), and stop every
// module. Plain atomics: the modules poll them once per block without a lock.
#include <atomic>

namespace k2200 {

class MeasCycleRequests {
public:
    void SetPause(bool on) { pause_ = on; }
    bool IsPaused() const { return pause_.load(); }
    void RequestStopAll(bool on) { stopAll_ = on; }
    bool IsStopAllRequested() const { return stopAll_.load(); }
    // Both cleared (a module is made or cleared).
    void Reset() {
        pause_ = false;
        stopAll_ = false;
    }

private:
    std::atomic<bool> pause_{false};
    std::atomic<bool> stopAll_{false};
};

// The program's one record.
MeasCycleRequests& meas_cycle_requests();

} // namespace k2200
