// Plot area kinds: the circular layout and its polar grid and curve, index
// plots in bar mode, bars with missing values, band bars and x-y curves,
// rendered headless.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

#include "core/scales/Transform.h"
#include "graphs/plot/SignalWindowKinds.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Dc.h"
#include "tests/support/ImageCompare.h"

using namespace k2200;

namespace {

// Probes compare whole colour values, so background, ink and mark colours have to stay distinct; a
// bar or mark given the background colour would pass for nothing drawn.
constexpr plat::Color kPaper = plat::RGB(255, 255, 255);
constexpr plat::Color kInk = plat::RGB(200, 0, 0);
constexpr plat::Color kMark = plat::RGB(0, 150, 0);

// Google Test builds a new fixture for each test, so a test starts on a blank sheet. Within one
// test the drawings pile up on the same bitmap, which is why later steps fill it with kPaper again
// before their probes.
class KindsTest : public ::testing::Test {
protected:
    KindsTest() : bmp(720, 420), dc(bmp) { dc.FillRect({0, 0, 720, 420}, kPaper); }
    // Counts exact kInk pixels in a square of 2r + 1 pixels a side, so r = 1 looks at 9 pixels and
    // r = 2 at 25. The loops do not clip to the bitmap: keep p at least r pixels inside it.
    int InkAround(plat::Point p, int r) const {
        int n = 0;
        for (int y = p.y - r; y <= p.y + r; ++y)
            for (int x = p.x - r; x <= p.x + r; ++x) n += bmp.GetPixel(x, y) == kInk;
        return n;
    }
    // An index plot over the whole sheet with unrounded manual ranges.
    // Bars in kInk with their marks in kMark.
    static SignalColor InkStyle() {
        // Pen and brush carry the same colour in both pairs, so a probe matches whether it lands
        // on the outline or on the filling.
        SignalColor s;
        s.color = kInk;
        s.pen = plat::SolidPen(kInk);
        s.brush = plat::SolidBrush(kInk);
        s.contrastColor = kMark;
        s.contrastPen = plat::SolidPen(kMark);
        s.contrastBrush = plat::SolidBrush(kMark);
        return s;
    }
    // Rounding is off before the ranges are set, so the axes end exactly at the given limits and
    // MapPoint can predict pixels. A test may call this again on the same window to change to
    // other ranges.
    static void LayOut(SignalWindowProporcional& w, double xMax, double yMin, double yMax) {
        w.axisX.SetRounding(false);
        w.axisY.SetRounding(false);
        w.axisY.SetMode(Axe::kManual);
        w.SetRect({0, 0, 720, 420}, 0, true);
        w.axisX.SetRange(0, xMax);
        w.axisY.SetRange(yMin, yMax);
    }
    plat::Bitmap bmp;
    plat::Dc dc;
};

TEST_F(KindsTest, CircularLayoutAndPolarCurve) {
    // The 300 pixels of height give an outer radius of 150, and the three radii asserted below are
    // one, two and three thirds of it.
    SignalWindowCircular w;
    const GraphMetrics& m = GraphStyle::Default().metrics;
    // A plot of 600 x 300 pixels after the margins and the label height.
    const int width = 600 + m.leftMargin + m.rightMargin + m.labelHeight;
    // These sums repeat what the layout takes off for margins and labels. If the layout starts to
    // reserve other space, the radii below change although the circular arithmetic has not.
    const int height = 300 + m.bottomMargin + m.labelHeight;
    w.SetRect({0, 0, width, height}, 0, true);
    EXPECT_EQ(w.InnerRadius(), 50);
    EXPECT_EQ(w.MiddleRadius(), 100);
    EXPECT_EQ(w.OuterRadius(), 150);
    // The y axis serves as the radius axis: its pixel range holds distances from the centre, 50 to
    // 150, and not rows of the screen.
    EXPECT_EQ(w.axisY.PixelStart(), 50);
    EXPECT_EQ(w.axisY.PixelEnd(), 150);
    EXPECT_TRUE(w.ZoomTogether());

    w.axisY.SetRounding(false);
    w.axisY.SetMode(Axe::kManual);
    // With radii 50 to 150 for values 0 to 10, one unit is 10 pixels long and value 5 lies 100
    // pixels from the centre.
    w.axisY.SetRange(0, 10);
    const plat::Point c = w.Centre();
    EXPECT_EQ(w.MapPoint(0, 0), (plat::Point{c.x + 50, c.y})) << "the smallest radius on the inner circle";
    // A quarter turn at the largest radius ends 150 pixels above the centre; y is subtracted
    // because rows grow downwards.
    EXPECT_EQ(w.MapPoint(10, M_PI / 2), (plat::Point{c.x, c.y - 150})) << "angles grow counter-clockwise";

    w.DrawPolarGrid(dc);
    // 73 points in steps of 5 degrees: the last one repeats the direction of the first, so the
    // curve closes. The radii run from 1 to 9, that is 60 to 140 pixels, and keep clear of the
    // inner and outer circles.
    std::vector<double> r(73), a(73);
    for (int i = 0; i <= 72; ++i) {
        a[i] = i * 2 * M_PI / 72;
        r[i] = 5 + 4 * std::cos(2 * a[i]);
    }
    // Index 20 lies at 100 degrees and would have a radius of about 1.24, or 62 pixels. Its
    // neighbours are some 5 pixels away, so the 2-pixel square probed below stays empty unless a
    // line runs through the gap.
    r[20] = FLT_MAX; // a missing radius
    a[50] = NAN;     // a missing angle
    w.DrawPolarCurve(dc, plat::SolidPen(kInk), r.data(), a.data(), 0, 72);
    // Point 10 lies before both gaps and point 60 after both, so the curve has to start again
    // after a missing point. One pixel of reach allows for rounding.
    EXPECT_GT(InkAround(w.MapPoint(r[10], a[10]), 1), 0);
    EXPECT_GT(InkAround(w.MapPoint(r[60], a[60]), 1), 0);
    // Nothing joins the neighbours of a missing point through it, and no line
    // runs to the plot's edge.
    EXPECT_EQ(InkAround(w.MapPoint(5 + 4 * std::cos(2 * a[20]), a[20]), 2), 0);
    // Index 20 points almost straight up, so a line to a huge radius there would cross this row
    // near the top of the sheet.
    for (int x = 0; x < 720; ++x) EXPECT_NE(bmp.GetPixel(x, 2), kInk);
    // The probes above look for the curve's ink; the circles and rays of the grid are checked by
    // this snapshot alone.
    EXPECT_TRUE(testsupport::MatchesSnapshot(bmp, "graphs/polar.png", 48, 200));
}

// Drawing sets the bar mode and SetIndexRange reads it, so the range has to be set again after the
// kind of plot changes. Indices 3 to 7 span 3 to 7 as a curve but 3 to 8 as bars.
TEST_F(KindsTest, IndexPlotsSwitchBetweenCurvesAndBars) {
    SignalWindowProporcional w;
    w.axisX.SetRounding(false);
    w.SetIndexRange(3, 7, false);
    EXPECT_NEAR(w.axisX.FullMin(), 3, 1e-9);
    EXPECT_NEAR(w.axisX.FullMax(), 7, 1e-9);
    std::vector<double> v(10, 1.0);
    // The index range 0 to -1 is empty, yet the call still switches to bar mode. The null pointers
    // stand for no marks of either set.
    w.DrawBars(dc, InkStyle(), plat::SolidPen(kInk, 2), v.data(), 0, -1, nullptr, nullptr);
    EXPECT_TRUE(w.BarMode());
    w.SetIndexRange(3, 7, false);
    EXPECT_NEAR(w.axisX.FullMin(), 3, 1e-9);
    EXPECT_NEAR(w.axisX.FullMax(), 8, 1e-9) << "an index axis holds the last bar";
    // The same empty range in a curve call switches the mode back.
    w.DrawIndexCurve(dc, plat::SolidPen(kInk), v.data(), 0, -1);
    EXPECT_FALSE(w.BarMode());
}

// Bars stand on x = i, the first on 0.5 clear of the y axis; a missing
// value is a cross on the zero line. The marks go across the bar: the first
// set's below its value (straddling the zero line there), the second set's
// above it; a mark on the bar's own value or without a value is left out.
TEST_F(KindsTest, BarsFromZeroAndCrossesForMissing) {
    SignalWindowProporcional w;
    // The y range has zero inside it, so bars can grow both up and down from the zero line.
    LayOut(w, 6, -2, 4);
    // The three lists are read together by index. Bar 0 has both marks, bar 1 hangs below zero
    // with a mark on the zero line, bar 2 is missing but has mark values, bar 3's first mark and
    // bar 5's second equal the bar's value, and bar 4 lacks its first mark.
    const std::vector<double> v = {3, -1.5, DBL_MAX, 2, 1, 0.5};
    const std::vector<double> lows = {1, 0, 0, 2, DBL_MAX, 0.25};
    const std::vector<double> highs = {3.5, -1, 1, 2.5, 2, 0.5};
    w.DrawBars(dc, InkStyle(), plat::SolidPen(plat::RGB(0, 0, 255), 2), v.data(), 0, 5, lows.data(), highs.data());
    EXPECT_TRUE(w.BarMode());
    const auto at = [](int i) { return i == 0 ? 0.5 : double(i); };
    const int zero = w.MapPoint(0, 0).y;
    // Half of a 40th of the plot's width, in whole pixels: a plot 640 pixels wide gives 8, so the
    // bar's left edge lies 8 pixels left of its centre.
    const int half = (w.PlotRect().right - w.PlotRect().left) / 80;
    // Index 2 is left out here because its value is missing; its column is probed at the end.
    for (int i : {0, 1, 3, 4, 5}) {
        const int x = w.MapPoint(at(i), 0).x;
        const int top = w.MapPoint(0, v[i]).y;
        // Inside the bar is towards the zero line: one row down from the end of a positive bar,
        // one row up from the end of a negative one. The next probe goes 3 rows the other way.
        EXPECT_EQ(bmp.GetPixel(x, top + (v[i] > 0 ? 1 : -1)), kInk) << "bar " << i;
        EXPECT_EQ(bmp.GetPixel(x, top + (v[i] > 0 ? -3 : 3)), kPaper) << "bar " << i << " ends at its value";
        EXPECT_EQ(bmp.GetPixel(x - half, top), kInk) << "bar " << i << " is a 40th of the plot wide";
        EXPECT_EQ(bmp.GetPixel(x - half - 1, top), kPaper) << "bar " << i;
    }
    // Colour at the centre of bar i, dy rows below the row of value; a negative dy looks higher
    // up.
    const auto mark = [&](int i, double value, int dy) { return bmp.GetPixel(w.MapPoint(at(i), value).x, w.MapPoint(0, value).y + dy); };
    // A mark is two rows thick. This one covers the row of value 1 and the row under it; the row
    // above shows the bar again, which goes on up to 3.
    EXPECT_EQ(mark(0, lows[0], 0), kMark) << "the first set's mark from its pixel down";
    EXPECT_EQ(mark(0, lows[0], 1), kMark);
    EXPECT_EQ(mark(0, lows[0], -1), kInk);
    // A mark of the second set covers the two rows above its value's row. At 3.5 it floats above
    // the bar, which ends at 3, so its own row stays background.
    EXPECT_EQ(mark(0, highs[0], -1), kMark) << "the second set's above its pixel";
    EXPECT_EQ(mark(0, highs[0], -2), kMark);
    EXPECT_EQ(mark(0, highs[0], 0), kPaper);
    EXPECT_EQ(mark(1, 0, -1), kMark) << "a mark on the zero line straddles it";
    EXPECT_EQ(mark(1, 0, 0), kMark);
    EXPECT_EQ(mark(1, -1, -1), kMark) << "marks of a bar below zero";
    // Bar 5's second mark is 0.5, the bar's own value, so the row just above the bar's end stays
    // empty.
    EXPECT_EQ(mark(5, 0.5, -1), kPaper) << "no mark on the bar's own value";
    // The first value of bar 4 is missing, but its second mark at 2 is still drawn: the two sets
    // are judged separately.
    EXPECT_EQ(mark(4, 2, -1), kMark);
    EXPECT_EQ(mark(3, 2.5, -1), kMark);
    // Without the rule for equal values, bar 3's first mark would cover this row just inside the
    // bar.
    EXPECT_EQ(mark(3, 2, 1), kInk) << "no mark on the bar's own value";
    const int x2 = w.MapPoint(2, 0).x;
    // The cross takes the separate blue pen passed to DrawBars, which tells it apart from bars and
    // marks.
    EXPECT_EQ(bmp.GetPixel(x2, zero), plat::RGB(0, 0, 255)) << "a cross at the zero line";
    // The scan stops 10 rows above the zero line to leave room for the arms of the cross. The
    // second set's value 1 for this bar lies within the scanned rows, so a mark drawn for a
    // missing bar would be found.
    for (int y = w.PlotRect().top; y < zero - 10; ++y) EXPECT_NE(bmp.GetPixel(x2, y), kInk) << "no bar for missing";
    for (int y = w.PlotRect().top; y < zero - 10; ++y) EXPECT_NE(bmp.GetPixel(x2, y), kMark) << "nor its marks";
}

// Band i fills the space from i to i + 1, so its middle is at i + 0.5, whereas DrawBars centres
// bar 3 on x = 3. The probes differ for that reason.
TEST_F(KindsTest, BandBarsAndXYCurvesSkipMissing) {
    SignalWindowProporcional w;
    LayOut(w, 6, 0, 10);
    std::vector<double> bands = {2, 8, FLT_MAX, 5, 1, 9};
    // DrawOctaveBars takes no pen or brush; it draws with those selected in the Dc, so they have
    // to be chosen before the call.
    dc.SelectPen(plat::SolidPen(kInk));
    dc.SelectBrush(plat::SolidBrush(kInk));
    w.DrawOctaveBars(dc, bands.data(), 0, 5);
    EXPECT_TRUE(w.BarMode());
    const int bottom = w.PlotRect().bottom;
    // Band 1 has the value 8: just under it is ink, just over it is background.
    EXPECT_EQ(bmp.GetPixel(w.MapPoint(1.5, 0).x, w.MapPoint(0, 7.9).y), kInk);
    EXPECT_EQ(bmp.GetPixel(w.MapPoint(1.5, 0).x, w.MapPoint(0, 8.2).y), kPaper);
    EXPECT_EQ(bmp.GetPixel(w.MapPoint(2.5, 0).x, bottom - 3), kPaper) << "a missing band draws nothing";
    EXPECT_EQ(bmp.GetPixel(w.MapPoint(3.5, 0).x, bottom - 3), kInk);

    // The bars would otherwise hide the curve probes, since both use the same ink.
    dc.FillRect({0, 0, 720, 420}, kPaper);
    // FLT_MAX times 0.5 is about 1.7e38, an ordinary finite double. A test for missing values made
    // only after the scaling would let it through as a spike.
    w.axisY.SetUnitFactor(0.5); // the no-value mark scaled stays missing
    std::vector<double> x = {0, 1, 2, 3, 4, 5, 6}, y = {2, 4, 6, FLT_MAX, 6, 4, 2};
    w.DrawXYCurve(dc, plat::SolidPen(kInk), x.data(), y.data(), 0, 6);
    EXPECT_FALSE(w.BarMode());
    // The curve is symmetric about the missing point at x = 3, so one probe at the same height on
    // each side covers both pieces.
    const plat::Point p1 = w.MapPoint(1, 4), p5 = w.MapPoint(5, 4);
    EXPECT_EQ(bmp.GetPixel(p1.x, p1.y), kInk);
    EXPECT_EQ(bmp.GetPixel(p5.x, p5.y), kInk);
    for (int yy = w.PlotRect().top; yy <= w.PlotRect().bottom; ++yy)
        EXPECT_NE(bmp.GetPixel(w.MapPoint(3, 0).x, yy), kInk) << "broken at the missing point, no spike";
}

TEST_F(KindsTest, PeaksStemsAndBandsPerColumn) {
    SignalWindowProporcional w;
    // At least 20 samples share a pixel column, because the plot is no wider than the sheet. A
    // method that picked one sample per column could lose the single peaks set below.
    const int columns = 720; // far more indices than columns
    const int n = 20 * columns;
    LayOut(w, n - 1, 0, 10);
    std::vector<double> v(static_cast<size_t>(n), 1.0), low(static_cast<size_t>(n), 2.0), high(static_cast<size_t>(n), 3.0);
    v[5001] = 9;       // one high sample inside a column
    v[9000] = FLT_MAX; // missing
    low[7001] = 0.5;
    high[7002] = 8;
    const plat::Pen ink = plat::SolidPen(kInk);
    // A colour used for nothing else here, so finding it selected afterwards shows that the
    // drawing methods put the caller's pen back.
    const plat::Pen other = plat::SolidPen(plat::RGB(1, 2, 3));

    dc.SelectPen(other);
    w.DrawPeakCurve(dc, ink, v.data(), 0, n - 1);
    EXPECT_EQ(dc.GetPen().color, other.color) << "the pen is restored";
    const plat::Point peak = w.MapPoint(5001, 9);
    EXPECT_EQ(bmp.GetPixel(peak.x, peak.y), kInk) << "a column shows its highest value";
    // The other samples of this column are 1 and may still be drawn, so the probe looks near the
    // top of the plot, where a spike would show.
    EXPECT_EQ(bmp.GetPixel(w.MapPoint(9000, 0).x, w.PlotRect().top + 2), kPaper) << "no spike at a missing value";

    dc.FillRect({0, 0, 720, 420}, kPaper);
    w.DrawStems(dc, ink, v.data(), 0, n - 1);
    // The tallest stem of the column wins: value 9 covers the column down to the bottom, with
    // nothing left of the stems of height 1 beside it.
    EXPECT_EQ(bmp.GetPixel(peak.x, peak.y + 5), kInk);
    EXPECT_EQ(bmp.GetPixel(peak.x, w.PlotRect().bottom - 1), kInk) << "from the plot's bottom";
    EXPECT_EQ(dc.GetPen().color, other.color);

    dc.FillRect({0, 0, 720, 420}, kPaper);
    // Each column joins its smallest low to its largest high. Near index 3000 that is 2 to 3, so
    // 2.5 is ink and 5 is not; the altered samples at 7001 and 7002 stretch it to 0.5 and to 8.
    w.DrawMinMaxBand(dc, ink, low.data(), high.data(), 0, n - 1);
    const int xb = w.MapPoint(7001, 0).x;
    EXPECT_EQ(bmp.GetPixel(xb, w.MapPoint(0, 0.6).y), kInk) << "down to the column's smallest low value";
    EXPECT_EQ(bmp.GetPixel(w.MapPoint(7002, 0).x, w.MapPoint(0, 7.9).y), kInk) << "up to its largest high value";
    EXPECT_EQ(bmp.GetPixel(w.MapPoint(3000, 0).x, w.MapPoint(0, 2.5).y), kInk);
    EXPECT_EQ(bmp.GetPixel(w.MapPoint(3000, 0).x, w.MapPoint(0, 5).y), kPaper);
    int index = 0;
    ASSERT_TRUE(w.FindCursorIndex(w.MapPoint(4000, 5), index));
    // A pixel column stands for about 20 indices, so the pointer cannot tell them apart and the
    // result may be off by that much.
    EXPECT_NEAR(index, 4000, 20) << "the index under the pointer";
}

} // namespace

