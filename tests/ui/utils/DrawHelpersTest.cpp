#include "ui/utils/DrawHelpers.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

using namespace plat;

namespace {

constexpr Color kWhite = RGB(255, 255, 255);
constexpr Color kRed = RGB(255, 0, 0);
constexpr Color kBlue = RGB(0, 0, 255);

struct Canvas {
    Bitmap bmp{200, 200};
    Dc dc{bmp};
    Canvas() { bmp.Fill(kWhite); }
    bool Inked(int x, int y) const { return bmp.GetPixel(x, y) != kWhite; }
    Color At(int x, int y) const { return bmp.GetPixel(x, y); }
    Rect InkBox() const
    {
        Rect r{bmp.Width(), bmp.Height(), 0, 0};
        for (int y = 0; y < bmp.Height(); ++y)
            for (int x = 0; x < bmp.Width(); ++x)
                if (Inked(x, y)) {
                    r.left = std::min(r.left, x);
                    r.top = std::min(r.top, y);
                    r.right = std::max(r.right, x + 1);
                    r.bottom = std::max(r.bottom, y + 1);
                }
        return r;
    }
};

} // namespace

TEST(DrawHelpers, ColoursAndPens)
{
    EXPECT_EQ(utils::MakeArgb(RGB(0x11, 0x22, 0x33), 0x80), 0x80112233u);
    EXPECT_EQ(utils::MakeArgb(kBlue, 255), 0xFF0000FFu);
    Canvas c;
    c.dc.SelectPen(SolidPen(RGB(1, 2, 3), 4));
    EXPECT_EQ(utils::GetPenColor(c.dc), RGB(1, 2, 3));
    EXPECT_EQ(utils::GetPenColor(SolidPen(kRed)), kRed);
    const RectF f = utils::ToGdiplusRect({10, 20, 50, 25});
    EXPECT_EQ(f.x, 10);
    EXPECT_EQ(f.y, 20);
    EXPECT_EQ(f.width, 40);
    EXPECT_EQ(f.height, 5);
}

TEST(DrawHelpers, SolidAndDashedLines)
{
    Canvas c;
    utils::DrawLine(c.dc, kRed, 255, 4, {10, 50}, {190, 50});
    EXPECT_EQ(c.At(100, 50), kRed);
    EXPECT_EQ(c.At(100, 49), kRed);
    EXPECT_FALSE(c.Inked(100, 55));

    Canvas half;
    utils::DrawLine(half.dc, kRed, 128, 4, {10, 50}, {190, 50});
    const Color blended = half.At(100, 50);
    EXPECT_EQ(GetRValue(blended), 255);
    EXPECT_NEAR(GetGValue(blended), 127, 2);

    // Width 2: dashes and gaps of 8 pixels from the start.
    Canvas d;
    utils::DrawDashedLine(d.dc, kBlue, 255, 2, {0, 100}, {200, 100});
    for (int x : {2, 5, 18, 21, 34})
        EXPECT_TRUE(d.Inked(x, 100)) << x;
    for (int x : {11, 13, 27, 29, 43})
        EXPECT_FALSE(d.Inked(x, 100)) << x;

    Canvas p;
    utils::DrawLine(p.dc, AaPen{kBlue, 3.0, 255, false}, {20, 20}, {20, 180});
    EXPECT_EQ(p.At(20, 100), kBlue);
}

TEST(DrawHelpers, ArrowHeadsSitOnTheEnds)
{
    Canvas plain;
    utils::DrawArrowLine(plain.dc, kRed, 2, {20, 100}, {180, 100}, 0, 0);
    EXPECT_TRUE(plain.Inked(175, 100));
    EXPECT_FALSE(plain.Inked(172, 104));

    Canvas arrows;
    // Heads of 5 pen widths: 10 pixels long and wide.
    utils::DrawArrowLine(arrows.dc, kRed, 2, {20, 100}, {180, 100}, 5, 5);
    EXPECT_TRUE(arrows.Inked(172, 103));
    EXPECT_TRUE(arrows.Inked(28, 97));
    EXPECT_TRUE(arrows.Inked(100, 100));
    EXPECT_FALSE(arrows.Inked(100, 104)); // the shaft stays thin
    const Rect ink = arrows.InkBox();
    EXPECT_LE(ink.right, 181);
    EXPECT_GE(ink.left, 19);

    Canvas endOnly;
    utils::DrawArrowLine(endOnly.dc, kRed, 2, {20, 100}, {180, 100}, 5, 0);
    EXPECT_TRUE(endOnly.Inked(172, 103));
    EXPECT_FALSE(endOnly.Inked(28, 97));
}

