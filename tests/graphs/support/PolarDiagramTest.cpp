/*
 * Checks the polar diagram's geometry and drawing on an in-memory bitmap. SetLayout, or DrawFrame
 * in the snapshot test, fixes centre, radii and scale first, and the drawing calls then turn
 * angles and values into pixels from those. The tests compare the returned points and rectangles,
 * or read single pixels at places worked out by hand. The snapshot test at the end draws a whole
 * frame with most elements together and compares it with a stored picture.
 */
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "graphs/support/PolarDiagram.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Metafile.h"
#include "settings/store/InstrumentGlobals.h"
#include "tests/support/ImageCompare.h"
#include "tests/ui/widgets/WidgetFixture.h"
#include "ui/widgets/GuiResources.h"

#include <gtest/gtest.h>

namespace {

using k2200::PolarDiagram;

constexpr plat::Color kPolarPaper = plat::RGB(255, 255, 255);

// Gives each test a white 300 x 300 image. The phase range is a global setting that changes the
// angle labels, so it is set to 0 before and after each test and a test that changes it cannot
// affect the next.
class PolarDiagramTest : public widgettest::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        image = plat::Bitmap(300, 300);
        image.Fill(kPolarPaper);
        InstrumentGlobals::Global().phaseRange = 0;
    }
    void TearDown() override {
        InstrumentGlobals::Global().phaseRange = 0;
        WidgetTest::TearDown();
    }
    // Without margins the centre is (150, 150) and the full scale of 10 reaches the edge at 150
    // pixels, which makes 15 pixels per unit. The expected pixels in the tests that use this
    // layout follow from these numbers.
    static PolarDiagram Centred() {
        PolarDiagram d;
        d.SetLayout({0, 0, 300, 300}, 10.0, 0, 0, 0, 0, 0, false);
        return d;
    }
    plat::Bitmap image;
};

TEST_F(PolarDiagramTest, PixelMappingBothWaysAndRotated) {
    PolarDiagram d = Centred();
    const plat::Point c = d.centre;
    EXPECT_EQ(c, (plat::Point{150, 150}));
    EXPECT_EQ(d.ToPixel(10, 0), (plat::Point{160, 150}));
    // Pixel rows count downwards while angles turn counter-clockwise, so 90 degrees lies above the
    // centre, at 150 - 10 = 140. Clockwise mirrors this to 160.
    EXPECT_EQ(d.ToPixelDegrees(10, 90), (plat::Point{150, 140}));
    d.SetClockwise(true);
    EXPECT_EQ(d.ToPixelDegrees(10, 90), (plat::Point{150, 160}));
    d.SetClockwise(false);
    d.SetRotation(90);
    // The rotation is added to the angle: 0 degrees now points up and 90 degrees points left.
    EXPECT_EQ(d.ToPixelDegrees(10, 0), (plat::Point{150, 140}));
    EXPECT_EQ(d.ToPixelDegrees(10, 90), (plat::Point{140, 150}));
    d.SetRotation(0);
    // Halves round away from zero: 2.5 -> 3 and -2.5 -> -3.
    EXPECT_EQ(d.ToPixelDegrees(5, 60).x, 153);
    EXPECT_EQ(d.ToPixelDegrees(5, 240).x, 147);
    // A complex value at the full scale lands on the full-scale radius.
    EXPECT_EQ(d.ComplexToPixel({0.0, 10.0}), (plat::Point{150, 0}));
    EXPECT_EQ(d.ComplexToPixel({-5.0, 0.0}), (plat::Point{75, 150}));
}

