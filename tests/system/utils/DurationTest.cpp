/*
 * Checks the conversion between text and a 32-bit count of milliseconds. Parsing reads
 * colon-separated hours, minutes and seconds from the left, so a lone number means hours;
 * formatting can leave out zero hours or zero seconds.
 */
#include "system/utils/Duration.h"

#include <gtest/gtest.h>

using namespace utils;

TEST(Duration, ParseDuration) {
    struct Case { const char* text; uint32_t ms; };
    // Empty or missing parts count as 0, and a fraction belongs to its own part: "0:1.5" is 1.5 *
    // 60'000 = 90'000. 2'000'000 hours would be 7.2e12 ms, far above the limit of 4'294'967'295.
    const Case cases[] = {
        {"1:30", 5'400'000},
        {"0:0:1.5", 1'500},
        {"", 0},
        {"2", 7'200'000},
        {"::5", 5'000},
        {" 1 : 2 : 3", 3'723'000},
        {"1h:2m:3s", 3'723'000},  // the rest of a part is ignored
        {"x:y:z", 0},
        {"0:0:0.0005", 1},         // half away from zero
        {"0:0:0.0004", 0},
        {"0:0:1:99", 1'000},       // parts after the third ignored
        {"0:1.5", 90'000},
        {"-1:30", 1'800'000},      // a negative part counts nothing
        {"2000000", 0xFFFFFFFF},   // beyond 32 bits: saturated
        {"1000:1000000", 0xFFFFFFFF},
        {"nan:1", 60'000},
        {"inf", 0},                // no number, as "1e999" beyond every double
        {"1e999", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseDuration(c.text), c.ms) << c.text;
        EXPECT_EQ(Duration(c.text).GetMilliseconds(), c.ms) << c.text;
    }
    Duration d(5u);
    d.SetText("0:2");
    EXPECT_EQ(d.GetMilliseconds(), 120'000u);
}

TEST(Duration, FromParts) {
    EXPECT_EQ(Duration(1, 2, 3, 4).GetMilliseconds(), 3'723'004u);
    EXPECT_EQ(Duration(0, 0, 0, 0).GetMilliseconds(), 0u);
    EXPECT_EQ(Duration(0, 90, 0, 0).GetMilliseconds(), 5'400'000u);
    EXPECT_EQ(Duration(2000, 0, 0, 0).GetMilliseconds(), 0xFFFFFFFFu);
    EXPECT_EQ(Duration(0, 0, 0xFFFFFFFF, 0xFFFFFFFF).GetMilliseconds(), 0xFFFFFFFFu);
    // Seconds are cut, not rounded: 1999 ms gives 1.
    EXPECT_EQ(Duration(1999u).GetSeconds(), 1u);
    EXPECT_EQ(Duration().GetSeconds(), 0u);
}

TEST(Duration, Texts) {
    // plain is DurationToText; the other columns are ToText with its two flags, hours optional and
    // seconds optional.
    struct Case { uint32_t ms; const char* plain; const char* hoursOpt; const char* secondsOpt; const char* both; const char* full; };
    // "01:30" in the third column is hours and minutes, while "01:02" in the second is minutes and
    // seconds. For 60'000 with both flags the seconds go and the hours stay, giving "00:01".
    // 0xFFFFFFFF ms is 4'294'967 s, so hours may need four digits.
    const Case cases[] = {
        {5'400'000, "01:30:00", "01:30:00", "01:30", "01:30", "01:30:00"},
        {3'723'000, "01:02:03", "01:02:03", "01:02:03", "01:02:03", "01:02:03"},
        {62'000, "01:02", "01:02", "00:01:02", "01:02", "00:01:02"},
        {60'000, "01:00", "01:00", "00:01", "00:01", "00:01:00"},
        {999, "00:00", "00:00", "00:00", "00:00", "00:00:00"},
        {0xFFFFFFFF, "1193:02:47", "1193:02:47", "1193:02:47", "1193:02:47", "1193:02:47"},
    };
    for (const Case& c : cases) {
        const Duration d(c.ms);
        EXPECT_EQ(DurationToText(c.ms), c.plain) << c.ms;
        EXPECT_EQ(d.ToText(true, false), c.hoursOpt) << c.ms;
        EXPECT_EQ(d.ToText(false, true), c.secondsOpt) << c.ms;
        EXPECT_EQ(d.ToText(true, true), c.both) << c.ms;
        EXPECT_EQ(d.ToText(false, false), c.full) << c.ms;
    }
}
