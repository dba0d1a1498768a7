/*
 * Checks the small display fields of a graph window: text, icon, level bars, ISO zone badge, value
 * row and phasor diagram. Each test gives a display its frame and area, draws it through a Dc into
 * a bitmap, and then compares the computed rectangles or counts pixels of a known colour. Layout
 * comes before drawing, since the rectangles that are sampled come from it. Expected sizes allow
 * for the frame, which takes three pixels on each side.
 */
#include <cfloat>
#include <cstdlib>
#include <string>

#include "graphs/window/Display.h"
#include "platform/gui/Bitmap.h"
#include "tests/ui/widgets/WidgetFixture.h"
#include "ui/pictures/MemBitmap.h"
#include "ui/widgets/GuiResources.h"

#include <gtest/gtest.h>

namespace {

using k2200::Display;
using k2200::DisplayIconBars;

// Far enough from pure red, green and blue that an untouched pixel is not counted as near one of
// them, even with the widest tolerance of 130 used here.
constexpr plat::Color kDisplayPaper = plat::RGB(10, 20, 30);

// Right and bottom are exclusive, and the rectangle is clipped to the bitmap, so a caller may pass
// one that reaches beyond the image.
int CountExact(const plat::Bitmap& b, const plat::Rect& r, plat::Color c) {
    int n = 0;
    for (int y = std::max(0, r.top); y < std::min(b.Height(), r.bottom); ++y)
        for (int x = std::max(0, r.left); x < std::min(b.Width(), r.right); ++x) n += b.GetPixel(x, y) == c;
    return n;
}

// Pixels within tol of the colour on every channel (anti-aliased strokes).
int CountNearColour(const plat::Bitmap& b, const plat::Rect& r, plat::Color c, int tol = 90) {
    // Takes one channel out of the packed colour; the shifts 0, 8 and 16 select the three
    // channels, and all of them have to be within the tolerance.
    auto ch = [](plat::Color x, int s) { return static_cast<int>((x >> s) & 0xFF); };
    int n = 0;
    for (int y = std::max(0, r.top); y < std::min(b.Height(), r.bottom); ++y)
        for (int x = std::max(0, r.left); x < std::min(b.Width(), r.right); ++x) {
            const plat::Color p = b.GetPixel(x, y);
            bool near = true;
            for (int s : {0, 8, 16}) near = near && std::abs(ch(p, s) - ch(c, s)) <= tol;
            n += near;
        }
    return n;
}

class DisplayTest : public widgettest::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        image = plat::Bitmap(400, 200);
        image.Fill(kDisplayPaper);
    }
    plat::Bitmap image;
};

TEST_F(DisplayTest, FramedInnerRectangle) {
    k2200::DisplayText d;
    d.SetArea({10, 20, 110, 70});
    EXPECT_EQ(d.Inner(), (plat::Rect{10, 20, 110, 70}));
    d.SetFramed(true);
    EXPECT_EQ(d.Inner(), (plat::Rect{13, 23, 107, 67}));
    d.SetFramed(true); // unchanged: nothing shrinks twice
    EXPECT_EQ(d.Inner(), (plat::Rect{13, 23, 107, 67}));
    d.SetFramed(false);
    EXPECT_EQ(d.Inner(), d.Area());

    // The frame is three pixels of the frame colour, the inside untouched.
    d.SetFramed(true);
    plat::Dc dc(image);
    d.DrawFrame(dc);
    const plat::Color frame = GuiResources::Global().colGraphNotSelected;
    EXPECT_EQ(image.GetPixel(10, 20), frame);
    // Column 12 is the last of the frame's three (10, 11, 12) and 13 the first inside. The area
    // ends before 110 and 70, so (109, 69) is its last pixel.
    EXPECT_EQ(image.GetPixel(12, 40), frame);
    EXPECT_EQ(image.GetPixel(13, 40), kDisplayPaper);
    EXPECT_EQ(image.GetPixel(109, 69), frame);
}

