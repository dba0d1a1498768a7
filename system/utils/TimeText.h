#pragma once
// Fixed time-stamp texts, "YYYY/MM/DD hh:mm:ss.mmm", for logs and file contents.
#include <string>

#include "platform/Time.h"

namespace utils {

// The calendar fields of a file time, without any time-zone change. A time the
// calendar cannot show (negative) writes all fields as 0.
std::string FileTimeToText(plat::FileTime time);
// The given fields as they are.
std::string SystemTimeToText(const plat::SystemTime& time);
// The local time now.
std::string NowText();

// The calendar fields of a file time, without any time-zone change; all 0 when
// the calendar cannot show it.
plat::SystemTime FileTimeFields(plat::FileTime time);

} // namespace utils
