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

namespace {

// A context over a small bitmap with a 16-pixel Arial.
struct TextDc {
    Bitmap bmp{10, 10};
    Dc dc{bmp};
    TextDc() { dc.SelectFont(Font::FromPixels(16, "Arial")); }
    int Width(const std::string& t) { return utils::GetTextExtentDc(dc, t).cx; }
};

std::vector<std::string> LinesOf(const std::string& text)
{
    std::vector<std::string> lines(1);
    for (char c : text) {
        if (c == '\n')
            lines.emplace_back();
        else
            lines.back() += c;
    }
    return lines;
}

} // namespace

TEST(TextWrap, BreaksAtBlanksSoEveryLineFits)
{
    TextDc t;
    const std::string original = "one two three four five six seven";
    const int max = t.Width("one two three") + 1;
    std::string text = original;
    Size out;
    utils::WrapText(&out, t.dc, text, max, false);
    EXPECT_NE(text, original);
    for (const std::string& line : LinesOf(text))
        EXPECT_LE(t.Width(line), max) << line;
    EXPECT_EQ(LinesOf(text).front(), "one two three");
    EXPECT_EQ(out, utils::GetTextExtentDc(t.dc, text));

    // A narrow text stays; a long word keeps a line of its own, unsplit.
    std::string narrow = "one";
    utils::WrapText(&out, t.dc, narrow, 500, true);
    EXPECT_EQ(narrow, "one");
    std::string longWord = "a Incomprehensibilities b";
    utils::WrapText(&out, t.dc, longWord, t.Width("Incomp"), true);
    EXPECT_EQ(LinesOf(longWord), (std::vector<std::string>{"a", "Incomprehensibilities", "b"}));
    EXPECT_EQ(out.cx, t.Width("Incomp")); // clamped
}

TEST(TextWrap, HardWrapSplitsWords)
{
    TextDc t;
    std::string text = "Incomprehensibilities";
    const int max = t.Width("Incompr");
    Size out;
    utils::WrapTextHard(&out, t.dc, text, max);
    const auto lines = LinesOf(text);
    EXPECT_GT(lines.size(), 2u);
    std::string joined;
    for (const std::string& line : lines) {
        EXPECT_LE(t.Width(line), max) << line;
        joined += line;
    }
    EXPECT_EQ(joined, "Incomprehensibilities");
    // A width narrower than any character leaves the text whole instead of looping.
    std::string tiny = "WW";
    utils::WrapTextHard(&out, t.dc, tiny, 1);
    EXPECT_EQ(tiny, "W\nW");
}

TEST(TextShorten, EllipsisCutsThreeAtATime)
{
    TextDc t;
    std::string abc = "ABC";
    utils::TruncateWithEllipsis(t.dc, abc, 2);
    EXPECT_EQ(abc, "ABC");
    std::string ten = "ABCDEFGHIJ";
    // Needs two cuts: 7 characters are still too wide, 4 fit.
    utils::TruncateWithEllipsis(t.dc, ten, t.Width("ABCD") + 1);
    EXPECT_EQ(ten, "ABCD...");
    std::string fits = "AB";
    utils::TruncateWithEllipsis(t.dc, fits, 500);
    EXPECT_EQ(fits, "AB");
}

TEST(TextShorten, PathLosesLeadingPartsFirst)
{
    TextDc t;
    std::string out;
    const std::string path = "alpha/beta/gamma/d.txt";
    utils::CompactPathText(out, path, t.Width(path) - 1, t.dc);
    EXPECT_EQ(out, ".../beta/gamma/d.txt");
    utils::CompactPathText(out, path, t.Width(".../beta/gamma/d.txt") - 1, t.dc);
    EXPECT_EQ(out, ".../.../gamma/d.txt");
    utils::CompactPathText(out, path, t.Width(".../.../gamma/d.txt") - 1, t.dc);
    EXPECT_EQ(out, ".../.../.../d.txt");
    // Then the end is cut six characters at a time for "...".
    utils::CompactPathText(out, path, t.Width(".../.../.../d.txt") - 1, t.dc);
    EXPECT_EQ(out, ".../.../......");
    // Too small a width or an empty text come back unchanged.
    utils::CompactPathText(out, path, 9, t.dc);
    EXPECT_EQ(out, path);
    // A text without separators stops under six characters.
    std::string word = "abcdefghijklm";
    utils::CompactPathWhile(word, [](const std::string&) { return true; }, 6);
    EXPECT_EQ(word, "a...");
}
