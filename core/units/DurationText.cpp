/*
 * Writes a duration with the time prefix that suits its rounded size.
 */
#include "core/units/DurationText.h"

#include <sstream>

#include "core/numeric/NumericHelpers.h"
#include "core/text/NumberText.h"
#include "core/units/UnitTable.h"

namespace k2200 {

void format_duration(std::ostream& out, const DurationText& duration) {
    // Rounding precedes the prefix choice: 0.9996 s at three digits becomes 1 and is shown in s,
    // not as 1000 ms.
    const double value = round_significant(duration.seconds, duration.digits);
    // nano, micro, milli, none: from the largest factor down.
    static const uint32_t kPrefixes[] = {kNoPrefix, 5, 6, 7};
    // Stays when no factor fits, so zero and negative durations are written in ns.
    uint32_t prefix = 7;
    for (uint32_t p : kPrefixes) {
        if (prefix_factor(p) <= value) {
            prefix = p;
            break;
        }
    }
    out << format_number(value / prefix_factor(prefix), duration.digits, true, true, true) << "\t "
        << prefix_symbol(prefix) << "s";
}

std::string format_duration(const DurationText& duration) {
    std::ostringstream out;
    format_duration(out, duration);
    return out.str();
}

} // namespace k2200
