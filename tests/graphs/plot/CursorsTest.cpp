// Cursors: nearest-point searches of what was drawn, key moves by steps and
// by peaks, index steps over x positions, and the cursor drawings.
#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

#include "graphs/plot/SignalWindowFlat.h"
#include "graphs/plot/SignalWindowKinds.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Dc.h"

using namespace k2200;

namespace {

// A white 600 by 400 picture with a plot over its whole area. Rounding is off so that the ranges
// set by the tests stay exact and MapPoint gives the expected positions.
class CursorTest : public ::testing::Test {
protected:
    CursorTest() : bmp(600, 400), dc(bmp) {
        dc.FillRect({0, 0, 600, 400}, plat::RGB(255, 255, 255));
        w.axisX.SetRounding(false);
        w.axisY.SetRounding(false);
        w.axisY.SetMode(Axe::kManual);
        w.SetRect({0, 0, 600, 400}, 0, true);
    }
    // Declared before dc, because members are built in this order and dc draws on the bitmap.
    plat::Bitmap bmp;
    plat::Dc dc;
    SignalWindowProporcional w;
};

TEST_F(CursorTest, NearestPointOfAnIndexCurve) {
    // DBL_MAX marks a missing point; FLT_MAX does the same further down.
    std::vector<double> v = {0, 5, 10, DBL_MAX, 5, 5};
    w.axisX.SetRange(0, 5);
    w.axisY.SetRange(0, 10);
    // A value no search returns, so an untouched index can be recognised.
    int index = -7;
    EXPECT_FALSE(w.FindCursorIndex({10, 10}, index)) << "nothing drawn yet";
    w.DrawIndexCurve(dc, plat::SolidPen(0), v.data(), 0, 5);
    ASSERT_TRUE(w.FindCursorIndex(w.MapPoint(2, 10), index));
    EXPECT_EQ(index, 2);
    // Between two points at the same distance the lower index wins.
    const plat::Point a = w.MapPoint(4, 5), b = w.MapPoint(5, 5);
    ASSERT_TRUE(w.FindCursorIndex({a.x + (b.x - a.x) / 2, a.y}, index));
    EXPECT_EQ(index, 4);
    // The missing point is never found, but on the x-axis labels the index
    // under the pointer is taken as it is.
    ASSERT_TRUE(w.FindCursorIndex(w.MapPoint(3, 10), index));
    EXPECT_NE(index, 3);
    // Eight pixels below the plot the height no longer matters and the index comes from x alone,
    // even where the value is missing.
    ASSERT_TRUE(w.FindCursorIndex({w.MapPoint(3, 0).x, w.PlotRect().bottom + 8}, index));
    EXPECT_EQ(index, 3);

    std::vector<double> none(4, FLT_MAX);
    w.DrawIndexCurve(dc, plat::SolidPen(0), none.data(), 0, 3);
    index = -7;
    EXPECT_FALSE(w.FindCursorIndex(w.MapPoint(1, 5), index));
    EXPECT_EQ(index, -7) << "left unchanged";
}

TEST_F(CursorTest, XYAndBandCursors) {
    std::vector<double> x = {1, 4, 2}, y = {1, 9, FLT_MAX};
    w.axisX.SetRange(0, 5);
    w.axisY.SetRange(0, 10);
    w.DrawXYCurve(dc, plat::SolidPen(0), x.data(), y.data(), 0, 2);
    int index = -1;
    // Both valid points are 4 units away in y, so x decides: point 0 is 1 unit off, point 1 is 2.
    // The missing point has the pointer's own x and would be a candidate if it counted.
    ASSERT_TRUE(w.FindCursorIndex(w.MapPoint(2, 5), index));
    EXPECT_EQ(index, 0) << "the missing point does not take part";

    std::vector<double> bands = {1, 2, 3, 4, 5};
    w.DrawOctaveBars(dc, bands.data(), 0, 4);
    // The search now follows the bars, the last thing drawn. Rounding to the nearest would give 4
    // here.
    ASSERT_TRUE(w.FindCursorIndex(w.MapPoint(3.9, 0), index));
    EXPECT_EQ(index, 3) << "a band's own cell, rounded down";
}

TEST_F(CursorTest, FlatCursorPicksLineAndTrace) {
    SignalWindowFlat f;
    f.axisX.SetRounding(false);
    f.axisY.SetRounding(false);
    f.SetRect({0, 0, 600, 400}, 0, true);
    f.axisX.SetRange(0, 9);
    f.axisY.SetRange(0, 4);
    std::vector<double> row(10, 1.0);
    // The three traces share the same data, so z is what tells them apart.
    const std::vector<const double*> rows = {row.data(), row.data(), row.data()};
    double z[] = {1, 2, 3};
    int index = -1;
    double zz = 0;
    EXPECT_FALSE(f.FindTraceCursorIndex({100, 100}, index, zz));
    f.SetFlatCursor(rows, z, 0, 9);
    // 2.1 is nearest to the trace at z = 2, and the search hands back that z, not the trace's
    // number.
    ASSERT_TRUE(f.FindTraceCursorIndex(f.MapPoint(6, 2.1), index, zz));
    EXPECT_EQ(index, 6);
    EXPECT_EQ(zz, 2);
    const std::vector<const double*> empty;
    f.SetFlatCursor(empty, z, 0, 9);
    EXPECT_FALSE(f.FindTraceCursorIndex({100, 100}, index, zz));
    // Without traces the z result is reset to -1, so the 2 found before does not linger.
    EXPECT_EQ(zz, -1.0);
}

TEST_F(CursorTest, SteppingKeysAccelerate) {
    // 1000 indices over the plot: indices per pixel column.
    w.axisX.SetRange(0, 1000);
    // Whole-number division, as the step is counted in indices; the plot is narrower than 1000
    // pixels, so it is at least 1.
    const int perPixel = 1000 / (w.axisX.PixelEnd() - w.axisX.PixelStart());
    ASSERT_GE(perPixel, 1);
    struct Case {
        int repeat, step;
    };
    // The first ten repeats move by one index. From 10 on the step is repeat / 5 - 1 pixel columns
    // in whole numbers: 14 gives 1, 15 gives 2, 20 gives 3.
    const Case cases[] = {{0, 1}, {9, 1}, {10, perPixel}, {14, perPixel}, {15, 2 * perPixel}, {20, 3 * perPixel}};
    for (const Case& c : cases) {
        EXPECT_EQ(w.CursorStep(1000, c.repeat, true), std::max(1, c.step)) << c.repeat;
        // Stepping needs no curve values, so the data pointer may be null.
        EXPECT_EQ(w.MoveCursorRight(nullptr, 0, 1000, 500, 0, 1000, c.repeat, true, true), 500 + std::max(1, c.step));
        EXPECT_EQ(w.MoveCursorLeft(nullptr, 0, 1000, 500, 0, 1000, c.repeat, true, true), 500 - std::max(1, c.step));
    }
    EXPECT_EQ(w.MoveCursorRight(nullptr, 0, 1000, 1000, 0, 1000, 0, true, true), 1000) << "held at the end";
    EXPECT_EQ(w.MoveCursorLeft(nullptr, 0, 1000, 0, 0, 1000, 0, true, true), 0);
    EXPECT_EQ(w.MoveCursorRight(nullptr, 0, 0, 0, 0, 0, 0, true, true), 0);
    // A cursor outside the visible range is first brought to its edge, 100, and then steps by one.
    EXPECT_EQ(w.MoveCursorRight(nullptr, 0, 1000, 50, 100, 200, 0, true, true), 101) << "from the visible range";
}

TEST_F(CursorTest, PeakSeekingKeysJumpToTheNextColumnsHighest) {
    // Four indices per pixel column; the peak of the next column is its third.
    const int columns = w.axisX.PixelEnd() - w.axisX.PixelStart();
    const int n = 4 * columns;
    w.axisX.SetRange(0, n);
    // One more than n, because the range includes both ends.
    std::vector<double> v(static_cast<size_t>(n + 1), 0.0);
    const int cursor = 400;
    const int cursorPixel = w.MapPoint(cursor, 0).x;
    // Searched through MapPoint and not computed, because rounding decides at which index a new
    // pixel column starts.
    int firstNext = cursor + 1;
    while (w.MapPoint(firstNext, 0).x <= cursorPixel) ++firstNext;
    v[static_cast<size_t>(firstNext + 1)] = 7; // same column as firstNext
    // The flag before the last chooses the way of moving: false seeks the peak of the next column,
    // true steps by indices.
    const int got = w.MoveCursorRight(v.data(), 0, n, cursor, 0, n, 0, false, true);
    EXPECT_EQ(w.MapPoint(got, 0).x, w.MapPoint(firstNext, 0).x);
    // The exact index is checked if rounding has left both indices in one column; otherwise the
    // peak belongs to the column after.
    if (w.MapPoint(firstNext + 1, 0).x == w.MapPoint(firstNext, 0).x) {
        EXPECT_EQ(got, firstNext + 1);
    }
    // A stepping cursor on a linear axis steps by indices.
    EXPECT_EQ(w.MoveCursorRight(v.data(), 0, n, cursor, 0, n, 0, true, true), cursor + 1);
    int left = w.MoveCursorLeft(v.data(), 0, n, cursor, 0, n, 0, false, true);
    // The values on this side are all zero, so there is no peak to name and the test asks just for
    // a move to the left.
    EXPECT_LT(w.MapPoint(left, 0).x, cursorPixel);
}

TEST_F(CursorTest, IndexStepsOverXPositions) {
    w.axisX.SetRange(0, 100);
    // Groups of close positions with wide gaps between them: a step passes over neighbours that
    // are too near to the start.
    std::vector<double> x = {0, 0.1, 0.2, 5, 5.1, 30, 60};
    int out = -1;
    EXPECT_FALSE(w.NextIndexRight(nullptr, 0, 0, 7, 5, out));
    EXPECT_TRUE(w.NextIndexRight(x.data(), -1, -1, 7, 5, out));
    EXPECT_EQ(out, 0) << "no index yet: the first";
    ASSERT_TRUE(w.NextIndexRight(x.data(), 0, 0, 7, 5, out));
    // 0.1 and 0.2 are too close to 0, so the step ends at x = 5.
    EXPECT_EQ(out, 3);
    EXPECT_FALSE(w.NextIndexRight(x.data(), 6, 0, 7, 5, out)) << "at the last";
    ASSERT_TRUE(w.NextIndexLeft(x.data(), 5, 0, 7, 5, out));
    EXPECT_EQ(out, 4);
    ASSERT_TRUE(w.NextIndexLeft(x.data(), 3, 0, 7, 5, out));
    EXPECT_EQ(out, 2);
    ASSERT_TRUE(w.NextIndexLeft(x.data(), 2, 0, 7, 5, out));
    // Nothing to the left is far enough away, but the first index is still taken as the end of the
    // way.
    EXPECT_EQ(out, 0) << "index 0 reached";
    EXPECT_FALSE(w.NextIndexLeft(x.data(), 0, 0, 7, 5, out));
    // Index 9 lies beyond the seven positions, so the step goes to the last one.
    ASSERT_TRUE(w.NextIndexLeft(x.data(), 9, 0, 7, 5, out));
    EXPECT_EQ(out, 6);
}

TEST_F(CursorTest, CursorLinesValuesAndXorLevel) {
    w.axisX.SetRange(0, 10);
    w.axisY.SetRange(0, 10);
    const plat::Color red = plat::RGB(255, 0, 0);
    w.DrawCrossCursor(dc, plat::SolidPen(red), 4, 6, true, true);
    const plat::Point p = w.MapPoint(4, 6);
    EXPECT_EQ(bmp.GetPixel(p.x, w.PlotRect().top + 3), red);
    EXPECT_EQ(bmp.GetPixel(w.PlotRect().left + 3, p.y), red);
    int ink = 0;
    for (int y = p.y - 40; y < p.y + 40; ++y)
        for (int x = p.x + 2; x < p.x + 80; ++x) ink += bmp.GetPixel(x, y) != plat::RGB(255, 255, 255) && bmp.GetPixel(x, y) != red;
    EXPECT_GT(ink, 0) << "the value texts beside the cursor";

    // Outside the x range nothing is drawn.
    const plat::Bitmap before = bmp;
    w.DrawCursorLine(dc, plat::SolidPen(red), 20);
    w.DrawHarmonicLines(dc, plat::SolidPen(red), 4, 1, 0);
    for (int x = 0; x < 600; ++x) ASSERT_EQ(bmp.GetPixel(x, 5), before.GetPixel(x, 5));

    const plat::Color paper = plat::RGB(255, 255, 255);
    const int y = w.MapPoint(0, 2).y;
    w.DrawLevelLineXor(dc, plat::RGB(0, 0, 255), paper, 2);
    EXPECT_NE(bmp.GetPixel(w.PlotRect().left + 50, y), paper);
    // XOR with the same colour twice gives the old pixel back, so a level line can be moved
    // without repainting the plot.
    w.DrawLevelLineXor(dc, plat::RGB(0, 0, 255), paper, 2);
    EXPECT_EQ(bmp.GetPixel(w.PlotRect().left + 50, y), paper) << "a second drawing removes it";
    // The mode must return to Copy, or later drawing on this dc would be combined with the picture
    // beneath.
    EXPECT_EQ(dc.GetDrawMode(), plat::DrawMode::Copy);
}

} // namespace
