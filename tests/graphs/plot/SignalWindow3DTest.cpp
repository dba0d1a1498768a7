// The three-dimensional plot area: its projection and filled, colour-graded
// cascade traces rendered headless.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

#include "graphs/axes/AxeFeedbackI.h"
#include "graphs/plot/SignalWindow3D.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Dc.h"
#include "tests/support/ImageCompare.h"

using namespace k2200;

namespace {

constexpr plat::Color kSheet = plat::RGB(255, 255, 255);

// The outer rectangle adds the margins, so the plot comes out at 300 x 150. The back plane lies
// 100 pixels right of and 50 above the front one over a depth axis of 111 pixels: 100 / 111 =
// 0.9009 and -50 / 111 = -0.4505 a depth pixel. The y step is negative because pixel rows grow
// downwards.
TEST(SignalWindow3DLayout, ObliqueProjection) {
    SignalWindowCascade w;
    const GraphMetrics& m = GraphStyle::Default().metrics;
    w.SetRect({0, 0, 300 + m.leftMargin + m.rightMargin, 150 + m.bottomMargin}, 0, true);
    ASSERT_EQ(w.PlotRect().right - w.PlotRect().left, 300);
    ASSERT_EQ(w.PlotRect().bottom - w.PlotRect().top, 150);
    EXPECT_EQ(w.axisZ.PixelEnd(), 111);
    EXPECT_NEAR(w.DepthStepX(), 0.9009, 1e-4);
    EXPECT_NEAR(w.DepthStepY(), -0.4505, 1e-4);
    EXPECT_EQ(w.BackRect().left - w.FrontRect().left, 100);
    EXPECT_EQ(w.FrontRect().bottom - w.BackRect().bottom, 50);

    // With rounding off and a range of 0 to 111 one z unit is one depth pixel, so the largest
    // depth must shift both axes by the full distance between the planes.
    w.axisZ.SetRounding(false);
    w.axisZ.SetRange(0, 111);
    w.SetDepth(111);
    EXPECT_EQ(w.axisX.PixelOffset(), 100);
    EXPECT_EQ(w.axisY.PixelOffset(), -50);
}

// Draws on a 520 x 360 sheet. Manual mode and no rounding keep the axis ranges as the tests set
// them, so expected pixels can be computed from the values. The x range of 0 to 400 fits the 401
// samples of Peak, which makes a sample's index its x value.
class CascadeTest : public ::testing::Test {
protected:
    CascadeTest() : bmp(520, 360), dc(bmp) {
        dc.FillRect({0, 0, 520, 360}, kSheet);
        for (Axe* a : {&w.axisX, &w.axisY, &w.axisZ}) {
            a->SetRounding(false);
            a->SetMode(Axe::kManual);
        }
        w.SetRect({0, 0, 520, 360}, 0, true);
        w.axisX.SetRange(0, 400);
        w.axisY.SetRange(0, 1);
        w.axisZ.SetRange(0, 10);
    }
    // A bell-shaped curve that reaches height at sample at and falls to half of it where 0.002 * d
    // * d = 1, about 22 samples to either side.
    std::vector<double> Peak(double at, double height) const {
        std::vector<double> v(401);
        for (int i = 0; i <= 400; ++i) v[i] = height / (1 + 0.002 * (i - at) * (i - at));
        return v;
    }
    plat::Bitmap bmp;
    plat::Dc dc;
    SignalWindowCascade w;
};

TEST_F(CascadeTest, OneColourFillUnderTheTraceOnly) {
    std::vector<double> v = Peak(200, 0.8);
    v[300] = FLT_MAX; // no value: no spike to the top
    const plat::Color fill = plat::RGB(10, 120, 30);
    w.DrawCascadeTraceFilled(dc, fill, v.data(), 0, 400, 0);
    // Half way up the peak of 0.8, so inside the fill; 0.9 below is over the peak.
    const plat::Point under = w.MapPoint0(200, 0.4);
    EXPECT_EQ(bmp.GetPixel(under.x, under.y), fill);
    const plat::Point above = w.MapPoint0(200, 0.9);
    EXPECT_EQ(bmp.GetPixel(above.x, above.y), kSheet);
    // The curve itself is only 0.8 / 21, about 0.04, this far from the peak, so ink at 0.5 could
    // come only from the missing value being drawn as a level.
    const plat::Point spike = w.MapPoint0(300, 0.5);
    EXPECT_EQ(bmp.GetPixel(spike.x, spike.y), kSheet);
    w.EndDepth(dc);

    // Behind the depth range nothing is drawn.
    plat::Bitmap before = bmp;
    // The z axis ends at 10, so depth 11 must leave the picture as it was; every seventh pixel
    // each way is compared with the copy.
    w.DrawCascadeTraceFilled(dc, fill, v.data(), 0, 400, 11);
    for (int y = 0; y < 360; y += 7)
        for (int x = 0; x < 520; x += 7) ASSERT_EQ(bmp.GetPixel(x, y), before.GetPixel(x, y));
}

// A one-line peak among many lines a pixel column: the filled trace's column
// reaches the peak's value at every depth, whatever the line count.
TEST_F(CascadeTest, OneLinePeakReachesItsValueWhereAColumnCoversSeveralLines) {
    // The bitmap is 520 pixels wide, so even 801 lines put more than one line on a pixel column,
    // and 6401 lines more than twelve. The depths cover the front, the middle and the back of the
    // z range.
    struct Case {
        int lines;
        double z;
    };
    const plat::Color fill = plat::RGB(10, 120, 30);
    for (const Case c : {Case{1601, 0}, Case{4001, 0}, Case{6401, 5}, Case{3201, 10}, Case{801, 2.5}}) {
        SCOPED_TRACE(::testing::Message() << c.lines << " lines at depth " << c.z);
        dc.FillRect({0, 0, 520, 360}, kSheet);
        std::vector<double> v(size_t(c.lines), 0.01);
        // The peak stands at 5/16 of the trace, for 1601 lines at 500, with neighbours of half its
        // height and 0.01 elsewhere. Reducing a column by skipping or averaging lines would
        // therefore lower it visibly.
        const int peak = c.lines * 5 / 16;
        v[size_t(peak)] = 0.9;
        v[size_t(peak - 1)] = v[size_t(peak + 1)] = 0.45;
        w.axisX.SetRange(0, c.lines - 1);
        w.DrawCascadeTraceFilled(dc, fill, v.data(), 0, c.lines - 1, c.z);
        // Both points are mapped before EndDepth, while the axes still carry the offsets of the
        // depth just drawn; afterwards they would land on the front plane.
        const plat::Point top = w.MapPoint0(peak, 0.9);
        const plat::Point zero = w.MapPoint0(peak, 0);
        w.EndDepth(dc);
        // Climbs from the zero line to the top of the bitmap and ends with the highest filled row.
        // If no fill is found, reach stays at the zero line and the comparison fails.
        int reach = zero.y;
        for (int y = zero.y; y >= 0; --y)
            if (bmp.GetPixel(top.x, y) == fill) reach = y;
        EXPECT_LE(std::abs(reach - top.y), 1) << "reach " << reach << ", value row " << top.y;
    }
}

TEST_F(CascadeTest, GradientFollowsTheHeightInThePlot) {
    std::vector<double> v = Peak(200, 1.0);
    // A colour of 0 asks for the graded fill here, not for black. The peak of 1.0 spans the whole
    // y axis, so one column shows both ends of the gradient.
    w.DrawCascadeTraceFilled(dc, 0, v.data(), 0, 400, 0);
    const plat::Point high = w.MapPoint0(200, 0.97), low = w.MapPoint0(200, 0.02);
    const plat::Color top = bmp.GetPixel(high.x, high.y), bottom = bmp.GetPixel(low.x, low.y);
    // Near the top the first colour (orange), near the bottom the last (pale yellow).
    EXPECT_NEAR(plat::GetRValue(top), 255, 20);
    EXPECT_LT(plat::GetBValue(top), 110);
    EXPECT_GT(plat::GetBValue(bottom), 120);
    EXPECT_GT(plat::GetGValue(bottom), 200);
    w.EndDepth(dc);
}

TEST_F(CascadeTest, CascadeSnapshot) {
    w.DrawXAxis(dc, w.FrontRect());
    w.DrawYAxis(dc, w.FrontRect());
    w.DrawGrid3D(dc, true);
    // Draws from the back to the front, so that nearer traces cover the ones behind them. Peaks
    // move from x = 255 at depth 9 to x = 120 at depth 0 and shrink from 0.94 to 0.4.
    for (int k = 9; k >= 0; --k) {
        std::vector<double> v = Peak(120 + 15 * k, 0.4 + 0.06 * k);
        w.DrawCascadeTraceFilled(dc, 0, v.data(), 0, 400, k);
    }
    w.EndDepth(dc);
    EXPECT_TRUE(testsupport::MatchesSnapshot(bmp, "graphs/cascade.png", 48, 300));
}

} // namespace