namespace {

TEST_F(KindsTest, OctaveBarsWithTheirLabels) {
    // Third-octave bands from 20 Hz to 20 kHz.
    std::vector<double> centres, levels;
    for (int i = 0; i < 31; ++i) {
        // Index 17 gives exactly 1000, index 0 about 19.7 and index 30 about 20159: three steps
        // double the frequency.
        centres.push_back(1000.0 * std::pow(2.0, (i - 17) / 3.0));
        // A bell that peaks at 8 in band 17 and falls towards 2 at the ends, so the bars stay
        // inside the range 0 to 10.
        levels.push_back(2 + 6 * std::exp(-0.02 * (i - 17) * (i - 17)));
    }
    levels[5] = FLT_MAX;
    SignalWindowProporcional w;
    // The range ends at 31 and not 30, because the last band fills the space from 30 to 31.
    LayOut(w, 31, 0, 10);
    std::vector<AxeLabel> labels;
    w.BuildOctaveLabels(labels, dc, centres.data(), 31, 0, 30, 3);
    ASSERT_FALSE(labels.empty());
    bool kilo = false;
    for (const AxeLabel& l : labels) kilo = kilo || l.text == "1000";
    EXPECT_TRUE(kilo) << "the 1 kHz band carries a label";
    // The labels come ordered from left to right, so comparing neighbours is enough. The extent
    // depends on the selected font, hence the axis font is set before each measurement.
    for (size_t i = 1; i < labels.size(); ++i) {
        dc.SelectFont(GraphStyle::Default().axisFont);
        EXPECT_GE(labels[i].left, labels[i - 1].left + dc.GetTextExtent(labels[i - 1].text).cx) << "no overlap";
    }
    // The selected pen draws the outlines and the brush fills the bars, so the two colours can
    // differ here.
    dc.SelectPen(plat::SolidPen(kInk));
    dc.SelectBrush(plat::SolidBrush(plat::RGB(120, 160, 230)));
    w.DrawOctaveBars(dc, levels.data(), 0, 30);
    // The axis is drawn from the labels built above, so they have to be built for the same window
    // and range.
    w.DrawOctaveAxis(dc, labels, w.PlotRect().right, 0, "", 0, "");
    w.DrawYAxis(dc, w.PlotRect());
    EXPECT_EQ(bmp.GetPixel(w.MapPoint(5.5, 0).x, w.PlotRect().bottom - 3), kPaper) << "no bar for a missing band";

    // A narrow axis thins the labels out.
    SignalWindowProporcional narrow;
    narrow.axisX.SetRounding(false);
    // The same 31 bands on a sheet 260 pixels wide instead of 720: fewer texts fit side by side,
    // but some must remain.
    narrow.SetRect({0, 0, 260, 200}, 0, true);
    narrow.axisX.SetRange(0, 31);
    std::vector<AxeLabel> few;
    narrow.BuildOctaveLabels(few, dc, centres.data(), 31, 0, 30, 3);
    EXPECT_LT(few.size(), labels.size());
    EXPECT_FALSE(few.empty());
    EXPECT_TRUE(testsupport::MatchesSnapshot(bmp, "graphs/octave_bars.png", 48, 200));
}

} // namespace

