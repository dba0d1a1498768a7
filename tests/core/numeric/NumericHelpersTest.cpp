/*
 * Pins the numeric helpers and the line mark list to known results, mostly by walking small tables
 * of input and expected output. Results are compared exactly, apart from the vector sum, which is
 * allowed a tiny tolerance. Tables hold the edge cases next to the plain ones: zero, NaN, overflow
 * and values just beside a step. A test builds its own data and shares nothing, so the order of
 * the tests does not matter.
 */
#include "core/numeric/LineMark.h"
#include "core/numeric/NumericHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

using namespace k2200;

TEST(NumericHelpers, Counts) {
    // Index 29 is the last one whose count fits in 32 bits: 4 << 29 is 2^31. Index 30 would need
    // 2^32, and the helper has to answer 0 for it below.
    for (uint8_t i = 0; i < 30; ++i) {
        EXPECT_EQ(count_from_index(i), 4u << i);
        EXPECT_EQ(index_from_count(count_from_index(i)), i);
    }
    EXPECT_EQ(count_from_index(10), 4096u);
    EXPECT_EQ(index_from_count(4096), 10);
    EXPECT_EQ(count_from_index(30), 0u);
    EXPECT_EQ(index_from_count(0), 0);
    // Counts between two powers round down: 15 lies between 8 (index 1) and 16 (index 2) and gives
    // 1. Counts below 8, zero included, share index 0, so the index alone cannot tell 0 from 4.
    EXPECT_EQ(index_from_count(7), 0);
    EXPECT_EQ(index_from_count(8), 1);
    EXPECT_EQ(index_from_count(15), 1);
    EXPECT_EQ(index_from_count(0xFFFFFFFF), 29);

    struct Case { int32_t a; float x; uint32_t n; };
    // The expected count is a / x rounded down to a power of two and kept within 4 to 4096. 79 /
    // 10 is 7.9 and gives 4, while 100 / 10 gives 8; zero and negative input end at the lower
    // limit.
    const Case cases[] = {
        {100000, 1.f, 4096}, {4096, 1.f, 4096}, {4095, 1.f, 2048}, {100, 10.f, 8},
        {79, 10.f, 4},       {0, 1.f, 4},       {-50, 1.f, 4},     {3000, 1.5f, 1024},
    };
    for (const auto& c : cases) EXPECT_EQ(pow2_count_for(c.a, c.x), c.n) << c.a << "/" << c.x;

    // Zero passes as a power of two, so a caller that needs a nonzero count has to test for that
    // separately.
    EXPECT_TRUE(is_power_of_two(0));
    EXPECT_TRUE(is_power_of_two(1));
    EXPECT_TRUE(is_power_of_two(0x80000000u));
    EXPECT_FALSE(is_power_of_two(6));
}

TEST(NumericHelpers, Factors23) {
    struct Case { uint32_t a, b; bool ok; std::vector<uint32_t> factors; };
    // The quotient a / b is what gets split, threes before twos: 96 / 4 = 24 gives 3, 2, 2, 2. A
    // quotient of 1 succeeds with no factors.
    const std::vector<Case> cases = {
        {7, 7, true, {}},
        {72, 1, true, {3, 3, 2, 2, 2}},
        {96, 4, true, {3, 2, 2, 2}},
        {60, 1, false, {}},  // the 5 spoils it
        {10, 3, false, {}},  // 3 does not divide 10
        {10, 0, false, {}},
        {0, 5, false, {}},   // quotient 0
    };
    for (const auto& c : cases) {
        EXPECT_EQ(is_23_multiple(c.a, c.b), c.ok) << c.a << "/" << c.b;
        // The leading 9 shows that factors are appended to what the list holds. It also shows that
        // a failed split adds nothing: for 60, the 3 and the 2s must not stay behind.
        std::vector<uint32_t> list = {9};
        EXPECT_EQ(split_23_factors(c.a, c.b, list), c.ok) << c.a << "/" << c.b;
        std::vector<uint32_t> expected = {9};
        expected.insert(expected.end(), c.factors.begin(), c.factors.end());
        EXPECT_EQ(list, expected) << c.a << "/" << c.b;
    }
}

