/*
 * Checks the fixed "YYYY/MM/DD hh:mm:ss.mmm" layout for file times, for separate date fields and
 * for the current time.
 */
#include "system/utils/TimeText.h"

#include <gtest/gtest.h>

#include <regex>

using namespace utils;

TEST(TimeText, FileTimeIsWrittenWithoutZoneChange) {
    struct Case { plat::FileTime time; const char* text; };
    const Case cases[] = {
        {plat::kUnixEpochTicks, "1970/01/01 00:00:00.000"},
        {plat::kUnixEpochTicks + 86'399'999 * plat::kTicksPerMs + 9'999, "1970/01/01 23:59:59.999"},
        {0, "1601/01/01 00:00:00.000"},
        {-1, "0000/00/00 00:00:00.000"},
    };
    // The second row is one millisecond short of a full day plus 9,999 ticks; that rest is cut
    // off, not rounded up. A negative time gives all zeros.
    for (const Case& c : cases) EXPECT_EQ(FileTimeToText(c.time), c.text) << c.time;
}

TEST(TimeText, FieldsAsGiven) {
    plat::SystemTime t;
    t.year = 2023;
    t.month = 12;
    t.day = 31;
    t.hour = 23;
    t.minute = 59;
    t.second = 58;
    t.milliseconds = 999;
    EXPECT_EQ(SystemTimeToText(t), "2023/12/31 23:59:58.999");
    EXPECT_EQ(SystemTimeToText(plat::SystemTime()), "0000/00/00 00:00:00.000");
}

TEST(TimeText, NowHasTheLayout) {
    EXPECT_TRUE(std::regex_match(NowText(), std::regex(R"(\d{4}/\d\d/\d\d \d\d:\d\d:\d\d\.\d{3})")));
}
