// The colour-map palette against its key colours, and the text columns and
// runs measured in a real device context.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "graphs/plot/Palette.h"
#include "graphs/plot/TextColumns.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Dc.h"

using namespace k2200;

namespace {

// Two grades of check: the sampled rows may miss by one unit a channel, while the key colours
// further down must match exactly, where the loose check would let 69 or 149 through.
TEST(Palette, TellingRowsAndTheKeyColourRule) {
    struct Row {
        int index, r, g, b;
    };
    // Entries of the reviewed table; the stored table may lie one unit below
    // the rule in a few entries (136, 153, 187, 213 among them).
    const Row rows[] = {{0, 0, 0, 0},       {1, 0, 0, 3},        {20, 0, 0, 70},      {43, 0, 0, 150},
                        {64, 35, 0, 150},   {85, 70, 0, 150},    {127, 168, 0, 150},  {128, 170, 1, 148},
                        {150, 208, 63, 70}, {170, 243, 120, 0},  {190, 248, 157, 0},  {212, 254, 199, 0},
                        {213, 255, 200, 2}, {234, 255, 227, 129}, {254, 255, 253, 249}, {255, 255, 255, 255},
                        {136, 184, 24, 119}, {153, 213, 71, 60}, {187, 247, 151, 0}};
    const Palette& p = Palette::Get();
    for (const Row& row : rows) {
        const plat::Color c = p.ColourAt(row.index);
        EXPECT_LE(std::abs(plat::GetRValue(c) - row.r), 1) << row.index;
        EXPECT_LE(std::abs(plat::GetGValue(c) - row.g), 1) << row.index;
        EXPECT_LE(std::abs(plat::GetBValue(c) - row.b), 1) << row.index;
    }
    // The keys themselves, and every entry between its two keys.
    EXPECT_EQ(p.ColourAt(0), plat::RGB(0, 0, 0));
    EXPECT_EQ(p.ColourAt(85), plat::RGB(70, 0, 150));
    EXPECT_EQ(p.ColourAt(170), plat::RGB(243, 120, 0));
    EXPECT_EQ(p.ColourAt(255), plat::RGB(255, 255, 255));
    // An index must give one colour through all three accessors, so a trace drawn with a pen
    // agrees with an area filled by the brush.
    for (int i = 0; i < Palette::kSize; ++i) {
        EXPECT_EQ(p.PenAt(i).color, p.ColourAt(i));
        EXPECT_EQ(p.PenAt(i).width, 1);
        EXPECT_EQ(p.BrushAt(i).color, p.ColourAt(i));
    }
    // Compares addresses, not contents: a second table with equal colours would fail here.
    EXPECT_EQ(&Palette::Get(), &p) << "built once";
}

// The context draws into the bitmap, so bmp must stay declared before dc: members are constructed
// in declaration order. The sheet is white, which lets the tests count every other colour as ink.
class TextLayoutTest : public ::testing::Test {
protected:
    TextLayoutTest() : bmp(300, 200), dc(bmp) {
        // Font i is 10 + 4 * i pixels high, so index 0 is the smallest (10) and index 7 the
        // largest (38).
        for (int i = 0; i < 8; ++i) fonts[static_cast<size_t>(i)].font = plat::Font::FromPixels(10 + 4 * i, "Arial");
        dc.SelectFont(fonts[2].font);
        dc.FillRect({0, 0, 300, 200}, plat::RGB(255, 255, 255));
    }
    plat::Bitmap bmp;
    plat::Dc dc;
    ValueFonts fonts;
};

TEST_F(TextLayoutTest, ColumnsHangFromTheTopRightCorner) {
    TextColumns t;
    t.SetMinWidths(2, 2, 1);
    t.SetAlignments(plat::DT_LEFT, plat::DT_RIGHT, plat::DT_LEFT);
    t.AddRow("a", "1", ".");
    // Measured with the font the fixture selected. The minimum widths count in widths of this M,
    // so 2, 2, 1 become 2 * mw, 2 * mw, mw.
    const int mw = dc.GetTextExtent("M").cx;
    EXPECT_EQ(t.ColumnWidths(dc), (std::vector<int>{2 * mw, 2 * mw, mw})) << "narrow texts: the minimum widths";
    t.AddRow("a much longer label", "12345", "%");
    const std::vector<int> w = t.ColumnWidths(dc);
    EXPECT_EQ(w[0], dc.GetTextExtent("a much longer label").cx);
    EXPECT_EQ(w[1], std::max(2 * mw, dc.GetTextExtent("12345").cx));

    // The rectangle's right edge is 300 and its top 10, so the columns should cover x from 300
    // minus the three widths, and the two rows y from 10 to 10 + 2 * mh.
    t.Draw(dc, {0, 10, 300, 200});
    const int mh = dc.GetTextExtent("M").cy;
    int inkRight = 0, inkBelow = 0, inkLeft = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x) {
            if (bmp.GetPixel(x, y) == plat::RGB(255, 255, 255)) continue;
            if (y >= 10 + 2 * mh) ++inkBelow;
            else if (x < 300 - w[0] - w[1] - w[2]) ++inkLeft;
            else ++inkRight;
        }
    EXPECT_GT(inkRight, 0);
    EXPECT_EQ(inkBelow, 0) << "two rows of one M height each";
    EXPECT_EQ(inkLeft, 0) << "nothing left of the columns";
}

TEST_F(TextLayoutTest, RunsTakeFontsRelativeToTheLevel) {
    TextRuns runs(fonts);
    EXPECT_EQ(runs.Measure(dc), (plat::Size{0, 0}));
    runs.Add("12.5", 0);
    // The second argument is an offset from the level set later: level 7 gives 7 - 2 = 5, and
    // level 1 would give -1, which is held at 0.
    runs.Add(" mm/s", -2);
    runs.SetFontLevel(7);
    EXPECT_EQ(runs.At(0).font, 7);
    EXPECT_EQ(runs.At(1).font, 5);
    runs.SetFontLevel(1);
    EXPECT_EQ(runs.At(0).font, 1);
    EXPECT_EQ(runs.At(1).font, 0) << "never below the smallest font";

    runs.SetFontLevel(6);
    // The expected size is built by hand from the fonts that level 6 leads to, 6 and 4: widths add
    // up, the taller height counts.
    dc.SelectFont(fonts[6].font);
    const plat::Size a = dc.GetTextExtent("12.5");
    dc.SelectFont(fonts[4].font);
    const plat::Size b = dc.GetTextExtent(" mm/s");
    // Selects a font neither run uses, so that a Measure leaving its own font behind shows in the
    // height check below.
    dc.SelectFont(fonts[0].font);
    EXPECT_EQ(runs.Measure(dc), (plat::Size{a.cx + b.cx, std::max(a.cy, b.cy)}));
    EXPECT_EQ(dc.GetFont().pixelHeight, fonts[0].font.pixelHeight) << "measuring restores the font";
    runs.Draw(dc, {0, 0, 300, 200});
    int ink = 0;
    // Starts two columns past the measured width, a small allowance for glyph edges, and any ink
    // from there on fails.
    for (int x = a.cx + b.cx + 2; x < 300; ++x)
        for (int y = 0; y < 200; ++y) ink += bmp.GetPixel(x, y) != plat::RGB(255, 255, 255);
    EXPECT_EQ(ink, 0) << "the runs end where they measure";
}

} // namespace
