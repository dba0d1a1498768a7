#pragma once
// A signalling event for threads, manual or auto reset. A manual-reset event
// stays set until Reset; an auto-reset event is consumed by the one wait that
// it releases. A set is handed to the threads already waiting at that moment:
// a Reset that follows at once cannot take it back from them.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

namespace plat {

// The wait time that never runs out.
constexpr uint32_t kInfinite = 0xFFFFFFFFu;

enum class WaitResult { Signalled, Timeout };

class Event {
public:
    enum class Mode { ManualReset, AutoReset };

    explicit Event(Mode mode, bool signalled = false);
    ~Event();
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // Releases the waiting threads (the longest waiting one for an auto-reset
    // event, which then stays unset); with none to release, the event stays set.
    void Set();
    void Reset();
    // Looks at the state without consuming it.
    bool IsSet() const;

    // Waits up to ms milliseconds (0: a poll, kInfinite: no limit).
    WaitResult Wait(uint32_t ms = kInfinite);

private:
    // One waiting thread: released by a Set, or by none when its time runs out.
    struct Waiter {
        std::condition_variable cv;
        bool released = false;
    };

    const Mode mode_;
    mutable std::mutex lock_;
    bool signalled_;
    // In the order they began to wait.
    std::vector<Waiter*> waiters_;
};

} // namespace plat
