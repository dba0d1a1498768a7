#include "platform/Event.h"

#include <algorithm>
#include <chrono>

namespace plat {

namespace {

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
    std::lock_guard lock(lock_);
    // Released here and now, not when the waiter next runs: a flag alone would
    // be wiped by a Reset that comes before the waiter has looked at it.
    for (Waiter* w : waiters_) {
        if (w->released) continue;
        w->released = true;
        w->cv.notify_one();
        if (mode_ == Mode::AutoReset) return;
    }
    signalled_ = true;
}

void Event::Reset() {
    std::lock_guard lock(lock_);
    signalled_ = false;
}

bool Event::IsSet() const {
    std::lock_guard lock(lock_);
    return signalled_;
}

WaitResult Event::Wait(uint32_t ms) {
    std::unique_lock lock(lock_);
    if (signalled_) {
        if (mode_ == Mode::AutoReset) signalled_ = false;
        return WaitResult::Signalled;
    }
    if (ms == 0) return WaitResult::Timeout;

    Waiter self;
    waiters_.push_back(&self);
    auto released = [&] { return self.released; };
    if (ms == kInfinite)
        self.cv.wait(lock, released);
    else
        self.cv.wait_for(lock, std::chrono::milliseconds(ms), released);
    waiters_.erase(std::find(waiters_.begin(), waiters_.end(), &self));
    return self.released ? WaitResult::Signalled : WaitResult::Timeout;
}

} // namespace plat
