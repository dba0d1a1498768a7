#pragma once
// A signalling event for threads, manual or auto reset, with waits on one event
// or on several at once. A manual-reset event stays set until Reset; an
// auto-reset event is consumed by the one wait that it releases.
#include <cstdint>
#include <span>
#include <vector>
#include <condition_variable>

namespace plat {

// The wait time that never runs out.
constexpr uint32_t kInfinite = 0xFFFFFFFFu;

enum class WaitResult { Signalled, Timeout };

// WaitAny's result when no event was set in time.
constexpr int kWaitTimeout = -1;

class Event {
public:
    enum class Mode { ManualReset, AutoReset };

    explicit Event(Mode mode, bool signalled = false);
    ~Event();
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // Sets the event and wakes its waiters (one of them for an auto-reset event).
    void Set();
    void Reset();
    // Looks at the state without consuming it.
    bool IsSet() const;

    // Waits up to ms milliseconds (0: a poll, kInfinite: no limit).
    WaitResult Wait(uint32_t ms = kInfinite);

    // Waits until any of the events is set; returns the lowest index of a set
    // event (consuming it when it is auto reset) or kWaitTimeout. An empty list
    // times out at once.
    static int WaitAny(std::span<Event* const> events, uint32_t ms = kInfinite);
    // Waits until all of the events are set at the same time, then consumes the
    // auto-reset ones. An empty list is signalled at once.
    static WaitResult WaitAll(std::span<Event* const> events, uint32_t ms = kInfinite);

private:
    static int WaitFor(std::span<Event* const> events, bool all, uint32_t ms);

    const Mode mode_;
    bool signalled_;
    // The condition variables of the threads waiting on this event (each wait has its own).
    std::vector<std::condition_variable*> waiters_;
};

} // namespace plat