TEST(DrawHelpers, ArcsFollowTheirAngles)
{
    // A quarter of the circle in (50,50)-(150,150), clockwise on the screen from 0 to 90: the lower right.
    Canvas c;
    utils::DrawArc(c.dc, kRed, 2, {50, 50, 150, 150}, 0, 90);
    const double k = std::sqrt(0.5) * 50;
    EXPECT_TRUE(c.Inked(static_cast<int>(100 + k), static_cast<int>(100 + k)));
    EXPECT_FALSE(c.Inked(static_cast<int>(100 + k), static_cast<int>(100 - k)));
    EXPECT_FALSE(c.Inked(50, 100));

    // On an ellipse the angle is that of the ray from the centre.
    Canvas e;
    utils::DrawArc(e.dc, kRed, 2, {0, 50, 200, 150}, 40, 10);
    const double a = 45 * 3.14159265358979323846 / 180;
    const double r = 100.0 * 50 / std::sqrt(50.0 * 50 * std::cos(a) * std::cos(a) + 100.0 * 100 * std::sin(a) * std::sin(a));
    EXPECT_TRUE(e.Inked(static_cast<int>(std::lround(100 + r * std::cos(a))),
                        static_cast<int>(std::lround(100 + r * std::sin(a)))));

    Canvas n;
    utils::DrawArrowArc(n.dc, kBlue, 2, {50, 50, 150, 150}, 0, -90, 5, 0); // counter-clockwise: upper right
    EXPECT_TRUE(n.Inked(static_cast<int>(100 + k), static_cast<int>(100 - k)));
    EXPECT_FALSE(n.Inked(static_cast<int>(100 + k), static_cast<int>(100 + k)));
    // The head at the end (top of the circle) is wider than the arc line.
    EXPECT_TRUE(n.Inked(104, 53) || n.Inked(104, 47));

    Canvas flat;
    utils::DrawArc(flat.dc, kRed, 2, {50, 50, 50, 150}, 0, 90); // no width: nothing
    EXPECT_EQ(flat.InkBox(), (Rect{200, 200, 0, 0}));
}

TEST(DrawHelpers, CirclesAndEllipses)
{
    Canvas c;
    utils::DrawCircle(c.dc, kRed, 2, {100, 100}, 40, false);
    EXPECT_TRUE(c.Inked(100, 60));
    EXPECT_TRUE(c.Inked(140, 100));
    EXPECT_FALSE(c.Inked(100, 100));

    Canvas d;
    utils::DrawCircle(d.dc, kRed, 2, {100, 100}, 80, true);
    int inked = 0, blank = 0;
    for (int i = 0; i < 360; ++i) {
        const double t = i * 3.14159265358979323846 / 180;
        (d.Inked(static_cast<int>(std::lround(100 + 80 * std::cos(t))), static_cast<int>(std::lround(100 + 80 * std::sin(t)))) ? inked : blank)++;
    }
    EXPECT_GT(inked, 100);
    EXPECT_GT(blank, 100);

    Canvas e;
    utils::DrawEllipse(e.dc, kBlue, {20, 80, 180, 120});
    EXPECT_TRUE(e.Inked(20, 100) || e.Inked(21, 100));
    EXPECT_FALSE(e.Inked(100, 100));

    Canvas f;
    utils::FillEllipse(f.dc, kBlue, 255, {20, 80, 180, 120});
    EXPECT_EQ(f.At(100, 100), kBlue);
    EXPECT_FALSE(f.Inked(100, 125));
    utils::FillCircle(f.dc, kRed, 128, {100, 40}, 10);
    const Color mix = f.At(100, 40);
    EXPECT_EQ(GetRValue(mix), 255);
    EXPECT_NEAR(GetBValue(mix), 127, 2);
    EXPECT_FALSE(f.Inked(100, 29));
}