TEST_F(DisplayTest, IconSquareAndMissingIcon) {
    k2200::DisplayIcon d;
    d.SetFramed(true);
    d.Layout({0, 0, 100, 60});
    // Without an icon no space is set aside for one.
    EXPECT_TRUE(d.IconRect().IsEmpty());
    ui::MemBitmap icon;
    ASSERT_TRUE(icon.Create(40, 30));
    d.SetIcon(&icon);
    d.Layout({0, 0, 100, 60});
    // The icon is 40 x 30 and the inner area 94 x 54, so the square has a side of 30 and runs from
    // 3 to 33.
    EXPECT_EQ(d.IconRect(), (plat::Rect{3, 3, 33, 33})); // the bitmap's smaller side
    // Here the inner width is 46 - 6 = 40. Half of it, 20, is less than the icon's 30 and sets the
    // side.
    d.Layout({0, 0, 46, 60});
    EXPECT_EQ(d.IconRect(), (plat::Rect{3, 3, 23, 23})); // half the inner width
}

TEST_F(DisplayTest, LevelBarCounts) {
    // The counts agree with level * 20 / 255 rounded up: 12 gives 0.94 and so one bar, 13 gives
    // 1.02 and so two, 242 gives 18.98 and 243 gives 19.06. Any level above 0 lights at least one
    // bar.
    struct Case {
        int level, bars;
    } cases[] = {{0, 0}, {1, 1}, {12, 1}, {13, 2}, {85, 7}, {170, 14}, {242, 19}, {243, 20}, {255, 20}};
    for (const Case& c : cases)
        EXPECT_EQ(k2200::LevelBarCount(static_cast<std::uint8_t>(c.level)), c.bars) << c.level;
}

TEST_F(DisplayTest, BarsRiseFromLeftToRightAndLightByLevel) {
    DisplayIconBars d;
    d.SetLayout({0, 0, 213, 103}, false, false, nullptr);
    ASSERT_EQ(d.BarArea(), (plat::Rect{0, 0, 213, 103}));
    // 213 = 20 x 10 + 13: cells 9 wide, the first 13 one wider, a gap after each.
    EXPECT_EQ(d.BarRect(0), (plat::Rect{0, 103 - 6, 10, 103}));
    EXPECT_EQ(d.BarRect(1).left, 11);
    EXPECT_EQ(d.BarRect(13).Width(), 9);
    EXPECT_EQ(d.BarRect(19).Height(), 103);
    for (int k = 1; k < 20; ++k) EXPECT_GT(d.BarRect(k).Height(), d.BarRect(k - 1).Height()) << k;
    // Valid bars are 0 to 19; an index past the end gives an empty rectangle.
    EXPECT_TRUE(d.BarRect(20).IsEmpty());

    const GuiResources& g = GuiResources::Global();
    const plat::Color red = plat::RGB(255, 0, 0), green = plat::RGB(0, 255, 0);
    struct Case {
        int level;
        bool firstLit, lastLit;
    } cases[] = {{255, true, true}, {1, true, false}};
    for (const Case& c : cases) {
        image.Fill(kDisplayPaper);
        plat::Dc dc(image);
        d.DrawLevel(dc, {}, static_cast<std::uint8_t>(c.level));
        const plat::Rect first = d.BarRect(0), last = d.BarRect(19);
        // The bottom row is read because every bar stands on it, even the first with its height of
        // 6. The lowest bar lights green and the highest red.
        EXPECT_EQ(image.GetPixel(first.left + 1, first.bottom - 1) == green, c.firstLit) << c.level;
        EXPECT_EQ(image.GetPixel(last.left + 1, last.bottom - 1) == red, c.lastLit) << c.level;
        // The second bar is lit only at the higher level.
        EXPECT_EQ(image.GetPixel(d.BarRect(1).left + 1, d.BarRect(1).bottom - 1) == green, c.lastLit);
    }
    (void)g;
}

