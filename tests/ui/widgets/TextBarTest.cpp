/*
 * Checks a text bar window, the layout of stacked text lines, a table of text cells and the
 * conversions between values, code page 1252 and UTF-8. The bar alone needs a desktop and a parent
 * window; the table draws into a bitmap in memory, and the rest works on plain objects.
 */
#include "ui/widgets/TextBar.h"
#include "ui/widgets/TextConversions.h"

#include "tests/ui/widgets/WidgetFixture.h"
#include "ui/text/TextExtent.h"

#include <gtest/gtest.h>

using plat::Rect;
using plat::RGB;

namespace {

class TextBarTest : public widgettest::TopWindowTest {
protected:
    void SetUp() override {
        TopWindowTest::SetUp();
        MakeTop({200, 150});
    }
};

} // namespace

TEST_F(TextBarTest, BarFillsItsBackgroundAndDrawsTheText) {
    TextBar bar;
    plat::Font font = plat::Font::FromPixels(20, "Arial");
    plat::Brush brush = plat::SolidBrush(RGB(0, 0, 200));
    // Font and brush are handed over by address, so both have to exist as long as the bar paints.
    bar.font = &font;
    bar.brush = &brush;
    bar.textColor = RGB(255, 255, 0);
    bar.format = plat::DT_CENTER | plat::DT_VCENTER | plat::DT_SINGLELINE;
    ASSERT_TRUE(bar.Create(&top, {10, 10, 110, 40}, "MMMM"));
    desktop->Compose();
    const auto& frame = desktop->ScreenFrame();
    // 2 pixels inside the corner, away from the centred text, so the brush colour must show.
    EXPECT_EQ(frame.GetPixel(12, 12), RGB(0, 0, 200));
    EXPECT_TRUE(widgettest::HasColour(frame, {40, 15, 80, 35}, RGB(255, 255, 0)));
    // Painting an empty text still fills the background, which wipes the old letters.
    bar.SetText("");
    bar.Repaint();
    desktop->Compose();
    EXPECT_FALSE(widgettest::HasColour(desktop->ScreenFrame(), {10, 10, 110, 40}, RGB(255, 255, 0)));
}

TEST(TextLines, LayoutCentresTheStackInTheArea) {
    TextLines lines;
    lines.Layout({0, 0, 100, 100}, 20); // no lines: nothing
    lines.SetCount(3);
    lines.lines[1].text = "x";
    // Three lines of 20 make 60; centred on 50 the stack starts at 50 - 30 = 20.
    lines.Layout({0, 0, 100, 100}, 20);
    EXPECT_EQ(lines.lines[0].rect, (Rect{0, 20, 100, 40}));
    EXPECT_EQ(lines.lines[1].rect, (Rect{0, 40, 100, 60}));
    EXPECT_EQ(lines.lines[2].rect, (Rect{0, 60, 100, 80}));
    // Clears the texts but keeps the rectangles, so no new layout is needed.
    lines.ClearTexts();
    EXPECT_TRUE(lines.lines[1].text.empty());
    EXPECT_EQ(lines.lines[1].rect, (Rect{0, 40, 100, 60}));
    // Two lines of 15 in 10..50: y0 = 30 - 15.
    lines.SetCount(2);
    lines.Layout({5, 10, 50, 50}, 15);
    EXPECT_EQ(lines.lines[0].rect, (Rect{5, 15, 50, 30}));
    EXPECT_EQ(lines.lines[1].rect, (Rect{5, 30, 50, 45}));
}

TEST(TextTable, RowsAndColumnsFollowTheirSetters) {
    TextTable t;
    EXPECT_EQ(t.Rows(), 0);
    plat::Font font = plat::Font::FromPixels(16, "Arial");
    t.Create(10, 3, &font);
    // Columns start 40 wide.
    EXPECT_EQ(t.ColumnWidth(2), 40);
    t.SetCell("a", 9, 2, false);
    // Fewer rows lower the count alone; the cells stay allocated, so the text in row 9 is still
    // there.
    t.SetRowCount(3);
    EXPECT_EQ(t.Rows(), 3);
    EXPECT_EQ(t.AllocatedRows(), 10);
    EXPECT_EQ(t.Cell(9, 2), "a"); // kept
    // 12 exceeds the 10 allocated rows, so the table is built anew and the old texts are lost.
    t.SetRowCount(12);
    EXPECT_EQ(t.AllocatedRows(), 12);
    EXPECT_EQ(t.Cell(9, 2), ""); // reallocated empty
    t.SetColumnWidth(3, 99);      // outside: ignored
    t.SetColumnWidth(-1, 99);
    // Rows now run from 0 to 11, so 12 is just past the end.
    t.SetCell("x", 12, 0, true); // outside: ignored
    t.SetAllColumnWidths(7);
    EXPECT_EQ(t.ColumnWidth(0), 7);
    t.SetColumnWidth(1, 9);
    EXPECT_EQ(t.ColumnWidth(1), 9);
}