TEST(NumericHelpers, Rounding) {
    struct Case { double x; int32_t r; };
    // Halves round away from zero, values beyond the 32-bit range stop at its ends, and NaN
    // becomes 0.
    const Case cases[] = {
        {0.5, 1}, {-0.5, -1}, {1.49, 1}, {2.5, 3}, {-2.5, -3}, {0.0, 0},
        {1e12, std::numeric_limits<int32_t>::max()}, {-1e12, std::numeric_limits<int32_t>::min()},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(round_to_int(c.x), c.r) << c.x;
    EXPECT_EQ(round_mul(3, 0.5), 2);
    EXPECT_EQ(round_mul(4096, 0.1), 410);

    struct Sig { double x; int n; double r; };
    // The second number is the count of significant digits kept. Rounding may carry into a new
    // decade: 9.96 to two digits is 10.0. A half goes away from zero here too, so -345 becomes
    // -350.
    const Sig sig[] = {
        {345.0, 1, 300.0},
        {0.0067891, 3, 0.00679},
        {-345.0, 2, -350.0},
        {123456789.0, 3, 123000000.0},
        {0.5, 1, 0.5},
        {9.96, 2, 10.0},
        {0.0, 3, 0.0},
    };
    for (const auto& c : sig) EXPECT_EQ(round_significant(c.x, c.n), c.r) << c.x;
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(round_significant(inf, 2), inf);
    EXPECT_TRUE(std::isnan(round_significant(std::nan(""), 2)));
    // Too many digits for the power of ten: x comes back unchanged.
    EXPECT_EQ(round_significant(1e-300, 20), 1e-300);
    EXPECT_EQ(round_significant(345.f, 1), 300.f);
    EXPECT_EQ(round_significant(0.0067891f, 3), 0.00679f);

    EXPECT_EQ(pow_int(2.0, 10), 1024.0);
    EXPECT_EQ(pow_int(2.0, -2), 0.25);
    EXPECT_EQ(pow_int(3.0, 0), 1.0);
    EXPECT_EQ(pow_int(-2.f, 3), -8.f);
    // The lowest int has no positive counterpart, so an exponent negated as a plain int would
    // overflow here.
    EXPECT_EQ(pow_int(1.0, std::numeric_limits<int>::min()), 1.0);
}

TEST(NumericHelpers, DetectionFactors) {
    struct Case { int32_t from, to; double factor; };
    // The factors behave as if types 1, 2 and 3 had the levels 1, 2 and 0.7071, with factor =
    // level of to / level of from: 2 to 3 is 0.7071 / 2 = 0.3536. A type outside 1 to 3 gives 1.0.
    const Case first[] = {
        {1, 1, 1.0}, {1, 2, 2.0}, {1, 3, 0.7071067811865475},
        {2, 1, 0.5}, {2, 2, 1.0}, {2, 3, 0.35355339059327373},
        {3, 1, 1.4142135623730951}, {3, 2, 2.8284271247461903}, {3, 3, 1.0},
        {0, 1, 1.0}, {1, 4, 1.0},
    };
    for (const auto& c : first) EXPECT_EQ(detect_factor(c.from, c.to), c.factor) << c.from << c.to;
    // The same ratios under other codes: 6, 7 and 0 take the places of 1, 2 and 3. Zero is
    // therefore a real type here, and one unknown code is enough to give 1.0, as with 3 to 6.
    const Case limits[] = {
        {6, 7, 2.0}, {6, 0, 0.7071067811865475}, {7, 6, 0.5}, {7, 0, 0.35355339059327373},
        {0, 6, 1.4142135623730951}, {0, 7, 2.8284271247461903}, {0, 0, 1.0},
        {1, 2, 1.0}, {3, 6, 1.0},
    };
    for (const auto& c : limits)
        EXPECT_EQ(detect_factor_limits(c.from, c.to), c.factor) << c.from << c.to;
    EXPECT_FALSE(is_detect_type(0));
    EXPECT_TRUE(is_detect_type(1));
    EXPECT_TRUE(is_detect_type(3));
    EXPECT_FALSE(is_detect_type(4));
}

TEST(NumericHelpers, NanAndAngles) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN never equals itself, so a plain == would report false for this pair.
    EXPECT_TRUE(equal_or_both_nan(nan, nan));
    EXPECT_FALSE(equal_or_both_nan(nan, 1.0));
    EXPECT_FALSE(equal_or_both_nan(1.0, nan));
    EXPECT_TRUE(equal_or_both_nan(1.0, 1.0));
    EXPECT_FALSE(equal_or_both_nan(1.0, 2.0));

    // The unit vectors at 0 and 180 degrees cancel and leave the one at 90, which is (0, 1).
    const auto [c, s] = vector_sum_degrees({0.0, 90.0, 180.0});
    EXPECT_NEAR(c, 0.0, 1e-15);
    EXPECT_NEAR(s, 1.0, 1e-15);
    const auto empty = vector_sum_degrees({});
    EXPECT_EQ(empty.first, 0.0);
    EXPECT_EQ(empty.second, 0.0);
}

TEST(LineMark, ListAndSegments) {
    LineMarkList list;
    EXPECT_TRUE(list.visible);
    list.marks.emplace_back(5.0, 1.5, 3, "one", 0);
    EXPECT_EQ(list.marks[0].start, 5.0);
    EXPECT_EQ(list.marks[0].end, 5.0);
    // Pairs hold indexes into marks. One mark is already there, so the two ends land at 1 and 2;
    // reordering marks would make the pairs point elsewhere.
    list.AddSegment(LineMark(10.0, 2.0, 7, "a", 1), LineMark(20.0, 2.0, 7, "b", 1));
    ASSERT_EQ(list.marks.size(), 3u);
    ASSERT_EQ(list.pairs.size(), 1u);
    EXPECT_EQ(list.pairs[0], (std::pair<uint32_t, uint32_t>{1, 2}));
    // Both ends carry kind 7, and the first in list order is returned.
    EXPECT_EQ(list.FindByKind(7).label, "a");
    EXPECT_EQ(list.FindByKind(3).label, "one");
    EXPECT_THROW(list.FindByKind(99), std::out_of_range);
    list.Clear();
    EXPECT_TRUE(list.marks.empty());
    EXPECT_TRUE(list.pairs.empty());
    EXPECT_THROW(list.FindByKind(7), std::out_of_range);
}

TEST(LineMark, ValueWithDefault) {
    ValueWithDefault v(0.0, 2.5);
    EXPECT_EQ(v.Get(), 2.5);
    v.Set(4.0);
    EXPECT_EQ(v.Get(), 4.0);
    // Zero, the first constructor argument, makes Get fall back to the default of 2.5.
    v.Set(0.0);
    EXPECT_EQ(v.Get(), 2.5);
    EXPECT_EQ(ValueWithDefault(3.0).Get(), 3.0);
}
