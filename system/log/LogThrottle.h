#pragma once
// Keeps log lines about refused input from filling the disc: the first few
// lines of a kind pass, the rest of the period are only counted, and the count
// comes back once the period is over (with the next line of that kind, or from
// Flush on a quiet loop). Times are tick counts in milliseconds, compared by
// unsigned difference so that the counter's wrap is harmless.
#include <cstdint>
#include <mutex>

namespace utils {

class LogThrottle {
public:
    static constexpr uint32_t kDefaultBurst = 5;
    static constexpr uint32_t kDefaultPeriodMs = 60000;

    struct Decision {
        bool log = false;        // write this line
        uint32_t suppressed = 0; // lines dropped in the period just ended: say so first
    };

    explicit LogThrottle(uint32_t burst = kDefaultBurst, uint32_t periodMs = kDefaultPeriodMs)
        : burst_(burst), periodMs_(periodMs) {}

    // One line of this kind at nowMs.
    Decision Take(uint32_t nowMs);
    // The count of lines dropped in a period that has ended (then forgotten); 0
    // while the period runs or when nothing was dropped.
    uint32_t Flush(uint32_t nowMs);
    // Milliseconds from nowMs until Flush has a count to give (0: it has one
    // now), kNoFlush while nothing was dropped: a quiet loop sleeps until then.
    static constexpr uint32_t kNoFlush = UINT32_MAX;
    uint32_t MsToFlush(uint32_t nowMs) const;

private:
    const uint32_t burst_;
    const uint32_t periodMs_;
    mutable std::mutex lock_;
    bool open_ = false;      // a period runs
    uint32_t start_ = 0;     // its start
    uint32_t passed_ = 0;    // lines written in it
    uint32_t dropped_ = 0;   // lines counted only
};

} // namespace utils
