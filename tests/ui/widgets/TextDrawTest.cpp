/*
 * Draws short texts into an in-memory bitmap and checks where the ink lands. The drawing tests
 * paint white on a black canvas, take the box of the non-black pixels and compare it with the
 * place the text should have; the last test only measures. The tests that go through the shared
 * fonts reset the widget globals first, so that settings left by another test cannot change the
 * result.
 */
#include "ui/widgets/TextDraw.h"

#include "tests/ui/widgets/WidgetFixture.h"
#include "ui/text/TextExtent.h"
#include "ui/widgets/GuiResources.h"

#include <gtest/gtest.h>

using plat::Rect;
using plat::RGB;

namespace {

// The box of the pixels that are not the background.
Rect InkBox(const plat::Bitmap& b, plat::Color background) {
    // Starts inside out, so the first ink pixel sets all four edges. Right and bottom are
    // exclusive: a single pixel at (5, 7) gives {5, 7, 6, 8}. Without ink, left stays greater than
    // right.
    Rect box{b.Width(), b.Height(), 0, 0};
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            if (b.GetPixel(x, y) != background)
                box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                       std::max(box.bottom, y + 1)};
    return box;
}

// The bitmap has to stay declared before the context, which is built from it.
struct Canvas {
    plat::Bitmap bmp{300, 120};
    plat::Dc dc{bmp};
    Canvas() {
        bmp.Fill(RGB(0, 0, 0));
        dc.SetTextColor(RGB(255, 255, 255));
        dc.SetBkMode(plat::BkMode::Transparent);
        dc.SelectFont(plat::Font::FromPixels(20, "Arial"));
    }
};

} // namespace

TEST(TextDraw, AtAPointWithTheAlignments) {
    struct Case {
        int vAlign, hAlign;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{2, 2}}) {
        Canvas k;
        const plat::Size s = utils::GetTextExtentDc(k.dc, "Wave");
        DrawTextAt(k.dc, "Wave", 150, 60, c.vAlign, c.hAlign);
        const Rect ink = InkBox(k.bmp, RGB(0, 0, 0));
        // 0 starts the text at the point, 1 centres it and 2 ends it there: a text 40 wide has its
        // left edge at 150, 130 or 110.
        const int left = c.hAlign == 1 ? 150 - s.cx / 2 : c.hAlign == 2 ? 150 - s.cx : 150;
        const int top = c.vAlign == 1 ? 60 - s.cy / 2 : c.vAlign == 2 ? 60 - s.cy : 60;
        // One pixel of slack at the sides, because glyphs can reach a little beyond their measured
        // width.
        EXPECT_GE(ink.left, left - 1) << c.hAlign;
        EXPECT_LE(ink.right, left + s.cx + 1) << c.hAlign;
        EXPECT_GE(ink.top, top) << c.vAlign;
        EXPECT_LE(ink.bottom, top + s.cy) << c.vAlign;
    }
}

TEST(TextDraw, InARectangleCentredBothWays) {
    Canvas k;
    DrawTextInRect(k.dc, "Mid", {0, 0, 300, 120}, 1 | 4);
    const Rect ink = InkBox(k.bmp, RGB(0, 0, 0));
    EXPECT_NEAR((ink.left + ink.right) / 2, 150, 3);
    // The tolerance is wider than sideways: "Mid" has no descender, so its ink sits above the
    // middle of the line.
    EXPECT_NEAR((ink.top + ink.bottom) / 2, 60, 6);
}

TEST(TextDraw, ShrinksATextThatDoesNotFitAndRestoresTheFont) {
    widgettest::ResetWidgetGlobals();
    Canvas k;
    const plat::Font big = plat::Font::FromPixels(60, "Arial");
    const Rect box{10, 10, 150, 40};
    DrawTextShrink(k.dc, "Shrinking caption", box, big, plat::DT_LEFT);
    // 20 is the font the canvas selected, not one used for the shrunk drawing.
    EXPECT_EQ(k.dc.GetFont().pixelHeight, 20);
    const Rect ink = InkBox(k.bmp, RGB(0, 0, 0));
    EXPECT_FALSE(ink.IsEmpty());
    EXPECT_GE(ink.left, box.left);
    EXPECT_LE(ink.right, box.right);
    EXPECT_LE(ink.bottom, box.bottom);
    // A text that fits keeps its font: the same as a plain draw.
    Canvas plain, shrunk;
    const plat::Font small = plat::Font::FromPixels(14, "Arial");
    plain.dc.SelectFont(small);
    plain.dc.DrawText("ok", box, plat::DT_LEFT | plat::DT_SINGLELINE | plat::DT_NOPREFIX);
    DrawTextShrink(shrunk.dc, "ok", box, small, plat::DT_LEFT);
    EXPECT_EQ(InkBox(plain.bmp, RGB(0, 0, 0)), InkBox(shrunk.bmp, RGB(0, 0, 0)));
}

TEST(TextDraw, FitIndexWithAndWithoutWrapping) {
    widgettest::ResetWidgetGlobals();
    Canvas k;
    const FontRange& range = GuiResources::Global().fontRange;
    int index = FontRange::kCount - 1;
    std::string text = "two words";
    FitFontIndex(k.dc, range, &index, &text, 60, 200, true);
    // Stops the test when nothing fitted, as the index picks a font below.
    ASSERT_GE(index, 1);
    EXPECT_NE(text.find('\n'), std::string::npos); // wrapped to fit the narrow box
    k.dc.SelectFont(range.Get(index));
    const plat::Size s = utils::GetTextExtentDc(k.dc, text);
    EXPECT_LE(s.cx, 60);
    EXPECT_LE(s.cy, 200);
    int single = FontRange::kCount - 1;
    std::string line = "two words";
    FitFontIndex(k.dc, range, &single, &line, 60, 200, false);
    EXPECT_LT(single, index); // on one line it must be smaller
    EXPECT_EQ(line, "two words");
    int none = 5;
    // No font fits a box of 2 by 2 pixels, which is reported as -1.
    FitFontIndex(k.dc, range, &none, &line, 2, 2, false);
    EXPECT_EQ(none, -1);
}
