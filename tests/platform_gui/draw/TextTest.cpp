/*
 * Checks text drawing through a Dc: font lookup, DrawText flags, measuring, alignment, rotation,
 * reports of cut texts and repeated drawing. The earlier tests draw on a white canvas and look at
 * the box around the ink, with a few pixels of allowance because glyphs do not fill their cells.
 * The later ones compare whole bitmaps, since the same text must come out identical whichever way
 * or on whichever thread it was laid out. The listener for cut texts is not tied to one Dc: it is
 * set by a free function and hears of drawings on every canvas its test makes.
 */
#include "platform/gui/Dc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace plat;

namespace {

constexpr Color kWhite = RGB(255, 255, 255);

// The box around every pixel that is not the background colour.
Rect ink_box(const Bitmap& b, Color bg = kWhite)
{
    // The box starts inside out, so the first ink pixel sets all four sides. With no ink it stays
    // {width, height, 0, 0}, which counts as empty; one test compares with exactly that value.
    Rect r{b.Width(), b.Height(), 0, 0};
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            if (b.GetPixel(x, y) != bg) {
                r.left = std::min(r.left, x);
                r.top = std::min(r.top, y);
                // Right and bottom are exclusive: a single pixel at (5, 7) gives {5, 7, 6, 8}.
                r.right = std::max(r.right, x + 1);
                r.bottom = std::max(r.bottom, y + 1);
            }
    return r;
}

// The background mode is transparent so that only glyphs leave ink; an opaque one would paint the
// cell behind them and ink_box could measure that instead. The bitmap is declared first because
// the Dc is built on it.
struct TextCanvas {
    Bitmap bmp{200, 100};
    Dc dc{bmp};
    TextCanvas()
    {
        bmp.Fill(kWhite);
        dc.SelectFont(Font::FromPointTenths(120, "Arial"));
        dc.SetBkMode(BkMode::Transparent);
    }
};

// Sizes are compared first, as the loop reads both bitmaps by the bounds of the first. Rows are
// compared one at a time over four bytes per pixel, so the alpha byte counts too and nothing is
// assumed about how rows follow each other in memory.
bool same_pixels(const Bitmap& a, const Bitmap& b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return false;
    for (int y = 0; y < a.Height(); ++y)
        if (std::memcmp(a.Row(y), b.Row(y), static_cast<size_t>(a.Width()) * 4) != 0)
            return false;
    return true;
}

} // namespace

TEST(DcText, FontsResolveToInstalledFamilies)
{
    // The result is a list of families in order of preference, separated by commas. The lower-case
    // name shows that the spelling of capitals does not matter.
    EXPECT_EQ(resolve_font_family("Arial"), "Liberation Sans,DejaVu Sans");
    EXPECT_EQ(resolve_font_family("calibri"), "Carlito,DejaVu Sans");
    EXPECT_EQ(resolve_font_family("Roboto Condensed"), "Roboto Condensed,Roboto,DejaVu Sans");
    // Points become pixels at 96 to the inch: 120 tenths are 12 points, and 12 * 96 / 72 = 16. A
    // negative pixel height loses its sign.
    EXPECT_EQ(Font::FromPointTenths(120, "Arial").pixelHeight, 16);
    EXPECT_EQ(Font::FromPoints(9, "Arial").pixelHeight, 12);
    EXPECT_EQ(Font::FromPixels(-13, "Arial").pixelHeight, 13);
}

