#pragma once
// Two small calendar records, their conversions to and from FILETIME and their
// text form "YYYY-MM-DD HH:MM:SS".
#include <compare>
#include <cstdint>
#include <ostream>
#include <string>

#include "core/time/FileTime.h"

namespace k2200 {

struct Date {
    int32_t year = 0;
    int32_t month = 0;  // 1-12
    int32_t day = 0;    // 1-31
    bool operator==(const Date&) const = default;
};

struct DateTime {
    int32_t year = 0;
    int32_t month = 0;
    int32_t day = 0;
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;
    // Lexicographic over year, month, day, hour, minute, second.
    auto operator<=>(const DateTime&) const = default;
};

// The calendar fields of a stamp, milliseconds dropped. A stamp the calendar
// cannot show (negative, beyond the year 30827) gives false and an all-zero record.
bool filetime_to_datetime(FileTime t, DateTime& out);
// The stamp of the fields (milliseconds 0); false for an invalid date or time.
bool datetime_to_filetime(const DateTime& dt, FileTime& out);

// Field copies; the day of the week and the milliseconds are not touched.
void datetime_from_systemtime(const plat::SystemTime& st, DateTime& out);
void datetime_to_systemtime(const DateTime& dt, plat::SystemTime& out);

// Writes YYYY-MM-DD HH:MM:SS: the year in a field of 4 with the stream's fill,
// the rest two digits each; leaves the stream's fill a space.
std::ostream& operator<<(std::ostream& os, const DateTime& dt);

// A stamp written in the same form: os << as_datetime(t).
struct FileTimeAsDateTime {
    FileTime t;
};
inline FileTimeAsDateTime as_datetime(FileTime t) { return {t}; }
std::ostream& operator<<(std::ostream& os, FileTimeAsDateTime t);

// The same text as a string.
std::string filetime_to_text(FileTime t);

} // namespace k2200