namespace {

TEST_F(KindsTest, TrajectoriesVectorsAndMarkers) {
    SignalWindowProporcional w;
    LayOut(w, 10, 0, 10);
    const plat::Brush dot = plat::SolidBrush(plat::RGB(0, 0, 255));
    // Point 3 has a valid y and a missing x; one missing coordinate is enough to split the path
    // into points 0 to 2 and 4 to 6.
    std::vector<double> x = {1, 2, 3, DBL_MAX, 6, 7, 8}, y = {1, 2, 3, 4, 6, 7, 8};
    w.DrawTrajectory(dc, plat::SolidPen(kInk), dot, x.data(), y.data(), 0, 6, true);
    // Each piece begins with a circle; no line crosses the missing point.
    const plat::Point a = w.MapPoint(1, 1), b = w.MapPoint(6, 6);
    // The path leaves the point up and to the right, so two pixels to the left lie inside the
    // circle but off the line.
    EXPECT_EQ(bmp.GetPixel(a.x - 2, a.y), plat::RGB(0, 0, 255)) << "inside the circle, beside the line";
    EXPECT_EQ(bmp.GetPixel(b.x - 2, b.y), plat::RGB(0, 0, 255));
    // On the straight line from (3, 3) to (6, 6), so joining the two pieces would colour it.
    const plat::Point gap = w.MapPoint(4.5, 4.5);
    EXPECT_EQ(bmp.GetPixel(gap.x, gap.y), kPaper);
    int index = -1;
    ASSERT_TRUE(w.FindCursorIndex(w.MapPoint(6.9, 7.1), index));
    // The nearest point is (7, 7), entry 5 of the arrays with the missing entry counted. Reading
    // the x axis as an index would give 7 instead.
    EXPECT_EQ(index, 5);

    dc.FillRect({0, 0, 720, 420}, kPaper);
    // The vector starts at the origin, here the lower left corner, so (2.5, 2.5) is its middle.
    w.DrawVector(dc, plat::SolidPen(kInk), 5, 5);
    const plat::Point half = w.MapPoint(2.5, 2.5);
    EXPECT_EQ(bmp.GetPixel(half.x, half.y), kInk);
    // The blue pen would recolour the probed pixel if this call drew along the same path.
    w.DrawVector(dc, plat::SolidPen(plat::RGB(0, 0, 255)), FLT_MAX, 5);
    EXPECT_EQ(bmp.GetPixel(half.x, half.y), kInk) << "a missing vector draws nothing";

    dc.FillRect({0, 0, 720, 420}, kPaper);
    w.DrawIndexMarker(dc, plat::SolidPen(kInk), 4);
    w.DrawIndexMarker(dc, plat::SolidPen(kInk), 40); // outside: nothing
    w.DrawValueMarker(dc, plat::SolidPen(kInk), 7);
    w.DrawValueMarker(dc, plat::SolidPen(kInk), -3);
    // Column of index 4 and row of value 7. Each line is probed near the plot's edge, away from
    // their crossing, so one cannot stand in for the other.
    const plat::Point m = w.MapPoint(4, 7);
    EXPECT_EQ(bmp.GetPixel(m.x, w.PlotRect().top + 5), kInk);
    EXPECT_EQ(bmp.GetPixel(w.PlotRect().left + 5, m.y), kInk);
    // The markers at 40 and -3 lie beyond the right and lower ends; moved to the edge instead of
    // dropped, they could show up in this corner.
    EXPECT_EQ(bmp.GetPixel(w.PlotRect().right - 2, w.PlotRect().bottom - 2), kPaper);

    dc.FillRect({0, 0, 720, 420}, kPaper);
    std::vector<char> flags(11, 0);
    flags[2] = flags[8] = 1;
    // A test for non-zero flags would mark this index too.
    flags[5] = 2; // only flags of 1 mark
    w.DrawEventMarks(dc, plat::SolidPen(kInk), flags.data(), 0, 10);
    EXPECT_EQ(bmp.GetPixel(w.MapPoint(2, 0).x, w.PlotRect().top + 3), kInk);
    EXPECT_EQ(bmp.GetPixel(w.MapPoint(8, 0).x, w.PlotRect().top + 3), kInk);
    EXPECT_EQ(bmp.GetPixel(w.MapPoint(5, 0).x, w.PlotRect().top + 3), kPaper);
}

} // namespace

