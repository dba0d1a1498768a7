#pragma once
// A duration to show, derived from a count (lines, averages, samples).
#include <cstdint>
#include <ostream>
#include <string>

namespace k2200 {

struct DurationText {
    double seconds = 0.0;
    int32_t digits = 3;  // significant digits
};

// The seconds rounded to the significant digits, in ns, µs, ms or s (the largest
// whose factor does not exceed the value; ns below that), written as
// format_number with all flags set, a tab and a blank, and the unit: 0.0025 s
// gives "2.5\t ms".
void format_duration(std::ostream& out, const DurationText& duration);
std::string format_duration(const DurationText& duration);

} // namespace k2200
