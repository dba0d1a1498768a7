#include "core/numeric/WindowShapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/numeric/FftWindowSettings.h"

namespace {

using namespace k2200;

std::vector<double> fill(SpecWindows kind, float shift, float length, int count, double dt, int origin) {
    SpecWindowSettings s;
    s.kind = kind;
    s.shift = shift;
    s.length = length;
    std::vector<double> c(static_cast<size_t>(count), -1.0);
    s.Fill(c.data(), count, dt, origin);
    return c;
}

TEST(WindowShapes, HanningAndFlatTopOfFive) {
    const auto han = fill(WinHanning, 0, 0, 5, 0.001, 0);
    const double wantHan[5] = {0, 1, 2, 1, 0};
    const auto flat = fill(WinFlatTop, 0, 0, 5, 0.001, 0);
    const double wantFlat[5] = {0.0042, -0.2578, 4.6402, -0.2578, 0.0042};
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(han[i], wantHan[i], 1e-15) << i;
        EXPECT_NEAR(flat[i], wantFlat[i], 1e-12) << i;
    }
    // A kind outside the list is hanning; rectangular is all ones.
    EXPECT_EQ(fill(static_cast<SpecWindows>(9), 0, 0, 5, 0.001, 0), han);
    EXPECT_EQ(fill(WinRectangular, 0, 0, 3, 0.001, 0), (std::vector<double>{1, 1, 1}));
    // One coefficient is 1, not the 0/0 of the formula.
    EXPECT_EQ(fill(WinHanning, 0, 0, 1, 0.001, 0), std::vector<double>{1.0});
    EXPECT_EQ(fill(WinFlatTop, 0, 0, 1, 0.001, 0), std::vector<double>{1.0});
}

TEST(WindowShapes, TransientIncludesBothEnds) {
    const auto c = fill(WinTransient, 0.0f, 1.0f, 20, 0.001, 10);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(c[i], (i == 10 || i == 11) ? 1.0 : 0.0) << i;
    // A shift moves the gate from the origin.
    const auto d = fill(WinTransient, 3.0f, 0.0f, 20, 0.001, 10);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(d[i], i == 13 ? 1.0 : 0.0) << i;
    double g[4];
    window_gate(g, 4, INT64_MIN, INT64_MAX);  // extreme counts: the gate ends just before 0
    EXPECT_EQ(g[0], 0.0);
    window_gate(g, 4, -5, INT64_MAX);
    EXPECT_EQ(g[3], 1.0);
}

TEST(WindowShapes, ExponentialFallsToFivePercentOverItsLength) {
    const auto c = fill(WinExponential, 2.0f, 100.0f, 200, 0.001, 5);
    const int start = 7;
    for (int i = 0; i < start; ++i) EXPECT_EQ(c[i], 0.0) << i;
    EXPECT_EQ(c[start], 1.0);
    EXPECT_NEAR(c[start + 100], 0.05, 1e-15);
    EXPECT_NEAR(c[start + 1] / c[start], std::exp(std::log(0.05) / 100), 1e-15);

    // A start before the array: the first coefficient is the decay so far.
    double neg[3];
    window_exponential(neg, 3, -2, 0.5);
    EXPECT_EQ(neg[0], 0.25);
    EXPECT_EQ(neg[1], 0.125);
    // A product that underflows keeps the coefficient before it.
    double tiny[4];
    window_exponential(tiny, 4, 0, 1e-200);
    EXPECT_EQ(tiny[1], 1e-200);
    EXPECT_EQ(tiny[2], 1e-200);
    EXPECT_EQ(tiny[3], 1e-200);
    // A start beyond the array: all zero.
    double none[3] = {9, 9, 9};
    window_exponential(none, 3, 3, 0.5);
    EXPECT_EQ(none[2], 0.0);
}

} // namespace
