// Plot areas: layout of the plot rectangle, clipping, zoom routing by pointer
// position, axes and grid drawn from the labels, and index curves rendered
// headless (pixel probes, missing values, column reduction, a snapshot).
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>
#include <vector>

#include "graphs/axes/AxeFeedbackI.h"
#include "graphs/plot/SignalWindow.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Dc.h"
#include "tests/support/ImageCompare.h"
#include "tests/support/ReferenceData.h"
#include "tests/ui/text/GlobalsScope.h"

using namespace k2200;

namespace {

// Used as the blank background; the anti-aliased tests ask for anything but white, since blended
// pixels need not have the pen's exact colour.
constexpr plat::Color kWhite = plat::RGB(255, 255, 255);
constexpr plat::Color kRed = plat::RGB(255, 0, 0);

TEST(SignalWindowLayout, MarginsWithAndWithoutAxes) {
    const GraphMetrics& m = GraphStyle::Default().metrics;
    // The ticks are drawn inside the margins, so a margin no longer than a tick would leave no
    // space for the labels.
    ASSERT_GT(m.leftMargin, m.tickLength);
    ASSERT_GT(m.bottomMargin, m.tickLength);
    SignalWindowStatic w;
    // The rectangle does not start at 0, so a layout that mixes up right and width, or bottom and
    // height, gives other numbers.
    const plat::Rect r{10, 20, 410, 320};

    w.SetRect(r, 0, false);
    EXPECT_EQ(w.PlotRect(), r) << "no axes and no title lines: the whole rectangle";
    w.SetRect(r, 2, false);
    // Without axes, title lines push the plot's top down by a line height each. With axes, below,
    // the same two lines leave the top at 20.
    EXPECT_EQ(w.PlotRect(), (plat::Rect{10, 20 + 2 * w.LineHeight(), 410, 320}));
    EXPECT_EQ(w.TextRect(), r);

    w.SetRect(r, 2, true);
    EXPECT_EQ(w.PlotRect(), (plat::Rect{10 + m.leftMargin, 20, 410 - m.rightMargin, 320 - m.bottomMargin}));
    // The largest x and smallest y map onto right and bottom themselves, so the clip reaches one
    // pixel further; otherwise the last column and row of a curve would be cut off.
    EXPECT_EQ(w.PlotClip(), (plat::Rect{w.PlotRect().left, 20, w.PlotRect().right + 1, w.PlotRect().bottom + 1}));
    w.SetHasAxisMargin(false);
    // The margin setting is followed by a new layout. Without room for the y labels, the left
    // margin becomes as wide as the right one.
    w.SetRect(r, 0, true);
    EXPECT_EQ(w.PlotRect().left, 10 + m.rightMargin);
    EXPECT_EQ(w.ValueFontIndex(), 7);
}

TEST(SignalWindowLayout, DynamicAxesFollowThePlot) {
    SignalWindowPlain w;
    w.SetRect({0, 0, 600, 400}, 0, true);
    EXPECT_EQ(w.axisX.PixelStart(), w.PlotRect().left);
    EXPECT_EQ(w.axisX.PixelEnd(), w.PlotRect().right);
    EXPECT_EQ(w.axisY.PixelStart(), w.PlotRect().bottom) << "larger values higher on the screen";
    EXPECT_EQ(w.axisY.PixelEnd(), w.PlotRect().top);

    // Both ranges are 2 units long on a sheet of 600 x 400, so a plain layout would stretch x more
    // than y. The proportional layout has to even this out.
    SignalWindowPlain p;
    p.axisX.SetRounding(false);
    p.axisY.SetRounding(false);
    p.axisX.SetMode(Axe::kManual);
    p.axisY.SetMode(Axe::kManual);
    p.axisX.SetRange(-1, 1);
    p.axisY.SetRange(-1, 1);
    p.SetRectProportional({0, 0, 600, 400}, 0, true);
    EXPECT_TRUE(p.ZoomTogether());
    const double w0 = p.axisX.PixelEnd() - p.axisX.PixelStart();
    // The subtraction is turned round because the y axis starts at the bottom, which has the
    // larger row number.
    const double h0 = p.axisY.PixelStart() - p.axisY.PixelEnd();
    // One value unit is equally long on both axes.
    const double perUnitX = w0 / (p.axisX.ViewMax() - p.axisX.ViewMin());
    const double perUnitY = h0 / (p.axisY.ViewMax() - p.axisY.ViewMin());
    EXPECT_NEAR(perUnitX, perUnitY, 1e-9);
}

// Notes which axis asks and in what order, and drops the limits. Repeated requests stay in the
// list, so its size shows one made twice.
struct Requests : AxeFeedbackI {
    std::vector<const Axe*> axes;
    void RequestRange(Axe& axe, double, double) override { axes.push_back(&axe); }
};

TEST(SignalWindowZoom, ThePointerChoosesTheAxes) {
    SignalWindowPlain w;
    w.SetRect({0, 0, 600, 400}, 0, true);
    Requests feedback;
    w.axisX.SetFeedback(&feedback);
    w.axisY.SetFeedback(&feedback);
    const plat::Rect& p = w.PlotRect();
    struct Case {
        int x, y;
        bool wantX, wantY;
    };
    // Left of the plot the y axis alone is zoomed, low on the sheet the x axis alone, and in the
    // middle both. The pointer's place decides before the two flags passed to ZoomAt limit the
    // choice.
    const Case cases[] = {
        {p.left - 5, 200, false, true},  // on the y labels
        {300, 395, true, false},         // in the bottom tenth
        {300, 200, true, true},          // inside
    };
    for (const Case& c : cases) {
        // Requests of the case before would otherwise count for this one.
        feedback.axes.clear();
        w.ZoomAt(c.x, c.y, 2, true, true);
        const bool gotX = std::count(feedback.axes.begin(), feedback.axes.end(), &w.axisX) > 0;
        const bool gotY = std::count(feedback.axes.begin(), feedback.axes.end(), &w.axisY) > 0;
        EXPECT_EQ(gotX, c.wantX) << c.x << "," << c.y;
        EXPECT_EQ(gotY, c.wantY) << c.x << "," << c.y;
    }
    feedback.axes.clear();
    w.ZoomAt(300, 200, 2, false, true);
    // Comparing the whole list also shows that the y axis asks exactly once. The pointer is where
    // both axes were zoomed a moment ago, so the flag must be what holds x back.
    EXPECT_EQ(feedback.axes, std::vector<const Axe*>{&w.axisY}) << "only the allowed axis";

    w.SetRectProportional({0, 0, 600, 400}, 0, true);
    feedback.axes.clear();
    // In the plain layout a pointer left of the plot leaves x alone; after the proportional layout
    // both axes must follow, or the equal scales would be lost.
    w.ZoomAt(p.left - 5, 395, 2, true, true);
    EXPECT_EQ(feedback.axes.size(), 2u) << "zoomed together wherever the pointer is";

    feedback.axes.clear();
    // The origin is saved before the pan, and the list is emptied first, so the two requests
    // counted belong to the pan.
    w.SavePanOrigin();
    w.PanBy(100, 100, 150, 120);
    EXPECT_EQ(feedback.axes.size(), 2u);
}

// The window is laid out here without data ranges; each test sets those before it draws or calls
// MapPoint. With rounding off, the limits are used as given and pixels can be predicted.
class RenderTest : public ::testing::Test {
protected:
    RenderTest() : bmp(400, 300), dc(bmp) {
        dc.FillRect({0, 0, 400, 300}, kWhite);
        w.axisX.SetRounding(false);
        w.axisY.SetRounding(false);
        w.axisY.SetMode(Axe::kManual);
        w.SetRect({0, 0, 400, 300}, 0, true);
    }
    bool Colored(int x, int y, plat::Color c) const { return bmp.GetPixel(x, y) == c; }
    // Pixels of colour c in column x of the plot.
    int CountInColumn(int x, plat::Color c) const {
        int n = 0;
        // The bottom row is included, because the smallest value of the range is drawn on it.
        for (int y = w.PlotRect().top; y <= w.PlotRect().bottom; ++y) n += Colored(x, y, c);
        return n;
    }