TEST_F(DisplayTest, LevelZeroShowsUndef) {
    DisplayIconBars d;
    d.SetLayout({0, 0, 300, 120}, true, true, nullptr);
    const plat::Rect textRect{150, 40, 300, 80};
    // The right half of the display, where the replacement text for level 0 is expected. White is
    // counted in this rectangle alone, so the caption on the left cannot pass for it.
    d.SetSecondTextRect(textRect);
    plat::Dc dc(image);
    dc.SetTextColor(plat::RGB(255, 255, 255));
    d.DrawLevel(dc, "Rotor", 0);
    // No bar lit (the dimmed colour only), but the "undef" text is there.
    EXPECT_EQ(CountExact(image, d.BarRect(0), plat::RGB(0, 255, 0)), 0);
    EXPECT_GT(CountExact(image, textRect, plat::RGB(255, 255, 255)), 5);
    // The caption line leaves a strip of one line above the bars.
    EXPECT_GT(d.BarArea().top, d.Inner().top);
    EXPECT_EQ(d.CaptionRect().right, d.Inner().right);
}

TEST_F(DisplayTest, CaptionWithoutLineEndsAboveBar18) {
    DisplayIconBars d;
    d.SetLayout({0, 0, 300, 120}, true, false, "8888.888 mm/s RMS");
    // Bars count from 0, so bar 18 has index 17. The bars rise to the right, which leaves a free
    // corner above the lower ones; the caption ends at this bar's left edge and top and covers no
    // bar.
    EXPECT_EQ(d.CaptionRect().right, d.BarRect(17).left);
    EXPECT_EQ(d.CaptionRect().bottom, d.BarRect(17).top);
    EXPECT_GE(d.CaptionFontIndex(), 0);
}

TEST_F(DisplayTest, IsoBadges) {
    const GuiResources& g = GuiResources::Global();
    // Zone 0 draws no badge, 1 and 2 share a colour, 3 and 4 have their own. A zone outside this
    // range, such as 7, takes the colour of 1 and 2.
    struct Case {
        int zone;
        plat::Color badge;
        bool drawn;
    } cases[] = {{0, 0, false}, {1, g.lookColor[25], true}, {2, g.lookColor[25], true},
                 {3, g.lookColor[26], true}, {4, g.lookColor[27], true}, {7, g.lookColor[25], true}};
    for (const Case& c : cases) {
        image.Fill(kDisplayPaper);
        k2200::DisplayIconIso d;
        d.SetFramed(true);
        d.Layout({0, 0, 200, 80});
        plat::Dc dc(image);
        d.DrawIso(dc, "class I", "1.2 mm/s", c.zone);
        const plat::Rect z = d.ZoneRect();
        // The rectangle must exist even for zone 0, or the check that nothing was drawn in it
        // would hold for no reason.
        ASSERT_FALSE(z.IsEmpty());
        const plat::Point mid{(z.left + z.right) / 2, z.top + 2};
        if (c.drawn)
            EXPECT_EQ(image.GetPixel(mid.x, mid.y + 1), c.badge) << c.zone;
        else
            EXPECT_EQ(CountExact(image, z, g.lookColor[25]), 0);
    }
}

TEST_F(DisplayTest, TextFallsBackToADash) {
    k2200::DisplayText d;
    d.SetFramed(true);
    // The frame leaves 8 x 10 pixels, too few for the text in any font of the range. Draw returns
    // what it really wrote, here the dash.
    d.SetArea({0, 0, 14, 16});
    plat::Dc dc(image);
    EXPECT_EQ(d.Draw(dc, "A text far too long for any font of the range", true), "-");
    d.SetArea({0, 0, 300, 40});
    EXPECT_EQ(d.Draw(dc, "Short", true), "Short");
    const int line = d.GetHeight(1);
    // A height is the number of lines times the line height plus a fixed 12, so three lines exceed
    // one by two line heights, each line - 12. Six of the fixed 12 belong to the frame and go when
    // it is switched off.
    EXPECT_EQ(d.GetHeight(3) - line, 2 * (line - 12));
    d.SetFramed(false);
    EXPECT_EQ(d.GetHeight(1), line - 6);
}

