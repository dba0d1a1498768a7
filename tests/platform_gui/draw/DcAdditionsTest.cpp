// Pies and arc directions, vertical gradients under clips, direct solid fills
// and XOR passes over a small part of a large target, an offset context.
#include "platform/gui/Dc.h"

#include <gtest/gtest.h>

#include <vector>

using namespace plat;

namespace {

constexpr Color kPaper = RGB(255, 255, 255);
constexpr Color kPen = RGB(0, 0, 200);
constexpr Color kFill = RGB(0, 180, 0);

struct Sheet {
    Bitmap bmp{120, 120};
    Dc dc{bmp};
    Sheet() { dc.FillRect({0, 0, 120, 120}, kPaper); }
};

TEST(DcAdditions, PieWedgeByDirectionWithFarRays)
{
    struct Case {
        ArcDirection direction;
        Point inside, outside; // probes
    };
    // Start towards the right, end straight up (rays far outside the box).
    const Case cases[] = {
        {ArcDirection::CounterClockwise, {80, 40}, {40, 80}}, // the upper right quarter
        {ArcDirection::Clockwise, {40, 80}, {80, 40}},        // the other three quarters
    };
    for (const Case& c : cases) {
        Sheet s;
        s.dc.SelectPen(SolidPen(kPen));
        s.dc.SelectBrush(SolidBrush(kFill));
        s.dc.SetArcDirection(c.direction);
        s.dc.Pie({20, 20, 101, 101}, {5000, 60}, {60, -5000});
        EXPECT_EQ(s.dc.GetPixel(c.inside.x, c.inside.y), kFill) << static_cast<int>(c.direction);
        EXPECT_EQ(s.dc.GetPixel(c.outside.x, c.outside.y), kPaper) << static_cast<int>(c.direction);
        EXPECT_EQ(s.dc.GetPixel(110, 60), kPaper) << "nothing outside the box";
    }
    Sheet s;
    s.dc.SelectPen(SolidPen(kPen));
    s.dc.SetArcDirection(ArcDirection::Clockwise);
    s.dc.Arc({20, 20, 101, 101}, {100, 60}, {60, 20});
    EXPECT_EQ(s.dc.GetPixel(60, 100), kPen) << "the long way round, through the bottom";
    EXPECT_EQ(s.dc.GetArcDirection(), ArcDirection::Clockwise);
}

TEST(DcAdditions, GradientRunsTopToBottomUnderTheClip)
{
    Sheet s;
    s.dc.IntersectClipPolygon({{0, 0}, {120, 0}, {0, 120}});
    s.dc.GradientFillV({0, 0, 120, 120}, RGB(255, 0, 0), RGB(0, 0, 255));
    const Color top = s.dc.GetPixel(5, 1), bottom = s.dc.GetPixel(1, 115);
    EXPECT_GT(GetRValue(top), 240);
    EXPECT_LT(GetBValue(top), 15);
    EXPECT_GT(GetBValue(bottom), 230);
    EXPECT_LT(GetRValue(bottom), 25);
    const Color mid = s.dc.GetPixel(10, 60);
    EXPECT_NEAR(GetRValue(mid), 127, 8);
    EXPECT_EQ(s.dc.GetPixel(100, 100), kPaper) << "outside the polygon clip";
}

TEST(DcAdditions, DirectFillsKeepClipsAndOrigin)
{
    Bitmap bmp{120, 120};
    {
        Dc all(bmp);
        all.FillRect({0, 0, 120, 120}, kPaper);
    }
    Dc dc(bmp, {30, 40}, {30, 40, 90, 100});
    dc.IntersectClipRect({0, 0, 40, 200});
    dc.FillRect({-10, -10, 100, 100}, kFill);
    Dc probe(bmp);
    EXPECT_EQ(probe.GetPixel(30, 40), kFill);
    EXPECT_EQ(probe.GetPixel(69, 99), kFill);
    EXPECT_EQ(probe.GetPixel(70, 60), kPaper) << "the rectangle clip";
    EXPECT_EQ(probe.GetPixel(29, 60), kPaper) << "the context's own clip";
    EXPECT_EQ(probe.GetPixel(40, 100), kPaper);
    // A later cairo drawing sees the directly written pixels.
    dc.SelectPen(SolidPen(kPen, 3));
    dc.MoveTo(5, 5);
    dc.LineTo(30, 5);
    EXPECT_EQ(probe.GetPixel(45, 45), kPen);
    EXPECT_EQ(probe.GetPixel(45, 50), kFill);
}

TEST(DcAdditions, XorOverASmallPathOfALargeTarget)
{
    Bitmap big{3000, 2000};
    Dc dc(big);
    dc.FillRect({0, 0, 3000, 2000}, RGB(10, 20, 30));
    dc.SetDrawMode(DrawMode::Xor);
    dc.SelectPen(SolidPen(kPaper, 3));
    dc.MoveTo(2900, 1900);
    dc.LineTo(2990, 1990);
    EXPECT_EQ(dc.GetPixel(2950, 1950), RGB(245, 235, 225));
    EXPECT_EQ(dc.GetPixel(10, 10), RGB(10, 20, 30));
    dc.IntersectClipRect({0, 0, 2950, 2000});
    dc.MoveTo(2900, 1900);
    dc.LineTo(2990, 1990);
    EXPECT_EQ(dc.GetPixel(2920, 1920), RGB(10, 20, 30)) << "flipped back inside the clip";
    EXPECT_EQ(dc.GetPixel(2970, 1970), RGB(245, 235, 225)) << "outside the clip untouched";
    dc.FillRect({100, 100, 110, 110}, kPaper);
    EXPECT_EQ(dc.GetPixel(105, 105), RGB(245, 235, 225)) << "XOR fills flip too";
}

TEST(DcAdditions, RectanglesFilledAsOneAntiAliasedShape)
{
    // Two overlapping rectangles, the first with a half-covered top row, and
    // one drawn the wrong way round over the second.
    const std::vector<RectF> rects = {{10, 10.5, 20, 10}, {20, 15, 20, 10}, {30, 15, -5, 10}};
    Sheet copy;
    copy.dc.FillRectsAA(rects, kPen);
    EXPECT_EQ(copy.dc.GetPixel(15, 15), kPen);
    EXPECT_EQ(copy.dc.GetPixel(25, 17), kPen) << "the overlap stays filled";
    EXPECT_EQ(copy.dc.GetPixel(27, 22), kPen) << "a rectangle of negative width cuts no hole";
    const Color edge = copy.dc.GetPixel(15, 10);
    EXPECT_NE(edge, kPen);
    EXPECT_NE(edge, kPaper) << "half a pixel inked";
    EXPECT_EQ(copy.dc.GetPixel(35, 12), kPaper);

    Sheet xored;
    xored.dc.IntersectClipRect({0, 0, 30, 120});
    xored.dc.SetDrawMode(DrawMode::Xor);
    xored.dc.FillRectsAA(rects, kPen);
    const Color flipped = RGB(255, 255, 55);
    EXPECT_EQ(xored.dc.GetPixel(15, 15), flipped);
    EXPECT_EQ(xored.dc.GetPixel(25, 17), flipped) << "the overlap flipped once";
    EXPECT_EQ(xored.dc.GetPixel(35, 17), kPaper) << "outside the clip";
}

TEST(DcAdditions, LongAntiAliasedLinesHaveNoSeams)
{
    // A zigzag of 300 points with a wide pen: every vertex, also where the
    // line is stroked in pieces, is covered by the line and its join.
    Bitmap bmp{700, 120};
    Dc dc(bmp);
    dc.FillRect({0, 0, 700, 120}, kPaper);
    std::vector<PointF> pts;
    for (int i = 0; i < 300; ++i) pts.push_back({10.5 + 2 * i, i % 2 ? 100.5 : 20.5});
    dc.PolylineAA(pts, AaPen{kPen, 5.0});
    for (size_t i = 1; i + 1 < pts.size(); ++i) {
        const int x = static_cast<int>(pts[i].x), y = static_cast<int>(pts[i].y);
        EXPECT_EQ(dc.GetPixel(x, y), kPen) << "vertex " << i;
        // Beyond the vertex on the outer side only the round join reaches.
        EXPECT_NE(dc.GetPixel(x, i % 2 ? y + 2 : y - 2), kPaper) << "join at vertex " << i;
    }
}

} // namespace
