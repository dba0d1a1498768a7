#pragma once
// A duration in whole milliseconds with its text forms "hh:mm:ss" and "mm:ss".
#include <cstdint>
#include <string>
#include <string_view>

namespace utils {

// The milliseconds of a text "hours:minutes:seconds": the parts are split at
// every ":" and read as decimal numbers with an optional fraction (leading white
// space skipped, the rest of a part ignored, no number counts 0); missing parts
// add nothing and parts after the third are ignored. Each part is rounded half
// away from zero to milliseconds; a negative part counts 0 and the sum stays at
// 4294967295 at most. "1:30" is 5,400,000 ms, "0:0:1.5" 1,500 ms.
uint32_t ParseDuration(std::string_view text);

// "%02d:%02d:%02d" of hours, minutes and seconds when the hours are not 0, else
// "%02d:%02d" of minutes and seconds.
std::string DurationToText(uint32_t milliseconds);

class Duration {
public:
    explicit Duration(uint32_t milliseconds = 0) : milliseconds_(milliseconds) {}
    explicit Duration(std::string_view text) : milliseconds_(ParseDuration(text)) {}
    // The sum in milliseconds, at most 4294967295.
    Duration(uint32_t hours, uint32_t minutes, uint32_t seconds, uint32_t milliseconds);

    void SetText(std::string_view text) { milliseconds_ = ParseDuration(text); }
    uint32_t GetMilliseconds() const { return milliseconds_; }
    // Whole seconds, rounded down.
    uint32_t GetSeconds() const { return milliseconds_ / 1000; }

    // "hh:mm" when seconds are optional and 0; else "mm:ss" when hours are
    // optional and 0; else "hh:mm:ss". Milliseconds are never written.
    std::string ToText(bool hoursOptional, bool secondsOptional) const;

    bool operator==(const Duration&) const = default;

private:
    uint32_t milliseconds_;
};

} // namespace utils
