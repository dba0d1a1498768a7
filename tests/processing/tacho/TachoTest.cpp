/*
 * Drives the tacho chain sample by sample: TachoProcessor turns pulse spacing into speed,
 * PulseDivider passes one pulse in n, and PulseDelayLine shifts a pulse stream by a fixed number
 * of samples. In the processor the first pulse only arms the measurement, and later ones are
 * counted or rejected by their distance from earlier pulses. Too many rejections or a long silence
 * disarm it, after which a new pulse has to arm it again. The cases therefore depend on the exact
 * order and spacing of the pulses fed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "processing/tacho/PulseDelayLine.h"
#include "processing/tacho/PulseDivider.h"
#include "processing/tacho/TachoProcessor.h"
#include "tests/support/AppLogCapture.h"

using namespace SignalAnalysis;

namespace {

// Feeds `gap - 1` samples without a pulse, then one with; returns whether the
// pulse was counted.
bool pulse_after(TachoProcessor& t, int gap) {
    // The caller sees only the result for the final pulse; a time-out reported by ProcessSample on
    // the way is dropped.
    bool counted = false;
    for (int i = 1; i < gap; ++i) t.ProcessSample(false, counted);
    t.ProcessSample(true, counted);
    return counted;
}

// At 1000 samples a second a period of 100 samples is 10 Hz, which the factor of 60 turns into
// 600. The 8 sets the early-pulse limit and the 10 the number of rejections in a row that restart
// the measurement.
TachoProcessor make(double ppr, double minFrequency = 1.0) {
    TachoProcessor t;
    t.Init(1000.0, ppr, 60.0, minFrequency, 8, 10);
    return t;
}

TEST(TachoProcessor, SpeedFromTheLastTwoPeriods) {
    TachoProcessor t = make(1.0);
    EXPECT_FALSE(pulse_after(t, 1));  // arms
    EXPECT_EQ(t.GetSpeed(), 0.0);
    EXPECT_TRUE(pulse_after(t, 100));
    EXPECT_DOUBLE_EQ(t.GetSpeed(), 600.0);  // 10 Hz x 60
    // A halved period passes the early-pulse check, as 50 x 8 = 400 is not below 100.
    EXPECT_TRUE(pulse_after(t, 50));
    EXPECT_DOUBLE_EQ(t.GetSpeed(), 900.0);  // (20 + 10) / 2 x 60
    EXPECT_TRUE(pulse_after(t, 50));
    // The period of 100 has now dropped out of the average: (20 + 20) / 2 x 60.
    EXPECT_DOUBLE_EQ(t.GetSpeed(), 1200.0);
    EXPECT_TRUE(t.IsUpdated());
}

TEST(TachoProcessor, EarlyPulsesAreRejected) {
    TachoProcessor t = make(1.0);
    pulse_after(t, 1);
    pulse_after(t, 100);                // period 100
    EXPECT_FALSE(pulse_after(t, 10));   // 10 x 8 < 100
    // Distance from the counted pulse alone would let this one through, since 13 x 8 = 104; the
    // distance from the last rejected pulse is what stops it.
    EXPECT_FALSE(pulse_after(t, 3));    // 13 after the counted one, 3 after the rejected: 3 x 8 < 100
    EXPECT_TRUE(pulse_after(t, 87));    // 100 after the counted one
    // The period is timed from the last counted pulse, so the two rejected ones in between do not
    // shorten it: 10 + 3 + 87 = 100.
    EXPECT_DOUBLE_EQ(t.GetSpeed(), 600.0);

    TachoProcessor u = make(1.0);
    pulse_after(u, 1);
    pulse_after(u, 100);
    EXPECT_TRUE(pulse_after(u, 13));  // 13 x 8 = 104 >= 100
}

TEST(TachoProcessor, TenRejectionsInARowRestart) {
    TachoProcessor t = make(1.0);
    pulse_after(t, 1);
    pulse_after(t, 100);
    for (int i = 0; i < 9; ++i) EXPECT_FALSE(pulse_after(t, 10)) << i;  // each 10 after the last rejected
    EXPECT_TRUE(t.IsArmed());
    EXPECT_DOUBLE_EQ(t.GetSpeed(), 600.0);
    EXPECT_FALSE(pulse_after(t, 10));  // the tenth
    EXPECT_FALSE(t.IsArmed());
    EXPECT_EQ(t.GetSpeed(), 0.0);
    EXPECT_FALSE(pulse_after(t, 10));  // the eleventh arms again
    EXPECT_TRUE(t.IsArmed());
}

TEST(TachoProcessor, TimeOutClearsTheSpeedAgainAndAgain) {
    TachoProcessor t = make(1.0, 1.0);
    // The limit is the sample rate over the minimum frequency, 1000 / 1.
    EXPECT_EQ(t.TimeoutSamples(), 1000);
    pulse_after(t, 1);
    pulse_after(t, 100);
    bool counted = false;
    for (int i = 0; i < 1000; ++i) EXPECT_FALSE(t.ProcessSample(false, counted));
    EXPECT_TRUE(t.ProcessSample(false, counted));  // the 1001st
    EXPECT_EQ(t.GetSpeed(), 0.0);
    EXPECT_FALSE(t.IsArmed());
    // The silence count starts again after a time-out, even with the processor disarmed, so the
    // next report takes another 1001 samples.
    for (int i = 0; i < 1000; ++i) EXPECT_FALSE(t.ProcessSample(false, counted));
    EXPECT_TRUE(t.ProcessSample(false, counted));
}

TEST(TachoProcessor, PulsesPerRevolution) {
    // A whole number: a divider, whole revolutions timed.
    TachoProcessor four = make(4.0);
    EXPECT_TRUE(four.HasDivider());
    EXPECT_EQ(four.Divisor(), 4);
    EXPECT_FALSE(pulse_after(four, 1));
    // After the arming pulse four more are needed, so the timed span is 4 x 25 = 100 samples, one
    // whole revolution.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(pulse_after(four, 25));
    EXPECT_TRUE(pulse_after(four, 25));
    EXPECT_EQ(four.Period(), 100);
    EXPECT_DOUBLE_EQ(four.GetSpeed(), 600.0);
    // Not whole: no divider, divided in the speed.
    TachoProcessor half = make(2.5);
    EXPECT_FALSE(half.HasDivider());
    pulse_after(half, 1);
    pulse_after(half, 100);
    EXPECT_DOUBLE_EQ(half.GetSpeed(), 10.0 / 2.5 * 60.0);
}

TEST(TachoProcessor, RefusesPulsesPerRevolutionOfZeroOrBelow) {
    testsupport::AppLogCapture log;
    // NaN, infinity and the huge 1e12 are refused along with zero and negative numbers.
    for (double ppr : {0.0, -2.0, std::nan(""), std::numeric_limits<double>::infinity(), 1e12}) {
        TachoProcessor t;
        EXPECT_FALSE(t.Init(1000.0, ppr, 60.0, 1.0, 8, 10)) << ppr;
        // Pulses fed after a refused Init must leave the speed at 0 instead of dividing by the bad
        // number.
        for (int i = 0; i < 5; ++i) pulse_after(t, 100);
        EXPECT_EQ(t.GetSpeed(), 0.0) << ppr;
    }
    EXPECT_TRUE(log.Contains("pulses per revolution refused"));
    // Initialised again with a valid number it measures.
    TachoProcessor t;
    t.Init(1000.0, 0.0, 60.0, 1.0, 8, 10);
    ASSERT_TRUE(t.Init(1000.0, 1.0, 60.0, 1.0, 8, 10));
    pulse_after(t, 1);
    pulse_after(t, 100);
    EXPECT_DOUBLE_EQ(t.GetSpeed(), 600.0);
}

TEST(TachoProcessor, MinimumFrequencyOfZeroMeansNoTimeOut) {
    for (double fmin : {0.0, -1.0}) {
        TachoProcessor t = make(1.0, fmin);
        EXPECT_EQ(t.TimeoutSamples(), std::numeric_limits<int32_t>::max()) << fmin;
        pulse_after(t, 1);
        pulse_after(t, 100);
        bool counted = false;
        // This silence is a hundred times the limit that a minimum of 1 Hz would give, yet the
        // last speed stays.
        for (int i = 0; i < 100000; ++i) ASSERT_FALSE(t.ProcessSample(false, counted));
        EXPECT_DOUBLE_EQ(t.GetSpeed(), 600.0) << fmin;
    }
}

TEST(PulseDivider, LetsEveryNthThrough) {
    PulseDivider d;
    d.Init(3);
    std::vector<int> through;
    for (int i = 1; i <= 9; ++i)
        if (d.Feed(true)) through.push_back(i);
    EXPECT_EQ(through, (std::vector<int>{3, 6, 9}));
    d.Init(2);
    // The pulses sit at samples 1, 3, 4 and 6. Dividing by 2 passes the second and fourth of them,
    // at samples 3 and 6; dividing by 3 passes only the third, at sample 4.
    const uint8_t in[6] = {1, 0, 1, 1, 0, 1};
    uint8_t out[6];
    d.FeedBlock(in, out, 6);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 6), (std::vector<uint8_t>{0, 0, 1, 0, 0, 1}));
    d.Init(3);
    d.FeedBlock(in, out, 6);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 6), (std::vector<uint8_t>{0, 0, 0, 1, 0, 0}));
    EXPECT_FALSE(d.LastOutput());
    // A divisor of 0 blocks pulses instead of passing them all.
    d.Init(0);
    EXPECT_FALSE(d.Feed(true));
}

TEST(PulseDelayLine, DelaysByItsLength) {
    PulseDelayLine line;
    ASSERT_TRUE(line.Init(3));
    std::vector<int> out;
    for (uint8_t v : {5, 6, 7, 8, 9}) {
        // The 99 shows up in the result if Push leaves its output unwritten.
        uint8_t o = 99;
        line.Push(v, o);
        out.push_back(o);
    }
    EXPECT_EQ(out, (std::vector<int>{0, 0, 0, 5, 6}));
    // Without Clear the next output would be the 7 still held in the line.
    line.Clear();
    uint8_t o = 99;
    line.Push(1, o);
    EXPECT_EQ(o, 0);
    ASSERT_TRUE(line.Init(0));
    line.Push(4, o);
    EXPECT_EQ(o, 4);
    ASSERT_TRUE(line.Init(2147483647u));  // no delay
    EXPECT_EQ(line.Delay(), 0u);
    line.Push(7, o);
    EXPECT_EQ(o, 7);
}

} // namespace
