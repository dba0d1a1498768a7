#pragma once
// Output to narrow character streams for the CSV export: a text with its
// qualifier, time stamps, and fill and width in one manipulator.
#include <ostream>
#include <string>
#include <utility>

#include "platform/Time.h"

namespace utils {

// The second text, then "[", the first text and "]" when the first is not empty
// ("Speed[rpm]").
void WriteWithQualifier(std::ostream& os, const std::pair<std::string, std::string>& qualifiedText);
// YYYY-MM-DD hh:mm:ss.mmm from the file time's calendar fields, without any
// time-zone change (all 0 for a time the calendar cannot show).
void WriteFileTime(std::ostream& os, plat::FileTime time);
// The same layout from calendar fields.
void WriteSystemTime(std::ostream& os, const plat::SystemTime& time);

// os << FillWidth('0', 3) sets the stream's fill character and field width.
struct FillWidthManip {
    char fill;
    std::streamsize width;
};
inline FillWidthManip FillWidth(char fill, std::streamsize width) { return {fill, width}; }
inline std::ostream& operator<<(std::ostream& os, FillWidthManip m) {
    os.fill(m.fill);
    os.width(m.width);
    return os;
}

} // namespace utils
