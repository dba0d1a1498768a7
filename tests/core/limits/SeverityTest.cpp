/*
 * Checks how speed-dependent limits turn values into levels from 0 to 255, and how energies turn
 * into component amplitudes and percentage shares. Speed, curve and coefficient give a limit, and
 * a value against its limit gives a level. A KorimLevels record holds values, limits and levels
 * together and converts to and from bytes. Expected numbers are written out, so a changed
 * constant, rounding rule or field order shows up here.
 */
#include "core/limits/Severity.h"

#include <cmath>
#include <cstring>
#include <limits>

#include <gtest/gtest.h>

namespace {

using namespace k2200;

TEST(Severity, LimitAtGivenSpeeds) {
    // Cases sit at the switch points: a flat 0.15 up to and including 400, then a straight line up
    // to 2300 or 7000 depending on the curve, then a flat top. The coefficient scales the result:
    // 1500 with 2 gives (1.8405 - 0.34) * 2 = 3.001.
    const struct {
        double speed;
        int curve;
        double coefficient;
        double limit;
    } cases[] = {
        {0, 0, 1, 0.15},
        {400, 0, 1, 0.15},
        {401, 0, 1, 0.001227 * 401 - 0.34},
        {1500, 0, 2, (0.001227 * 1500 - 0.34) * 2},
        {2300, 0, 1, 0.001227 * 2300 - 0.34},
        {2301, 0, 1, 2.5},
        {12000, 0, 1, 2.5},
        {50000, 0, 1, 2.5},
        {400, 1, 1, 0.15},
        {3000, 1, 1, 0.000204 * 3000 + 0.068},
        {7000, 1, 1, 0.000204 * 7000 + 0.068},
        {7001, 1, 1, 1.5},
        {50000, 1, 2, 3.0},
        // Any other curve index is the second curve.
        {50000, 5, 1, 1.5},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(severity_limit(c.speed, c.curve, c.coefficient), c.limit)
            << c.speed << " curve " << c.curve;
}

TEST(Severity, LevelsAndPercent) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Levels are cut, not rounded: 0.5 / 1.0 * 255 is 127.5 and gives 127. Values above the limit
    // stop at 255.
    const struct {
        double value, limit;
        uint8_t level;
    } levels[] = {
        {3.0, 1.0, 255}, {1.0, 1.0, 255}, {0.5, 1.0, 127}, {0.0, 1.0, 0}, {nan, 1.0, 0},
        // A limit of 0: any positive value is at the top, 0 / 0 is no value.
        {1.0, 0.0, 255}, {0.0, 0.0, 0},
        // Magnitudes are never negative; a negative one is at the bottom.
        {-0.5, 1.0, 0}, {0.5, -1.0, 0},
    };
    for (const auto& c : levels) EXPECT_EQ(level_of(c.value, c.limit), c.level) << c.value << "/" << c.limit;

    EXPECT_EQ(percent_to_level(100), 255);
    EXPECT_EQ(percent_to_level(150), 255);
    EXPECT_EQ(percent_to_level(50), 127);
    EXPECT_EQ(percent_to_level(nan), 0);
    EXPECT_EQ(percent_to_level(-10), 0);
    EXPECT_DOUBLE_EQ(level_to_percent(255), 100.0);
    EXPECT_DOUBLE_EQ(level_to_percent(0), 0.0);
    // Because of the cut, a percentage that lands just under the exact value comes back one level
    // lower, so a difference of one is accepted.
    for (int level = 0; level <= 255; ++level)
        EXPECT_LE(std::abs(percent_to_level(level_to_percent(uint8_t(level))) - level), 1) << level;
}

TEST(Severity, KorimLevelsFromSpeed) {
    KorimLevels r;
    r.valueA = 0.3;
    r.valueB = 7.5;
    r.comp1 = 1.0;
    r.comp2 = 3.75;
    r.comp3 = 7.5;
    r.comp4 = 100.0;
    // Speed 6000 gives limitA = 2.5 from the first curve and limitB = (1.224 + 0.068) * 2 = 2.584
    // from the second. valueB and the components are measured against 3 * limitA = 7.5, but valueA
    // against 3 * limitB = 7.752, so 0.3 gives level 9.
    update_korim_levels(r, 6000, 1.0, 2.0);
    EXPECT_DOUBLE_EQ(r.limitA, 2.5);
    EXPECT_DOUBLE_EQ(r.limitB, (0.000204 * 6000 + 0.068) * 2);
    EXPECT_EQ(r.levelB, 255);                                 // 7.5 against 7.5
    EXPECT_EQ(r.levelA, uint8_t(0.3 / (3 * r.limitB) * 255));
    EXPECT_EQ(r.levelComp1, uint8_t(1.0 / 7.5 * 255));        // 34
    EXPECT_EQ(r.levelComp2, 127);
    EXPECT_EQ(r.levelComp3, 255);
    EXPECT_EQ(r.levelComp4, 255);

    // The refresh uses the limits stored in the record and needs no speed. The scale is now 30:
    // 7.5 / 30 * 255 = 63.75 gives 63.
    r.limitA = 10.0;
    refresh_korim_levels(r);
    EXPECT_EQ(r.levelB, 63);
    EXPECT_EQ(r.levelComp2, 31);
}

TEST(Severity, KorimRecordBytes) {
    KorimLevels r;
    r.valueA = 1.0;
    r.valueB = 2.0;
    r.levelB = 0x10;
    r.levelA = 0x11;
    r.levelComp1 = 0x12;
    r.levelComp3 = 0x13;
    r.levelComp2 = 0x14;
    r.levelComp4 = 0x15;
    r.limitA = -2.0;
    r.limitB = 0.5;
    r.comp1 = 3.0;
    r.comp2 = 4.0;
    r.comp3 = 5.0;
    r.comp4 = 6.0;
    const auto bytes = r.ToBytes();
    // Packed without padding: 16 + 6 + 48 = 70 bytes, little-endian, so the doubles from offset 22
    // on are unaligned. In the level bytes the third component comes before the second.
    const uint8_t expected[70] = {
        0, 0, 0, 0, 0, 0, 0xF0, 0x3F,  // 1.0
        0, 0, 0, 0, 0, 0, 0x00, 0x40,  // 2.0
        0x10, 0x11, 0x12, 0x13, 0x14, 0x15,
        0, 0, 0, 0, 0, 0, 0x00, 0xC0,  // -2.0 at 22
        0, 0, 0, 0, 0, 0, 0xE0, 0x3F,  // 0.5 at 30
        0, 0, 0, 0, 0, 0, 0x08, 0x40,  // 3.0 at 38
        0, 0, 0, 0, 0, 0, 0x10, 0x40,  // 4.0 at 46
        0, 0, 0, 0, 0, 0, 0x14, 0x40,  // 5.0 at 54
        0, 0, 0, 0, 0, 0, 0x18, 0x40,  // 6.0 at 62
    };
    EXPECT_EQ(std::memcmp(bytes.data(), expected, sizeof expected), 0);
    const KorimLevels back = KorimLevels::Load(bytes.data());
    EXPECT_EQ(back.ToBytes(), bytes);
    EXPECT_EQ(back.levelComp3, 0x13);
    EXPECT_EQ(back.limitB, 0.5);
}

TEST(Severity, SplitOfFaultEnergies) {
    // In the case notes s is b + c. For 90, 4, 1 a ninth of a is 10, above s = 5, and 4/9 of a is
    // 40, at least b, so e1 is 95. The last output is d - (a + b + c), but not below 0: 100 - 95 =
    // 5, while 12 - 15 gives 0.
    const struct {
        double a, b, c, d;
        double e1, e2, e3, e4;
    } cases[] = {
        // Only the first energy: all of it is component 1.
        {9, 0, 0, 20, 9, 0, 0, 11},
        {9, 0, 0, 5, 9, 0, 0, 0},
        // a / 9 > s and 4/9 a >= b: a + s.
        {90, 4, 1, 100, 95, 0, 0, 5},
        // a / 9 > s with 4/9 a < b <= a (only with a negative c): a - s / 9.
        {18, 10, -9, 30, 18 - 1.0 / 9, 1, 0, 11},
        // a / 9 <= s and b <= a: components 1 and 3.
        {9, 1, 1, 12, 9, 0, 11, 1},
        {9, 5, 1, 12, 9, 6, 15, 0},
        // b > a: component 2 only.
        {2, 5, 1, 4, 0, 8, 0, 0},
    };
    for (const auto& c : cases) {
        double e1, e2, e3, e4;
        split_fault_energies(c.a, c.b, c.c, c.d, e1, e2, e3, e4);
        EXPECT_DOUBLE_EQ(e1, c.e1) << c.a << " " << c.b << " " << c.c;
        EXPECT_DOUBLE_EQ(e2, c.e2) << c.a << " " << c.b << " " << c.c;
        EXPECT_DOUBLE_EQ(e3, c.e3) << c.a << " " << c.b << " " << c.c;
        EXPECT_DOUBLE_EQ(e4, c.e4) << c.a << " " << c.b << " " << c.c;
    }
}

TEST(Severity, AmplitudesAreCappedAtTheOverallValue) {
    KorimLevels r;
    r.valueB = 2.5;
    // valueB is the cap and must be set before the call. The rest is 25 - 9 = 16 before the square
    // root.
    store_fault_amplitudes(9, 0, 0, 25, r);
    EXPECT_DOUBLE_EQ(r.comp1, 2.5);  // sqrt(9) = 3, capped
    EXPECT_DOUBLE_EQ(r.comp2, 0.0);
    EXPECT_DOUBLE_EQ(r.comp3, 0.0);
    EXPECT_DOUBLE_EQ(r.comp4, 2.5);  // sqrt(16) = 4, capped
    r.valueB = 10;
    store_fault_amplitudes(9, 0, 0, 25, r);
    EXPECT_DOUBLE_EQ(r.comp1, 3.0);
    EXPECT_DOUBLE_EQ(r.comp4, 4.0);
}

TEST(Severity, Shares) {
    KorimLevels r;
    r.comp1 = 1;
    r.comp2 = 2;
    r.comp3 = 3;
    r.comp4 = 4;
    double s1, s2, s3, rest;
    korim_shares(r, s1, s2, s3, rest);
    EXPECT_DOUBLE_EQ(s1, 10);
    EXPECT_DOUBLE_EQ(s2, 20);
    EXPECT_DOUBLE_EQ(s3, 30);
    EXPECT_NEAR(rest, 40, 1e-12);

    // No component at all: no division by zero, everything is the rest.
    korim_shares(KorimLevels{}, s1, s2, s3, rest);
    EXPECT_EQ(s1, 0.0);
    EXPECT_EQ(s2, 0.0);
    EXPECT_EQ(s3, 0.0);
    EXPECT_EQ(rest, 100.0);
}

} // namespace