TEST(TextTable, GrowWidensAColumnOnlyForAWiderText) {
    plat::Font font = plat::Font::FromPixels(16, "Arial");
    TextTable t;
    t.Create(2, 2, &font);
    const std::string wide = "WWWWWWWWWW";
    const int w = utils::GetTextExtentFont(font, wide).cx;
    // Growth shows only if the text is wider than the initial 40, so this must hold first.
    ASSERT_GT(w + 5, 40);
    t.SetCell(wide, 0, 0, true);
    // The text width plus 5 pixels. A narrower text later does not shrink the column.
    EXPECT_EQ(t.ColumnWidth(0), w + 5);
    t.SetCell("i", 1, 0, true);
    EXPECT_EQ(t.ColumnWidth(0), w + 5);
    // Without the grow flag even a wide text leaves the width alone.
    t.SetCell(wide, 0, 1, false);
    EXPECT_EQ(t.ColumnWidth(1), 40);
}

TEST(TextTable, DrawShowsTheRowsThatFitRightAligned) {
    plat::Font font = plat::Font::FromPixels(16, "Arial");
    TextTable t;
    t.Create(5, 2, &font);
    t.SetCell("1", 0, 0, false);
    plat::Bitmap bmp(200, 200);
    plat::Dc dc(bmp);
    dc.FillRect({0, 0, 200, 200}, RGB(0, 0, 0));
    dc.SelectPen(plat::SolidPen(RGB(255, 0, 0)));
    dc.SelectBrush(plat::SolidBrush(RGB(0, 0, 80)));
    dc.SetTextColor(RGB(255, 255, 255));
    // Zero height shows no row. The row height is read after this call, and the cases below are
    // built from it.
    t.Draw(dc, {0, 0, 200, 0});
    const int rh = t.RowHeight();
    ASSERT_GT(rh, 1);
    struct Case {
        int height, rows;
        // One fitting row is counted but not drawn: in these cases drawing starts at two rows.
        bool drawn;
    } cases[] = {{5 * rh, 5, true}, {2 * rh + rh / 2, 2, true}, {rh + rh / 2, 1, false}, {0, 0, false}};
    for (const auto& c : cases) {
        // Wipes the previous case, whose red frame would otherwise be found again.
        dc.FillRect({0, 0, 200, 200}, RGB(0, 0, 0));
        EXPECT_EQ(t.Draw(dc, {10, 10, 190, 10 + c.height}), c.rows) << c.height;
        // Two columns of 40 make 80, and right alignment at 190 puts the left edge at 110; column
        // 109 must stay free.
        EXPECT_EQ(bmp.GetPixel(110, 10) == RGB(255, 0, 0), c.drawn) << c.height; // the frame's top, left end
        EXPECT_NE(bmp.GetPixel(109, 10), RGB(255, 0, 0));
        if (c.drawn) {
            // The height covers whole rows, not the area given: 2.5 rows of space give 2 * rh.
            EXPECT_EQ(t.LastRect(), (Rect{110, 10, 190, 10 + c.rows * rh}));
        }
    }
    // The font and mode are restored.
    EXPECT_EQ(dc.GetBkMode(), plat::BkMode::Opaque);
}

TEST(TextConversions, ValuesAndCodePages) {
    bool b = false;
    EXPECT_TRUE(ui::ValueFromText("1", b));
    EXPECT_TRUE(b);
    EXPECT_TRUE(ui::ValueFromText("0", b));
    EXPECT_FALSE(b);
    EXPECT_FALSE(ui::ValueFromText("yes", b));
    char c = 0;
    // A char is read as a decimal number and cut to its low byte.
    EXPECT_TRUE(ui::ValueFromText("321", c)); // 0x141: low byte 0x41
    EXPECT_EQ(c, 'A');
    EXPECT_FALSE(ui::ValueFromText("", c));
    std::string text;
    ui::TextFromValue(text, true);
    EXPECT_EQ(text, "1");
    // Writing a char gives the character itself and not its number, so the two directions are not
    // inverse.
    ui::TextFromValue(text, 'z');
    EXPECT_EQ(text, "z");
    // The blank ends the hex escape; without it the 5 would be read as part of the character code.
    ui::TextFromNarrow(text, "\x80 5");
    EXPECT_EQ(text, "\xE2\x82\xAC 5"); // the euro sign of code page 1252
    // A null pointer gives an empty text and replaces the old content.
    ui::TextFromNarrow(text, nullptr);
    EXPECT_EQ(text, "");
    std::string narrow;
    // Five UTF-8 bytes become two: the umlaut is E4 and the euro sign 80 in the code page.
    ui::NarrowFromText(narrow, "\xC3\xA4\xE2\x82\xAC");
    EXPECT_EQ(narrow, "\xE4\x80");
    ui::TextFromUtf8(text, "");
    EXPECT_EQ(text, "");
    // Text is already UTF-8, so the bytes pass through unchanged.
    ui::Utf8FromText(narrow, "\xC3\xA4");
    EXPECT_EQ(narrow, "\xC3\xA4");
    EXPECT_EQ(ui::MaxInt(-3, 2), 2);
}
