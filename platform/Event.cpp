#include "platform/Event.h"

#include <algorithm>
#include <chrono>
#include <mutex>

namespace plat {

namespace {

// One lock over the state of every event: a wait on several events then sees
// and consumes them atomically, and each lock is held only for a few steps.
constinit std::mutex g_eventLock;

// The waiters an event has room for from the start.
constexpr size_t kReservedWaiters = 2;

} // namespace

Event::Event(Mode mode, bool signalled) : mode_(mode), signalled_(signalled) {
    // Room for the usual waiters up front: a wait on a measuring thread
    // allocates nothing (the list keeps its room after a wait ends).
    waiters_.reserve(kReservedWaiters);
}

Event::~Event() = default;

void Event::Set() {
    std::lock_guard lock(g_eventLock);
    signalled_ = true;
    for (std::condition_variable* cv : waiters_) cv->notify_one();
}

void Event::Reset() {
    std::lock_guard lock(g_eventLock);
    signalled_ = false;
}

bool Event::IsSet() const {
    std::lock_guard lock(g_eventLock);
    return signalled_;
}

WaitResult Event::Wait(uint32_t ms) {
    Event* self = this;
    return WaitFor(std::span<Event* const>(&self, 1), false, ms) == kWaitTimeout ? WaitResult::Timeout
                                                                                : WaitResult::Signalled;
}

int Event::WaitAny(std::span<Event* const> events, uint32_t ms) {
    if (events.empty()) return kWaitTimeout;
    return WaitFor(events, false, ms);
}

WaitResult Event::WaitAll(std::span<Event* const> events, uint32_t ms) {
    if (events.empty()) return WaitResult::Signalled;
    return WaitFor(events, true, ms) == kWaitTimeout ? WaitResult::Timeout : WaitResult::Signalled;
}

int Event::WaitFor(std::span<Event* const> events, bool all, uint32_t ms) {
    // Called with the lock held: the index of the wait's outcome, consuming
    // auto-reset events, or kWaitTimeout when the condition does not hold yet.
    auto take = [&]() -> int {
        if (all) {
            for (Event* e : events)
                if (!e->signalled_) return kWaitTimeout;
            for (Event* e : events)
                if (e->mode_ == Mode::AutoReset) e->signalled_ = false;
            return 0;
        }
        for (size_t i = 0; i < events.size(); ++i) {
            if (events[i]->signalled_) {
                if (events[i]->mode_ == Mode::AutoReset) events[i]->signalled_ = false;
                return static_cast<int>(i);
            }
        }
        return kWaitTimeout;
    };

    std::unique_lock lock(g_eventLock);
    int result = take();
    if (result != kWaitTimeout || ms == 0) return result;

    std::condition_variable cv;
    for (Event* e : events) e->waiters_.push_back(&cv);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        bool timedOut = false;
        if (ms == kInfinite)
            cv.wait(lock);
        else
            timedOut = cv.wait_until(lock, deadline) == std::cv_status::timeout;
        result = take();
        if (result != kWaitTimeout || timedOut) break;
    }
    for (Event* e : events) {
        auto it = std::find(e->waiters_.begin(), e->waiters_.end(), &cv);
        if (it != e->waiters_.end()) e->waiters_.erase(it);
    }
    return result;
}

} // namespace plat