namespace {

TEST_F(KindsTest, ImpactWindowsAndBandLevels) {
    SignalWindowProporcional w;
    LayOut(w, 1000, -1, 1);
    const plat::Color frame = GraphStyle::Default().framePen.color;
    const int b = w.MapPoint(0, 0).y;
    // The windows rise to 80 % of the space above the zero line, in whole pixels: with the top at
    // row 10 and zero at row 190, H is 144.
    const int H = -((w.PlotRect().top - b) * 80 / 100);
    const int i = w.MapPoint(100, 0).x;

    w.DrawForceWindow(dc, 100, 300);
    // The first probe is halfway up the rising edge at 100, the next in the middle of the flat top
    // between 100 and 300.
    EXPECT_EQ(bmp.GetPixel(i, b - H / 2), frame);
    EXPECT_EQ(bmp.GetPixel((i + w.MapPoint(300, 0).x) / 2, b - H), frame) << "the top at 80 %";

    dc.FillRect({0, 0, 720, 420}, kPaper);
    // decayEnd equal to from: a factor 0.05 per pixel, flat after a few.
    w.DrawExponentialWindow(dc, 100, 100, 400);
    // After 5 pixels the factor is 0.05 to the fifth power, far less than one pixel of height.
    // Rounding may put the line on the zero row or the one above.
    EXPECT_TRUE(bmp.GetPixel(i + 5, b) == frame || bmp.GetPixel(i + 5, b - 1) == frame) << "down at the zero line";
    EXPECT_EQ(bmp.GetPixel(i + 5, b - H / 2), kPaper);

    dc.FillRect({0, 0, 720, 420}, kPaper);
    w.DrawExponentialWindow(dc, 100, 400, 800);
    const int k = w.MapPoint(400, 0).x;
    // The factor per pixel is the (k - i)th root of 0.05, so after k - i pixels 5 % is left: about
    // 7 pixels when H is 144. One row either way is accepted for rounding.
    const int atK = static_cast<int>(b - H * std::pow(std::exp(std::log(0.05) / (k - i)), k - i));
    EXPECT_TRUE(bmp.GetPixel(k, atK) == frame || bmp.GetPixel(k, atK + 1) == frame || bmp.GetPixel(k, atK - 1) == frame)
        << "5 % of the height at the decay end";

    dc.FillRect({0, 0, 720, 420}, kPaper);
    // The same window gets new ranges; rows and columns worked out above no longer apply after
    // this.
    LayOut(w, 10, 0, 10);
    std::vector<double> levels = {3, 5, FLT_MAX, 7};
    dc.SelectPen(plat::SolidPen(kInk));
    w.DrawBandLevels(dc, levels.data(), 0, 3);
    EXPECT_EQ(bmp.GetPixel(w.MapPoint(1.5, 0).x, w.MapPoint(0, 5).y), kInk);
    EXPECT_EQ(bmp.GetPixel(w.MapPoint(3.5, 0).x, w.MapPoint(0, 7).y), kInk);
    // The whole column is scanned, so a line joining level 5 to level 7 across the missing band
    // would be found too.
    for (int y = w.PlotRect().top; y < w.PlotRect().bottom; ++y)
        EXPECT_NE(bmp.GetPixel(w.MapPoint(2.5, 0).x, y), kInk) << "no level for a missing band";
}

} // namespace

