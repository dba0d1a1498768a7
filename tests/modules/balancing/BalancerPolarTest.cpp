/*
 * Checks the balancer's polar drawing at three levels: the rounding of the scale, a painter that
 * draws measuring points into a bitmap, and a live graph widget that shows one vector. The painter
 * tests build data and a project, attach a drawing context over the fixture's bitmap, draw, and
 * then compare both the geometry the painter recorded in its diagrams and the pixels it left. The
 * widget tests need a desktop and a parent window only where they draw, and read the picture from
 * the graph's back buffer after a redraw.
 */
#include "modules/balancing/BalancerPolar.h"

#include <cfloat>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "core/balancer/BalancerPolarData.h"
#include "core/balancer/ProjectBalancer.h"
#include "core/records/MeasHeader.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Dc.h"
#include "platform/gui/Image.h"
#include "tests/ui/widgets/WidgetFixture.h"
#include "ui/widgets/GuiResources.h"

#include <gtest/gtest.h>

namespace {

using k2200::BalancerPoint;
using k2200::BalancerPolarData;
using k2200::BalancerPolarPainter;
using k2200::ProjectBalancer;

// Values already on a step, such as 1.0 and 10, must stay put, while others go up to the next step
// in their decade: 0.011 gives 0.012 and 1234 gives 1600. Rounding is towards positive infinity,
// so -47 becomes -40 and not -50.
TEST(BalancerScale, RoundsUpToTheBalancerSteps) {
    struct Case {
        double x, expected;
    } cases[] = {
        {0.0, 0.0},  {0.85, 1.0},  {1.3, 1.6},    {47, 50},  {8.1, 10},     {4.1, 5},
        {10.0, 10},  {0.011, 0.012}, {2.2, 2.4},  {2.5, 3},  {1.0, 1.0},    {1234, 1600},
        // Negative values mirror the round-down of the magnitude.
        {-1.3, -1.2}, {-47, -40},
    };
    // The tolerance is relative to the expected value, so the same check fits 0.012 and 1600. For
    // an expected 0 it shrinks to zero, and the result must be exactly 0.
    for (const Case& c : cases)
        EXPECT_NEAR(k2200::RoundBalancerScale(c.x), c.expected, std::abs(c.expected) * 1e-12) << c.x;
}

class BalancerPolarTest : public widgettest::WidgetTest {
protected:
    // The bitmap starts in a marker colour, so a pixel that still holds RGB(1, 2, 3) shows that
    // nothing was painted there.
    void SetUp() override {
        WidgetTest::SetUp();
        image = plat::Bitmap(600, 300);
        image.Fill(plat::RGB(1, 2, 3));
    }

    static ProjectBalancer Project(uint32_t kind) {
        ProjectBalancer p;
        p.GetSettings().kind = kind;
        return p;
    }
    // The outer vector holds measuring points and the inner one the runs of that point in order.
    // `{}` therefore means no measuring point at all, while `{{}}` means one point that has no
    // runs.
    static BalancerPolarData Data(const std::vector<std::vector<BalancerPoint>>& points) {
        BalancerPolarData d;
        d.Allocate(static_cast<unsigned>(points.size()), k2200::Unit(), 0);
        for (size_t i = 0; i < points.size(); ++i)
            for (const BalancerPoint& p : points[i]) d.AddPoint(static_cast<unsigned>(i), p);
        return d;
    }
    // Writes a picture only when the environment variable names a directory, so an ordinary run
    // leaves no files behind.
    void SavePicture(const std::string& name) {
        const char* dir = std::getenv("K2200_TEST_PNG_DIR");
        if (dir) plat::save_png(image, std::string(dir) + "/" + name);
    }
    std::vector<std::string> Labels(const BalancerPolarPainter::Diagram& d) {
        std::vector<std::string> out;
        for (const auto& r : d.runs) out.push_back(r.label);
        return out;
    }

