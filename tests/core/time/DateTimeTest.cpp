/*
 * Tests the conversions between DateTime, FileTime and SystemTime, then comparison and text
 * output. A FileTime counts ticks of 100 nanoseconds from the start of 1601, so zero is the first
 * valid moment and ten million ticks make a second. The conversions to and from FileTime fill an
 * output argument and return whether the input was valid, so the result has to be checked before
 * the output is used.
 */
#include "core/time/DateTime.h"

#include <gtest/gtest.h>

#include <iomanip>
#include <sstream>

using namespace k2200;

TEST(DateTime, RoundTripsThroughFileTime) {
    // The first and last rows sit at the ends of the range: 1601 is tick zero, and 30827 is the
    // last year a Windows system time can hold.
    const DateTime cases[] = {
        {1601, 1, 1, 0, 0, 0},
        {1970, 1, 1, 0, 0, 0},
        {2000, 2, 29, 23, 59, 59},  // leap year by the 400 rule
        {2024, 2, 29, 12, 0, 0},
        {2023, 12, 31, 23, 59, 59},
        {2024, 4, 30, 1, 2, 3},
        {30827, 12, 31, 23, 59, 59},
    };
    for (const auto& dt : cases) {
        // Starts negative, which the way back refuses, so a conversion that returned true without
        // writing t would be noticed.
        FileTime t = -1;
        ASSERT_TRUE(datetime_to_filetime(dt, t)) << dt;
        DateTime back;
        ASSERT_TRUE(filetime_to_datetime(t, back));
        EXPECT_EQ(back, dt) << dt;
    }
    FileTime t = 0;
    ASSERT_TRUE(datetime_to_filetime({1970, 1, 1, 0, 0, 0}, t));
    // Ties the tick count to a fixed point: 1970 begins 11644473600 seconds after 1601.
    EXPECT_EQ(t, plat::kUnixEpochTicks);
}

TEST(DateTime, InvalidDatesAreRefused) {
    const DateTime cases[] = {
        {1900, 2, 29, 0, 0, 0},  // not a leap year
        {2023, 2, 29, 0, 0, 0},
        {2024, 4, 31, 0, 0, 0},
        {2024, 13, 1, 0, 0, 0},
        {2024, 0, 1, 0, 0, 0},
        {2024, 1, 0, 0, 0, 0},
        {2024, 1, 1, 24, 0, 0},
        {2024, 1, 1, 0, 60, 0},
        {2024, 1, 1, 0, 0, 60},
        {1600, 12, 31, 0, 0, 0},
        {2024, 257, 1, 0, 0, 0},     // would wrap to January as a 16-bit field
        {67560, 1, 1, 0, 0, 0},      // would wrap to 2024
        {2024, 1, 1, -1, 0, 0},
    };
    for (const auto& dt : cases) {
        // The value of t after a refusal is not checked, so callers should not rely on it.
        FileTime t = 42;
        EXPECT_FALSE(datetime_to_filetime(dt, t)) << dt;
    }
}

TEST(DateTime, FileTimeDropsMillisecondsAndRefusesNegative) {
    FileTime t = 0;
    ASSERT_TRUE(datetime_to_filetime({2024, 3, 7, 9, 5, 0}, t));
    DateTime dt;
    // One tick short of a full second: the fraction is cut off, not rounded up to 09:05:01.
    ASSERT_TRUE(filetime_to_datetime(t + 9'999'999, dt));
    EXPECT_EQ(dt, (DateTime{2024, 3, 7, 9, 5, 0}));
    // Filled again with a real date, so that the clearing done by the refused call becomes
    // visible.
    dt = {2024, 3, 7, 9, 5, 0};
    EXPECT_FALSE(filetime_to_datetime(-1, dt));
    EXPECT_EQ(dt, DateTime{});
}

TEST(DateTime, SystemTimeFieldCopies) {
    // The third value is the day of the week, 4 for Thursday, and the day of the month follows it.
    plat::SystemTime st{2024, 3, 4, 7, 9, 5, 1, 250};
    DateTime dt;
    datetime_from_systemtime(st, dt);
    EXPECT_EQ(dt, (DateTime{2024, 3, 7, 9, 5, 1}));
    dt.second = 30;
    datetime_to_systemtime(dt, st);
    EXPECT_EQ(st.second, 30);
    EXPECT_EQ(st.dayOfWeek, 4);       // untouched
    EXPECT_EQ(st.milliseconds, 250);  // untouched
}

TEST(DateTime, Ordering) {
    const DateTime base{2024, 3, 7, 9, 5, 0};
    // The first rows raise one field while lowering those after it, so the larger unit must decide
    // before the smaller ones are looked at.
    const DateTime later[] = {
        {2025, 1, 1, 0, 0, 0}, {2024, 4, 1, 0, 0, 0}, {2024, 3, 8, 0, 0, 0},
        {2024, 3, 7, 10, 0, 0}, {2024, 3, 7, 9, 6, 0}, {2024, 3, 7, 9, 5, 1},
    };
    for (const auto& l : later) {
        EXPECT_TRUE(base < l);
        EXPECT_TRUE(base <= l);
        EXPECT_TRUE(l > base);
        EXPECT_TRUE(l >= base);
        EXPECT_FALSE(base == l);
        EXPECT_FALSE(base >= l);
    }
    EXPECT_TRUE(base == base);
    EXPECT_TRUE(base <= base);
    EXPECT_TRUE(base >= base);

    // The extra parentheses keep the macro from splitting its argument at the commas inside the
    // braces.
    EXPECT_TRUE((Date{2024, 3, 7} == Date{2024, 3, 7}));
    EXPECT_TRUE((Date{2024, 3, 7} != Date{2024, 3, 8}));
    EXPECT_TRUE((Date{2024, 3, 7} != Date{2023, 3, 7}));
}

TEST(DateTime, TextForm) {
    const auto text = [](const DateTime& dt) {
        std::ostringstream os;
        os << dt;
        return os.str();
    };
    EXPECT_EQ(text({2024, 3, 7, 9, 5, 0}), "2024-03-07 09:05:00");
    // The year is padded to four places with the fill character, the other fields with zeros.
    EXPECT_EQ(text({980, 1, 2, 3, 4, 5}), " 980-01-02 03:04:05");

    // The year takes the stream's fill; afterwards the fill is a space.
    std::ostringstream os;
    os << std::setfill('*') << DateTime{980, 12, 31, 23, 59, 59};
    EXPECT_EQ(os.str(), "*980-12-31 23:59:59");
    EXPECT_EQ(os.fill(), ' ');
    os << std::setw(3) << 7;
    // The 7 is padded with spaces, so neither the star nor the zeros leak into later output.
    EXPECT_EQ(os.str(), "*980-12-31 23:59:59  7");

    FileTime t = 0;
    ASSERT_TRUE(datetime_to_filetime({2000, 2, 29, 12, 34, 56}, t));
    std::ostringstream ft;
    // 7'890'000 ticks are 0.789 seconds, which the text form leaves out.
    ft << as_datetime(t + 7'890'000);
    EXPECT_EQ(ft.str(), "2000-02-29 12:34:56");
    EXPECT_EQ(filetime_to_text(0), "1601-01-01 00:00:00");
}
