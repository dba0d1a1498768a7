// Scale rounding: the step tables, range and step rounding, the preferred
// number series, decimals and trimming.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/scales/ScaleRounding.h"

using namespace k2200;

namespace {

// Up and down mean towards plus and minus infinity, not away from zero: 0.47 gives 0.5 and 0.4,
// while -0.47 gives -0.4 and -0.5. A value already on a step, such as 10 or 1000, stays put in
// both directions, and 0 stays 0 although it has no decade.
TEST(ScaleRounding, RoundToAxisSteps) {
    struct Case {
        double x, up, down;
    };
    const Case cases[] = {
        {0.47, 0.5, 0.4}, {47, 50, 40},   {10, 10, 10},      {9.1, 10, 8},
        {-0.47, -0.4, -0.5}, {0, 0, 0}, {1000, 1000, 1000}, {0.001, 0.001, 0.001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        // The tolerance is relative because the cases span six decades; the added 1e-15 keeps it
        // above zero when the expected value is 0.
        EXPECT_NEAR(RoundUpToSteps(c.x, kAxisSteps, kAxisStepCount), c.up, 1e-12 * std::fabs(c.up) + 1e-15);
        EXPECT_NEAR(RoundDownToSteps(c.x, kAxisSteps, kAxisStepCount), c.down, 1e-12 * std::fabs(c.down) + 1e-15);
    }
    // With steps 2 and 4 only, the mantissa 5 finds no step above it. The result is then 10, not
    // 20, the first own step of the next decade.
    const double own[] = {2, 4};
    EXPECT_DOUBLE_EQ(RoundUpToSteps(5, own, 2), 10) << "no mantissa above: ten times the decade";
}

TEST(ScaleRounding, RangeOutward) {
    struct Case {
        double min, max, wantMin, wantMax;
    };
    // Both bounds move outward, the top past the nearest axis step: 47 becomes 60, not 50, and a
    // top of exactly 10 still moves to 15. Negative ranges mirror positive ones, so -47..-3 gives
    // -60..-2.5. A bottom of 0 stays, and the empty range 0..0 opens to 0..1 so that it has a
    // width.
    const Case cases[] = {{3, 47, 2.5, 60}, {0, 0, 0, 1}, {-47, -3, -60, -2.5}, {0, 10, 0, 15}};
    for (const Case& c : cases) {
        double lo = c.min, hi = c.max;
        RoundRangeOutward(lo, hi);
        EXPECT_NEAR(lo, c.wantMin, 1e-12) << c.min << ".." << c.max;
        EXPECT_NEAR(hi, c.wantMax, 1e-12) << c.min << ".." << c.max;
    }
}

TEST(ScaleRounding, StepRoundings) {
    struct Case {
        const char* name;
        void (*round)(double&);
        double x, want;
    };
    // The functions differ on values that are already round. RoundStep125 keeps 20 and
    // RoundStepAngle keeps 10 and 45, but RoundUpCoarse lifts 100 to 150 and RoundStepDb lifts 10
    // to 20. RoundUpCoarse turns -1 into 0, while RoundStepDb goes on below zero, from -15 to -10.
    // RoundStepAngle is capped, so 200 comes down to 180.
    const Case cases[] = {
        {"125", RoundStep125, 0.3, 0.5},      {"125", RoundStep125, 7, 10},
        {"125", RoundStep125, 20, 20},        {"125", RoundStep125, 0, 0},
        {"125", RoundStep125, 1.5, 2},        {"coarse", RoundUpCoarse, 0.12, 0.15},
        {"coarse", RoundUpCoarse, 3.2, 4},    {"coarse", RoundUpCoarse, 0, 0},
        {"coarse", RoundUpCoarse, -1, 0},     {"coarse", RoundUpCoarse, 100, 150},
        {"db", RoundStepDb, 3.2, 10},         {"db", RoundStepDb, 10, 20},
        {"db", RoundStepDb, -5, 0},           {"db", RoundStepDb, -15, -10},
        {"db", RoundStepDb, 9.99, 10},        {"angle", RoundStepAngle, 3, 10},
        {"angle", RoundStepAngle, 10, 10},    {"angle", RoundStepAngle, 45, 45},
        {"angle", RoundStepAngle, 46, 90},    {"angle", RoundStepAngle, 200, 180},
    };
    for (const Case& c : cases) {
        double x = c.x;
        c.round(x);
        EXPECT_NEAR(x, c.want, 1e-12) << c.name << " of " << c.x;
    }
}

TEST(ScaleRounding, DecibelTopsFollowTheRange) {
    struct Case {
        double x;
        int range;
        double want;
    };
    // The step depends on the range, and the result lies strictly above x: at range 60, 113.98
    // goes to 120, but 120 itself goes on to 140. Ranges of 0 and -40 must behave like range 1,
    // where 7 becomes 8, so that no zero or negative step arises.
    const Case cases[] = {{113.98, 60, 120}, {120, 60, 140}, {-5, 60, 0}, {7, 10, 10},
                          {7, 1, 8},         {7, 0, 8},      {7, -40, 8}, {13, 1000, 20}};
    for (const Case& c : cases) {
        double x = c.x;
        RoundUpToDbStep(x, c.range);
        EXPECT_DOUBLE_EQ(x, c.want) << c.x << " range " << c.range;
    }
}

TEST(ScaleRounding, R80IsThePreferredNumberSeries) {
    // Each entry lies within 1.3 % of the geometric series 10^(i/80) and rises.
    for (int i = 0; i < 80; ++i) {
        // The table holds rounded nominal values, so it can't match the exact series: entry 16 is
        // 1.6, while 10^(16/80) is about 1.585, a ratio of about 1.009.
        EXPECT_NEAR(kSeriesR80[i] / std::pow(10.0, i / 80.0), 1.0, 0.013) << i;
        // The first entry has no predecessor; without this test, index -1 would be read.
        if (i > 0) {
            EXPECT_GT(kSeriesR80[i], kSeriesR80[i - 1]) << i;
        }
    }
    // The coarser series are strides through the same table: every 8th entry is R10 and every 4th
    // is R20. Entry 40, for instance, is 3.15 and appears as r10[5] and r20[10]. An entry that is
    // moved or inserted breaks these strides even if the table still rises.
    const double r10[] = {1, 1.25, 1.6, 2, 2.5, 3.15, 4, 5, 6.3, 8};
    for (int i = 0; i < 10; ++i) EXPECT_DOUBLE_EQ(kSeriesR80[8 * i], r10[i]);
    const double r20[] = {1, 1.12, 1.25, 1.4, 1.6, 1.8, 2, 2.24, 2.5, 2.8, 3.15, 3.55, 4, 4.5, 5, 5.6, 6.3, 7.1, 8, 9};
    for (int i = 0; i < 20; ++i) EXPECT_DOUBLE_EQ(kSeriesR80[4 * i], r20[i]);
}

TEST(ScaleRounding, NominalFrequencies) {
    struct Case {
        double x;
        int bands;
        double want;
    };
    // More bands per octave admit more table entries: 3 bands use the R10 values, so 1230 goes to
    // 1250, while 1030 is kept only from 24 bands on. 9.8 must find 10, which belongs to the next
    // decade. Zero and negative input has no decade and comes back unchanged.
    const Case cases[] = {
        {1230, 3, 1250}, {1000, 24, 1000}, {9.8, 3, 10},   {31.5, 3, 31.5}, {12.6, 3, 12.5},
        {1120, 6, 1120}, {1060, 12, 1060}, {1060, 24, 1060}, {1030, 24, 1030}, {22.4, 1, 20},
        {1000, 48, 1000}, {1030, 100, 1030}, // more bands than entries: every entry, no endless walk
        {0, 3, 0}, {-5, 3, -5},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(NominalFrequency(c.x, c.bands), c.want, 1e-9 * std::fabs(c.want) + 1e-12) << c.x << " / " << c.bands;
    // A tie between two series values takes the upper one.
    EXPECT_DOUBLE_EQ(NominalFrequency(1.125, 3), 1.25);
}

TEST(ScaleRounding, MinimalSpan) {
    struct Case {
        double min, max, wantMin, wantMax;
    };
    // An inverted range isn't swapped: 5..2 becomes 0..1, not 2..5. For 10..10 the new width is 1,
    // a tenth of 10, laid half to each side. A negative bottom is raised to 0 while the top stays.
    const Case cases[] = {
        {5, 2, 0, 1},       // inverted
        {0, 0, 0, 1},       // empty at zero
        {10, 10, 9.5, 10.5}, // no span: widened by a tenth of the top
        {-3, 10, 0, 10},    // negative bottom
        {2, 10, 2, 10},     // wide enough
    };
    for (const Case& c : cases) {
        double lo = c.min, hi = c.max;
        EnsureMinimalSpan(lo, hi);
        EXPECT_DOUBLE_EQ(lo, c.wantMin) << c.min << ".." << c.max;
        EXPECT_DOUBLE_EQ(hi, c.wantMax) << c.min << ".." << c.max;
    }
}

TEST(ScaleRounding, OctaveLabelSteps) {
    struct Case {
        int n, mode, want;
    };
    // The result is the next label step strictly above n, from 3, 6, 12, 24 and so on by doubling;
    // mode 1 also offers 2, so n = 1 gives 2 instead of 3. An n of 0 or less gives 1. For
    // 2000000000 the result stops at 3 * 2^29 = 1610612736, below n, because one more doubling
    // would overflow a 32-bit int.
    const Case cases[] = {{0, 0, 1}, {-4, 1, 1}, {1, 1, 2}, {2, 1, 3}, {1, 0, 3},
                          {3, 0, 6}, {5, 1, 6},  {6, 0, 12}, {13, 0, 24}, {2000000000, 0, 1610612736}};
    for (const Case& c : cases) EXPECT_EQ(OctaveLabelStep(c.n, c.mode), c.want) << c.n << " mode " << c.mode;
}

TEST(ScaleRounding, DecimalsAndTrimming) {
    EXPECT_EQ(CountDecimals(0.25, 6), 2);
    EXPECT_EQ(CountDecimals(3, 6), 0);
    // The second argument caps the count: 2.71828 has five decimals, but three are reported.
    EXPECT_EQ(CountDecimals(2.71828, 3), 3);
    EXPECT_EQ(CountDecimals(100, 0), 0);
    // 1e300 fits no 64-bit integer, so the count must not depend on such a conversion.
    EXPECT_EQ(CountDecimals(1e300, 6), 0);
    // 0.1 has no exact binary form; the count must tolerate that and not run on to the limit of 6.
    EXPECT_EQ(CountDecimals(0.1, 6), 1);

    struct Case {
        const char* text;
        char ch;
        const char* want;
    };
    // Zeros are trimmed only behind a decimal point, or "100" would shrink to "1". The point
    // itself stays when '0' is trimmed, so "2.000" gives "2.", and removing it takes a second call
    // with '.'. Other characters go without that condition, down to an empty string.
    const Case cases[] = {
        {"1.500", '0', "1.5"}, {"100", '0', "100"}, {"100.", '0', "100."}, {"0", '0', "0"},
        {"2.000", '0', "2."},  {"ab  ", ' ', "ab"}, {"   ", ' ', ""},      {"x.", '.', "x"},
        {"", '0', ""},
    };
    for (const Case& c : cases) {
        std::string t = c.text;
        TrimTrailingChar(t, c.ch);
        EXPECT_EQ(t, c.want) << '"' << c.text << "\" less '" << c.ch << "'";
    }

    struct Fmt {
        double x;
        const char* want;
    };
    // 0.00004 is 0.0000 at four decimals, which trims to "0" with no point left over. The zeros of
    // 100 and 1250 stand before the point and must survive.
    const Fmt fmts[] = {{2.5, "2.5"}, {3, "3"}, {100, "100"}, {1250, "1250"}, {0.00004, "0"}, {-0.5, "-0.5"}};
    for (const Fmt& f : fmts) {
        // The old content shows that the text is replaced, not appended to.
        std::string t = "old";
        FormatTrimmed4(t, f.x);
        EXPECT_EQ(t, f.want) << f.x;
    }

    const int64_t v = 7, fallback = 9;
    EXPECT_EQ(ValueOrDefault(&v, &fallback), 7);
    EXPECT_EQ(ValueOrDefault(nullptr, &fallback), 9);
}

TEST(ScaleRounding, TimeStepCandidates) {
    struct Case {
        bool (*step)(double&, double);
        double s, u;
        bool accepted;
        double want;
    };
    // Each function looks for the smallest of its multiples of u that is at least s. With 1, 2, 6
    // and 12, s = 5 becomes 6 and 7 becomes 12, but 13 lies beyond the largest and is rejected. A
    // rejected s must stay unchanged, so that the same value can be tried with a larger unit.
    const Case cases[] = {
        {StepAtLeast, 0.3, 1, true, 1},       {StepAtLeast, 1.5, 1, false, 1.5},
        {StepMultiple125, 0.5, 1, true, 1},   {StepMultiple125, 1.5, 1, true, 2},
        {StepMultiple125, 4, 1, true, 5},     {StepMultiple125, 6, 1, false, 6},
        {StepMultiple123, 25, 10, true, 30}, {StepMultiple123, 31, 10, false, 31},
        {StepMultiple12612, 5, 1, true, 6},   {StepMultiple12612, 7, 1, true, 12},
        {StepMultiple12612, 13, 1, false, 13},
    };
    for (const Case& c : cases) {
        double s = c.s;
        EXPECT_EQ(c.step(s, c.u), c.accepted) << c.s << " at " << c.u;
        EXPECT_DOUBLE_EQ(s, c.want) << c.s << " at " << c.u;
    }
}

} // namespace
