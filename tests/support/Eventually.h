#pragma once
// Waits for a condition that will come: polls every millisecond and returns
// true the moment it holds, false only at the suite's bound (WaitBound.h).
// HoldsThroughout is the one fixed wait: a check that nothing more comes.
#include <chrono>
#include <thread>

#include "tests/support/WaitBound.h"

namespace testsupport {

template <typename F>
bool Eventually(F condition) {
    const auto end = std::chrono::steady_clock::now() + WaitBound();
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// True when the condition held at every look for the whole span; use it only
// where the test shows that something does not happen, and prefer the
// program's own sign of rest to a span where it has one.
template <typename F>
bool HoldsThroughout(F condition, std::chrono::milliseconds span) {
    const auto end = std::chrono::steady_clock::now() + span;
    do {
        if (!condition()) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (std::chrono::steady_clock::now() < end);
    return condition();
}

} // namespace testsupport