TEST_F(PolarDiagramTest, LayoutRadiiAndRingLabels) {
    PolarDiagram d;
    // The margin of 10 leaves a plot of 200 x 100, whose smaller side gives the outer radius of
    // 50. The last argument asks for a fifth ring outside the full scale, so the full scale sits
    // at 4/5 of 50 = 40 pixels, and 40 / 2.0 gives 20 pixels per unit.
    d.SetLayout({0, 0, 220, 120}, 2.0, 10, 0, 0, 0, 0, true);
    EXPECT_EQ(d.plotRect, (plat::Rect{10, 10, 210, 110}));
    EXPECT_EQ(d.outerRadius, 50);
    EXPECT_EQ(d.fullScaleRadius, 40);
    EXPECT_EQ(d.RingCount(), 5);
    EXPECT_DOUBLE_EQ(d.pixelsPerUnit, 20.0);
    plat::Dc dc(image);
    const auto labels = d.DrawRingValues(dc);
    ASSERT_EQ(labels.size(), 5u);
    const char* expected[] = {"0.0", "0.5", "1.0", "1.5", "2.0"};
    for (size_t e = 0; e < labels.size(); ++e) {
        EXPECT_EQ(labels[e].text, expected[e]);
        // The labels climb from the centre in quarters of the full-scale radius: 0, 10, 20, 30 and
        // 40 pixels up.
        EXPECT_EQ(labels[e].rect.bottom, d.centre.y - 40 * static_cast<int>(e) / 4);
        EXPECT_EQ(labels[e].rect.left, d.centre.x + 1);
    }
    d.SetLayout({0, 0, 220, 120}, 2.0, 10, 0, 0, 0, 0, false);
    EXPECT_EQ(d.RingCount(), 4);
    // A step below 0.01 is written with three significant digits; no
    // scale, no labels.
    d.SetLayout({0, 0, 220, 120}, 0.02, 10, 0, 0, 0, 0, false);
    const auto small = d.DrawRingValues(dc);
    ASSERT_EQ(small.size(), 4u);
    // The step is 0.02 / 4 = 0.005, which a single decimal would print as 0.0.
    EXPECT_NE(small[1].text, "0.0");
    d.SetLayout({0, 0, 220, 120}, 0.0, 10, 0, 0, 0, 0, false);
    EXPECT_TRUE(d.DrawRingValues(dc).empty());
}

TEST_F(PolarDiagramTest, AngleLabelsForBothPhaseRangesAndAvoidedBoxes) {
    PolarDiagram d = Centred();
    plat::Dc dc(image);
    std::vector<std::string> texts;
    for (const auto& l : d.DrawAngleLabels(dc, 100, 30, {})) texts.push_back(l.text);
    // Phase range 0 runs to 180 and goes on with negative angles, so 210 degrees reads -150.
    EXPECT_EQ(texts, (std::vector<std::string>{"0°", "30°", "60°", "90°", "120°", "150°", "180°", "-150°", "-120°",
                                               "-90°", "-60°", "-30°"}));
    // Phase range 1 counts on past 180, so the label at the bottom reads 270 and not -90.
    InstrumentGlobals::Global().phaseRange = 1;
    texts.clear();
    for (const auto& l : d.DrawAngleLabels(dc, 100, 90, {})) texts.push_back(l.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"0°", "90°", "180°", "270°"}));

    // A label over a box to avoid is left out, the others stay.
    const plat::Point right = d.ToPixelDegrees(100, 0);
    // The small box lies on the point of the 0 degree label, so that label drops out and 90
    // becomes the first of the three left.
    const auto kept = d.DrawAngleLabels(dc, 100, 90, {{right.x - 2, right.y - 2, right.x + 2, right.y + 2}});
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[0].text, "90°");
    // The label is centred on its point.
    EXPECT_NEAR((kept[0].rect.left + kept[0].rect.right) / 2.0, 150, 1);
    // 90 degrees at radius 100 is the point (150, 50). One pixel of tolerance covers the halving
    // of odd label sizes.
    EXPECT_NEAR((kept[0].rect.top + kept[0].rect.bottom) / 2.0, 50, 1);

    d.SetPositionCount(8);
    std::vector<std::string> numbers;
    // Positions are numbered from 1, and a step of 2 leaves every other number out.
    for (const auto& l : d.DrawPositionNumbers(dc, 100, 2, {})) numbers.push_back(l.text);
    EXPECT_EQ(numbers, (std::vector<std::string>{"1", "3", "5", "7"}));
}

TEST_F(PolarDiagramTest, PositionWedges) {
    PolarDiagram d = Centred();
    plat::Dc dc(image);
    const plat::Color fill = plat::RGB(0, 0, 200);
    dc.SelectBrush(plat::SolidBrush(fill));
    dc.SelectPen(plat::SolidPen(fill));
    // Four positions are 90 degrees apart and each wedge fills half of that, 22.5 degrees to
    // either side. So 20, 110 and -20 are inside a wedge, while 30 is already outside.
    d.DrawPositions(dc, 100, 4);
    EXPECT_DOUBLE_EQ(d.positionAngle, 90.0);
    // Wedges of 45 degrees centred on 0, 90, 180 and 270; nothing between them.
    for (int a : {0, 90, 180, 270, 20, 110, -20}) EXPECT_EQ(image.GetPixel(d.ToPixelDegrees(60, a).x, d.ToPixelDegrees(60, a).y), fill) << a;
    for (int a : {30, 45, 135, 225, 315}) EXPECT_EQ(image.GetPixel(d.ToPixelDegrees(60, a).x, d.ToPixelDegrees(60, a).y), kPolarPaper) << a;
    image.Fill(kPolarPaper);
    // No positions, no wedges: the pixel 60 to the right of the centre was filled by the call
    // before and must now stay white.
    d.DrawPositions(dc, 100, 0);
    EXPECT_EQ(image.GetPixel(210, 150), kPolarPaper);
}

