/*
 * Checks conversion between tick counts from 1601 and calendar fields, the shift to local time,
 * and the monotonic clock. Known instants are converted both ways, so an error in one direction
 * can't hide behind the other.
 */
#include "platform/Time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

using namespace plat;

TEST(Time, KnownInstants) {
    struct Case { FileTime ft; SystemTime st; };
    // The third field is the day of the week, counted from Sunday as 0, and the day of the month
    // follows it.
    const Case cases[] = {
        {0, {1601, 1, 1, 1, 0, 0, 0, 0}},
        {kUnixEpochTicks, {1970, 1, 4, 1, 0, 0, 0, 0}},
        // 2000-02-29 12:34:56.789, a Tuesday
        {125963012967890000, {2000, 2, 2, 29, 12, 34, 56, 789}},
    };
    for (const auto& c : cases) {
        SystemTime st;
        ASSERT_TRUE(filetime_to_systemtime(c.ft, st));
        EXPECT_EQ(st.year, c.st.year);
        EXPECT_EQ(st.month, c.st.month);
        EXPECT_EQ(st.day, c.st.day);
        EXPECT_EQ(st.dayOfWeek, c.st.dayOfWeek);
        EXPECT_EQ(st.hour, c.st.hour);
        EXPECT_EQ(st.minute, c.st.minute);
        EXPECT_EQ(st.second, c.st.second);
        EXPECT_EQ(st.milliseconds, c.st.milliseconds);
        FileTime back;
        ASSERT_TRUE(systemtime_to_filetime(c.st, back));
        EXPECT_EQ(back, c.ft);
    }
}

TEST(Time, InvalidFieldsAreRefused) {
    FileTime ft;
    // 2001 has no 29 February, and the next row lies before the first year, 1601.
    EXPECT_FALSE(systemtime_to_filetime({2001, 2, 0, 29, 0, 0, 0, 0}, ft));
    EXPECT_FALSE(systemtime_to_filetime({1600, 1, 0, 1, 0, 0, 0, 0}, ft));
    EXPECT_FALSE(systemtime_to_filetime({2001, 13, 0, 1, 0, 0, 0, 0}, ft));
    SystemTime st;
    EXPECT_FALSE(filetime_to_systemtime(-1, st));
}

TEST(Time, LocalShiftFollowsTheZone) {
    const char* old = getenv("TZ");
    // Copied because setenv may invalidate the pointer from getenv.
    std::string saved = old ? old : "";
    // POSIX counts hours west of Greenwich, so CET-1 is one hour ahead of UTC; summer time adds
    // another.
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    tzset();
    FileTime winter, summer, back;
    SystemTime w{2020, 1, 0, 15, 12, 0, 0, 0}, s{2020, 7, 0, 15, 12, 0, 0, 0};
    ASSERT_TRUE(systemtime_to_filetime(w, winter));
    ASSERT_TRUE(systemtime_to_filetime(s, summer));
    FileTime lw, ls;
    ASSERT_TRUE(utc_to_local(winter, lw));
    ASSERT_TRUE(utc_to_local(summer, ls));
    EXPECT_EQ(lw - winter, 3600 * kTicksPerSecond);
    EXPECT_EQ(ls - summer, 7200 * kTicksPerSecond);
    // The extra 1234 ticks are less than a millisecond and must survive the shift.
    ASSERT_TRUE(local_to_utc(ls + 1234, back));
    EXPECT_EQ(back, summer + 1234);
    setenv("TZ", saved.c_str(), 1);
    tzset();
}

TEST(Time, MonotonicNeverGoesBack) {
    const int64_t a = monotonic_ms();
    const int64_t b = monotonic_ms();
    // Equal readings are fine, as both calls can fall within one millisecond.
    EXPECT_LE(a, b);
}
