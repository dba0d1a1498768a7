/*
 * Checks the shape drawing of a Dc: plain and anti-aliased lines, fills and frames, pens, clips
 * and the XOR mode. Each test draws on its own white Canvas and reads pixels on both sides of an
 * edge. Plain shapes are compared with exact colours. Anti-aliased ones are exact only where a
 * pixel is wholly covered or wholly free, and elsewhere the tests ask only that the colour
 * differs. Clip, pen, brush and draw mode stay in the Dc from call to call, so the order of the
 * calls within a test matters.
 */
#include "platform/gui/Dc.h"

#include <gtest/gtest.h>

using namespace plat;

namespace {

constexpr Color kWhite = RGB(255, 255, 255);
constexpr Color kRed = RGB(255, 0, 0);
constexpr Color kBlue = RGB(0, 0, 255);
constexpr Color kGreen = RGB(0, 160, 0);

// The Dc draws into the bitmap, so bmp has to stay declared before dc: members are built in that
// order.
struct Canvas {
    Bitmap bmp{100, 80};
    Dc dc{bmp};
    Canvas() { dc.FillRect({0, 0, 100, 80}, kWhite); }
};

struct PixelCase {
    int x, y;
    Color expected;
    const char* what;
};

// A wrong pixel does not stop the loop, so one run lists every probe that fails, with its name and
// position.
void expect_pixels(const Dc& dc, std::initializer_list<PixelCase> cases)
{
    for (const PixelCase& c : cases)
        EXPECT_EQ(dc.GetPixel(c.x, c.y), c.expected) << c.what << " at " << c.x << "," << c.y;
}

} // namespace

TEST(DcShapes, AliasedSceneHitsKnownPixels)
{
    Canvas c;
    // Right and bottom are exclusive: this fills columns 10 to 19 and rows 10 to 14.
    c.dc.FillRect({10, 10, 20, 15}, kRed);
    c.dc.FrameRect({30, 10, 40, 20}, kBlue);
    c.dc.SelectPen(SolidPen(kBlue));
    c.dc.SelectBrush(SolidBrush(kGreen));
    c.dc.Rectangle({50, 10, 60, 20});
    // A line leaves out its end point, so from 0 to 10 it paints columns 0 to 9. The vertical line
    // below likewise ends at row 39.
    c.dc.MoveTo(0, 30);
    c.dc.LineTo(10, 30);
    c.dc.MoveTo(20, 30);
    c.dc.LineTo(20, 40);
    c.dc.Ellipse({60, 40, 80, 60});
    c.dc.SelectBrush(SolidBrush(kRed));
    // Without a pen the polygon shows its brush colour only. Its slanted side runs where x + y =
    // 80, so (12, 52) with 64 is inside and (28, 68) with 96 is outside.
    c.dc.SelectPen(NullPen());
    c.dc.Polygon({{10, 50}, {30, 50}, {10, 70}});

    expect_pixels(c.dc, {
                            {10, 10, kRed, "fill top-left inside"},
                            {19, 14, kRed, "fill bottom-right inside"},
                            {20, 14, kWhite, "fill right edge is outside"},
                            {19, 15, kWhite, "fill bottom edge is outside"},
                            {30, 10, kBlue, "frame corner"},
                            {39, 19, kBlue, "frame far corner"},
                            {35, 15, kWhite, "frame inside untouched"},
                            {40, 15, kWhite, "frame right outside"},
                            {50, 10, kBlue, "rectangle outline"},
                            {59, 19, kBlue, "rectangle far outline"},
                            {55, 15, kGreen, "rectangle brush"},
                            {60, 15, kWhite, "rectangle right outside"},
                            {0, 30, kBlue, "line start"},
                            {9, 30, kBlue, "line before end"},
                            {10, 30, kWhite, "line end pixel left out"},
                            {20, 39, kBlue, "vertical line"},
                            {20, 40, kWhite, "vertical end left out"},
                            {70, 50, kGreen, "ellipse centre"},
                            {60, 50, kBlue, "ellipse left outline"},
                            {79, 50, kBlue, "ellipse right outline"},
                            {61, 41, kWhite, "ellipse corner outside"},
                            {12, 52, kRed, "polygon inside"},
                            {28, 68, kWhite, "polygon outside"},
                        });
}