TEST_F(PolarDiagramTest, ArcFollowsTheDiagramsDirection) {
    const plat::Color ink = plat::RGB(200, 0, 0);
    for (bool clockwise : {false, true}) {
        image.Fill(kPolarPaper);
        PolarDiagram d = Centred();
        d.SetClockwise(clockwise);
        plat::Dc dc(image);
        dc.SelectPen(plat::SolidPen(ink));
        // The arc needs its own direction on the Dc. It has to put the old one back, or later arcs
        // drawn on the same Dc would turn the wrong way.
        const plat::ArcDirection before = dc.GetArcDirection();
        d.DrawArc(dc, 100, 0, 90);
        EXPECT_EQ(dc.GetArcDirection(), before);
        // From 0 to 90 degrees: the upper right quarter counter-clockwise,
        // the lower right one clockwise; the arc never crosses the left side.
        const plat::Point mid = d.ToPixelDegrees(100, 45);
        int near = 0;
        // A square of 5 x 5 pixels is searched, as the rasterised arc may miss the computed point
        // by a pixel.
        for (int y = mid.y - 2; y <= mid.y + 2; ++y)
            for (int x = mid.x - 2; x <= mid.x + 2; ++x) near += image.GetPixel(x, y) == ink;
        EXPECT_GT(near, 0) << clockwise;
        EXPECT_EQ(image.GetPixel(50, 150), kPolarPaper) << clockwise;
        // An arc drawn the wrong way round would cover the other 270 degrees and pass through this
        // point.
        const plat::Point other = d.ToPixelDegrees(100, -45);
        EXPECT_NE(image.GetPixel(other.x, other.y), ink) << clockwise;
    }
}

TEST_F(PolarDiagramTest, PointerBounds) {
    PolarDiagram d = Centred();
    plat::Dc dc(image);
    dc.SelectPen(plat::SolidPen(plat::RGB(0, 0, 0)));
    plat::Rect bounds{};
    d.DrawPointer(dc, 100, 20, 0, &bounds);
    // The pointer reaches from radius 100 to 120 and 10 pixels to each side of its axis: x from
    // 150 + 100 to 150 + 120, y from 140 to 160. At 90 degrees the same box stands above the
    // centre.
    EXPECT_EQ(bounds, (plat::Rect{250, 140, 270, 160}));
    d.DrawPointer(dc, 100, 20, 90, &bounds);
    EXPECT_EQ(bounds, (plat::Rect{140, 30, 160, 50}));
    d.DrawPointer(dc, 100, 20, 0, nullptr); // no bounds asked
}

TEST_F(PolarDiagramTest, HistoryPointsBlendHalfOverTheFrame) {
    PolarDiagram d = Centred();
    plat::Dc dc(image);
    // DBL_MAX marks a missing value. The point that has it must be skipped without ending the
    // series, so the third one is still drawn.
    const double none = DBL_MAX;
    d.DrawHistoryPoints(dc, {5.0, none, 10.0}, {0.0, 90.0, 90.0});
    // Half of (0, 128, 0) over white.
    const plat::Color p = image.GetPixel(225, 150);
    // The point of 5.0 lies 75 pixels right of the centre. Red and blue are (0 + 255) / 2 = 127,
    // green is (128 + 255) / 2 = 191.
    EXPECT_NEAR(plat::GetRValue(p), 127, 3);
    EXPECT_NEAR(plat::GetGValue(p), 191, 3);
    EXPECT_NEAR(plat::GetBValue(p), 127, 3);
    // Full scale at 90 degrees falls on row 0, the edge of the image, so the row below it is read.
    EXPECT_EQ(image.GetPixel(150, 0 + 1) == kPolarPaper, false); // the point at 90 degrees, full scale
    // The invalid amplitude drew nothing at its place.
    EXPECT_EQ(image.GetPixel(150, 100), kPolarPaper);
    // Markers skip invalid values.
    image.Fill(kPolarPaper);
    d.DrawVectorMarker(dc, none, 0);
    d.DrawComplexMarker(dc, {none, 0}, plat::RGB(0, 0, 255), 255, 5);
    EXPECT_EQ(image.GetPixel(150, 150), kPolarPaper);
    d.DrawVectorMarker(dc, 10, 180);
    EXPECT_EQ(image.GetPixel(0 + 2, 150), d.markerColour);
}

