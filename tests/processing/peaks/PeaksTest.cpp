#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>
#include <vector>

#include "core/records/MeasHeader.h"
#include "processing/peaks/AbscissaForPeak.h"
#include "processing/peaks/PeakSearch.h"
#include "processing/peaks/PeakBand.h"
#include "processing/peaks/LineView.h"
#include "processing/peaks/VectorStats.h"

using namespace SignalAnalysis;

namespace {

std::shared_ptr<AbscissaForPeak> axis(double origin, double step) {
    return std::make_shared<AbscissaForPeakByParams>(origin, step);
}

TEST(AbscissaForPeak, ByParams) {
    AbscissaForPeakByParams a(0.0, 0.5);
    EXPECT_EQ(a.ToIndex(10), 20.0);
    EXPECT_EQ(a.FromIndex(20.5), 10.25);
    EXPECT_EQ(a.AtIndex(3), 1.5);
    EXPECT_EQ(a.GetStep(), 0.5);
}

TEST(PeakInterpolation, ByWindowKind) {
    struct Case {
        std::vector<double> v;
        int kind;
        double offset;
    };
    const Case cases[] = {
        {{1, 2, 1}, 4, 0.0},
        {{1, 2, 2}, 4, 0.5},
        {{1, 4, 2}, 0, 0.0},             // pair (4, 2): (2 x 2 - 4) / 6
        {{1, 4, 2}, 1, 2.0 / 6.0},
        {{2, 4, 1}, 0, -1 + 6.0 / 6.0},  // pair (2, 4) from the line before: (8 - 2) / 6
        {{2, 4, 1}, 1, -1 + 4.0 / 6.0},
        {{3, 3, 3}, 7, 0.0},             // flat: no 0/0
        {{0, 0, 0}, 0, 0.0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(InterpolatePeak(c.v.data(), 3, 1, c.kind), 1 + c.offset, 1e-15) << c.kind;
        std::vector<double> v = c.v;
        SpectralBand band(v.data(), 10, 3, 0, 100);
        EXPECT_NEAR(band.PeakFrequency(AbscissaForPeakByParams(5.0, 2.0), c.kind), 5 + 2 * (11 + c.offset), 1e-12);
    }
    EXPECT_EQ(InterpolatePeak(nullptr, 3, 1, 0), 0.0);
}

TEST(SpectralBand, PeakTestEnergyAndText) {
    std::vector<double> up = {1, 2, 3, 2, 1}, notPeak = {1, 3, 2, 3, 1};
    SpectralBand a(up.data(), 0, 5, 10, 20), b(notPeak.data(), 0, 5, 10, 20);
    EXPECT_EQ(b.ToText(), "f1:     10, f2:     20, f: -, E: -");  // never tested
    EXPECT_TRUE(a.IsPeak());
    EXPECT_FALSE(b.IsPeak());
    EXPECT_EQ(a.Energy(), 19.0);
    EXPECT_EQ(b.Energy(), 0.0);
    EXPECT_TRUE(a.IsStronger(b));
    a.PeakFrequency(AbscissaForPeakByParams(0, 1), 4);
    EXPECT_EQ(a.ToText(), "f1:     10, f2:     20, f:      2, E:     19");
    EXPECT_EQ(BandListText({a, b}), "1. " + a.ToText() + " 2. " + b.ToText() + " ");
    EXPECT_EQ(BandListText({}), "");
    SpectralBand empty(1, 2);
    EXPECT_FALSE(empty.IsPeak());
    EXPECT_EQ(empty.Index(), -1);
}

TEST(PeakSearch, FindPeak) {
    std::vector<double> v = {0, 1, 2, 6, 3, 1, 0, 0, 9};
    PeakSearch s(v.data(), static_cast<int>(v.size()), axis(0, 0.5), 4);
    // Line 3 with 2 and 3 beside it (parabolic): 3 + 0.5 (2 - 3) / (2 - 12 + 3).
    const double want = 0.5 * (3 + 0.5 * (2.0 - 3.0) / (2.0 - 12.0 + 3.0));
    EXPECT_NEAR(s.FindPeak(0.0, 3.0, 0.0), want, 1e-15);
    EXPECT_EQ(s.FindPeak(0.0, 3.0, 49.0), 0.0);  // energy 4 + 36 + 9 = 49 must exceed the minimum
    EXPECT_NEAR(s.FindPeak(0.0, 3.0, 48.9), want, 1e-15);
    EXPECT_EQ(s.FindPeak(0.0, 10.0, 0.0), 0.0);  // the largest is the last line
    EXPECT_EQ(s.FindPeak(2.4, 3.0, 0.0), 0.0);   // the largest in range is not a peak of its own
    std::vector<double> first = {9, 1, 2, 1};
    PeakSearch f(first.data(), 4, axis(0, 1), 0);
    EXPECT_EQ(f.FindPeak(-5, 3, 0), 0.0);  // on line 0
}

TEST(PeakSearch, FindBandsAndBestBand) {
    std::vector<double> v = {0, 1, 0, 0, 3, 1, 0, 2, 5, 2, 0};
    PeakSearch s(v.data(), static_cast<int>(v.size()), axis(100, 10), 1);
    const auto bands = s.FindBands(3, 0.0, 0, -1);
    ASSERT_EQ(bands.size(), 3u);
    EXPECT_EQ(bands[0].Index(), 0);
    EXPECT_EQ(bands[1].Index(), 3);
    EXPECT_EQ(bands[2].Index(), 7);
    EXPECT_EQ(bands[2].KeptEnergy(), 33.0);
    EXPECT_EQ(bands[2].Lower(), 100.0);
    EXPECT_EQ(bands[2].Upper(), 90.0);  // line "to" before it was limited: -1
    EXPECT_EQ(s.FindBands(3, 10.0, 0, 10).size(), 1u);

    SpectralBand best(0, 0);
    s.FindBestBand(best, 3, 0.0, 100, 200);
    EXPECT_EQ(best.Index(), 7);
    EXPECT_NEAR(s.PeakFrequency(best), 100 + 10 * (8 + 2.0 / 7.0), 1e-12);
    s.FindBestBand(best, 3, 0.0, 120, 160);  // the strongest with its frequency in range
    EXPECT_EQ(best.Index(), 3);
    s.FindBestBand(best, 3, 100.0, 100, 200);
    EXPECT_EQ(best.Index(), -1);
    EXPECT_TRUE(std::isnan(best.Frequency()));
    s.FindBestBandAround(best, 3, 0.0, 180, 5);
    EXPECT_EQ(best.Index(), 7);
    double lo = 50, hi = 500;
    s.ClampRange(lo, hi);
    EXPECT_EQ(lo, 100.0);
    EXPECT_EQ(hi, 200.0);
}

TEST(VectorStats, IndexesAndClamps) {
    EXPECT_EQ(IndexOf(2.5, 0, 1), 3);
    EXPECT_EQ(IndexOf(-2.5, 0, 1), -3);
    EXPECT_EQ(IndexOf(1e300, 0, 1), INT32_MAX);
    EXPECT_EQ(IndexOfClamped(-7, 0, 1, 4), 0);
    EXPECT_EQ(IndexOfClamped(70, 0, 1, 4), 3);
    EXPECT_EQ(StepCount(0.5, 3, 2.0), 5);
    EXPECT_EQ(StepCount(0.5, 9, 2.0), 9);
    int32_t i = 10, j = 2;
    ClampIndex(i, 4);
    EXPECT_EQ(i, 4);  // n itself allowed
    i = 3;
    ClampIndexes(i, j, 4);
    EXPECT_EQ(j, 3);
    EXPECT_EQ(Clamp(5, 0, 2), 2);
    EXPECT_EQ(Clamp(-1, 0, 2), 0);
}

TEST(VectorStats, EnergiesAndOrderStatistics) {
    const double v[4] = {1, 2, 3, 4};
    int32_t first = 5, last = 2;
    EXPECT_EQ(RangeEnergy(v, 4, first, last), 16.0);
    EXPECT_EQ(first, 3);
    EXPECT_EQ(last, 3);
    first = -3;
    last = 1;
    EXPECT_EQ(RangeEnergy(v, 4, first, last), 5.0);
    EXPECT_EQ(RangeEnergy(v, 0, first, last), 0.0);
    EXPECT_EQ(Energy(v, 4), 30.0);
    EXPECT_DOUBLE_EQ(Rms(v, 4), std::sqrt(7.5));
    EXPECT_EQ(Rms(v, 0), 0.0);
    EXPECT_DOUBLE_EQ(RootEnergy(v, 4), std::sqrt(30.0));
    EXPECT_EQ(RootMean(18, 2), 3.0);
    EXPECT_TRUE(std::isnan(SafeSqrt(-1)));
    const double m[4] = {3, 1, 2, 10};
    EXPECT_EQ(Median(m, 4), 2.5);
    EXPECT_EQ(Median(m, 1), 3.0);
    EXPECT_EQ(Median(m, 0), 0.0);
    EXPECT_EQ(NthSmallest(m, 4, 2), 3.0);
    EXPECT_EQ(NthSmallest(m, 4, 4), 0.0);
}

// Interpolation never reads past the array: at or past the last index the
// last value.
TEST(VectorStats, InterpolateAtStaysInsideTheArray) {
    const double v[3] = {10, 20, 40};
    EXPECT_EQ(InterpolateAt(v, 3, 0.5), 15.0);
    EXPECT_EQ(InterpolateAt(v, 3, 1.25), 25.0);
    EXPECT_EQ(InterpolateAt(v, 3, 2.0), 40.0);
    EXPECT_EQ(InterpolateAt(v, 3, 7.5), 40.0);
    EXPECT_EQ(InterpolateAt(v, 3, -1.0), 10.0);
    EXPECT_EQ(InterpolateAt(v, 3, std::nan("")), 10.0);
    EXPECT_EQ(InterpolateAt(v, 1, 0.5), 10.0);
    EXPECT_EQ(InterpolateAt(v, 0, 0.5), 0.0);
}

TEST(SpectrumView, LinesHarmonicsAndFaults) {
    // Lines every 1 Hz from 0; energy at 10, 20, 30 Hz.
    std::vector<double> v(64, 0.0);
    v[10] = 3;
    v[20] = 2;
    v[30] = 1;
    SpectrumView s(v.data(), 64, 2.0, 0.0, 1.0);
    EXPECT_EQ(s.LineEnergy(10, 1), 4.5);
    EXPECT_EQ(s.BandEnergy(9, 21), (9 + 4) / 2.0);
    EXPECT_EQ(s.TotalEnergy(), 7.0);
    EXPECT_EQ(s.HarmonicsEnergy(10, 1), 7.0);
    EXPECT_DOUBLE_EQ(s.HarmonicRatio(10, 3), std::sqrt(2.5) / std::sqrt(4.5));
    EXPECT_EQ(s.HarmonicRatio(10, 1), 0.0);
    double total, first, second, higher;
    s.FaultEnergies(10, total, first, second, higher);
    EXPECT_EQ(total, 7.0);
    EXPECT_EQ(first, 4.5);
    EXPECT_EQ(second, 2.0);
    EXPECT_EQ(higher, 0.5);  // 30 Hz; 40 ... 60 Hz hold nothing, 70 Hz lies past the end and clamps to a 0 line
    EXPECT_EQ(s.LineEnergy(0, 1), 0.0);
    EXPECT_EQ(s.LineEnergy(10, -1), 0.0);
    SpectrumView bad(v.data(), 64, 1.0, -1.0, 1.0);
    EXPECT_EQ(bad.TotalEnergy(), 0.0);
    // Harmonics start at the first at or above the origin.
    SpectrumView zoom(v.data() + 15, 49, 1.0, 15.0, 1.0);
    EXPECT_EQ(zoom.HarmonicsEnergy(10, 0), 5.0);  // 10 Hz lies before the zoom; 20 and 30 Hz
    // Harmonics closer than a line: no family (and no walk over billions of them).
    EXPECT_EQ(s.HarmonicsEnergy(0.5, 0), 0.0);
    EXPECT_EQ(s.HarmonicsEnergy(1e-300, 0), 0.0);
    // No fundamental: no ratio.
    EXPECT_EQ(s.HarmonicRatio(5, 3), k2200::invalid_value());
}

TEST(SpectrumEnergyTable, RowsAndSentinels) {
    std::vector<double> v(100, 0.0);
    v[2] = 1;    // below the speed
    v[10] = 3;   // the speed
    v[20] = 2;   // its second harmonic
    v[25] = 1;   // elsewhere
    v[50] = 1;   // the base frequency
    const double overall = std::sqrt(16.0);
    SpectrumEnergyTable t;
    t.Compute(v.data(), 100, overall, 0.0, 1.0, 10.0, 50.0, 1.0, 2);
    EXPECT_TRUE(t.IsValid());
    EXPECT_EQ(t.Rms(0), 1.0);  // lines 0 ... 10 - 2 - 1
    EXPECT_NEAR(t.Percent(0), 100.0 / 16, 1e-12);
    EXPECT_NEAR(t.Rms(1), std::sqrt(9 + 4 + 1), 1e-12);  // 10, 20, 50 Hz
    EXPECT_NEAR(t.Rms(2), std::sqrt(16.0 - 14 - 1), 1e-12);
    EXPECT_NEAR(t.Rms(3), 1.0, 1e-12);
    // The windows around f and 2f must not touch: 2 lines apart shrink to 0.
    t.Compute(v.data(), 100, overall, 0.0, 1.0, 5.0 + 1e-9, 50.0, 1.0, 3);
    EXPECT_NEAR(t.Rms(1), std::sqrt(9 + 4 + 1 + 1), 1e-12);  // half width 2 at 5 Hz: 10, 20, 25 and 50 Hz
    // At or below 4 lines: the sentinel.
    t.Compute(v.data(), 100, overall, 0.0, 1.0, 4.0, 4.0, 1.0, 2);
    EXPECT_EQ(t.Rms(0), DBL_MAX);
    EXPECT_EQ(t.Percent(2), DBL_MAX);
    EXPECT_EQ(t.Rms(3), DBL_MAX);
    // No overall: no per cent (not 0/0).
    t.Compute(v.data(), 100, 0.0, 0.0, 1.0, 10.0, 50.0, 1.0, 2);
    EXPECT_EQ(t.Percent(1), 0.0);
}

} // namespace
