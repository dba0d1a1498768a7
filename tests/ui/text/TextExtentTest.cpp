#include "ui/text/TextExtent.h"

#include <gtest/gtest.h>

using namespace plat;

TEST(TextExtent, FontExtentMatchesTheDrawingContext)
{
    const Font font = Font::FromPixels(20, "Arial");
    Bitmap bmp(300, 100);
    Dc dc(bmp);
    dc.SelectFont(font);
    EXPECT_EQ(utils::GetTextExtentFont(font, "Table 12"), dc.GetTextExtent("Table 12"));
    EXPECT_EQ(utils::GetTextExtentFont(&font, "Table 12"), dc.GetTextExtent("Table 12"));
    EXPECT_GT(utils::GetTextExtentFont(font, "WWWW").cx, utils::GetTextExtentFont(font, "ii").cx);
    // A null slot measures in the default font.
    EXPECT_EQ(utils::GetTextExtentFont(nullptr, "abc"), utils::GetTextExtentFont(Font{}, "abc"));
}

TEST(TextExtent, DcExtentBreaksLinesAndKeepsAmpersands)
{
    Bitmap bmp(300, 100);
    Dc dc(bmp);
    dc.SelectFont(Font::FromPixels(16, "Arial"));
    const int line = utils::GetDcFontHeight(dc);
    EXPECT_EQ(line, dc.GetTextMetrics().height);
    EXPECT_GT(line, 0);
    EXPECT_EQ(utils::GetTextExtentDc(dc, "one").cy, line);
    EXPECT_EQ(utils::GetTextExtentDc(dc, "one\ntwo").cy, 2 * line);
    // No prefix processing: "&&" stays two characters wide.
    EXPECT_GT(utils::GetTextExtentDc(dc, "a&&b").cx, utils::GetTextExtentDc(dc, "a&b").cx);
}
