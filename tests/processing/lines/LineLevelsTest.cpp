// Band energy, energy round a frequency, harmonics and named bands over the
// evaluated lines of a spectrum, with ranges clipped to those lines.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "processing/lines/LineLevels.h"

using SignalAnalysis::LineBand;
using SignalAnalysis::SpectrumLevels;

namespace {

// Lines 0..9 with value i + 1; lines 2..7 are evaluated; ENBW 2.
const double kLines[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

double Squares(int a, int b) {
    double s = 0;
    for (int i = a; i <= b; ++i) s += kLines[i] * kLines[i];
    return s / 2.0;
}

SpectrumLevels Levels() { return SpectrumLevels(kLines, LineBand{10, 2, 7, 1.0, 0.0}, 2.0); }

TEST(SpectrumLevels, EnergiesAreClippedToTheEvaluatedLines) {
    const SpectrumLevels s = Levels();
    EXPECT_DOUBLE_EQ(s.TotalPower(), Squares(2, 7));
    struct Case {
        double f;
        int32_t w;
        double power;
    };
    for (const Case& c : {Case{4, 1, Squares(3, 5)}, Case{1, 1, Squares(2, 2)}, Case{8, 1, Squares(7, 7)},
                          Case{20, 1, 0.0}, Case{-5, 2, 0.0}})
        EXPECT_DOUBLE_EQ(s.PowerAt(c.f, c.w), c.power) << c.f;
    EXPECT_DOUBLE_EQ(s.BandRms(2.6, 4.4), std::sqrt(Squares(3, 4)));
    EXPECT_DOUBLE_EQ(s.BandRms(4.4, 2.6), std::sqrt(Squares(3, 4))) << "limits in either order";
    EXPECT_DOUBLE_EQ(s.BandRms(6.0, 50.0), std::sqrt(Squares(6, 7)));
    EXPECT_THROW(s.BandRms(100.0, 200.0), std::out_of_range);
}

TEST(SpectrumLevels, HarmonicSumStopsAtTheFirstOutsideTheBand) {
    const SpectrumLevels s = Levels();
    double out[7];
    // 1x = line 3 (lines 2..4), 2x = line 6 (5..7), 3x = line 9 (outside): 0,
    // and the sum stops there.
    s.Harmonics(3.0, out, 5);
    const double h1 = Squares(2, 4), h2 = Squares(5, 7);
    EXPECT_DOUBLE_EQ(out[0], std::sqrt(Squares(2, 7)));
    EXPECT_DOUBLE_EQ(out[1], std::sqrt(h1));
    EXPECT_DOUBLE_EQ(out[2], std::sqrt(h2));
    EXPECT_DOUBLE_EQ(out[3], 0.0);
    EXPECT_DOUBLE_EQ(out[4], std::sqrt(h1 + h2));
    EXPECT_DOUBLE_EQ(out[5], std::sqrt(h2));
    EXPECT_NEAR(out[6], 0.0, 1e-7);
}

TEST(SpectrumLevels, NoLinesGiveZeros) {
    for (const LineBand band : {LineBand{0, 0, -1, 1.0, 0.0}, LineBand{10, 6, 3, 1.0, 0.0}}) {
        const SpectrumLevels s(kLines, band, 1.0);
        EXPECT_EQ(s.TotalPower(), 0.0);
        double out[7];
        s.Harmonics(2.0, out, 5);
        for (double v : out) EXPECT_EQ(v, 0.0);
        EXPECT_THROW(s.BandRms(0.0, 9.0), std::out_of_range);
    }
}

} // namespace