TEST_F(DisplayTest, ValueRowFitsTheLargestFont) {
    k2200::DisplayValue v;
    v.SetFramed(true);
    v.SetCaptions("I", "1RMS");
    v.SetUnitTexts("A");
    v.SetTextColor(plat::RGB(255, 255, 255));
    v.SetArea({0, 0, 380, 90});
    plat::Dc dc(image);
    v.Draw(dc, 12.5);
    const int large = v.FontSize();
    EXPECT_GT(large, 0);
    EXPECT_LT(large, k2200::DisplayValue::kStartSize + 1);
    // Block 3 of the six holds the value; captions and unit go into others.
    EXPECT_EQ(v.BlockText(3), "12.5");
    // Blocks sit side by side, inside the inner rectangle.
    for (int i = 1; i < 6; ++i) EXPECT_EQ(v.BlockRect(i).left, v.BlockRect(i - 1).right) << i;
    EXPECT_GE(v.BlockRect(0).left, v.Inner().left);
    EXPECT_LE(v.BlockRect(5).right, v.Inner().right);
    EXPECT_GT(CountExact(image, v.Inner(), plat::RGB(255, 255, 255)), 20);

    // A small area takes a smaller font (and goes on from there).
    v.SetArea({0, 0, 60, 20});
    // FLT_MAX stands for a missing value and is written as a dash.
    v.Draw(dc, FLT_MAX);
    EXPECT_LT(v.FontSize(), large);
    EXPECT_EQ(v.BlockText(3), "-");
}

TEST_F(DisplayTest, PhasorArrowsAndLabels) {
    k2200::DisplayPhasorDiagram p;
    const plat::Color c1 = plat::RGB(255, 0, 0), c2 = plat::RGB(0, 255, 0), c3 = plat::RGB(0, 0, 255);
    p.SetPhasorColour(0, c1);
    p.SetPhasorColour(1, c2);
    p.SetPhasorColour(2, c3);
    p.SetArea({0, 0, 200, 200});
    plat::Dc dc(image);
    // Each angle is the step to the next phasor, so three times 120 puts them at 0, 120 and 240
    // degrees.
    p.Draw(dc, 120.0f, 120.0f, 120.0f, false);
    const plat::Point c = p.Centre();
    const int r = p.Radius();
    ASSERT_GT(r, 20);
    // I1 points right, I2 up-left at 120 degrees, I3 down-left at 240.
    EXPECT_EQ(p.Tip(0), (plat::Point{c.x + r, c.y}));
    EXPECT_LT(p.Tip(1).x, c.x);
    EXPECT_LT(p.Tip(1).y, c.y);
    EXPECT_GT(p.Tip(2).y, c.y);
    // A column of three pixels halfway along the first arrow; the wider tolerance allows for the
    // blending at the edges of the stroke.
    EXPECT_GT(CountNearColour(image, {c.x + r / 2, c.y - 1, c.x + r / 2 + 1, c.y + 2}, c1, 130), 0);
    const plat::Point half{(c.x + p.Tip(1).x) / 2, (c.y + p.Tip(1).y) / 2};
    EXPECT_GT(CountNearColour(image, {half.x - 1, half.y - 1, half.x + 2, half.y + 2}, c2), 0);
    // The labels lie beyond the tips in the phasors' colours.
    EXPECT_GT(p.LabelPoint(0).x, p.Tip(0).x);
    EXPECT_GT(CountNearColour(image, {p.LabelPoint(0).x + 1, c.y - 30, 200, c.y + 30}, c1), 3);

    // A missing angle leaves its phasors out.
    image.Fill(kDisplayPaper);
    plat::Dc dc2(image);
    // With the middle angle alone neither the second nor the third phasor can be placed, while the
    // first is still drawn. The image was refilled before, so that the arrows of the earlier
    // drawing are not counted.
    p.Draw(dc2, FLT_MAX, 120.0f, FLT_MAX, false);
    EXPECT_EQ(CountNearColour(image, {0, 0, 200, 200}, c2), 0);
    EXPECT_EQ(CountNearColour(image, {0, 0, 200, 200}, c3), 0);
    EXPECT_GT(CountNearColour(image, {0, 0, 200, 200}, c1), 0);
}

} // namespace
