#pragma once
// Calendar fields, and a time stamp from them, taken as they are (no time zone).
#include <cstdint>

#include <gtest/gtest.h>

#include "platform/Time.h"

namespace testsupport {

inline plat::SystemTime Fields(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                               int ms = 0) {
    plat::SystemTime st;
    st.year = uint16_t(year);
    st.month = uint16_t(month);
    st.day = uint16_t(day);
    st.hour = uint16_t(hour);
    st.minute = uint16_t(minute);
    st.second = uint16_t(second);
    st.milliseconds = uint16_t(ms);
    return st;
}

inline plat::FileTime Stamp(int year, int month, int day, int hour, int minute, int second, int ms = 0) {
    const plat::SystemTime st = Fields(year, month, day, hour, minute, second, ms);
    plat::FileTime t = 0;
    EXPECT_TRUE(plat::systemtime_to_filetime(st, t));
    return t;
}

} // namespace testsupport
