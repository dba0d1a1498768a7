/*
 * Checks the small tools around the measurement with inputs whose results can be worked out by
 * hand: block and range statistics, powers of two, a sine source, sample histories, triggered
 * capture, peak lists and cursor steps. The histories and the capture keep state between calls, so
 * their cases rely on the order of Push, Restart, Get and Rearm. The others are mostly checked on
 * single results, including empty ranges, zero divisors and indices outside the data.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "processing/tools/BlockStatistics.h"
#include "processing/tools/CursorStep.h"
#include "processing/tools/PeakListRequest.h"
#include "processing/tools/SampleHistory.h"
#include "processing/tools/SineGenerator.h"
#include "processing/tools/TriggeredCapture.h"
#include "processing/transforms/SampleBuffer.h"

using namespace SignalAnalysis;

TEST(BlockStatistics, SampleBySampleAndBlockAgree) {
    BlockStatistics s;
    s.Init(1000, 50, nullptr);
    // Without a period count the wanted length is 4096; with one it is periods times samples per
    // period, 4 x (1000 / 50) = 80.
    EXPECT_EQ(s.WantedCount(), 4096);
    const int32_t periods = 4;
    s.Init(1000, 50, &periods);
    EXPECT_EQ(s.SamplesPerPeriod(), 20);
    EXPECT_EQ(s.WantedCount(), 80);
    // The sums behind the results below: squares 1 + 9 + 4 = 14, fourth powers 1 + 81 + 16 = 98,
    // absolute values 6, each divided by the 3 samples.
    for (double x : {1.0, -3.0, 2.0}) s.Add(x);
    EXPECT_EQ(s.Peak(), 3.0);
    EXPECT_EQ(s.PeakToPeak(), 5.0);
    EXPECT_EQ(s.Mean(), 0.0);
    EXPECT_EQ(s.MeanAbs(), 2.0);
    EXPECT_DOUBLE_EQ(s.Rms(), std::sqrt(14.0 / 3));
    EXPECT_DOUBLE_EQ(s.Crest(), 3 / std::sqrt(14.0 / 3));
    EXPECT_DOUBLE_EQ(s.Kurtosis(), (98.0 / 3) / ((14.0 / 3) * (14.0 / 3)));

    BlockStatistics b;
    std::vector<double> block = {1.0, -3.0, 2.0};
    // SetFromBlock works without an Init before it and overwrites the caller's array, so a caller
    // that still needs the samples must keep a copy.
    b.SetFromBlock(block.data(), 3);
    EXPECT_EQ(b.Count(), 3);
    EXPECT_EQ(b.Peak(), s.Peak());
    EXPECT_EQ(b.PeakToPeak(), s.PeakToPeak());
    EXPECT_DOUBLE_EQ(b.Rms(), s.Rms());
    EXPECT_DOUBLE_EQ(b.Kurtosis(), s.Kurtosis());
    EXPECT_EQ(block, (std::vector<double>{1, 81, 16}));  // the work space holds x^4
    // A divisor of 0 gives no period rather than an undefined conversion.
    b.Init(1000, 0, &periods);
    EXPECT_EQ(b.SamplesPerPeriod(), 0);
}

TEST(RangeStatistics, LimitsAndSums) {
    const double v[] = {1, -5, 3};
    // Limits outside the array are cut to it, and the last argument is added to each value before
    // the absolute value is taken: 2, -4 and 4 give 4.
    EXPECT_EQ(MaxAbsInRange(v, -2, 9, 3, 1.0), 4.0);
    EXPECT_EQ(MaxAbsInRange(v, 2, 2, 3, 0.0), 3.0);
    EXPECT_EQ(MaxAbsInRange(v, 2, 1, 3, 0.0), 0.0);
    EXPECT_DOUBLE_EQ(RmsInRange(v, -1, 5, 3, 0.0), std::sqrt(35.0 / 3));
    // The offset is added here too: -4 and 4 give (16 + 16) / 2.
    EXPECT_DOUBLE_EQ(RmsInRange(v, 1, 2, 3, 1.0), std::sqrt(32.0 / 2));
    // A first index past the last gives 0, not a division by an empty count.
    EXPECT_EQ(RmsInRange(v, 3, 2, 3, 0.0), 0.0);
    // Spectrum power: the sum of squares over the bandwidth factor, limited.
    EXPECT_DOUBLE_EQ(SpectrumPower(v, -1, 5, 3, 1.5), 35.0 / 1.5);
    EXPECT_DOUBLE_EQ(SpectrumPower(v, 1, 1, 3, 1.0), 25.0);
    EXPECT_EQ(SpectrumPower(v, 2, 1, 3, 1.0), 0.0);
    EXPECT_EQ(SpectrumPower(v, 0, 2, 3, 0.0), 0.0);
    std::vector<double> many(13);
    for (size_t i = 0; i < many.size(); ++i) many[i] = static_cast<double>(i);
    EXPECT_DOUBLE_EQ(Mean(many.data(), 13), 6.0);
    EXPECT_EQ(Mean(many.data(), 0), 0.0);
    double below = 0, above = 0;
    // Values are split by their signed value, so -5 belongs below 2. Both parts are divided by the
    // whole count of 3, which makes their squares add up to the square of the total RMS.
    RmsSplitAt(v, 3, 2.0, below, above);
    EXPECT_DOUBLE_EQ(below, std::sqrt(26.0 / 3));
    EXPECT_DOUBLE_EQ(above, std::sqrt(9.0 / 3));
}

TEST(PowersOfTwo, Table) {
    EXPECT_EQ(CeilLog2(1000), 10);
    EXPECT_EQ(CeilLog2(1024), 10);
    EXPECT_EQ(CeilLog2(1), 0);
    // Arguments below 1 have no logarithm: CeilLog2 answers 0 for them, while FloorLog2 answers -1
    // for 0.
    EXPECT_EQ(CeilLog2(-5), 0);
    EXPECT_EQ(FloorLog2(1000), 9);
    EXPECT_EQ(FloorLog2(1024), 10);
    EXPECT_EQ(FloorLog2(1), 0);
    EXPECT_EQ(FloorLog2(0), -1);
    EXPECT_EQ(FloorLog2(int64_t{1} << 30), 30);
    EXPECT_EQ(PowerOfTwo(10), 1024);
    EXPECT_EQ(PowerOfTwo(0), 1);
    EXPECT_EQ(PowerOfTwo(-3), 1);
}

TEST(SineGenerator, StartsAtTheGivenPhase) {
    // With frequency 1 at rate 4 each sample advances a quarter period, and the first sample is
    // taken before any advance.
    SineGenerator g(2, 0, 1, 4);
    const double want[] = {0, 2, 0, -2, 0};
    for (double w : want) EXPECT_NEAR(g.Next(), w, 1e-12);
    SineGenerator h(3, 0.5, 10, 1000);
    EXPECT_DOUBLE_EQ(h.Next(), 3 * std::sin(0.5));
}

TEST(SampleHistory, SkipsThenKeepsTheFirstCapacity) {
    SampleHistory h;
    h.Init(2, 3);
    // The first two values are skipped and the next five kept, 3 to 7; 8 and 9 arrive when the
    // history is full and change nothing.
    for (int i = 1; i <= 9; ++i) h.Push(i);
    ASSERT_TRUE(h.IsFull());
    EXPECT_EQ(std::vector<double>(h.Values(), h.Values() + 5), (std::vector<double>{3, 4, 5, 6, 7}));

    SamplePairHistory p;
    p.Init(2, 3);
    // Unlike SampleHistory, the pair history goes on overwriting its oldest entries, so the latest
    // five pairs remain.
    for (int i = 1; i <= 11; ++i) p.Push(i, -i);
    ASSERT_TRUE(p.IsFull());
    SampleBuffer a, b;
    a.Reset(5);
    b.Reset(5);
    p.CopyTo(a, b);
    EXPECT_EQ(std::vector<double>(a.Data(), a.Data() + 5), (std::vector<double>{7, 8, 9, 10, 11}));
    EXPECT_EQ(b.Data()[4], -11);
    EXPECT_TRUE(a.IsFull());
}

TEST(SampleHistory, TriggerBeforeFullStartsOver) {
    SampleHistory h;
    h.Init(2, 3);
    bool trigger = false;
    EXPECT_FALSE(h.Restart(trigger));
    for (int i = 0; i < 4; ++i) h.Push(i);
    trigger = true;
    // A trigger that comes too early is consumed: the flag is cleared, the values gathered so far
    // are dropped and a longer skip begins.
    EXPECT_FALSE(h.Restart(trigger));
    EXPECT_FALSE(trigger);
    EXPECT_EQ(h.Skip(), 10u);
    // These values must all fall into the skip; a -1 in Values()[0] would mean it ended too soon.
    for (int i = 0; i < 10; ++i) h.Push(-1);
    for (int i = 0; i < 5; ++i) h.Push(100 + i);
    ASSERT_TRUE(h.IsFull());
    trigger = true;
    // Once full, the trigger is accepted, its flag stays set and the stored values remain
    // readable.
    EXPECT_TRUE(h.Restart(trigger));
    EXPECT_TRUE(trigger);
    EXPECT_EQ(h.Values()[0], 100);
}

TEST(SampleHistory, CopyOldestFirstIntoASmallerTarget) {
    SamplePairHistory p;
    p.Init(0, 5);
    for (int i = 0; i < 7; ++i) p.Push(i, 0);  // ring 5 6 2 3 4, write position 2
    SampleBuffer a, b;
    a.Reset(4);
    b.Reset(4);
    // Copying starts at the write position, where the oldest value 2 lies, and wraps round the
    // ring. The target of 4 fills before the newest value 6 is reached.
    p.CopyTo(a, b);
    EXPECT_EQ(a.Fill(), 4);
    EXPECT_TRUE(a.IsFull());
    EXPECT_EQ(std::vector<double>(a.Data(), a.Data() + 4), (std::vector<double>{2, 3, 4, 5}));
}

TEST(TriggeredCapture, PreTriggerRingThenLiveSamples) {
    std::vector<double> x = {10, 11, 12, 13, 14, 15, 16, 17};
    std::vector<uint8_t> flags = {0, 0, 0, 0, 1, 0, 0, 0};
    TriggeredCapture c;
    c.Init(x.data(), nullptr, flags.data(), 3, true, false);
    double a = 0, b = 0;
    uint8_t f = 0;
    for (int i = 0; i < 4; ++i) {
        // Push takes an index into the arrays given to Init, not a sample value, so those arrays
        // must outlive the capture's use of them.
        c.Push(i);
        EXPECT_FALSE(c.Get(a, b, f)) << i;
    }
    c.Push(4);
    EXPECT_TRUE(c.IsCaptured());
    std::vector<double> got;
    while (c.Get(a, b, f)) got.push_back(a);
    // The three samples held before the live ones include the trigger sample itself, index 4,
    // which is why the last flag read is 1.
    EXPECT_EQ(got, (std::vector<double>{12, 13, 14}));
    EXPECT_EQ(f, 1);
    c.Push(5);
    ASSERT_TRUE(c.Get(a, b, f));
    EXPECT_EQ(a, 15);
    EXPECT_FALSE(c.Get(a, b, f));
    c.Rearm();
    // The flag at index 6 is 0, so after Rearm samples are withheld until a new trigger.
    c.Push(6);
    EXPECT_FALSE(c.Get(a, b, f));
}

TEST(TriggeredCapture, DelayAfterTheTriggerAndFreeRun) {
    std::vector<double> x = {0, 1, 2, 3, 4, 5, 6};
    std::vector<uint8_t> flags = {0, 1, 0, 0, 0, 0, 0};
    TriggeredCapture c;
    // A negative count turns the pre-trigger into a delay: the trigger at index 1 plus 2 makes
    // index 3 the first sample delivered.
    c.Init(x.data(), nullptr, flags.data(), -2, true, false);
    EXPECT_EQ(c.DelayAfterTrigger(), 2);
    double a = 0, b = 0;
    uint8_t f = 0;
    std::vector<double> got;
    for (int i = 0; i < 6; ++i) {
        c.Push(i);
        if (c.Get(a, b, f)) got.push_back(a);
    }
    EXPECT_EQ(got, (std::vector<double>{3, 4, 5}));

    // Without waiting for a trigger no flag array is needed, and a pushed sample can be fetched at
    // once.
    c.Init(x.data(), nullptr, nullptr, 0, false, false);
    c.Push(2);
    ASSERT_TRUE(c.Get(a, b, f));
    EXPECT_EQ(a, 2);
}

TEST(PeakListRequest, PeaksByEnergy) {
    std::vector<double> s(200, 0.01);
    s[50] = 1.0;
    s[49] = s[51] = 0.5;
    s[120] = 2.0;
    s[119] = s[121] = 1.0;
    PeakListRequest r;
    r.Init(s.data(), 200, 0.5, 3, 1);
    std::vector<std::pair<double, double>> out;
    r.Find(out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_NEAR(out[0].first, 60.0, 0.5);
    EXPECT_NEAR(out[0].second, 6.0, 1e-12);
    EXPECT_NEAR(out[1].first, 25.0, 0.5);
}

TEST(CursorStep, FineThenPerPixel) {
    // 4000 points on 400 pixels: 10 per pixel.
    const int want[][2] = {{0, 1}, {9, 1}, {10, 10}, {14, 10}, {15, 20}, {19, 20}, {20, 30}, {25, 40}};
    // In fine mode the step stays 1 while the second argument is below 10; from there it is 10 and
    // grows by another 10 for every 5 more.
    for (const auto& w : want) EXPECT_EQ(CursorStep(4000, w[0], true, 400), w[1]) << w[0];
    EXPECT_EQ(CursorStep(4000, 0, false, 400), 10);
    // The sign of the width is ignored.
    EXPECT_EQ(CursorStep(4000, 15, false, -400), 20);
    EXPECT_EQ(CursorStep(100, 12, true, 400), 1);  // less than a point per pixel
    // A width of 0 counts as one pixel, so the step is all 100 points.
    EXPECT_EQ(CursorStep(100, 12, true, 0), 100);
}