    plat::Bitmap image;
};

// With nothing to plot the painter still has to cover the whole rectangle with the background,
// which the first pixel, the middle and the last pixel at 599, 299 sample.
TEST_F(BalancerPolarTest, NoMeasuringPointOnlyFills) {
    const BalancerPolarData data = Data({});
    const ProjectBalancer project = Project(0);
    plat::Dc dc(image);
    BalancerPolarPainter painter(&data, &project);
    painter.Attach(&dc);
    painter.DrawAll({0, 0, 600, 300});
    EXPECT_TRUE(painter.Diagrams().empty());
    const plat::Color bg = GuiResources::Global().colBackground;
    for (plat::Point p : {plat::Point{0, 0}, plat::Point{300, 150}, plat::Point{599, 299}})
        EXPECT_EQ(image.GetPixel(p.x, p.y), bg) << p.x << "," << p.y;
}

// Detach has to be harmless before any Attach, and attaching null must turn both draw calls into
// no-ops that record no diagram, even though the data holds a point with two runs.
TEST_F(BalancerPolarTest, NullContextAndDetachWithoutContextDrawNothing) {
    const BalancerPolarData data = Data({{{1, 0}, {2, 1}}});
    const ProjectBalancer project = Project(0);
    BalancerPolarPainter painter(&data, &project);
    painter.Detach();
    painter.Attach(nullptr);
    painter.DrawAll({0, 0, 600, 300});
    painter.DrawOne(0, {0, 0, 600, 300});
    EXPECT_TRUE(painter.Diagrams().empty());
    EXPECT_EQ(image.GetPixel(300, 150), plat::RGB(1, 2, 3));
}

// A point without runs still gets its diagram entry, unlike the case of no points. With no modulus
// to round, the scale stays 0.
TEST_F(BalancerPolarTest, PointWithoutRunsHasNoScaleAndNoRuns) {
    const BalancerPolarData data = Data({{}});
    const ProjectBalancer project = Project(0);
    plat::Dc dc(image);
    BalancerPolarPainter painter(&data, &project);
    painter.Attach(&dc);
    painter.DrawOne(0, {0, 0, 300, 300});
    EXPECT_EQ(painter.Scale(), 0.0);
    ASSERT_EQ(painter.Diagrams().size(), 1u);
    EXPECT_TRUE(painter.Diagrams()[0].runs.empty());
    EXPECT_TRUE(painter.Diagrams()[0].title.empty());
}

TEST_F(BalancerPolarTest, OnePlaneJobChainsItsCorrections) {
    // Initial run, trial run, two corrections; the largest modulus 4.1 -> 5.
    const BalancerPolarData data = Data({{{4.1, 0}, {0, 2}, {-1, 1}, {0.5, -0.5}}});
    const ProjectBalancer project = Project(0);
    plat::Dc dc(image);
    BalancerPolarPainter painter(&data, &project);
    painter.Attach(&dc);
    painter.DrawOne(0, {0, 0, 300, 300});
    // The scale and the diagrams stay readable after Detach; the checks below depend on that.
    painter.Detach();
    SavePicture("balancer_polar_one_plane.png");

    EXPECT_EQ(painter.Scale(), 5.0);
    ASSERT_EQ(painter.Diagrams().size(), 1u);
    const auto& d = painter.Diagrams()[0];
    // The order of the runs decides their labels: with kind 0 the second run is the only trial and
    // the later ones are numbered corrections.
    EXPECT_EQ(Labels(d), (std::vector<std::string>{"IR", "TR", "CR1", "CR2"}));
    // Trial and first correction start at the initial run, the second
    // correction at the first.
    EXPECT_EQ(d.runs[0].from, d.runs[0].pixel);
    EXPECT_EQ(d.runs[1].from, d.runs[0].pixel);
    EXPECT_EQ(d.runs[2].from, d.runs[0].pixel);
    EXPECT_EQ(d.runs[3].from, d.runs[2].pixel);

    // Layout: frame margin 6 and inner margins 5 round a 300 square; the top
    // keeps one and a half caption heights more; data at 4/5 of the circle.
    const k2200::PolarDiagram& polar = d.polar;
    // Both margins add up to 6 + 5 = 11, so the left edge is 0 + 11 and the right and bottom edges
    // are 300 - 11 = 289.
    EXPECT_EQ(polar.plotRect.left, 11);
    EXPECT_EQ(polar.plotRect.right, 289);
    EXPECT_EQ(polar.plotRect.bottom, 289);
    EXPECT_GT(polar.plotRect.top, 11);
    EXPECT_EQ(polar.fullScaleRadius, polar.outerRadius * 4 / 5);
    // 4.1 at angle 0 lies 4.1/5 of the data radius right of the centre.
    EXPECT_NEAR(d.runs[0].pixel.x - polar.centre.x, 4.1 / 5 * polar.fullScaleRadius, 1.0);
    // Angle 0 points right, so this run must sit exactly on the centre's row.
    EXPECT_EQ(d.runs[0].pixel.y, polar.centre.y);
    // Each run's circle of radius 4 passes 4 pixels right of the run (drawn
    // smooth, so its pixels lean to the data colour's red without being it).
    auto reddish = [&](int x0, int y0, int x1, int y1) {
        // The upper bounds are exclusive, so the call below with x + 3 to x + 6 and y - 1 to y + 2
        // searches 3 by 3 pixels round the circle's edge at x + 4.
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const plat::Color c = image.GetPixel(x, y);
                if (plat::GetRValue(c) > 100 && plat::GetGValue(c) < 80) return true;
            }
        return false;
    };
    for (const auto& r : d.runs)
        EXPECT_TRUE(reddish(r.pixel.x + 3, r.pixel.y - 1, r.pixel.x + 6, r.pixel.y + 2)) << r.label;
    // Off the runs and their lines the picture keeps no data colour.
    EXPECT_FALSE(reddish(polar.centre.x - 30, polar.centre.y + 40, polar.centre.x - 20, polar.centre.y + 50));
}