namespace {

// Drawing the same trace twice must give back the blank sheet, which the later check for an x
// outside the range relies on: any ink left over would fail it.
TEST_F(CascadeTest, XorTracesAndTheCascadeCursor) {
    // A trace standing at x = 200, running along the depth axis.
    std::vector<double> y = {0.2, 0.6, 0.9, 0.6, 0.2}, z = {1, 3, 5, 7, 9};
    const plat::Brush brush = plat::SolidBrush(plat::RGB(0, 0, 255));
    w.DrawCascadeTrace(dc, plat::SolidPen(plat::RGB(0, 0, 255)), brush, 200, y.data(), z.data(), 5);
    // The trace reaches 0.9 at z = 5, so the point at 0.4 on that depth lies inside the brushed
    // area and not on its outline.
    w.SetDepth(5);
    const plat::Point inside = w.MapPoint0(200, 0.4);
    w.EndDepth(dc);
    EXPECT_NE(bmp.GetPixel(inside.x, inside.y), kSheet);
    EXPECT_EQ(w.axisX.PixelOffset(), 0) << "the depth offsets are back at 0";
    w.DrawCascadeTrace(dc, plat::SolidPen(plat::RGB(0, 0, 255)), brush, 200, y.data(), z.data(), 5);
    EXPECT_EQ(bmp.GetPixel(inside.x, inside.y), kSheet) << "a second drawing removes it";
    w.DrawCascadeTrace(dc, plat::SolidPen(plat::RGB(0, 0, 255)), brush, 500, y.data(), z.data(), 5);
    for (int yy = 0; yy < 360; yy += 5)
        for (int xx = 0; xx < 520; xx += 5) ASSERT_EQ(bmp.GetPixel(xx, yy), kSheet) << "x outside the range";

    // The peaks stand at x = 100, 150, 200 and 250 for the depths 0, 2, 4 and 6. The pointer is
    // put on the third one's peak, so the search should name sample 200 and z = 4.
    std::vector<std::vector<double>> traces;
    for (int k = 0; k < 4; ++k) traces.push_back(Peak(100 + 50 * k, 0.5));
    const std::vector<const double*> rows = {traces[0].data(), traces[1].data(), traces[2].data(), traces[3].data()};
    const double zs[] = {0, 2, 4, 6};
    w.SetCascadeCursor(rows, zs, nullptr, 0, 0, 400);
    w.SetDepth(4);
    const plat::Point onTrace = w.MapPoint0(200, traces[2][200]);
    w.EndDepth(dc);
    int index = -1;
    double found = 0;
    ASSERT_TRUE(w.FindTraceCursorIndex(onTrace, index, found));
    EXPECT_EQ(found, 4);
    EXPECT_NEAR(index, 200, 2);
    EXPECT_EQ(w.axisY.PixelOffset(), 0);

    const std::vector<const double*> none;
    // With no rows the search can hit only the extra trace, and it then reports -1 for z, not the
    // 8 passed along with it.
    w.SetCascadeCursor(none, zs, traces[0].data(), 8, 0, 400);
    ASSERT_TRUE(w.FindTraceCursorIndex(onTrace, index, found));
    EXPECT_EQ(found, -1.0) << "only the extra trace: no z";
}

} // namespace