    // The Dc is built from the bitmap and members are created in this order, so the bitmap has to
    // stay first.
    plat::Bitmap bmp;
    plat::Dc dc;
    SignalWindowPlain w;
};

TEST_F(RenderTest, CurvePointsOnTheirPixels) {
    std::vector<double> v(11);
    // Even indices lie on the bottom edge and odd ones on the top, so each inner point is a corner
    // of the line and a skipped one would leave its pixel white.
    for (int i = 0; i <= 10; ++i) v[i] = i % 2 ? 1.0 : -1.0;
    w.axisX.SetRange(0, 10);
    w.axisY.SetRange(-1, 1);
    // The clip holds for the curve alone; it is released afterwards so that later drawing on this
    // Dc can reach the margins again.
    w.SelectClip(dc);
    w.DrawCurve(dc, plat::SolidPen(kRed), v.data(), 0, 10);
    w.ReleaseClip(dc);
    // A polyline ends short of its last pixel, as lines do.
    for (int i = 0; i < 10; ++i) {
        const plat::Point p = w.MapPoint(i, v[i]);
        EXPECT_TRUE(Colored(p.x, p.y, kRed)) << "point " << i << " at " << p.x << "," << p.y;
    }
    // The ends of both ranges fall exactly on the corners of the plot rectangle, right and bottom
    // included.
    EXPECT_EQ(w.MapPoint(0, -1), (plat::Point{w.PlotRect().left, w.PlotRect().bottom}));
    EXPECT_EQ(w.MapPoint(10, 1), (plat::Point{w.PlotRect().right, w.PlotRect().top}));
}

TEST_F(RenderTest, MissingValuesBreakTheLineWithoutSpikes) {
    // The no-value mark of the records, shown in another unit, must not turn
    // into a large but finite number drawn as a spike.
    w.axisY.SetUnitFactor(0.001);
    w.axisX.SetRange(0, 20);
    w.axisY.SetRange(0, 2000);
    // A flat line: whatever red lies off the middle row can only come from a missing value.
    std::vector<double> v(21, 1000.0);
    // Four forms of missing value. FLT_MAX is the awkward one: times 0.001 it is 3.4e35, still
    // finite, so it has to be recognised before the unit is applied.
    v[5] = FLT_MAX;
    v[10] = DBL_MAX;
    v[14] = NAN;
    v[17] = INFINITY;
    w.SelectClip(dc);
    w.DrawCurve(dc, plat::SolidPen(kRed), v.data(), 0, 20);
    w.ReleaseClip(dc);
    const int mid = w.MapPoint(0, 1000).y;
    // The neighbours are a whole index away, so their pieces end well short of this column and it
    // must be free of red from top to bottom.
    for (int i : {5, 10, 14, 17}) {
        const int x = w.MapPoint(i, 0).x;
        EXPECT_EQ(CountInColumn(x, kRed), 0) << "nothing drawn at missing point " << i;
    }
    // The points lie on pieces before, between and after the gaps. 19 is used and not 20, because
    // the line's last pixel is not drawn.
    for (int i : {0, 3, 7, 12, 19}) {
        const int x = w.MapPoint(i, 0).x;
        EXPECT_TRUE(Colored(x, mid, kRed)) << "point " << i;
        // A level line one pixel thick leaves one red pixel per column.
        EXPECT_EQ(CountInColumn(x, kRed), 1) << "no spike at " << i;
    }
}

TEST_F(RenderTest, LongCurvesKeepEachColumnsExtremes) {
    // Forty samples per pixel column: the reduced line must still reach the
    // smallest and largest value of every column.
    const int n = 40 * (w.PlotRect().right - w.PlotRect().left);
    std::vector<double> v(n);
    // Every 997th sample is doubled, up to 2 in size. As 997 and 40 share no factor, these samples
    // fall at changing places within their columns and not just on the first or last one.
    for (int i = 0; i < n; ++i) v[i] = std::sin(i * 0.37) * (1 + (i % 997 == 0 ? 1 : 0));
    w.axisX.SetRange(0, n - 1);
    w.axisY.SetRange(-2.5, 2.5);
    w.SelectClip(dc);
    w.DrawCurve(dc, plat::SolidPen(kRed), v.data(), 0, n - 1);
    w.ReleaseClip(dc);
    for (int i = 0; i < n; i += 997) {
        // A column's line runs from its smallest to its largest value, so the row of each of its
        // samples must be covered, even where the sine is small and the sample is no peak.
        const plat::Point p = w.MapPoint(i, v[i]);
        EXPECT_TRUE(Colored(p.x, p.y, kRed)) << "peak at " << i;
    }
}

TEST(ReducedCurve, EveryColumnReachesItsExtremes) {
    // Against numpy: the smallest and largest y pixel of each column's samples
    // (tests/data/graphs/make_reference.py) lie on the reduced line.
    const testsupport::ReferenceData ref("graphs/reduced_curve.txt");
    const std::vector<double>& signal = ref["signal"];
    // One pixel more than the layout each way: without axes the plot is the whole rectangle, and
    // points may fall on column 400 and row 300.
    plat::Bitmap bmp(401, 301);
    plat::Dc dc(bmp);
    dc.FillRect({0, 0, 401, 301}, kWhite);
    SignalWindowPlain w;
    w.axisX.SetRounding(false);
    w.axisY.SetRounding(false);
    w.axisY.SetMode(Axe::kManual);
    // No axes and no title lines, so there are no margins and the column numbers of the reference
    // are bitmap columns.
    w.SetRect({0, 0, 400, 300}, 0, false);
    const int n = static_cast<int>(signal.size());
    w.axisX.SetRange(0, n - 1);
    w.axisY.SetRange(-1.5, 1.5);
    w.DrawCurve(dc, plat::SolidPen(kRed), signal.data(), 0, n - 1);
    const std::vector<double>& column = ref["column"];
    const std::vector<double>& top = ref["top"];
    const std::vector<double>& bottom = ref["bottom"];
    // Guards the loop below, which would pass without a single check if the reference were empty.
    ASSERT_GT(column.size(), 300u);
    // The last column is left out, since the polyline stops short of its final pixel.
    for (size_t c = 0; c + 1 < column.size(); ++c) {
        const int x = static_cast<int>(column[c]);
        EXPECT_EQ(bmp.GetPixel(x, static_cast<int>(top[c])), kRed) << "top of column " << x;
        EXPECT_EQ(bmp.GetPixel(x, static_cast<int>(bottom[c])), kRed) << "bottom of column " << x;
    }
}

TEST_F(RenderTest, AntiAliasedCurveAndStems) {
    // Twenty samples per column. The indices 3001 and 6000 used below must stay under n, so the
    // plot has to be more than 300 pixels wide.
    const int n = 20 * (w.PlotRect().right - w.PlotRect().left);
    std::vector<double> v(static_cast<size_t>(n), 1.0);
    v[3001] = 4;
    v[6000] = FLT_MAX; // ends the line without a spike
    w.axisX.SetRange(0, n - 1);
    w.axisY.SetRange(0, 5);
    w.SelectClip(dc);
    w.DrawCurveAA(dc, plat::AaPen{kRed, 1.0}, v.data(), 0, n - 1);
    w.ReleaseClip(dc);
    const plat::Point peak = w.MapPoint(3001, 4);
    // Anti-aliasing blends the colour, so the probe asks for not white, one row below the tip
    // where the line is surely thicker than at its very end.
    EXPECT_NE(bmp.GetPixel(peak.x, peak.y + 1), kWhite) << "the peak survives the reduction";
    // Scans from the top down to value 1.5 and leaves out the ordinary line at 1, which the
    // neighbours in this column may still draw.
    for (int y = w.PlotRect().top; y < w.MapPoint(0, 1.5).y; ++y)
        EXPECT_EQ(bmp.GetPixel(w.MapPoint(6000, 0).x, y), kWhite) << "no spike at the missing value";
    int index = 0;
    EXPECT_TRUE(w.FindCursorIndex(peak, index));
    // About twenty samples share the peak's column, yet the lookup has to return the peak itself
    // and not just an index near it.
    EXPECT_EQ(index, 3001);

    dc.FillRect({0, 0, 400, 300}, kWhite);
    // One bit per index, 32 to a word; the extra word covers the indices left over when n is not a
    // multiple of 32.
    std::vector<unsigned> mask(static_cast<size_t>(n / 32 + 1), 0u);
    // 3001 is bit 25 of word 93. A set bit leaves the index out.
    mask[3001 / 32] |= 1u << (3001 % 32); // the peak left out
    w.DrawStemsAA(dc, plat::AaPen{kRed, 1.0}, v.data(), mask.data(), 0, n - 1);
    // The unmasked stems in this column reach only 1, so the row of value 3 stays white unless the
    // masked peak is drawn.
    EXPECT_EQ(bmp.GetPixel(peak.x, w.MapPoint(0, 3).y), kWhite) << "a masked index draws no stem";
    EXPECT_NE(bmp.GetPixel(w.MapPoint(1000, 0).x, w.MapPoint(0, 0.5).y), kWhite);
}

TEST_F(RenderTest, CursorLabelsAndCurvesAtIndices) {
    w.axisX.SetRange(0, 100);
    w.axisY.SetRange(0, 10);
    const plat::Color marker = plat::RGB(0, 120, 0);
    // Placed in the middle of the range, so the label has room on both sides of its column.
    w.DrawCursorLabel(dc, marker, 50, "1x", true, false);
    const int x = w.MapPoint(50, 0).x;
    int text = 0, dashes = 0;
    for (int y = w.PlotRect().top; y < w.PlotRect().top + 30; ++y)
        for (int xx = x - 15; xx <= x + 15; ++xx) text += bmp.GetPixel(xx, y) != kWhite;
    for (int y = w.PlotRect().bottom - 60; y < w.PlotRect().bottom; ++y) dashes += bmp.GetPixel(x, y) != kWhite;
    EXPECT_GT(text, 0) << "the label and its value";
    EXPECT_GT(dashes, 10) << "the dashed line down to the bottom";
    EXPECT_LT(dashes, 60) << "with gaps";

    dc.FillRect({0, 0, 400, 300}, kWhite);
    const std::vector<int> indices = {2, 10, 20, 30, 95};
    // The values go with the places in the list, not with the indices themselves: values[1]
    // belongs to index 10.
    const double values[] = {9, 5, 5, 5, 9};
    w.DrawCurveAtIndicesAA(dc, plat::AaPen{kRed, 1.0}, indices, values, 10, 30);
    EXPECT_NE(bmp.GetPixel(w.MapPoint(15, 5).x, w.MapPoint(15, 5).y), kWhite);
    // (6, 7) is the midpoint between (2, 9) and (10, 5), so it would be coloured if the line began
    // at index 2.
    const plat::Point early = w.MapPoint(6, 7), late = w.MapPoint(60, 7);
    EXPECT_EQ(bmp.GetPixel(early.x, early.y), kWhite) << "index 2 lies before first - 1";
    EXPECT_EQ(bmp.GetPixel(late.x, late.y), kWhite) << "index 95 lies beyond last + 1";
}

TEST_F(RenderTest, AxesGridAndFrameSnapshot) {
    std::vector<double> v(101);
    // The sine runs from -3 to 5, so it stays inside the y range and crosses the zero line.
    for (int i = 0; i <= 100; ++i) v[i] = std::sin(i * 0.12) * 4 + 1;
    v[60] = FLT_MAX; // a gap
    w.axisX.SetRange(0, 100);
    w.axisY.SetRange(-5, 6);
    const plat::Rect plot = w.PlotRect();
    // Axes and grid come first so that the curve lies on top. They are drawn without the clip,
    // because ticks and labels lie outside the plot.
    w.DrawAxesGridAndFrame(dc, true);
    w.SelectClip(dc);
    w.DrawCurve(dc, plat::SolidPen(plat::RGB(0, 0, 200)), v.data(), 0, 100);
    w.ReleaseClip(dc);

    // Label ticks below the x axis and left of the y axis; the grid keeps off
    // both axes.
    ASSERT_FALSE(w.axisX.Labels().Labels().empty());
    for (const AxeLabel& l : w.axisX.Labels().Labels()) {
        // The last row of the tick: it starts on the row under the plot, so a length of 5 covers
        // bottom + 1 to bottom + 5.
        EXPECT_TRUE(Colored(l.tick, plot.bottom + 1 + GraphStyle::Default().metrics.tickLength - 1,
                            GraphStyle::Default().axisPen.color))
            << l.text;
    }
    bool zeroMajor = false;
    for (const AxeLabel& l : w.axisY.Labels().Labels()) {
        // The major label on this axis is the one at zero; its grid line is looked for in the
        // middle of the plot, where one of two neighbouring pixels in the grid colour is enough.
        if (!l.major) continue;
        zeroMajor = true;
        EXPECT_EQ(l.tick, w.MapPoint(0, 0).y);
        EXPECT_TRUE(Colored((plot.left + plot.right) / 2 + 1, l.tick, GraphStyle::Default().gridPen.color) ||
                    Colored((plot.left + plot.right) / 2, l.tick, GraphStyle::Default().gridPen.color));
    }
    // Without this the loop would also pass if no label were major.
    EXPECT_TRUE(zeroMajor);
    EXPECT_TRUE(testsupport::MatchesSnapshot(bmp, "graphs/index_curve.png", 48, 200));
}

TEST(SignalWindowText, TitleAndIndexTexts) {
    plat::Bitmap bmp(200, 60);
    plat::Dc dc(bmp);
    dc.FillRect({0, 0, 200, 60}, kWhite);
    SignalWindowPlain w;
    w.SetRect({0, 0, 200, 60}, 1, false);
    // The suffix depends on the title: alone it is not drawn either.
    w.DrawTitle(dc, "", "suffix");
    // ASSERT stops at the first wrong pixel, where EXPECT could report up to 12000 of them.
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 200; ++x) ASSERT_EQ(bmp.GetPixel(x, y), kWhite) << "an empty title draws nothing";
    w.DrawTitle(dc, "Title", "");
    int ink = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 200; ++x) ink += bmp.GetPixel(x, y) != kWhite;
    EXPECT_GT(ink, 0);

    w.axisX.SetUnitFactor(0.5);
    // The index is multiplied by the unit factor: 10 times 0.5 is 5.
    EXPECT_DOUBLE_EQ(w.IndexToX(10), 5);
}

TEST(SignalWindowPhase, PhaseAxisRangesFollowThePhaseRangeSetting) {
    // The test writes to global settings, so this scope object comes first and lives until the end
    // of the body.
    uitest::GlobalsScope keep;
    SignalWindowPlain w;
    InstrumentGlobals::Global().phaseRange = 1;
    w.SetPhaseAxis();
    EXPECT_EQ(w.axisY.Mode(), Axe::kManual);
    EXPECT_NEAR(w.axisY.FullMin(), 0, 1e-9);
    EXPECT_NEAR(w.axisY.FullMax(), 360, 1e-9);
    InstrumentGlobals::Global().phaseRange = 0;
    // The setting is read when SetPhaseAxis is called, so a change needs a new call to reach the
    // axis: 1 gives 0 to 360, 0 gives -180 to 180.
    w.SetPhaseAxis();
    EXPECT_NEAR(w.axisY.FullMin(), -180, 1e-9);
    EXPECT_NEAR(w.axisY.FullMax(), 180, 1e-9);
}

} // namespace
