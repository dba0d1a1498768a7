/*
 * Checks 64-bit tick times: building them from two 32-bit halves, adding and subtracting,
 * converting to seconds, rounding down to a step, widening ranges, splitting spans and shifting
 * between UTC and local time. Most tests use fixed numbers. The zone tests change the TZ variable
 * of the whole process through a guard object, which has to outlive the conversions it is meant
 * for, and those reading the clock compare in the order of the readings.
 */
#include "core/time/FileTime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <limits>
#include <string>

using namespace k2200;

namespace {

FileTime halves(uint32_t low, uint32_t high) { return static_cast<FileTime>(make_u64(low, high)); }

constexpr int64_t kSec = plat::kTicksPerSecond;

// Builds a time from calendar fields. The check is an EXPECT because an ASSERT cannot be used in a
// function that returns a value; after a failure the test goes on with whatever t then holds.
FileTime stamp(uint16_t y, uint16_t mo, uint16_t d, uint16_t h, uint16_t mi, uint16_t s = 0) {
    FileTime t = 0;
    EXPECT_TRUE(plat::systemtime_to_filetime({y, mo, 0, d, h, mi, s, 0}, t));
    return t;
}

// Sets the zone for one test and puts the previous one back.
class ZoneGuard {
public:
    explicit ZoneGuard(const char* tz) {
        const char* old = getenv("TZ");
        had_ = old != nullptr;
        // The text is copied before setenv runs, since the pointer from getenv may no longer be
        // valid once the environment changes.
        if (had_) saved_ = old;
        setenv("TZ", tz, 1);
        // The C library takes over a changed TZ only when it rereads the variable, so tzset
        // follows the change here and in the destructor.
        tzset();
    }
    ~ZoneGuard() {
        // A variable that was absent is removed again rather than set to an empty text, which
        // would be a different state.
        if (had_) setenv("TZ", saved_.c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

private:
    bool had_ = false;
    std::string saved_;
};

} // namespace

TEST(FileTime, HalvesAndZero) {
    EXPECT_EQ(make_u64(0x89ABCDEF, 0x01234567), 0x0123456789ABCDEFull);
    const FileTime t = halves(0xFFFFFFFF, 1);
    EXPECT_EQ(t, 0x1FFFFFFFFll);
    EXPECT_EQ(filetime_low(t), 0xFFFFFFFFu);
    EXPECT_EQ(filetime_high(t), 1u);
    EXPECT_TRUE(filetime_is_zero(0));
    EXPECT_FALSE(filetime_is_zero(halves(0, 1)));
    EXPECT_FALSE(filetime_is_zero(1));
}

TEST(FileTime, ArithmeticCarriesBetweenHalves) {
    FileTime a = halves(0xFFFFFFFF, 0);
    // The carry crosses the 32-bit border: 0x00000000FFFFFFFF + 1 = 0x0000000100000000, so the low
    // half becomes 0 and the high half 1.
    EXPECT_EQ(filetime_plus(a, 1), halves(0, 1));
    EXPECT_EQ(filetime_minus(halves(0, 1), 1), a);
    EXPECT_EQ(filetime_diff(halves(0, 1), a), 1);
    EXPECT_EQ(filetime_diff(a, halves(0, 1)), -1);
    filetime_add(a, 2);
    EXPECT_EQ(a, halves(1, 1));
    filetime_sub(a, 2);
    EXPECT_EQ(a, halves(0xFFFFFFFF, 0));
}

TEST(FileTime, Seconds) {
    const FileTime t = 1'000'000'000;
    EXPECT_EQ(filetime_plus_seconds(1.5, t), t + 15'000'000);
    EXPECT_EQ(filetime_plus_seconds(-0.25, t), t - 2'500'000);
    // 0.00000005 s is half a tick of 100 ns, so nothing is left after truncation in either
    // direction.
    EXPECT_EQ(filetime_plus_seconds(0.00000005, t), t);   // truncated
    EXPECT_EQ(filetime_plus_seconds(-0.00000005, t), t);  // toward zero
    EXPECT_EQ(filetime_plus_seconds(std::numeric_limits<double>::quiet_NaN(), t), t);
    // Values beyond the 64-bit range stop at its ends; a plain cast of such a double would be
    // undefined.
    EXPECT_EQ(seconds_to_ticks(1e300), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(seconds_to_ticks(-1e300), std::numeric_limits<int64_t>::min());
    // The difference is the first argument minus the second, so a later second time gives a
    // negative result: -25'000'000 ticks are -2.5 s.
    EXPECT_DOUBLE_EQ(filetime_diff_seconds(t, t + 25'000'000), -2.5);
    EXPECT_DOUBLE_EQ(filetime_seconds(12'345'000), 1.2345);
}

TEST(FileTime, Floor) {
    struct Case { FileTime a; int64_t step; FileTime expected; };
    const Case cases[] = {
        {125, 10, 120},
        {120, 10, 120},
        {-125, 10, -120},  // signed division truncates toward zero
        {125, 0, 125},     // no step: unchanged, no division by zero
        {125, -10, 125},
    };
    for (const auto& c : cases) {
        FileTime a = c.a;
        filetime_floor(a, c.step);
        EXPECT_EQ(a, c.expected) << c.a << " / " << c.step;
    }
    EXPECT_EQ(filetime_floor_unsigned(125, 10), 120);
    EXPECT_EQ(filetime_floor_unsigned(125, 0), 125);
    // -1 as unsigned is 2^64 - 1, which leaves 5 over a step of 10.
    EXPECT_EQ(filetime_floor_unsigned(-1, 10), -6);
}

TEST(FileTime, MarginAndWidenedRange) {
    const FileTime a = stamp(2024, 3, 7, 9, 5);
    EXPECT_EQ(filetime_margin(a, a), 0);
    EXPECT_EQ(filetime_margin(a + 20 * kSec, a), 0);
    // The margin is 5 % of the span from the first time to the second: 20 s give 1 s. When the
    // second is not later, the margin is 0, as in the two checks above.
    EXPECT_EQ(filetime_margin(a, a + 20 * kSec), 1 * kSec);
    EXPECT_EQ(filetime_margin(0, 19), 0);  // 19 * 5 / 100 truncated
    EXPECT_EQ(filetime_margin(0, 20), 1);
    // A span too long for span * 5 still gives 5 %.
    EXPECT_EQ(filetime_margin(0, std::numeric_limits<int64_t>::max()),
              static_cast<int64_t>(std::numeric_limits<int64_t>::max() / 100 * 5 + 7 * 5 / 100));

    FileTime from = 0, to = 0;
    widen_time_range(a, a + 100 * kSec, from, to);
    // A span of 100 s has a margin of 5 s, taken off the start and added to the end.
    EXPECT_EQ(from, a - 5 * kSec);
    EXPECT_EQ(to, a + 105 * kSec);
    widen_time_range(a, a, from, to);
    EXPECT_EQ(from, a);
    EXPECT_EQ(to, a);
}

TEST(FileTime, SplitSpan) {
    struct Case { int64_t span; int64_t h; int32_t m, s, ms; };
    // Hours are not reduced to days, so 25 h stay 25. In the third case the last 9999 ticks are
    // less than a millisecond and are dropped, not rounded up to a full minute.
    const Case cases[] = {
        {((25 * 60 + 1) * 60 + 2) * kSec + 500 * plat::kTicksPerMs, 25, 1, 2, 500},
        {0, 0, 0, 0, 0},
        {59 * kSec + 999 * plat::kTicksPerMs + 9999, 0, 0, 59, 999},
        {(100 * 3600 + 59 * 60 + 59) * kSec, 100, 59, 59, 0},
    };
    for (const auto& c : cases) {
        // The outputs start at -1 so that an expected 0 proves the function wrote them.
        int64_t h = -1;
        int32_t m = -1, s = -1, ms = -1;
        split_span_ms(c.span, h, m, s, ms);
        EXPECT_EQ(h, c.h) << c.span;
        EXPECT_EQ(m, c.m) << c.span;
        EXPECT_EQ(s, c.s) << c.span;
        EXPECT_EQ(ms, c.ms) << c.span;
        h = -1;
        m = s = -1;
        split_span(c.span, h, m, s);
        EXPECT_EQ(h, c.h) << c.span;
        EXPECT_EQ(m, c.m) << c.span;
        EXPECT_EQ(s, c.s) << c.span;
    }
}

TEST(FileTime, ZoneBiasAddsTheSeasonInEffect) {
    using plat::ZoneState;
    struct Case { plat::TimeZoneInfo zone; int32_t expected; };
    // The zone holds its own bias, the standard bias and the daylight bias, in minutes. The state
    // picks which season is added: -60 + 5 = -55 in standard time, 300 - 60 = 240 in daylight
    // time.
    const Case cases[] = {
        {{-60, 0, -60, ZoneState::Daylight}, -120},
        {{-60, 5, -60, ZoneState::Standard}, -55},
        {{-60, 5, -60, ZoneState::Unknown}, -60},  // the zone bias alone
        {{300, 0, -60, ZoneState::Daylight}, 240},
    };
    for (const auto& c : cases) EXPECT_EQ(zone_bias(c.zone), c.expected);
}

TEST(FileTime, LocalTimeAndBiasFollowTheZone) {
    // In a POSIX zone text the offset is positive west of Greenwich, so CET-1 is one hour ahead of
    // UTC. Summer time runs from the last Sunday in March to the last Sunday in October.
    ZoneGuard zone("CET-1CEST,M3.5.0,M10.5.0/3");
    struct Case { FileTime utc; int32_t bias; };
    const Case cases[] = {
        {stamp(2024, 1, 15, 12, 0), -60},
        {stamp(2024, 7, 15, 12, 0), -120},
        // Summer time starts 2024-03-31 01:00 UTC and ends 2024-10-27 01:00 UTC.
        {stamp(2024, 3, 31, 0, 59, 59), -60},
        {stamp(2024, 3, 31, 1, 0), -120},
        {stamp(2024, 10, 27, 0, 59, 59), -120},
        {stamp(2024, 10, 27, 1, 0), -60},
    };
    for (const auto& c : cases) {
        FileTime local = 0;
        int32_t bias = 0;
        local_filetime_and_bias_at(c.utc, local, bias);
        EXPECT_EQ(bias, c.bias) << c.utc;
        // UTC = local + bias
        EXPECT_EQ(c.utc, local + bias * 60 * kSec) << c.utc;
    }
}

TEST(FileTime, UtcZoneHasNoBias) {
    ZoneGuard zone("UTC");
    const FileTime before = plat::filetime_now();
    FileTime local = 0, utc = 0, plain = 0;
    int32_t bias = 99;
    get_local_filetime_and_bias(local, bias);
    get_system_filetime(utc);
    get_local_filetime(plain);
    EXPECT_EQ(bias, 0);
    // Without a bias all four readings are on one scale, so they must not decrease in the order in
    // which they were taken.
    EXPECT_LE(before, local);
    EXPECT_LE(local, utc);
    EXPECT_LE(utc, plain);
    EXPECT_LT(plain - before, 60 * kSec);
}

TEST(FileTime, CurrentLocalTimeIsShiftedByTheZone) {
    ZoneGuard zone("JST-9");
    FileTime local = 0, utc = 0;
    int32_t bias = 0;
    get_system_filetime(utc);
    get_local_filetime_and_bias(local, bias);
    EXPECT_EQ(bias, -540);
    const int64_t shift = local - utc;
    // UTC is read first, so the shift is at least the nine hours; the 60 s above that allow for a
    // slow run.
    EXPECT_GE(shift, 9 * 3600 * kSec);
    EXPECT_LT(shift, 9 * 3600 * kSec + 60 * kSec);
    FileTime plain = 0;
    get_local_filetime(plain);
    EXPECT_GE(plain - local, 0);
    EXPECT_LT(plain - local, 60 * kSec);
}