TEST(DcShapes, DottedAndWidePens)
{
    Canvas c;
    // With a pen one pixel wide, dots and gaps are one pixel each: 0 is blue, 1 white, 2 blue.
    c.dc.SelectPen({PenStyle::Dot, 1, kBlue});
    c.dc.MoveTo(0, 5);
    c.dc.LineTo(10, 5);
    EXPECT_EQ(c.dc.GetPixel(0, 5), kBlue);
    EXPECT_EQ(c.dc.GetPixel(1, 5), kWhite);
    EXPECT_EQ(c.dc.GetPixel(2, 5), kBlue);

    // A width of 3 spreads evenly about the line, over rows 19 to 21.
    c.dc.SelectPen(SolidPen(kRed, 3));
    c.dc.MoveTo(20, 20);
    c.dc.LineTo(40, 20);
    for (int y : {19, 20, 21})
        EXPECT_EQ(c.dc.GetPixel(30, y), kRed) << y;
    EXPECT_EQ(c.dc.GetPixel(30, 23), kWhite);

    // A frame pen keeps the whole outline inside the rectangle.
    c.dc.SelectPen({PenStyle::InsideFrame, 3, kBlue});
    c.dc.SelectBrush(HollowBrush());
    // The outline takes columns 50 to 52 on the left and ends with column 69 on the right, so 49
    // and 70 stay white.
    c.dc.Rectangle({50, 30, 70, 50});
    EXPECT_EQ(c.dc.GetPixel(50, 40), kBlue);
    EXPECT_EQ(c.dc.GetPixel(52, 40), kBlue);
    EXPECT_EQ(c.dc.GetPixel(53, 40), kWhite);
    EXPECT_EQ(c.dc.GetPixel(49, 40), kWhite);
    EXPECT_EQ(c.dc.GetPixel(69, 40), kBlue);
    EXPECT_EQ(c.dc.GetPixel(70, 40), kWhite);
}

TEST(DcShapes, ClipRectAndPolygon)
{
    Canvas c;
    // The rectangle clip is dropped again by Restore. Clips only ever shrink by intersection, so
    // without that the polygon below, which starts at 40, would have nothing in common with 10 to
    // 20 and the blue fill would vanish.
    c.dc.Save();
    c.dc.IntersectClipRect({10, 10, 20, 20});
    c.dc.FillRect({0, 0, 100, 80}, kRed);
    EXPECT_EQ(c.dc.GetPixel(10, 10), kRed);
    EXPECT_EQ(c.dc.GetPixel(9, 10), kWhite);
    EXPECT_EQ(c.dc.GetPixel(20, 19), kWhite);
    EXPECT_EQ(c.dc.ClipBox(), (Rect{10, 10, 20, 20}));
    c.dc.Restore();
    // The slanted side runs where x + y = 120: (42, 42) is inside, (75, 75) outside.
    c.dc.IntersectClipPolygon({{40, 40}, {80, 40}, {40, 80}});
    c.dc.FillRect({0, 0, 100, 80}, kBlue);
    EXPECT_EQ(c.dc.GetPixel(42, 42), kBlue);
    EXPECT_EQ(c.dc.GetPixel(75, 75), kWhite);
    EXPECT_EQ(c.dc.GetPixel(5, 5), kWhite);
    // (5, 5) lies outside the polygon, so the green pixel can only appear once the clip is gone.
    c.dc.ResetClip();
    c.dc.SetPixel(5, 5, kGreen);
    EXPECT_EQ(c.dc.GetPixel(5, 5), kGreen);
}

TEST(DcShapes, XorTwiceRestoresAndRespectsClip)
{
    Canvas c;
    c.dc.FillRect({0, 0, 50, 80}, RGB(10, 20, 30));
    c.dc.SetDrawMode(DrawMode::Xor);
    // XOR with white inverts each channel: 10, 20, 30 become 245, 235, 225, and white paper
    // becomes black.
    c.dc.SelectPen(SolidPen(RGB(255, 255, 255)));
    c.dc.MoveTo(0, 10);
    c.dc.LineTo(90, 10);
    EXPECT_EQ(c.dc.GetPixel(5, 10), RGB(245, 235, 225));
    EXPECT_EQ(c.dc.GetPixel(60, 10), RGB(0, 0, 0));
    // The same line over the same pixels flips them back, since a value XORed twice with 255 is
    // itself again.
    c.dc.MoveTo(0, 10);
    c.dc.LineTo(90, 10);
    EXPECT_EQ(c.dc.GetPixel(5, 10), RGB(10, 20, 30));
    EXPECT_EQ(c.dc.GetPixel(60, 10), kWhite);

    c.dc.IntersectClipRect({0, 0, 20, 80});
    c.dc.SetDrawMode(DrawMode::Xor);
    // The fill reaches column 39 but the clip ends at 20, so of the two probes only (10, 25)
    // flips.
    c.dc.FillRect({0, 20, 40, 30}, kWhite);
    c.dc.SetDrawMode(DrawMode::Copy);
    EXPECT_EQ(c.dc.GetPixel(10, 25), RGB(245, 235, 225));
    EXPECT_EQ(c.dc.GetPixel(30, 25), RGB(10, 20, 30));
}

