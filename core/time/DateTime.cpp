#include "core/time/DateTime.h"

#include <iomanip>
#include <sstream>

namespace k2200 {
namespace {

bool fits_u16(int32_t v) { return v >= 0 && v <= 0xFFFF; }

} // namespace

bool filetime_to_datetime(FileTime t, DateTime& out) {
    plat::SystemTime st;
    if (!plat::filetime_to_systemtime(t, st)) {
        out = DateTime{};
        return false;
    }
    datetime_from_systemtime(st, out);
    return true;
}

// no program calls this: the calendar records are read and shown, never turned back into a time stamp
bool datetime_to_filetime(const DateTime& dt, FileTime& out) {
    // Checked before narrowing to the 16-bit calendar fields, so that a month of
    // 257 is refused rather than wrapped to January.
    if (!fits_u16(dt.year) || !fits_u16(dt.month) || !fits_u16(dt.day) || !fits_u16(dt.hour) ||
        !fits_u16(dt.minute) || !fits_u16(dt.second))
        return false;
    plat::SystemTime st;
    datetime_to_systemtime(dt, st);
    st.milliseconds = 0;
    return plat::systemtime_to_filetime(st, out);
}

void datetime_from_systemtime(const plat::SystemTime& st, DateTime& out) {
    out.year = st.year;
    out.month = st.month;
    out.day = st.day;
    out.hour = st.hour;
    out.minute = st.minute;
    out.second = st.second;
}

void datetime_to_systemtime(const DateTime& dt, plat::SystemTime& out) {
    out.year = static_cast<uint16_t>(dt.year);
    out.month = static_cast<uint16_t>(dt.month);
    out.day = static_cast<uint16_t>(dt.day);
    out.hour = static_cast<uint16_t>(dt.hour);
    out.minute = static_cast<uint16_t>(dt.minute);
    out.second = static_cast<uint16_t>(dt.second);
}

std::ostream& operator<<(std::ostream& os, const DateTime& dt) {
    os << std::setw(4) << dt.year << '-' << std::setfill('0') << std::setw(2) << dt.month << '-'
       << std::setw(2) << dt.day << ' ' << std::setw(2) << dt.hour << ':' << std::setw(2)
       << dt.minute << ':' << std::setw(2) << dt.second << std::setfill(' ');
    return os;
}

std::ostream& operator<<(std::ostream& os, FileTimeAsDateTime t) {
    DateTime dt;
    filetime_to_datetime(t.t, dt);
    return os << dt;
}

std::string filetime_to_text(FileTime t) {
    std::ostringstream os;
    os << as_datetime(t);
    return os.str();
}

} // namespace k2200