namespace {

// Counts the requests and leaves the axes unchanged, so a test sees how many axes a zoom addressed
// while the ranges stay as set.
struct CountedRequests : AxeFeedbackI {
    int count = 0;
    void RequestRange(Axe&, double, double) override { ++count; }
};

TEST_F(CascadeTest, ZoomAtTheDepthUnderThePointer) {
    CountedRequests feedback;
    w.axisX.SetFeedback(&feedback);
    w.axisY.SetFeedback(&feedback);
    w.ZoomAt(200, 200, 2, true, true);
    EXPECT_EQ(feedback.count, 0) << "no drawing: no depth, no zoom";
    std::vector<double> t = Peak(200, 0.5);
    const std::vector<const double*> rows = {t.data()};
    const double zs[] = {5};
    // A single trace at z = 5 gives the zoom a depth to work at. With one of the two flags set,
    // exactly one request must arrive, and the offsets used for the lookup must be cleared again.
    w.SetCascadeCursor(rows, zs, nullptr, 0, 0, 400);
    w.ZoomAt(200, 200, 2, true, false);
    EXPECT_EQ(feedback.count, 1);
    EXPECT_EQ(w.axisX.PixelOffset(), 0);
    EXPECT_EQ(w.axisY.PixelOffset(), 0);
}

TEST_F(CascadeTest, PhasorsAndProportionalLayout) {
    // The phasor runs from the origin to (200, 0.5), so its middle is (100, 0.25). One row of
    // tolerance either side allows for how the line falls on pixels.
    w.DrawPhasor3D(dc, plat::SolidPen(plat::RGB(200, 0, 0)), 200, 0.5, 10);
    const plat::Point mid = w.MapPoint0(100, 0.25);
    int ink = 0;
    for (int dy = -1; dy <= 1; ++dy) ink += bmp.GetPixel(mid.x, mid.y + dy) == plat::RGB(200, 0, 0);
    EXPECT_GT(ink, 0) << "at the back plane";
    w.EndDepth(dc);
    // The same values map to another pixel once the offsets are cleared; blank sheet there shows
    // that the line was drawn at the back plane alone.
    const plat::Point front = w.MapPoint0(100, 0.25);
    EXPECT_EQ(bmp.GetPixel(front.x, front.y), kSheet);

    SignalWindowCascade p;
    p.axisX.SetRounding(false);
    p.axisY.SetRounding(false);
    p.axisY.SetMode(Axe::kManual);
    p.axisX.SetRange(-1, 1);
    p.axisY.SetRange(-1, 1);
    p.SetRect3DProportional({0, 0, 520, 360}, 0, true);
    // Pixels per unit must agree on both axes. The view limits are read back instead of assuming
    // -1 to 1, so the check also holds if the layout widens a range. For y the start is the larger
    // pixel row, hence the swapped difference.
    const double perX = (p.axisX.PixelEnd() - p.axisX.PixelStart()) / (p.axisX.ViewMax() - p.axisX.ViewMin());
    const double perY = (p.axisY.PixelStart() - p.axisY.PixelEnd()) / (p.axisY.ViewMax() - p.axisY.ViewMin());
    EXPECT_NEAR(perX, perY, 1e-9);
}

} // namespace

