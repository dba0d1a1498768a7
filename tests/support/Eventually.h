#pragma once
// Waits, polling every millisecond, until a condition holds; false when it
// has not held within the limit (five seconds unless told).
#include <chrono>
#include <thread>

namespace testsupport {

template <typename F>
bool Eventually(F condition, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace testsupport