TEST(DcShapes, AntiAliasedShapesCoverTheirPath)
{
    Canvas c;
    // A line of width 1 centred on 10.5 covers row 10 from edge to edge, hence the pure colour.
    // Centred on 30 it covers half of row 29 and half of row 30.
    c.dc.LineAA(10, 10.5, 90, 10.5, {kBlue, 1.0});
    EXPECT_EQ(c.dc.GetPixel(50, 10), kBlue);
    EXPECT_EQ(c.dc.GetPixel(50, 12), kWhite);
    // A half-covered pixel is a blend, not either colour.
    c.dc.LineAA(10, 30, 90, 30, {kBlue, 1.0});
    const Color half = c.dc.GetPixel(50, 30);
    EXPECT_NE(half, kBlue);
    EXPECT_NE(half, kWhite);
    // Here the box is given as position and size: the circle has its centre at (50, 50) and radius
    // 10, and (41, 41) is about 12 away.
    c.dc.FillEllipseAA({40, 40, 20, 20}, kRed);
    EXPECT_EQ(c.dc.GetPixel(50, 50), kRed);
    EXPECT_EQ(c.dc.GetPixel(41, 41), kWhite);
    // The lower side lies at y = 70 and the pen of 2 reaches from 69 to 71, so row 70 is fully
    // blue.
    c.dc.RoundFrameAA({5, 40, 30, 30}, 6, {kBlue, 2.0});
    EXPECT_EQ(c.dc.GetPixel(20, 70), kBlue);
    EXPECT_EQ(c.dc.GetPixel(20, 55), kWhite);
}

TEST(DcShapes, AntiAliasedPenDashesAndJoins)
{
    Canvas c;
    AaPen dashed{kBlue, 1.0};
    // Dashes and gaps are 4 long: ink from 10 to 14, a gap to 18, ink again to 22.
    dashed.dash = 4;
    c.dc.LineAA(10, 10.5, 90, 10.5, dashed);
    AaPen dotted{kBlue, 1.0, 255, true};
    c.dc.LineAA(10, 20.5, 90, 20.5, dotted);
    // A right-angled corner: mitred it is square, rounded its outer pixel stays partly empty.
    AaPen miter{kBlue, 6.0};
    miter.join = LineJoin::Miter;
    // The pen reaches 3 beyond the corner point, so the mitred corner ends at (43, 37) and fills
    // pixel (42, 37). On the rounded one the matching pixel (82, 37) has its centre about 3.5 from
    // the corner point, outside the radius of 3.
    c.dc.PolylineAA({{10, 40}, {40, 40}, {40, 70}}, miter);
    c.dc.PolylineAA({{50, 40}, {80, 40}, {80, 70}}, {kBlue, 6.0});
    expect_pixels(c.dc, {{11, 10, kBlue, "first dash"},
                         {15, 10, kWhite, "first gap"},
                         {19, 10, kBlue, "second dash"},
                         {10, 20, kBlue, "first dot"},
                         {11, 20, kWhite, "first dot gap"},
                         {12, 20, kBlue, "second dot"},
                         {42, 37, kBlue, "mitred outer corner"}});
    EXPECT_NE(c.dc.GetPixel(82, 37), kBlue) << "rounded outer corner";
}

TEST(DcShapes, ArrowPolylineHeadsCoverTrimmedEnds)
{
    Canvas c;
    // Half-transparent, so any overlap of line and head would show darker.
    const AaPen pen{kBlue, 2.0, 128};
    // Only the end gets a head, 10 long with its tip at x = 90. The colour read at (50, 60) is one
    // layer of half-transparent ink, and the head has to show exactly that where it meets the
    // line.
    c.dc.ArrowPolylineAA({{10, 60}, {50, 60}, {90, 60}}, pen, 0, 10);
    const Color once = c.dc.GetPixel(50, 60);
    EXPECT_NE(once, kWhite);
    expect_pixels(c.dc, {{85, 60, once, "head over the trimmed line end"},
                         {83, 58, once, "head beside the line"},
                         {92, 60, kWhite, "beyond the tip"},
                         {10, 60, once, "headless start"},
                         {10, 56, kWhite, "no head at the start"}});
    // Heads longer than the line leave no line but still draw.
    c.dc.ArrowPolylineAA({{20, 20}, {24, 20}}, {kRed, 1.0}, 10, 10);
    EXPECT_NE(c.dc.GetPixel(22, 20), kWhite);
    c.dc.ArrowPolylineAA({{5, 5}}, {kRed, 1.0}, 3, 3); // too few points: nothing
    EXPECT_EQ(c.dc.GetPixel(5, 5), kWhite);
}

TEST(DcShapes, RoundFrameWithoutRadiusHasSquareCorners)
{
    Canvas c;
    AaPen pen{kBlue, 2.0};
    // Pixel (9, 9) is filled only by a mitred join; a round one would leave its outer corner
    // partly empty.
    pen.join = LineJoin::Miter;
    c.dc.RoundFrameAA({10, 10, 20, 20}, 0, pen);
    // A box with a negative side is drawn as its mirror, not refused or crashed on.
    c.dc.RoundFrameAA({70, 40, -20, 20}, 5, pen);
    expect_pixels(c.dc, {{9, 9, kBlue, "outer corner"},
                         {20, 20, kWhite, "inside"},
                         {60, 40, kBlue, "mirrored box top"},
                         {60, 50, kWhite, "mirrored box inside"}});
}
