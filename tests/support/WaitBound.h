#pragma once
// The suite's one bound for a wait on something that will come (a screen, a
// dialog, an answer, a child's end, a file, a notification, a reading): a wait
// returns the moment its event comes and fails only at this bound, which only
// a hung program reaches, however busy the machine. K2200_WAIT_BOUND_S raises
// it (the sanitizer runs do); tests/support/wait_bound.py and wait_bound.js
// read the same number from this file.
#include <chrono>
#include <cstdlib>
#include <string>

namespace testsupport {

inline constexpr int kWaitBoundSeconds = 240;

inline std::chrono::milliseconds WaitBound() {
    if (const char* s = std::getenv("K2200_WAIT_BOUND_S")) {
        char* end = nullptr;
        const long v = std::strtol(s, &end, 10);
        if (end != s && *end == '\0' && v > 0) return std::chrono::seconds(v);
    }
    return std::chrono::seconds(kWaitBoundSeconds);
}

// The bound in milliseconds as the system calls take it (poll, SO_RCVTIMEO).
inline int WaitBoundMs() { return static_cast<int>(WaitBound().count()); }

} // namespace testsupport
