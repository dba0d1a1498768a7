#pragma once
// One user note (a time stamp and free text) and the text forms of its time:
// the stored "YYYY-MM-DD-hh-mm-ss" form and the date lines of the older
// UTF-16 notes files.
#include <string>
#include <string_view>

#include "core/time/DateTime.h"

namespace k2200 {

struct Note {
    DateTime time;
    std::string text;  // UTF-8; lines separated by "\n"
    bool operator==(const Note& other) const = default;
};

// "YYYY-MM-DD-hh-mm-ss": the year with at least four digits, the other fields
// with two, zero-filled. Example: 2023-11-05-08-03-09.
std::string note_time_text(const DateTime& time);

// Reads up to six numbers separated by "-" into year, month, day, hour, minute
// and second; the first field that cannot be read ends the reading, and the
// fields left keep 2000-01-01 00:00:00.
DateTime datetime_from_note_text(std::string_view text);

// The date line test of the older notes files. Three forms, tried in order:
//   D.M.Y h:m:s
//   Y/M/D h:m:s            (year above 1600)
//   M/D/Y h:m:s word       (year above 1600; the word is required)
// In the third form "p.m." moves the hours 1-11 to 13-23 and "a.m." reads the
// hour 12 as 0. A form that fails may leave fields it read changed; false when
// no form fits.
bool parse_note_date_line(std::string_view line, DateTime& time);

} // namespace k2200