namespace {

TEST_F(CascadeTest, TrajectoryThroughDepths) {
    // The DBL_MAX at index 3 is a missing point that splits the line, so point 4 forms a piece of
    // its own and gets a starting circle, as point 0 does.
    std::vector<double> x = {100, 150, 200, DBL_MAX, 300}, y = {0.2, 0.4, 0.6, 0.7, 0.8}, z = {0, 2, 4, 6, 8};
    const plat::Brush blue = plat::SolidBrush(plat::RGB(0, 0, 255));
    w.DrawTrajectory3D(dc, plat::SolidPen(plat::RGB(200, 0, 0)), blue, x.data(), y.data(), z.data(), 0, 4, false);
    // MapPoint0 works at the current depth, so each point needs its own z set first. The probes
    // then look two pixels left of the centre, inside the circle.
    w.SetDepth(8);
    const plat::Point last = w.MapPoint0(300, 0.8);
    w.SetDepth(0);
    const plat::Point firstPoint = w.MapPoint0(100, 0.2);
    w.EndDepth(dc);
    EXPECT_EQ(bmp.GetPixel(last.x - 2, last.y), plat::RGB(0, 0, 255)) << "a new piece begins with a circle";
    EXPECT_EQ(bmp.GetPixel(firstPoint.x - 2, firstPoint.y), plat::RGB(0, 0, 255));
    int index = -1;
    ASSERT_TRUE(w.FindCursorIndex(last, index));
    // The index counts positions in the caller's arrays, the missing point included.
    EXPECT_EQ(index, 4);
    EXPECT_EQ(w.axisX.PixelOffset(), 0);
    ASSERT_NE(w.Cursor(), nullptr);
    // Compares pointers: the cursor refers to the caller's z array and holds no copy, so that
    // array must live as long as the cursor is used.
    EXPECT_EQ(w.Cursor()->GetZValues(), z.data()) << "the 3-D zoom finds depths through it";
}

} // namespace