namespace {

TEST_F(KindsTest, DirectionArrowsTicksAndMappedBands) {
    SignalWindowProporcional w;
    LayOut(w, 10, 0, 10);
    // All points within a tenth of the range: the direction of the last one.
    std::vector<double> x = {5, 5.1, 5.2, 5.3}, y = {5, 5, 5, 5.3};
    w.DrawDirectionArrow(dc, plat::SolidPen(kInk), x.data(), y.data(), 4, 0, 10, 40);
    const plat::Point p = w.MapPoint(5, 5);
    const double a = std::atan2(0.3, 0.3);
    // The tip lies 28 pixels right and 28 up, since 40 times the cosine of 45 degrees is 28.28 and
    // the cast cuts the rest.
    const int tx = p.x + static_cast<int>(std::cos(a) * 40), ty = p.y - static_cast<int>(std::sin(a) * 40);
    EXPECT_EQ(bmp.GetPixel((p.x + tx) / 2, (p.y + ty) / 2), kInk) << "the shaft at 45 degrees";
    EXPECT_EQ(bmp.GetPixel(p.x - 10, p.y), kPaper);
    // Two equal points give atan2(0, 0), which is 0; taken as a direction it would draw an arrow
    // to the right.
    std::vector<double> still = {5, 5};
    dc.FillRect({0, 0, 720, 420}, kPaper);
    w.DrawDirectionArrow(dc, plat::SolidPen(kInk), still.data(), still.data(), 2, 0, 10, 40);
    EXPECT_EQ(bmp.GetPixel(p.x, p.y), kPaper) << "no direction, no arrow";

    dc.FillRect({0, 0, 720, 420}, kPaper);
    // The first point sits in the lower right corner, where a tick pointing outwards would leave
    // the plot.
    std::vector<double> tx2 = {9.9, 2}, ty2 = {0.1, 2};
    const unsigned char flags[] = {1, 1};
    w.DrawDirectionTicks(dc, plat::SolidPen(kInk), tx2.data(), ty2.data(), flags, 0, 1);
    const plat::Point edge = w.MapPoint(9.9, 0.1);
    EXPECT_EQ(bmp.GetPixel(edge.x - 3, edge.y), kInk) << "turned back inside the plot";

    dc.FillRect({0, 0, 720, 420}, kPaper);
    // A band with the value 0 and a band that is not in the map are different cases: band 3 gets a
    // low bar, band 5 none. Band 12 lies outside the range 0 to 10 drawn below.
    std::map<int, double> bands = {{1, 5}, {3, 0}, {7, 8}, {12, 9}};
    dc.SelectPen(plat::SolidPen(kInk));
    dc.SelectBrush(plat::SolidBrush(kInk));
    w.DrawOctaveBarsFromMap(dc, bands, 0, 10, true);
    const int bottom = w.axisY.PixelStart();
    EXPECT_EQ(bmp.GetPixel(w.MapPoint(3.5, 0).x, bottom - 1), kInk) << "a zero band is still 3 pixels high";
    EXPECT_EQ(bmp.GetPixel(w.MapPoint(7.5, 0).x, w.MapPoint(0, 7.5).y), kInk);
    EXPECT_EQ(bmp.GetPixel(w.MapPoint(5.5, 0).x, bottom - 1), kPaper) << "no band 5 in the map";
}

} // namespace