TEST_F(PolarDiagramTest, DamagedSymbolFallsBackToAnEllipse) {
    PolarDiagram d = Centred();
    plat::Metafile damaged;
    // The length is passed because the bytes contain zeros, and a string built from the plain
    // literal would stop at the first one.
    EXPECT_NE(damaged.LoadBytes(std::string("\x01\x00\x00\x00 not a picture at all", 24)), k2200::RC_OK);
    plat::Dc dc(image);
    const plat::Color ink = plat::RGB(0, 0, 0);
    dc.SelectPen(plat::SolidPen(ink));
    dc.SelectBrush(plat::SolidBrush(plat::RGB(0, 200, 0)));
    d.SetPositionCount(4);
    // False tells that the picture was not drawn, although the ellipse was. Position 2 of 4 is at
    // 90 degrees, the point (150, 50), and the size of 8 reaches that far to each side, which
    // gives the box 142 to 158 by 42 to 58.
    EXPECT_FALSE(d.DrawSymbolAtPosition(dc, 100, 2, &damaged, 8));
    EXPECT_EQ(d.lastTextRect, (plat::Rect{142, 42, 158, 58}));
    EXPECT_EQ(image.GetPixel(150, 50), plat::RGB(0, 200, 0));
    EXPECT_FALSE(d.DrawSymbol(dc, 0, 0, nullptr, 4));
}

TEST_F(PolarDiagramTest, BalancerFrameSnapshot) {
    plat::Bitmap frame(320, 300);
    frame.Fill(kPolarPaper);
    PolarDiagram d;
    {
        plat::Dc dc(frame);
        dc.SetTextColor(plat::RGB(0, 0, 0));
        // Lays out the diagram as well as drawing it, so it has to come before the calls that use
        // the centre, the radii or the scale.
        d.DrawFrame(dc, {0, 0, 320, 300}, 4.0, "4 mm/s", false);
        d.DrawRingValues(dc);
        dc.SelectPen(plat::SolidPen(plat::RGB(0, 0, 255)));
        d.SetPositionCount(6);
        d.DrawRotationArrow(dc, true);
        d.DrawArcArrow(dc, d.outerRadius / 2, 45.0f, 60.0f, true);
        plat::Rect bounds{};
        d.DrawPointer(dc, d.outerRadius, 16, 120, &bounds);
        d.DrawCross(dc, d.outerRadius / 3, 200, 5);
        d.DrawHistoryPoints(dc, {1.0, 1.5, 2.0, 2.5}, {10.0, 25.0, 40.0, 55.0});
        d.DrawVectorMarker(dc, 3.0, 60.0);
        d.DrawTitle(dc, "Plane 1");
    }
    EXPECT_GT(d.outerRadius, 100);
    // The outer ring is drawn in the outline colour, 2 pixels wide.
    const int ringX = d.centre.x - d.outerRadius;
    // The darkest of five columns is taken, 20 rows below the centre. With a radius above 100 the
    // ring has curved inwards by about 2 pixels at most there, so it stays within the columns
    // searched.
    int darkest = 255;
    for (int x = ringX - 1; x <= ringX + 3; ++x)
        darkest = std::min(darkest, plat::GetRValue(frame.GetPixel(x, d.centre.y + 20)));
    EXPECT_LT(darkest, 60);
    // The rotation arrow runs above the ring, near the top.
    int dark = 0;
    // The area left of the middle and above the ring is counted. The blue pen has no red, so the
    // arrow's pixels pass the test on the red channel and the white paper does not.
    for (int x = d.centre.x - 60; x < d.centre.x - 10; ++x)
        for (int y = 0; y < d.centre.y - d.outerRadius; ++y) dark += plat::GetRValue(frame.GetPixel(x, y)) < 100;
    EXPECT_GT(dark, 10);
    EXPECT_TRUE(testsupport::MatchesSnapshot(frame, "graphs/window/balancer_polar.png", 48, 300));
}

} // namespace
