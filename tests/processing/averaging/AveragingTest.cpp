/*
 * Feeds short hand-calculated sequences to averagers for levels, vectors, transfer functions,
 * spectra and phases, and compares what comes back after each step. Most calls overwrite the
 * caller's value with the running result, so a test sees the state of the average through its own
 * variables. DBL_MAX stands for "no value" in the vector and transfer averagers. Init sets the
 * length of a cycle, and several tests run one step past that length to see whether the averager
 * starts anew or goes on weighing.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

#include "processing/averaging/LineAverager.h"
#include "processing/averaging/BlockAverager.h"
#include "processing/averaging/VectorAverager.h"

using namespace SignalAnalysis;

namespace {

// One line through a sequence of blocks; the outputs.
template <typename Add>
std::vector<double> feed(const std::vector<double>& in, Add add) {
    // The averager works in place, so each value goes in as a copy and the copy holds the running
    // result afterwards.
    std::vector<double> out;
    for (double x : in) {
        double v = x;
        add(&v);
        out.push_back(v);
    }
    return out;
}

TEST(BlockAverager, Sequences) {
    struct Case {
        const char* what;
        unsigned count;
        int mode;
        bool allowExp;
        bool energy;
        std::vector<double> in, out;
    };
    // Worked examples: linear gives 3, (3+6)/2 = 4.5, (3+6+9)/3 = 6, then 12 alone. Energy
    // averages squares, sqrt((9+16)/2). The exponential row keeps n at 2, so its third value is
    // sqrt((4+16)/2), where the refused one starts a new cycle and returns 4.
    const Case cases[] = {
        {"linear, a new cycle after three", 3, 0, true, false, {3, 6, 9, 12}, {3, 4.5, 6, 12}},
        {"max hold", 3, 1, true, false, {3, 1, 5, 2}, {3, 3, 5, 2}},
        {"energy", 2, 0, true, true, {3, 4}, {3, std::sqrt(12.5)}},
        {"exponential energy holds n at count", 2, 2, true, true, {2, 2, 4}, {2, 2, std::sqrt(10.0)}},
        {"exponential refused behaves as linear", 2, 2, false, true, {2, 2, 4}, {2, 2, 4}},
        {"energy max hold", 3, 1, true, true, {2, 5, 1, 7}, {2, 5, 5, 7}},
        {"count 1: nothing", 1, 0, true, false, {3, 6}, {3, 6}},
        {"count 0 counts as 1", 0, 0, true, true, {3, 6}, {3, 6}},
    };
    for (const Case& c : cases) {
        BlockAverager avg;
        // A fresh averager for each row, since a cycle left open by one row would leak into the
        // next.
        avg.Init(1, c.count, c.mode, c.allowExp);
        const auto out = c.energy ? feed(c.in, [&](double* v) { avg.AddEnergy(v); })
                                  : feed(c.in, [&](double* v) { avg.AddLinear(v); });
        ASSERT_EQ(out.size(), c.out.size()) << c.what;
        for (size_t i = 0; i < out.size(); ++i) EXPECT_NEAR(out[i], c.out[i], 1e-12) << c.what << " " << i;
    }
}

TEST(BlockAverager, PointerInitCopiesAndReset) {
    BlockAverager avg;
    EXPECT_TRUE(avg.Init(2, nullptr, nullptr, true));
    const unsigned three = 3;
    const int linear = 0;
    // The result is not a success flag: after this false the averager works with the count of
    // three, as the sums below show.
    EXPECT_FALSE(avg.Init(2, &three, &linear, true));
    const double a[2] = {2, 4}, b[2] = {4, 8};
    double out[2];
    avg.AddLinearCopy(a, out);
    avg.AddLinearCopy(b, out);
    EXPECT_EQ(out[0], 3.0);
    EXPECT_EQ(out[1], 6.0);
    EXPECT_EQ(a[0], 2.0);
    // Two of three values are in the cycle here. Without Reset the next one would be averaged with
    // them and 8 would not come back unchanged.
    avg.Reset();
    avg.AddEnergyCopy(b, out);
    EXPECT_EQ(out[1], 8.0);  // the first of a cycle stays
    double dst[3] = {1, 5, 2};
    const double src[3] = {3, 4, 2};
    BlockAverager::MaxInto(src, dst, 3);
    EXPECT_EQ(dst[0], 3);
    EXPECT_EQ(dst[1], 5);
}

TEST(VectorAverager, PhaseOnlyWhereTheVectorsAgree) {
    const int averaging = 0;
    VectorAverager avg;
    avg.Init(2, 10, 0.5, &averaging, false);
    double mag = 0, ph = 0;
    avg.Add(0, 1, 0, &mag, &ph);
    EXPECT_EQ(mag, 1.0);
    EXPECT_EQ(ph, 0.0);
    // Add does not advance the reading. The caller does so once the lines of one spectrum are in.
    avg.NextReading();
    avg.Add(0, -1, 0, &mag, &ph);
    EXPECT_EQ(mag, 1.0);
    EXPECT_EQ(ph, DBL_MAX);  // the two cancel

    avg.Init(1, 10, 0.5, nullptr, true);
    avg.Add(0, 1, 0, &mag, &ph);
    avg.NextReading();
    avg.Add(0, 0, 1, &mag, &ph);
    // The vectors (1,0) and (0,1) sum to (1,1), hence 45 degrees. The magnitude is the mean of the
    // two lengths, 1, and not the length of the mean vector, 0.707.
    EXPECT_DOUBLE_EQ(ph, 45.0);
    EXPECT_DOUBLE_EQ(mag, 1.0);
    EXPECT_EQ(avg.Minimum()[0], 1.0);
    avg.Add(5, 1, 1, &mag, &ph);  // beyond the size: ignored
}

TEST(VectorAverager, PeakModeAndPoisonedLines) {
    const int peak = 1;
    VectorAverager avg;
    avg.Init(1, 3, 0.0, &peak, true);
    std::vector<double> mags;
    for (double m : {1.0, 3.0, 2.0}) {
        double mag = 0, ph = 0;
        avg.Add(0, m, 0, &mag, &ph);
        mags.push_back(mag);
        avg.NextReading();
    }
    EXPECT_EQ(mags, (std::vector<double>{1, 3, 3}));
    EXPECT_EQ(avg.Reading(), 1u);  // wrapped after three
    EXPECT_EQ(avg.Minimum()[0], 1.0);
    EXPECT_EQ(avg.Maximum()[0], 3.0);

    const int averaging = 0;
    avg.Init(1, 5, 0.0, &averaging, true);
    double mag = 0, ph = 0;
    avg.Add(0, 2, 0, &mag, &ph);
    avg.NextReading();
    // The count is 5, so the valid 2 that follows still belongs to the same cycle and cannot clear
    // the DBL_MAX.
    avg.Add(0, DBL_MAX, 0, &mag, &ph);
    EXPECT_EQ(mag, DBL_MAX);
    EXPECT_EQ(avg.Maximum()[0], DBL_MAX);
    avg.NextReading();
    avg.Add(0, 2, 0, &mag, &ph);  // poisoned until Init
    EXPECT_EQ(mag, DBL_MAX);
    EXPECT_EQ(ph, DBL_MAX);
}

TEST(VectorAverager, PhaseDegrees) {
    EXPECT_EQ(PhaseDegrees(-1, 0), 180.0);
    // A plain atan2 gives -180 for a negative zero, so this pins the result to +180 for both signs
    // of zero.
    EXPECT_EQ(PhaseDegrees(-1, -0.0), 180.0);
    EXPECT_DOUBLE_EQ(PhaseDegrees(0, -1), -90.0);
    EXPECT_EQ(PhaseDegrees(DBL_MAX, 1), DBL_MAX);
    VectorAverager avg;
    avg.Init(1, 2, 0.0, nullptr, false);
    // Set after Init and before Add; the built-in calculation would give 45 for (1,1).
    avg.SetPhaseFunction([](double, double) { return 7.0; });
    double mag, ph;
    avg.Add(0, 1, 1, &mag, &ph);
    EXPECT_EQ(ph, 7.0);
}

TEST(TransferAverager, RatioDifferenceAndCoherence) {
    TransferAverager t;
    t.Init(2);
    double r, d, c;
    t.Add(1, 0, 2, 90, &r, &d, &c);
    EXPECT_EQ(r, 2.0);
    EXPECT_EQ(d, 90.0);
    EXPECT_EQ(c, 1.0);
    t.Add(1, 0, 2, 90, &r, &d, &c);
    EXPECT_NEAR(r, 2.0, 1e-12);
    EXPECT_NEAR(d, 90.0, 1e-12);
    EXPECT_NEAR(c, 1.0, 1e-12);
    // The ratio is 3/1 and the difference 40 - 10. The cycle of two is full, so nothing of the
    // earlier pairs remains.
    t.Add(1, 10, 3, 40, &r, &d, &c);  // a new cycle: direct
    EXPECT_EQ(r, 3.0);
    EXPECT_EQ(d, 30.0);
    t.Add(1, 0, 1, 180, &r, &d, &c);  // cross sums: 3 e^(i 30) + e^(i 180)
    // The two cross terms, 3 and 1 long, point 150 degrees apart. Their sum is about 2.19 long
    // instead of 4, which pulls the coherence below 1.
    EXPECT_LT(c, 1.0);
    t.Init(2);
    t.Add(0, 0, 1, 0, &r, &d, &c);
    t.Add(0, 0, 1, 0, &r, &d, &c);
    // A reference of zero has no ratio, so both results carry the marker instead of a division by
    // zero.
    EXPECT_EQ(r, DBL_MAX);
    EXPECT_EQ(c, DBL_MAX);
}

TEST(AvgSpec, Kinds) {
    struct Case {
        const char* what;
        int type;
        int count;
        std::vector<double> in, out;
    };
    // Past a count of 2 the exponential kind moves half of the way to each new value: 2 + (5-2)/2
    // = 3.5, then 3.5 + (1-3.5)/2 = 2.25.
    const Case cases[] = {
        {"linear", 0, 4, {1, 3, 5, 7}, {1, 2, 3, 4}},
        {"exponential past its count keeps a constant", 2, 2, {2, 2, 2, 2}, {2, 2, 2, 2}},
        {"exponential past its count weighs 1/count", 2, 2, {1, 3, 5, 1}, {1, 2, 3.5, 2.25}},
        {"exponential below its count is linear", 2, 4, {1, 3, 5}, {1, 2, 3}},
        {"peak", 1, 5, {1, 3, 2}, {1, 3, 3}},
        {"count 1: nothing", 0, 1, {4, 8}, {4, 8}},
    };
    for (const Case& c : cases) {
        auto avg = CreateAvgSpec(c.type);
        avg->Init(c.count, 1);
        for (size_t i = 0; i < c.in.size(); ++i) {
            double v = c.in[i];
            avg->Add(&v, 1);
            EXPECT_EQ(v, c.out[i]) << c.what << " " << i;
        }
        if (c.count == 1) {
            // Two values went in, yet a count of 1 leaves this at 1.
            EXPECT_EQ(avg->Folded(), 1);
        }
    }
    auto peak = CreateAvgSpec(1);
    peak->Init(5, 1);
    for (double x : {1.0, 3.0, 2.0}) peak->Add(&x, 1);
    EXPECT_EQ(peak->Lower()[0], 1.0);
}

TEST(AvgSpec, MinMaxAverageAndLengths) {
    AvgSpecMinMaxAvg avg;
    // Set before Init, whose count of 0 then does not end the average: (1+3)/2 = 2 and (1+3+2)/3 =
    // 2.
    avg.SetUnlimited(true);
    avg.Init(0, 2);
    std::vector<double> outs;
    for (double x : {1.0, 3.0, 2.0}) {
        double v[2] = {x, x};
        avg.Add(v, 2);
        outs.push_back(v[0]);
    }
    EXPECT_EQ(outs, (std::vector<double>{1, 2, 2}));
    EXPECT_EQ(avg.Lower()[0], 1.0);
    EXPECT_EQ(avg.Upper()[0], 3.0);
    // A shorter spectrum zeroes the tail of the lower hold; a longer one uses
    // only the room there is.
    double one = 9;
    avg.Add(&one, 1);
    EXPECT_EQ(avg.Lower()[1], 0.0);
    double three[3] = {5, 5, 77};
    avg.Add(three, 3);
    EXPECT_EQ(three[2], 77.0);
    avg.Reset();
    EXPECT_TRUE(avg.Lower().empty());
    EXPECT_EQ(avg.Folded(), 0);
}

TEST(PhaseAverager, DirectAndSummed) {
    PhaseAverager p;
    p.Init(1, 2);
    const double re[2] = {0, -1}, im[2] = {1, 0};
    double phase[2];
    p.Add(re, im, phase, 2);
    EXPECT_DOUBLE_EQ(phase[0], 90.0);
    EXPECT_DOUBLE_EQ(phase[1], 180.0);

    p.Init(3, 1);
    const double r1 = 1, i1 = 0, r2 = 0, i2 = 1;
    double ph = 0;
    p.Add(&r1, &i1, &ph, 1);
    EXPECT_DOUBLE_EQ(ph, 0.0);
    p.Add(&r2, &i2, &ph, 1);
    EXPECT_DOUBLE_EQ(ph, 45.0);
    p.Add(&r2, &i2, &ph, 1);
    // The sums are (1,2) by now, about 63.4 degrees. The long factor is 180/pi.
    EXPECT_NEAR(ph, std::atan2(2.0, 1.0) * 57.29577951308232, 1e-12);
    p.Add(&r2, &i2, &ph, 1);  // the fourth starts new sums
    EXPECT_DOUBLE_EQ(ph, 90.0);

    // Real and imaginary parts alternate: (1,1) is 45 degrees and (-1,0) is 180.
    const double pairs[4] = {1, 1, -1, 0};
    double out[2];
    p.Init(1, 2);
    p.AddComplex(pairs, out, 2);
    EXPECT_DOUBLE_EQ(out[0], 45.0);
    EXPECT_DOUBLE_EQ(out[1], 180.0);
    p.Init(2, 2);
    p.AddComplex(pairs, out, 2);
    p.AddComplex(pairs, out, 2);
    EXPECT_DOUBLE_EQ(out[0], 45.0);
}

// A call with fewer lines than the averager writes only those.
TEST(PhaseAverager, NeverWritesPastTheCallersLength) {
    // A count of 1 and a count of 3 cover the direct and the summing case. The -5 behind the three
    // lines must survive both.
    for (unsigned count : {1u, 3u}) {
        PhaseAverager p;
        p.Init(count, 8);
        const double re[3] = {1, 1, 1}, im[3] = {1, 1, 1};
        double phase[4] = {0, 0, 0, -5};
        p.Add(re, im, phase, 3);
        EXPECT_DOUBLE_EQ(phase[2], 45.0) << count;
        EXPECT_EQ(phase[3], -5.0) << count;
    }
}

TEST(PhaseAverager, TwoSided) {
    PhaseAverager p;
    p.Init(1, 5);
    const double posRe[2] = {0, -1}, posIm[2] = {1, 0}, negRe[2] = {1, 0}, negIm[2] = {0, -1};
    double phase[5] = {9, 9, 9, 9, 9};
    // Five lines hold the two negative ones at 0 and 1, the centre at 2 and the two positive ones
    // at 3 and 4.
    ASSERT_TRUE(p.AddTwoSided(posRe, posIm, negRe, negIm, phase, 2, 2));
    EXPECT_DOUBLE_EQ(phase[3], 90.0);
    EXPECT_DOUBLE_EQ(phase[4], 180.0);
    EXPECT_DOUBLE_EQ(phase[0], 0.0);
    EXPECT_DOUBLE_EQ(phase[1], -90.0);
    EXPECT_EQ(phase[2], 9.0);  // the centre is not written
    EXPECT_FALSE(p.AddTwoSided(posRe, posIm, negRe, negIm, phase, 1, 2));
    // With accumulation on, the centre is written as well, and its zero sums give phase 0 in place
    // of the 9.
    p.SetAccumulate(true);
    p.Init(1, 5);
    ASSERT_TRUE(p.AddTwoSided(posRe, posIm, negRe, negIm, phase, 2, 2));
    EXPECT_DOUBLE_EQ(phase[3], 90.0);
    EXPECT_EQ(phase[2], 0.0);  // the phase of the whole sums
}

} // namespace
