#include "system/text/StreamOutput.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tests/support/FileTimes.h"

using namespace utils;

namespace {

// 2024-02-29 13:05:09.042 UTC.
plat::FileTime leap_day() { return testsupport::Stamp(2024, 2, 29, 13, 5, 9, 42); }

} // namespace

TEST(StreamOutput, WithQualifier) {
    struct Case { std::string first, second, text; };
    const Case cases[] = {
        {"rpm", "Speed", "Speed[rpm]"},
        {"", "Speed", "Speed"},
        {"mm/s", "", "[mm/s]"},
        {"", "", ""},
        {"\xC2\xB0" "C", "T", "T[\xC2\xB0" "C]"},
    };
    for (const Case& c : cases) {
        std::ostringstream os;
        WriteWithQualifier(os, {c.first, c.second});
        EXPECT_EQ(os.str(), c.text);
    }
}

TEST(StreamOutput, TimeStamps) {
    std::ostringstream os;
    WriteFileTime(os, leap_day());
    EXPECT_EQ(os.str(), "2024-02-29 13:05:09.042");

    plat::SystemTime t;
    t.year = 7;
    t.month = 1;
    t.day = 2;
    t.milliseconds = 5;
    std::ostringstream fields;
    WriteSystemTime(fields, t);
    EXPECT_EQ(fields.str(), "0007-01-02 00:00:00.005");

    std::ostringstream negative;  // no calendar time: all fields 0
    WriteFileTime(negative, -1);
    EXPECT_EQ(negative.str(), "0000-00-00 00:00:00.000");
}

TEST(StreamOutput, FillWidth) {
    std::ostringstream os;
    os << FillWidth('0', 3) << 7 << '|' << FillWidth('*', 4) << "ab" << '|' << 5;
    EXPECT_EQ(os.str(), "007|**ab|5");
    EXPECT_EQ(os.fill(), '*');
}