namespace {

TEST_F(KindsTest, ScatterFlaggedPathsAndBandBars) {
    SignalWindowProporcional w;
    LayOut(w, 10, 0, 10);
    const plat::Brush blue = plat::SolidBrush(plat::RGB(0, 0, 255));
    std::vector<double> x = {1, 3, FLT_MAX, 7}, y = {1, 3, 5, 7};
    w.DrawScatter(dc, plat::SolidPen(kInk), blue, x.data(), y.data(), 0, 3, true);
    for (int i : {0, 1, 3}) {
        const plat::Point p = w.MapPoint(x[i], y[i]);
        EXPECT_EQ(bmp.GetPixel(p.x - 3, p.y), plat::RGB(0, 0, 255)) << "circle " << i;
    }
    // (5, 5) is halfway between (3, 3) and (7, 7), so a line drawn past the missing entry would
    // cross it.
    const plat::Point gap = w.MapPoint(5, 5);
    EXPECT_EQ(bmp.GetPixel(gap.x, gap.y), kPaper) << "the line breaks at the missing point";

    // Many points: one vertical line per column, its first point circled.
    dc.FillRect({0, 0, 720, 420}, kPaper);
    const int n = 3000;
    std::vector<double> sx(n), sy(n);
    for (int i = 0; i < n; ++i) {
        sx[i] = 5;
        // The values climb from 1 to just under 9 at one x, so the column's line covers row 6.
        sy[i] = 1 + 8.0 * i / n;
    }
    w.DrawScatter(dc, plat::SolidPen(kInk), blue, sx.data(), sy.data(), 0, n - 1, false);
    EXPECT_EQ(bmp.GetPixel(w.MapPoint(5, 0).x, w.MapPoint(0, 6).y), kInk);

    dc.FillRect({0, 0, 720, 420}, kPaper);
    // Flagged points with a missing y do not break this path: entry 1 takes y = 1 from entry 0,
    // giving (1, 1), (2, 1), (4, 4). Entry 2 is valid but not flagged and is passed over.
    std::vector<double> fx = {1, 2, 9, 4}, fy = {1, DBL_MAX, 9, 4};
    const char flags[] = {1, 1, 0, 1};
    w.DrawFlaggedPath(dc, blue, plat::SolidPen(kInk), fx.data(), fy.data(), flags, 0, 3);
    const plat::Point kept = w.MapPoint(2, 1); // y kept from the point before
    EXPECT_EQ(bmp.GetPixel(kept.x - 3, kept.y), plat::RGB(0, 0, 255));
    const plat::Point skipped = w.MapPoint(9, 9);
    EXPECT_EQ(bmp.GetPixel(skipped.x, skipped.y), kPaper) << "unflagged points are not on the path";

    dc.FillRect({0, 0, 720, 420}, kPaper);
    // One pixel less than the distance between neighbouring units: 60 pixels per unit give a width
    // of 59.
    EXPECT_NEAR(w.UnitWidth(), w.axisX.BasePixelMap().Apply(1.0) - w.axisX.BasePixelMap().Apply(0.0) - 1, 1e-12);
    dc.SelectPen(plat::SolidPen(kInk));
    dc.SelectBrush(plat::SolidBrush(kInk));
    w.DrawBandBar(dc, 4, 6, w.PlotRect().right);
    // Value 3 is halfway up the bar of height 6 in band 4, which fills 4 to 5. The next probe,
    // just right of the y axis, lies outside the bar and finds its level line.
    EXPECT_EQ(bmp.GetPixel(w.MapPoint(4.5, 0).x - 2, w.MapPoint(0, 3).y), kInk);
    EXPECT_EQ(bmp.GetPixel(w.PlotRect().left + 2, w.MapPoint(0, 6).y), GraphStyle::Default().framePen.color)
        << "the level line from the axis";
}

} // namespace