namespace {

TEST_F(CascadeTest, CursorPointInsertedIntoATrace) {
    std::vector<double> y = {0.2, 0.6, 0.9, 0.6, 0.2}, z = {1, 3, 5, 7, 9};
    const plat::Pen pen = plat::SolidPen(plat::RGB(0, 0, 255));
    const plat::Brush brush = plat::SolidBrush(plat::RGB(0, 0, 255));
    w.DrawCascadeTrace(dc, pen, brush, 200, y.data(), z.data(), 5);
    const size_t plain = w.TracePoints().size();
    EXPECT_EQ(plain, 7u) << "both ends at y = 0 and the five points";
    // Maps a value at a depth the way the drawing does, then clears the offsets so that the next
    // drawing starts from the front plane.
    auto pointAt = [&](double yy, double zz) {
        w.SetDepth(zz);
        const plat::Point p = w.MapPoint0(200, yy);
        w.EndDepth(dc);
        return p;
    };
    // A cursor between two points adds one.
    w.DrawCascadeTraceWithCursor(dc, pen, brush, 200, 0.75, 4, y.data(), z.data(), 5);
    ASSERT_EQ(w.TracePoints().size(), plain + 1);
    EXPECT_EQ(w.TracePoints()[3], pointAt(0.75, 4));
    // A cursor at a point's z replaces that point.
    w.DrawCascadeTraceWithCursor(dc, pen, brush, 200, 0.1, 5, y.data(), z.data(), 5);
    ASSERT_EQ(w.TracePoints().size(), plain);
    EXPECT_EQ(w.TracePoints()[3], pointAt(0.1, 5));
    // A cursor outside the depth range inserts nothing.
    w.DrawCascadeTraceWithCursor(dc, pen, brush, 200, 0.5, 12, y.data(), z.data(), 5);
    EXPECT_EQ(w.TracePoints().size(), plain);
}

} // namespace
