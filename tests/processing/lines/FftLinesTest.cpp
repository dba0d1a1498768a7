/*
 * Exercises the arithmetic on spectrum lines: amplitude and phase operators for integration and
 * differentiation, band, harmonic and peak evaluation, the noise level, and a fade-in for time
 * samples. SpectrumSignal joins a value array with an axis that gives the frequency of each line
 * and the first and last line to evaluate. Its methods turn frequencies into line numbers and
 * check them against those limits; some throw on a range error and others return a neutral result.
 * ProcNoiseLevel works on top of such a signal.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/records/MeasHeader.h"
#include "processing/lines/HannFade.h"
#include "processing/lines/Proc.h"
#include "processing/lines/ProcNoiseLevel.h"
#include "processing/lines/LineSignal.h"

using namespace SignalAnalysis;

namespace {

constexpr double kPi = std::numbers::pi;

TEST(SpectrumOperators, IntegrateAndDifferentiate) {
    const std::vector<double> x = {5, 5, 5, 5};
    std::vector<double> out(4);
    k2200::CreateAmplProc({1, 0.0, 1.0})->Apply(x.data(), out.data(), 4);
    EXPECT_EQ(out[0], 0.0);  // 2 pi f is 0 there
    EXPECT_DOUBLE_EQ(out[2], 5 / (4 * kPi));
    k2200::CreateAmplProc({2, 0.0, 1.0})->Apply(x.data(), out.data(), 4);
    // The line at zero frequency is set to 0 instead of being divided by zero.
    EXPECT_EQ(out[0], 0.0);
    EXPECT_DOUBLE_EQ(out[1], 5 / (4 * kPi * kPi));
    k2200::CreateAmplProc({-2, 10.0, 10.0})->Apply(x.data(), out.data(), 4);
    EXPECT_DOUBLE_EQ(out[1], 5 * std::pow(40 * kPi, 2));
    // Negative frequencies: magnitudes of 2 pi f.
    k2200::CreateAmplProc({-1, -1.0, 1.0})->Apply(x.data(), out.data(), 2);
    EXPECT_DOUBLE_EQ(out[0], 5 * 2 * kPi);
    std::vector<double> same = x;
    // An order that is not supported yields an operator that copies the values. It is run in place
    // as well as into another array.
    auto null = k2200::CreateAmplProc({7, 0, 1});
    ASSERT_NE(dynamic_cast<k2200::NullProc*>(null.get()), nullptr);
    null->Apply(same.data(), same.data(), 4);
    null->Apply(x.data(), out.data(), 4);
    EXPECT_EQ(out, x);
}

TEST(SpectrumOperators, PhaseOffsets) {
    struct Case {
        int kind;
        bool positive;
        double offset;
    };
    // The sign follows the order and flips with the direction flag. Order 5 still gives a
    // PhaseIntegral, with offset 0, whereas order 0 gives the copying operator.
    const Case cases[] = {{-2, true, -180}, {-1, true, -90}, {1, true, 90},  {2, true, 180},
                          {-2, false, 180}, {-1, false, 90}, {1, false, -90}, {2, false, -180},
                          {5, false, 0}};
    for (const Case& c : cases) {
        auto proc = k2200::CreatePhaseProc({c.kind, c.positive});
        auto* phase = dynamic_cast<k2200::PhaseIntegral*>(proc.get());
        ASSERT_NE(phase, nullptr) << c.kind;
        EXPECT_EQ(phase->Offset(), c.offset) << c.kind << " " << c.positive;
        double v = 10;
        proc->Apply(&v, &v, 1);
        // The sum is not folded into one turn: 10 + 180 stays 190.
        EXPECT_EQ(v, 10 + c.offset);
    }
    EXPECT_NE(dynamic_cast<k2200::NullProc*>(k2200::CreatePhaseProc({0, true}).get()), nullptr);
}

class SpectrumSignalTest : public ::testing::Test {
protected:
    SpectrumSignalTest() {
        // 10 lines every 2 Hz from 0; values 0 ... 9, with line 6 at 20.
        for (int i = 0; i < 10; ++i) values.push_back(i);
        values[6] = 20;
        axis.abscissa.start = 0;
        axis.abscissa.step = 2;
        axis.minIndex = 1;
        axis.maxIndex = 8;
        axis.length = 10;
    }
    std::vector<double> values;
    SpectrumAxis axis;
};

// Returns the text of an out_of_range exception, or an empty string when nothing is thrown. Other
// exceptions pass through and fail the test.
std::string range_error(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::out_of_range& e) {
        return e.what();
    }
    return "";
}

TEST_F(SpectrumSignalTest, ValuesAndRanges) {
    // The third argument divides the sums of squares; the power checks below therefore carry /
    // 1.5.
    SpectrumSignal s(values.data(), &axis, 1.5);
    EXPECT_EQ(s.ValueAt(4.9), 2.0);
    EXPECT_EQ(range_error([&] { s.ValueAt(0.0); }), "Signal: index is less than min");
    EXPECT_EQ(range_error([&] { s.ValueAt(18.0); }), "Signal: index is greater than max");
    // ClampRange changes its arguments even when it throws: 5 and 3 leave lo at 3, and 9 and 12
    // leave lo at 8. A range that overlaps the limits is cut to them without an error.
    int32_t lo = 5, hi = 3;
    EXPECT_EQ(range_error([&] { s.ClampRange(lo, hi); }), "Signal: lower index is greater than upper");
    EXPECT_EQ(lo, 3);
    lo = 9, hi = 12;
    EXPECT_EQ(range_error([&] { s.ClampRange(lo, hi); }), "Signal: index is greater than max");
    EXPECT_EQ(lo, 8);
    lo = -3, hi = 0;
    EXPECT_EQ(range_error([&] { s.ClampRange(lo, hi); }), "Signal: index is less than min");
    EXPECT_EQ(hi, 1);
    lo = -3, hi = 30;
    s.ClampRange(lo, hi);
    EXPECT_EQ(lo, 1);
    EXPECT_EQ(hi, 8);

    EXPECT_DOUBLE_EQ(s.BandPowerIdx(0, 2), (1 + 4) / 1.5);
    EXPECT_DOUBLE_EQ(s.BandPowerLines(12, 1), (25 + 400 + 49) / 1.5);
    EXPECT_EQ(s.BandPowerLinesSafe(40, 1), 0.0);
    EXPECT_DOUBLE_EQ(s.BandPowerClipped(-100, 3), (1 + 4) / 1.5);
    double total = 0;
    for (int i = 1; i <= 8; ++i) total += values[i] * values[i];
    EXPECT_DOUBLE_EQ(s.TotalPower(), total / 1.5);
    EXPECT_DOUBLE_EQ(s.TotalRms(), std::sqrt(total / 1.5));
    EXPECT_EQ(s.MaxAll(), 20.0);
    // A default axis has no lines: sums come out as 0, but asking for a single value throws.
    SpectrumAxis none;
    SpectrumSignal empty(values.data(), &none);
    EXPECT_EQ(empty.TotalPower(), 0.0);
    EXPECT_EQ(range_error([&] { empty.ValueAt(1); }), "Signal: zero length");
}

TEST_F(SpectrumSignalTest, HarmonicsDropsAndQuantiles) {
    SpectrumSignal s(values.data(), &axis);
    double out[7];
    s.HarmonicLevels(4, 5, out);  // lines 2, 4, 6, then 8 (10 Hz lies past the end)
    const double p1 = 1 + 4 + 9, p2 = 9 + 16 + 25, p3 = 25 + 400 + 49, p4 = 49 + 64;
    EXPECT_DOUBLE_EQ(out[1], std::sqrt(p1));
    EXPECT_DOUBLE_EQ(out[3], std::sqrt(p3));
    // out[5] leaves out the fundamental, while out[4] below includes it.
    EXPECT_DOUBLE_EQ(out[5], std::sqrt(p2 + p3 + p4));
    EXPECT_DOUBLE_EQ(out[4], std::sqrt(p1 + p2 + p3 + p4));
    EXPECT_EQ(out[6], 0.0);  // overlapping bands: more than the total, held at 0
    EXPECT_DOUBLE_EQ(s.HarmonicRatio(4, 2), std::sqrt(p2 / p1));
    std::vector<double> silent(values.size(), 0.0);
    // A silent fundamental would mean dividing by zero; the no-value marker is returned instead.
    EXPECT_EQ(SpectrumSignal(silent.data(), &axis).HarmonicRatio(4, 2), k2200::invalid_value());
    EXPECT_TRUE(s.HasDrop(6, 8, 2.0));   // 20 / 7
    EXPECT_FALSE(s.HasDrop(6, 8, 3.0));
    EXPECT_TRUE(s.HasDrop(6, 3, 4.0));   // going down: 20 / 3
    EXPECT_FALSE(s.HasDrop(6, 6, 0.0));
    EXPECT_FALSE(s.HasDrop(6, 12, 0.0)); // a range error
    // (3, 4) over 8 lines: the element at 6 of the sorted lines.
    EXPECT_EQ(s.Quantile(3, 4, 2, 16), 8.0);  // sorted 1 2 3 4 5 7 8 20
}

TEST_F(SpectrumSignalTest, PeakFrequencyAndMirrors) {
    SpectrumSignal s(values.data(), &axis);
    EXPECT_NEAR(s.PeakFrequency(8, 16, 3, 4), 2 * (6 + 0.5 * (5.0 - 7.0) / (5.0 - 40 + 7.0)), 1e-12);
    EXPECT_THROW(s.PeakFrequency(1.5, 6.5, 3, 4), std::runtime_error);  // rising all along
    // A marker is a frequency and a centre. The second pair names marker 7, which does not exist,
    // and must be passed over.
    std::vector<SpectrumMarker> m = {{12, 10}, {6, 8}, {30, 1}};
    s.MirrorPairs(m, {{0, 1}, {0, 7}});
    // Ordered by centre: (6, centre 8) then (12, centre 10); line 6 (20) is
    // stronger than line 3 (3): the first moves to 2 x 9 - 12.
    EXPECT_EQ(m[1].frequency, 6.0);
    EXPECT_EQ(m[0].frequency, 12.0);
    m = {{6, 8}, {12, 10}};
    s.MirrorPair(m[0], m[1]);
    EXPECT_EQ(m[0].frequency, 6.0);
    EXPECT_EQ(m[1].frequency, 12.0);
    std::vector<SpectrumMarker> n = {{4, 8}, {12, 10}};
    s.MirrorPair(n[0], n[1]);
    EXPECT_EQ(n[0].frequency, 6.0);  // 2 x 9 - 12
    std::vector<SpectrumMarker> out = {{40, 8}, {12, 10}};
    s.MirrorPair(out[0], out[1]);  // a range error: unchanged
    EXPECT_EQ(out[0].frequency, 40.0);
}

TEST(ProcNoiseLevel, QuartileAgainstTheLargestLine) {
    std::vector<double> v = {1, 1, 1, 1, 1, 1, 1, 100};
    SpectrumAxis axis;
    axis.abscissa.step = 1;
    axis.maxIndex = 7;
    axis.length = 8;
    SpectrumSignal s(v.data(), &axis);
    // A leftover entry, which Run has to discard: three lines are expected afterwards, not four.
    std::vector<NoiseLine> lines = {{5, 5}};
    ProcNoiseLevel p(s, &lines, 6, 10, 0, 6);
    p.Run();
    EXPECT_EQ(p.GetLevel(), 1.0);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_DOUBLE_EQ(lines[0].level, -40.0);
    EXPECT_DOUBLE_EQ(lines[1].level, -34.0);
    EXPECT_DOUBLE_EQ(lines[2].level, -30.0);
    EXPECT_EQ(lines[2].kind, 2);
    SpectrumAxis none;
    SpectrumSignal empty(v.data(), &none);
    ProcNoiseLevel q(empty, &lines, 6, 10, 0, 6);
    q.Run();
    EXPECT_EQ(q.GetLevel(), 0.0);
    // Without lines the level is 0 and the old results are cleared as well.
    EXPECT_TRUE(lines.empty());
}

TEST(HannFade, FirstSamplesOnly) {
    HannFade fade;
    fade.Init(4);
    std::vector<double> v(6, 1.0);
    // The fade spans two calls, so its position has to carry over from one block to the next.
    fade.Apply(v.data(), 2);
    fade.Apply(v.data() + 2, 4);
    // The factors are 0.5 (1 - cos(2 pi n / 7)), the rising half of an eight-point Hann window: n
    // = 1 gives 0.1883. After four samples the values pass unchanged.
    const double want[6] = {0, 0.1883, 0.6113, 0.9505, 1, 1};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(v[i], want[i], 1e-4) << i;
    EXPECT_TRUE(fade.Done());
}

} // namespace