TEST(DcText, DrawTextFlagMatrixPlacesTheInk)
{
    const Rect box{20, 10, 180, 90};
    struct Case {
        unsigned flags;
        int hpos;  // -1 left, 0 centre, 1 right
        int vpos;  // -1 top, 0 centre, 1 bottom
    };
    const Case cases[] = {
        {DT_LEFT | DT_SINGLELINE, -1, -1},
        {DT_CENTER | DT_SINGLELINE, 0, -1},
        {DT_RIGHT | DT_SINGLELINE, 1, -1},
        {DT_LEFT | DT_SINGLELINE | DT_VCENTER, -1, 0},
        {DT_CENTER | DT_SINGLELINE | DT_VCENTER, 0, 0},
        {DT_RIGHT | DT_SINGLELINE | DT_BOTTOM, 1, 1},
        // Vertical placement needs a single line.
        {DT_CENTER | DT_VCENTER, 0, -1},
    };
    for (const Case& c : cases) {
        // A new canvas for each case, or the ink box would also take in the text of the cases
        // before.
        TextCanvas t;
        t.dc.DrawText("Mixed", box, c.flags);
        const Rect ink = ink_box(t.bmp);
        ASSERT_FALSE(ink.IsEmpty()) << c.flags;
        const int midX = (ink.left + ink.right) / 2, midY = (ink.top + ink.bottom) / 2;
        // Distance of the ink from where the flags put it; small allowance for side bearings.
        const int hOff = c.hpos < 0 ? ink.left - box.left
                         : c.hpos == 0 ? std::abs(midX - (box.left + box.right) / 2)
                                       : box.right - ink.right;
        const int vOff = c.vpos < 0 ? ink.top - box.top
                         : c.vpos == 0 ? std::abs(midY - (box.top + box.bottom) / 2)
                                       : box.bottom - ink.bottom;
        // Left and right offsets are signed, so ink sticking out of the box gives a negative
        // number that passes here. The two checks on ink.left and ink.right below catch that.
        EXPECT_LE(hOff, 3) << c.flags;
        // Top and bottom get more room than the centre because a line is higher than its letters:
        // "Mixed" has nothing below the baseline, so the space for descenders stays free under it.
        EXPECT_LE(vOff, c.vpos == 0 ? 4 : 8) << c.flags;
        EXPECT_GE(ink.left, box.left) << c.flags;
        EXPECT_LE(ink.right, box.right) << c.flags;
    }
}