TEST(DrawHelpers, RoundedRectanglesAndDropDownArrow)
{
    utils::DrawRoundedRect(nullptr, {0, 0, 10, 10}, kRed, 3, 1); // nothing to draw on

    Canvas c;
    utils::DrawRoundedRect(&c.dc, {20, 20, 180, 120}, kRed, 20, 2);
    EXPECT_TRUE(c.Inked(100, 20));
    EXPECT_TRUE(c.Inked(20, 70));
    EXPECT_FALSE(c.Inked(21, 21)); // the corner is rounded off
    EXPECT_FALSE(c.Inked(100, 70));

    Canvas big;
    utils::DrawRoundedRect(&big.dc, {20, 20, 60, 60}, kRed, 1000, 2); // at most half the side: a circle
    EXPECT_TRUE(big.Inked(40, 20));
    EXPECT_FALSE(big.Inked(23, 23));

    Canvas a;
    a.dc.SetTextColor(kBlue);
    utils::DrawDropDownArrow(a.dc, {100, 100, 140, 140});
    // Apex (120, 130), arms up to (100, 110) and (140, 110).
    EXPECT_TRUE(a.Inked(120, 129) || a.Inked(120, 130));
    EXPECT_TRUE(a.Inked(110, 120) || a.Inked(110, 119));
    EXPECT_TRUE(a.Inked(130, 120) || a.Inked(130, 119));
    EXPECT_FALSE(a.Inked(120, 115));
    const Color tip = a.At(120, 129);
    EXPECT_GT(GetBValue(tip), GetRValue(tip));
}

TEST(DrawHelpers, FillClipBoxAndThickLines)
{
    Canvas c;
    c.dc.IntersectClipRect({30, 40, 60, 70});
    utils::FillClipBox(c.dc, SolidBrush(kRed));
    EXPECT_EQ(c.InkBox(), (Rect{30, 40, 60, 70}));

    Canvas v;
    v.dc.SelectPen(SolidPen(kBlue));
    utils::DrawThickLineV(v.dc, {20, 100}, {180, 100}, 2);
    EXPECT_EQ(v.InkBox(), (Rect{20, 98, 180, 103}));
    Canvas h;
    h.dc.SelectPen(SolidPen(kBlue));
    utils::DrawThickLineH(h.dc, {100, 20}, {100, 180}, 1);
    EXPECT_EQ(h.InkBox(), (Rect{99, 20, 102, 180}));
    Canvas one;
    one.dc.SelectPen(SolidPen(kBlue));
    utils::DrawThickLineH(one.dc, {100, 20}, {100, 180}, -3);
    EXPECT_EQ(one.InkBox(), (Rect{100, 20, 101, 180}));
}

TEST(DrawHelpers, TextAroundAPointSlidesAroundIt)
{
    const Point p{100, 100};
    Canvas probe;
    probe.dc.SelectFont(Font::FromPixels(16, "Arial"));
    const Size ext = probe.dc.GetTextExtent("Label");

    auto ink_of = [&](float angle) {
        Canvas c;
        c.dc.SelectFont(Font::FromPixels(16, "Arial"));
        c.dc.SetBkMode(BkMode::Transparent);
        utils::DrawTextAroundPoint(c.dc, "Label", p, angle);
        return c.InkBox();
    };
    // The ink lies inside the text box placed as the angle says, within a pixel.
    auto expect_in = [&](const Rect& ink, int dx, int dy, const char* what) {
        const Rect box = MakeRect(p.x + dx, p.y + dy, ext.cx, ext.cy).Inflate(1, 1);
        EXPECT_GE(ink.left, box.left) << what;
        EXPECT_GE(ink.top, box.top) << what;
        EXPECT_LE(ink.right, box.right) << what;
        EXPECT_LE(ink.bottom, box.bottom) << what;
    };
    const int cxHalf = static_cast<int>(std::lround(-ext.cx / 2.0)), cyHalf = static_cast<int>(std::lround(-ext.cy / 2.0));
    const Rect left = ink_of(0);
    expect_in(left, -ext.cx, cyHalf, "0: left");
    EXPECT_LE(left.right, p.x + 1);
    const Rect below = ink_of(90);
    expect_in(below, cxHalf, 0, "90: below");
    EXPECT_GE(below.top, p.y - 1);
    const Rect right = ink_of(180);
    expect_in(right, 0, cyHalf, "180: right");
    EXPECT_GE(right.left, p.x - 1);
    const Rect above = ink_of(270);
    expect_in(above, cxHalf, -ext.cy, "270: above");
    EXPECT_LE(above.bottom, p.y + 1);

    const Rect at315 = ink_of(315);
    expect_in(at315, -ext.cx, -ext.cy, "315: upper left");
    EXPECT_EQ(ink_of(-45), at315);
    EXPECT_EQ(ink_of(675), at315);
    const Rect justBelow = ink_of(314.99f);
    EXPECT_LE(std::abs(justBelow.left - at315.left), 1);
    EXPECT_LE(std::abs(justBelow.top - at315.top), 1);
    expect_in(ink_of(FLT_MAX), 0, 0, "invalid: not moved");
}