// Kind 2 gives two planes and so two trial runs: the five runs are one initial, two trials and two
// corrections. Both points get the same runs, so their diagrams may differ only in position and
// title.
TEST_F(BalancerPolarTest, TwoPlaneJobTwoColumnsFromZero) {
    const std::vector<BalancerPoint> runs = {{1, 0}, {0, 1}, {-1, 0}, {0.2, 0.2}, {0.1, 0}};
    const BalancerPolarData data = Data({runs, runs});
    const ProjectBalancer project = Project(2);
    ASSERT_EQ(project.PlaneCount(), 2u);
    plat::Dc dc(image);
    BalancerPolarPainter painter(&data, &project);
    painter.Attach(&dc);
    // A rectangle that does not start at 0 still gets its columns from 0.
    painter.DrawAll({40, 0, 640, 300});
    painter.Detach();
    SavePicture("balancer_polar_two_planes.png");

    // The largest modulus is 1, which is already a step and is not rounded further.
    EXPECT_EQ(painter.Scale(), 1.0);
    ASSERT_EQ(painter.Diagrams().size(), 2u);
    const auto& a = painter.Diagrams()[0];
    const auto& b = painter.Diagrams()[1];
    EXPECT_EQ(a.rect, (plat::Rect{0, 0, 300, 300}));
    EXPECT_EQ(b.rect, (plat::Rect{300, 0, 600, 300}));
    EXPECT_EQ(a.title, "Point A");
    EXPECT_EQ(b.title, "Point B");
    EXPECT_EQ(Labels(a), (std::vector<std::string>{"IR", "TR1", "TR2", "CR1", "CR2"}));
    // Both trials and the first correction start at the initial run; only the second correction
    // chains on to the one before it.
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(a.runs[k].from, a.runs[0].pixel) << k;
    EXPECT_EQ(a.runs[4].from, a.runs[3].pixel);
    // Equal data in columns 300 wide must land exactly 300 pixels apart.
    EXPECT_EQ(b.runs[0].pixel.x - a.runs[0].pixel.x, 300);
    // The title band sits below the top; the diagram starts under it.
    EXPECT_GT(a.polar.plotRect.top, 5 + 6 + 5);
}

TEST_F(BalancerPolarTest, LiveGraphMaxAndCaption) {
    k2200::BalancerPolarGraph graph;
    graph.SetVector(3.0, 45.0);
    EXPECT_EQ(graph.GetMaxAmplitude(), 3.0);
    graph.SetVector(-1.0, 45.0);
    EXPECT_EQ(graph.GetMaxAmplitude(), 0.0);
    graph.SetVector(DBL_MAX, 45.0);
    EXPECT_EQ(graph.GetMaxAmplitude(), 0.0);
    graph.SetVector(std::nan(""), 45.0);
    EXPECT_EQ(graph.GetMaxAmplitude(), 0.0);
    graph.SetScale(1.6);
    graph.SetUnitText("mm/s");
    EXPECT_EQ(graph.Caption(), "1.6 mm/s");
}

TEST_F(BalancerPolarTest, LiveGraphDrawsTheVector) {
    MakeDesktop({400, 300});
    plat::Window top;
    ASSERT_TRUE(top.Create(nullptr, {0, 0, 400, 300}, plat::WS_VISIBLE));
    k2200::BalancerPolarGraph graph;
    ASSERT_TRUE(graph.CreateChild(&top, {0, 0, 200, 200}, 1));
    graph.SetUnitText("mm/s");
    graph.SetVector(2.0, 0.0);
    // The scale equals the amplitude, so the arrow has full length and surely crosses the sample
    // point at half the radius.
    graph.SetScale(2.0);
    graph.Redraw();
    // This takes the picture as it is after the redraw; a later change to the graph needs another
    // Redraw and another assignment before its pixels can be checked.
    image = graph.BackBuffer();
    SavePicture("balancer_polar_live.png");
    const k2200::PolarDiagram& polar = graph.Polar();
    const plat::Color marker = polar.markerColour;
    // The arrow runs from the centre to the outer ring at 0 degrees.
    const int cx = polar.centre.x, cy = polar.centre.y;
    EXPECT_TRUE(widgettest::HasColour(image, {cx + polar.outerRadius / 2 - 1, cy - 1, cx + polar.outerRadius / 2 + 2,
                                              cy + 2},
                                      marker));
    // Nothing above the centre line in the arrow's colour half way up.
    EXPECT_FALSE(widgettest::HasColour(image, {cx - 2, cy - polar.outerRadius / 2 - 2, cx + 3,
                                               cy - polar.outerRadius / 2 + 3},
                                       marker));
    // DBL_MAX must remove the arrow drawn before, so the very spot that held the marker colour is
    // sampled again.
    graph.SetVector(DBL_MAX, 0.0);
    graph.Redraw();
    image = graph.BackBuffer();
    EXPECT_FALSE(widgettest::HasColour(image, {cx + polar.outerRadius / 2 - 1, cy - 1, cx + polar.outerRadius / 2 + 2,
                                               cy + 2},
                                       marker));
}

} // namespace