TEST(DcText, CalcRectWordBreakAndPrefix)
{
    TextCanvas t;
    // With DT_CALCRECT the rectangle is input and output: its width is the room offered, and the
    // call writes the measured size back. It therefore has to be a variable, not a temporary.
    Rect one{0, 0, 500, 0};
    const int h1 = t.dc.DrawText("Hello", one, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_GT(one.Width(), 20);
    EXPECT_LT(one.Width(), 60);
    EXPECT_EQ(one.Height(), h1);
    EXPECT_EQ(ink_box(t.bmp), (Rect{200, 100, 0, 0})) << "measuring draws nothing";

    Rect wrapped{0, 0, 60, 0};
    // Five words in 60 pixels need at least three lines, and no line may be wider than the room
    // given.
    const int h2 = t.dc.DrawText("one two three four five", wrapped, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_GE(h2, 3 * h1);
    EXPECT_LE(wrapped.Width(), 60);

    Rect lines{0, 0, 500, 0};
    // A line break in the text counts without any word-break flag, so this is two lines high.
    EXPECT_EQ(t.dc.DrawText("a\nb", lines, DT_CALCRECT), 2 * h1);

    // "&&" is one ampersand, "&F" underlines F: same width as the plain text.
    Rect plain{0, 0, 500, 0}, prefixed{0, 0, 500, 0}, raw{0, 0, 500, 0};
    t.dc.DrawText("File", plain, DT_CALCRECT | DT_SINGLELINE);
    t.dc.DrawText("&File", prefixed, DT_CALCRECT | DT_SINGLELINE);
    // With DT_NOPREFIX the ampersand is an ordinary character and takes up width of its own.
    t.dc.DrawText("&File", raw, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_EQ(prefixed.Width(), plain.Width());
    EXPECT_GT(raw.Width(), plain.Width());
}

TEST(DcText, ClipsToTheRectangleAndPaintsOpaqueBackground)
{
    TextCanvas t;
    // The text is far wider than the 30 pixels of its box, and its ink has to stop at the right
    // side, x = 40.
    t.dc.DrawText("A very long line of text", Rect{10, 10, 40, 40}, DT_SINGLELINE);
    const Rect ink = ink_box(t.bmp);
    EXPECT_LE(ink.right, 40);
    TextCanvas o;
    o.dc.SetBkMode(BkMode::Opaque);
    o.dc.SetBkColor(RGB(0, 0, 255));
    // TextOut places the top left corner of the text cell at the point, so (10, 10) shows the
    // background colour where the letter itself has no ink.
    o.dc.TextOut(10, 10, "x");
    EXPECT_EQ(o.dc.GetPixel(10, 10), RGB(0, 0, 255));
}

TEST(DcText, TextOutAlignmentAndMetrics)
{
    TextCanvas t;
    const TextMetrics tm = t.dc.GetTextMetrics();
    EXPECT_GT(tm.ascent, 10);
    EXPECT_GT(tm.descent, 1);
    EXPECT_EQ(tm.height, tm.ascent + tm.descent);
    EXPECT_GT(tm.aveCharWidth, 4);
    const Size ext = t.dc.GetTextExtent("HHHH");
    // The height of an extent is that of the font, whatever letters the text has.
    EXPECT_EQ(ext.cy, tm.height);
    // One pixel of difference is allowed because widths are rounded to whole pixels.
    EXPECT_NEAR(ext.cx, 4 * t.dc.GetTextExtent("H").cx, 1);

    // The point now means the middle of the text and its baseline. As ink.bottom is exclusive, a
    // value of 50 puts the last row of the capitals at 49.
    t.dc.SetTextAlign(TA_CENTER | TA_BASELINE);
    t.dc.TextOut(100, 50, "HH");
    Rect ink = ink_box(t.bmp);
    EXPECT_NEAR((ink.left + ink.right) / 2, 100, 2);
    EXPECT_EQ(ink.bottom, 50) << "capital letters sit on the baseline";

    TextCanvas r;
    // The point is now the lower right corner of the cell, so capitals end about one descent above
    // y = 50.
    r.dc.SetTextAlign(TA_RIGHT | TA_BOTTOM);
    r.dc.TextOut(100, 50, "HH");
    ink = ink_box(r.bmp);
    EXPECT_NEAR(ink.right, 100, 2);
    EXPECT_LE(ink.bottom, 50 - tm.descent + 1);
}

TEST(DcText, RotatedTextRunsUpwards)
{
    TextCanvas t;
    Font f = Font::FromPointTenths(120, "Arial");
    // The angle is in tenths of a degree, counter-clockwise: 900 turns the text to run straight up
    // from (100, 90). The top of the letters then faces left, so the ink lies to the right of x =
    // 100.
    f.escapement = 900;
    t.dc.SelectFont(f);
    t.dc.TextOut(100, 90, "HHHHHH");
    const Rect ink = ink_box(t.bmp);
    EXPECT_GT(ink.Height(), 2 * ink.Width());
    EXPECT_LE(ink.bottom, 91);
    EXPECT_GE(ink.left, 99);
}

// A text that does not show whole is reported once per drawing: cut by its
// rectangle, by a clip or the target's edge, or lying under a cover; a text
// that fits, or one measured only, is not.
TEST(DcText, CutTextsAreReported)
{
    std::vector<TextCut> cuts;
    SetTextCutListener([&cuts](const TextCut& c) { cuts.push_back(c); });
    struct Case {
        const char* what;
        std::function<void(Dc&)> draw;
        bool cut;
    };
    const Case cases[] = {
        {"fits its box", [](Dc& dc) { dc.DrawText("Hi", Rect{0, 0, 100, 40}, DT_SINGLELINE | DT_VCENTER); }, false},
        {"measured only",
         [](Dc& dc) {
             // The rectangle is much too small for the text, yet nothing is drawn, so nothing can
             // be cut.
             Rect r{0, 0, 5, 5};
             dc.DrawText("Measured text", r, DT_CALCRECT);
         },
         false},
        {"wider than its box", [](Dc& dc) { dc.DrawText("Much too wide", Rect{0, 0, 30, 40}, DT_CENTER); }, true},
        {"lower than its box", [](Dc& dc) { dc.DrawText("Low", Rect{0, 0, 100, 6}, DT_SINGLELINE); }, true},
        {"no clip, past the edge", [](Dc& dc) { dc.DrawText("Edge", Rect{190, 0, 195, 40}, DT_NOCLIP); }, true},
        {"no clip, inside", [](Dc& dc) { dc.DrawText("Free", Rect{10, 10, 12, 12}, DT_NOCLIP); }, false},
        {"under a clip",
         [](Dc& dc) {
             dc.IntersectClipRect({0, 0, 20, 100});
             dc.TextOut(5, 5, "Clipped");
         },
         true},
        {"under a cover",
         [](Dc& dc) {
             // The text starts at row 5, so a cover down to row 12 hides its upper part. In the
             // next case the cover begins at row 60, well below the text.
             dc.SetCovered({Rect{0, 0, 200, 12}});
             dc.TextOut(5, 5, "Covered");
         },
         true},
        {"beside a cover",
         [](Dc& dc) {
             dc.SetCovered({Rect{0, 60, 200, 100}});
             dc.TextOut(5, 5, "Beside");
         },
         false},
    };
    for (const Case& c : cases) {
        TextCanvas canvas;
        // Emptied before each drawing, so the count belongs to this case alone.
        cuts.clear();
        c.draw(canvas.dc);
        EXPECT_EQ(cuts.size(), c.cut ? 1u : 0u) << c.what;
    }
    TextCanvas canvas;
    cuts.clear();
    canvas.dc.DrawText("Much too wide", Rect{0, 0, 30, 40}, DT_LEFT);
    ASSERT_EQ(cuts.size(), 1u);
    EXPECT_EQ(cuts[0].text, "Much too wide");
    EXPECT_EQ(cuts[0].box, (Rect{0, 0, 30, 40}));
    // The reported ink is the extent of the whole text, beyond the box side at 30, not just the
    // part that shows.
    EXPECT_GT(cuts[0].ink.right, 30);
    // An empty listener turns the reports off: the same text is cut once more and the count stays
    // at one.
    SetTextCutListener({});
    canvas.dc.DrawText("Much too wide", Rect{0, 0, 30, 40}, DT_LEFT);
    EXPECT_EQ(cuts.size(), 1u);
}

// A line placed by its own extent gets the extent the text is drawn with (with
// DT_NOPREFIX the one GetTextExtent gives) and shows the same pixels as
// DrawText in the rectangle it was placed in, one line even without
// DT_SINGLELINE; so also on a second thread, which lays out in a context of
// its own, with the same pixels as the first.
TEST(DcText, PlacedLineIsMeasuredAndDrawnAsDrawTextInItsRectangle)
{
    const char* const texts[] = {"12", "7R", "&x", "Mixed", "", "1\n2"};
    // The second set has neither DT_SINGLELINE nor DT_NOPREFIX, so with it "&x" is an underlined x
    // and "1\n2" still has to come out as one line.
    const unsigned flagSets[] = {DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, DT_RIGHT | DT_BOTTOM};
    struct Drawn {
        std::string what;
        Size extent;
        Size measured;   // DT_CALCRECT's size; with DT_NOPREFIX GetTextExtent's
        Bitmap placed;
        Bitmap reference;
    };
    // The work only collects results and checks nothing itself, so it can run unchanged on either
    // thread while all comparisons happen afterwards on the first.
    auto draw_all = [&] {
        std::vector<Drawn> out;
        for (const unsigned flags : flagSets)
            for (const char* text : texts) {
                Drawn d;
                d.what = std::string("\"") + text + "\" flags " + std::to_string(flags);
                TextCanvas placed, reference;
                Rect where;
                // This form of DrawText measures the text, passes the extent to the callback and
                // draws in the rectangle that comes back. The reference below needs that
                // rectangle, so it can only be drawn after this call.
                placed.dc.DrawText(text, flags, [&](Size extent) {
                    d.extent = extent;
                    // Odd slack, so that centring rounds.
                    where = Rect{40, 20, 40 + extent.cx + 7, 20 + extent.cy + 5};
                    return where;
                });
                reference.dc.DrawText(text, where, flags | DT_SINGLELINE);
                // GetTextExtent takes the text as it stands, which matches only when ampersands
                // are not prefixes. Otherwise the size comes from a measuring DrawText with the
                // same flags.
                if (flags & DT_NOPREFIX) {
                    d.measured = reference.dc.GetTextExtent(text);
                } else {
                    Rect calc{0, 0, 500, 0};
                    reference.dc.DrawText(text, calc, flags | DT_SINGLELINE | DT_CALCRECT);
                    d.measured = {calc.Width(), calc.Height()};
                }
                d.placed = placed.bmp;
                d.reference = reference.bmp;
                out.push_back(std::move(d));
            }
        return out;
    };
    const std::vector<Drawn> here = draw_all();
    std::vector<Drawn> there;
    std::thread second([&] { there = draw_all(); });
    // The second thread fills the vector without a lock, so it must have ended before the results
    // are read.
    second.join();
    ASSERT_EQ(there.size(), here.size());
    for (size_t i = 0; i < here.size(); ++i) {
        const Drawn* const both[] = {&here[i], &there[i]};
        for (const Drawn* d : both) {
            EXPECT_EQ(d->extent, d->measured) << d->what;
            EXPECT_TRUE(same_pixels(d->placed, d->reference)) << d->what;
        }
        EXPECT_TRUE(same_pixels(here[i].placed, there[i].placed)) << here[i].what;
        EXPECT_EQ(here[i].extent, there[i].extent) << here[i].what;
        // The description starts with the text in quotes, so two quotes at position 0 mean the
        // empty text. A search position of 0 makes rfind test the start only.
        const bool empty = here[i].what.rfind("\"\"", 0) == 0;
        EXPECT_EQ(ink_box(here[i].placed).IsEmpty(), empty) << here[i].what;
        if (empty) {
            EXPECT_EQ(here[i].extent.cx, 0);
        }
    }
}

// A text drawn again (its layout kept from before, among others that differ
// in one thing each) shows the same pixels as the same text drawn first on a
// thread that has laid nothing out yet.
TEST(DcText, TextDrawnAgainMatchesTextDrawnFresh)
{
    // Cases share most of their settings and differ from a neighbour in font, text, flags or
    // width. A kept layout handed to the wrong one would therefore show as different pixels.
    struct Case {
        const char* what;
        std::function<void(Font&)> font;
        std::string text;
        unsigned flags;
        int width;
    };
    const auto plain = [](Font&) {};
    const Case cases[] = {
        {"plain", plain, "Mixed words", DT_LEFT, 180},
        {"underlined", [](Font& f) { f.underline = true; }, "Mixed words", DT_LEFT, 180},
        {"bold", [](Font& f) { f.weight = FW_BOLD; }, "Mixed words", DT_LEFT, 180},
        {"italic", [](Font& f) { f.italic = true; }, "Mixed words", DT_LEFT, 180},
        {"larger", [](Font& f) { f.pixelHeight = 20; }, "Mixed words", DT_LEFT, 180},
        {"other face", [](Font& f) { f.face = "Calibri"; }, "Mixed words", DT_LEFT, 180},
        {"prefix", plain, "&Mixed words", DT_LEFT, 180},
        {"no prefix", plain, "&Mixed words", DT_LEFT | DT_NOPREFIX, 180},
        {"two lines", plain, "Mixed\nwords", DT_LEFT, 180},
        {"one line", plain, "Mixed\nwords", DT_LEFT | DT_SINGLELINE, 180},
        {"wrapped", plain, "Mixed words", DT_LEFT | DT_WORDBREAK, 50},
        {"wrapped wider", plain, "Mixed words", DT_LEFT | DT_WORDBREAK, 70},
        {"wrapped centred", plain, "Mixed words", DT_CENTER | DT_WORDBREAK, 70},
        {"wrapped right", plain, "Mixed words", DT_RIGHT | DT_WORDBREAK, 70},
    };
    auto draw = [](const Case& c) {
        TextCanvas t;
        Font f = Font::FromPointTenths(120, "Arial");
        // The font is changed before it is selected, so the Dc gets the finished one.
        c.font(f);
        t.dc.SelectFont(f);
        t.dc.DrawText(c.text, Rect{5, 5, 5 + c.width, 95}, c.flags);
        return t.bmp;
    };
    std::vector<Bitmap> again;
    // The first pass lays out every case; the second draws them all again after the others have
    // come between. Clearing keeps just the second set of bitmaps.
    for (int pass = 0; pass < 2; ++pass) {
        again.clear();
        for (const Case& c : cases)
            again.push_back(draw(c));
    }
    for (size_t i = 0; i < std::size(cases); ++i) {
        Bitmap fresh;
        // Each case gets a thread of its own, as a shared one would already have laid out the
        // cases before it.
        std::thread first([&] { fresh = draw(cases[i]); });
        first.join();
        // Two blank bitmaps would also be equal, so the fresh one must have ink for the comparison
        // to mean anything.
        EXPECT_FALSE(ink_box(fresh).IsEmpty()) << cases[i].what;
        EXPECT_TRUE(same_pixels(again[i], fresh)) << cases[i].what;
    }
}
