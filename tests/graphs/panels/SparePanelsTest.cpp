// The spare panels: the vertical bar's segments, the zone badge and the
// scrolling table.
#include "graphs/panels/SparePanels.h"

#include "platform/gui/Messages.h"
#include "tests/graphs/panels/PanelFixture.h"
#include "ui/text/TextExtent.h"
#include "ui/widgets/GuiResources.h"

#include <gtest/gtest.h>

using paneltest::CountColour;
using plat::Rect;

namespace {

// Holds the shared brushes and colours, so the tests compare pixels with those resources and not
// with fixed colour values.
class SparePanels : public paneltest::PanelTest {
protected:
    const GuiResources& g = GuiResources::Global();
};

} // namespace

TEST(BarHeights, StandardBarHeight) {
    // Heights go down to the nearest 20k + 7, which leaves 20 segments a whole number of pixels
    // each: 107 is 20 * 5 + 7, so 126 falls back to 107 while 127 is the next step.
    const struct {
        int in, out;
    } cases[] = {{107, 107}, {110, 107}, {126, 107}, {127, 127}, {27, 27}, {30, 27}};
    for (const auto& c : cases) EXPECT_EQ(CGraphBar::StandardBarHeight(c.in), c.out) << c.in;
}

TEST(BarHeights, VerticalSegmentsLitByValue) {
    // A segment stands for 5 units, rounded to the nearest with a half going up: 7.5 / 5 = 1.5
    // lights 2, 97.4 / 5 = 19.48 lights 19, 1 / 5 = 0.2 lights none. Values above 100 stop at 20.
    const struct {
        double v;
        bool valid;
        int lit;
    } cases[] = {{97.4, true, 19}, {100, true, 20}, {400, true, 20}, {1, true, 0}, {50, false, 0}, {7.5, true, 2}};
    for (const auto& c : cases) EXPECT_EQ(CGraphBarVertical::LitSegments(c.v, c.valid), c.lit) << c.v;
    // A standard height gives 20 equal segments stacked from the bottom.
    const int cy = CGraphBar::StandardBarHeight(110); // 107: inner 103, span 100
    for (int i = 0; i < 20; ++i) {
        const Rect s = CGraphBarVertical::SegmentRect(50, cy, i);
        // The pitch is 5 pixels and a segment 4, which leaves one free row between neighbours:
        // segment 0 covers rows 99 to 102, segment 19 rows 4 to 7.
        EXPECT_EQ(s.bottom, 103 - 5 * i) << i;
        EXPECT_EQ(s.Height(), 4) << i;
        EXPECT_EQ(s.left, 4);
        EXPECT_EQ(s.right, 46);
    }
}

TEST_F(SparePanels, VerticalBarLightsTheBottomSegmentForAValidValue) {
    CGraphBarVertical bar;
    ASSERT_TRUE(bar.CreateChild(&top, {0, 0, 40, 107}, 1));
    // A reference to the live buffer, so the samples below follow every SetValue without fetching
    // it again.
    const plat::Bitmap& b = bar.BackBuffer();
    auto colourOf = [&](int i) {
        const Rect s = CGraphBarVertical::SegmentRect(40, 107, i);
        return b.GetPixel(20, s.bottom - 1);
    };
    EXPECT_EQ(colourOf(0), g.brBackground.color); // not valid yet
    // LitSegments(1, true) is 0, yet the drawing lights segment 0 for a valid value, so a very low
    // reading still differs from an invalid one.
    bar.SetValue(1, true);
    EXPECT_EQ(colourOf(0), g.brLevel[0].color);
    EXPECT_EQ(colourOf(1), g.brBackground.color);
    // 52 / 5 = 10.4 rounds to 10, so segments 0 to 9 are lit, each in its own level brush.
    bar.SetValueNow(52, true);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(colourOf(i), g.brLevel[static_cast<size_t>(i)].color) << i;
    EXPECT_EQ(colourOf(10), g.brBackground.color);
    paneltest::PanelTest::Keep(bar, "bar_vertical");
    bar.uniformColor = true;
    // The value is set again after the flag so that the bar is painted anew before the pixel is
    // read.
    bar.SetValue(52, true);
    EXPECT_EQ(colourOf(9), g.brLevel[0].color);
    bar.SetValue(52, false);
    EXPECT_EQ(colourOf(0), g.brBackground.color);
    bar.SetUnitText("mm/s");
    EXPECT_TRUE(bar.HasText());
    bar.SetUnitText("");
    EXPECT_FALSE(bar.HasText());
}

TEST_F(SparePanels, ZoneBadgeShowsTheLetterInTheZoneColour) {
    // Classes 1 and 2 share a brush, so the letter alone tells A from B.
    const struct {
        int zoneClass;
        size_t brush;
        const char* letter;
    } cases[] = {{1, 25, "A"}, {2, 25, "B"}, {3, 26, "C"}, {4, 27, "D"}};
    for (const auto& c : cases) {
        CGraphEmpty e;
        ZoneRecord zone{c.zoneClass, 4.5, 0x42};
        const std::string unit = "mm/s";
        // The panel gets pointers, so zone and unit must outlive its window; they are set before
        // CreateChild because the picture is read right after it.
        e.zone = &zone;
        e.unitText = &unit;
        ASSERT_TRUE(e.CreateChild(&top, {0, 0, 220, 120}, 1));
        EXPECT_EQ(e.Inner(), (Rect{3, 3, 217, 117}));
        const int h = utils::GetFontHeight(g.fontNormal);
        const Rect badge = e.BadgeRect(h);
        // A square of two text heights, one text height in from the inner edge and centred on row
        // 60, half the panel's 120.
        EXPECT_EQ(badge, (Rect{3 + h, 60 - h, 3 + 3 * h, 60 + h}));
        EXPECT_STREQ(CGraphEmpty::ZoneLetter(c.zoneClass), c.letter);
        const plat::Bitmap& b = e.BackBuffer();
        EXPECT_EQ(b.GetPixel(badge.left + 3, (badge.top + badge.bottom) / 2), g.brLook[c.brush].color) << c.zoneClass;
        EXPECT_GT(CountColour(b, badge, g.colSemaphoreNotice), 3) << c.zoneClass;
        // "20816" at the top right, nothing left of it.
        const Rect topLine{150, 3, 217, 3 + h};
        EXPECT_LT(CountColour(b, topLine, g.brBackground.color), topLine.Width() * topLine.Height());
        EXPECT_EQ(CountColour(b, {60, 3, 100, 3 + h}, g.brBackground.color), 40 * h);
        if (c.zoneClass == 3) paneltest::PanelTest::Keep(e, "zone_badge");
        e.Destroy();
    }
    CGraphEmpty none;
    // Zone class 0 means no badge: its rectangle is empty and none of the three zone brushes
    // appears inside the border.
    ZoneRecord zero{0, 1, 0};
    none.zone = &zero;
    ASSERT_TRUE(none.CreateChild(&top, {0, 0, 220, 120}, 1));
    EXPECT_TRUE(none.BadgeRect(10).IsEmpty());
    for (size_t brush : {25u, 26u, 27u})
        EXPECT_EQ(CountColour(none.BackBuffer(), {3, 3, 217, 117}, g.brLook[brush].color), 0);
}

namespace {

class DifferenceTable : public paneltest::PanelTest {
protected:
    void Fill(DifferenceTableWnd& t, int rows) {
        t.SetHeader("Name", "Before", "After", false);
        // The title counts as a row, so Fill(t, 3) gives one title and two value rows.
        for (int i = 0; i < rows; ++i) t.AddRow(i == 0 ? DifferenceTableWnd::TitleRow("Title")
                                                       : DifferenceTableWnd::Row{"r" + std::to_string(i), "1", "2", false, true, {}});
    }
    void MeasureIt(DifferenceTableWnd& t) {
        // Text extents need a device context but no picture, so one pixel is enough.
        plat::Bitmap scratch(1, 1);
        plat::Dc dc(scratch);
        t.Measure(dc, GuiResources::Global().fontTextBold, GuiResources::Global().fontText);
    }
};

} // namespace

TEST_F(DifferenceTable, MeasuringWidensColumnsAndTitle) {
    DifferenceTableWnd t;
    Fill(t, 3);
    MeasureIt(t);
    plat::Bitmap scratch(1, 1);
    plat::Dc dc(scratch);
    dc.SelectFont(GuiResources::Global().fontText);
    const int w = dc.GetTextExtent("  ").cx;
    dc.SelectFont(GuiResources::Global().fontText);
    const int header0 = dc.GetTextExtent("Name:").cx;
    EXPECT_GE(t.ColumnWidth(0), header0 + 2 * w);
    EXPECT_GE(t.TitleWidth(), t.ColumnWidth(0) + t.ColumnWidth(1) + t.ColumnWidth(2));
    EXPECT_GT(t.RowHeight(), 1);
}

TEST_F(DifferenceTable, RowsThatFitNeedNoScrollBar) {
    DifferenceTableWnd t;
    Fill(t, 3);
    MeasureIt(t);
    ASSERT_TRUE(t.Create(&top, {0, 0, 300, 10 * t.RowHeight()}, 4));
    EXPECT_EQ(t.Bar(), nullptr);
    EXPECT_EQ(t.GetStyle() & plat::WS_VSCROLL, 0u);
    // Ten lines of room would hold nine rows below the header, but the count stops at the rows
    // that exist.
    EXPECT_EQ(t.VisibleRows(), 3);
    t.ScrollDown();
    EXPECT_EQ(t.FirstRow(), 0);
    EXPECT_FALSE(t.CanScrollDown());
}

TEST_F(DifferenceTable, ScrollingMovesTheFirstRowWithinItsRange) {
    DifferenceTableWnd t;
    Fill(t, 10);
    MeasureIt(t);
    const int rh = t.RowHeight();
    ASSERT_TRUE(t.Create(&top, {0, 0, 300, 5 * rh}, 4));
    ASSERT_NE(t.Bar(), nullptr);
    // The header takes one of the five lines, so the first row can go no further than 10 - 4 = 6.
    EXPECT_EQ(t.VisibleRows(), 4);
    t.ScrollDown();
    EXPECT_EQ(t.FirstRow(), 1);
    EXPECT_EQ(t.Bar()->GetScrollPos(), 1);
    // A page is the number of visible rows: 1 + 4 = 5, and the next page would be 9 but is held at
    // 6.
    t.SendMessage(plat::WM_VSCROLL, plat::SB_PAGEDOWN, 0);
    EXPECT_EQ(t.FirstRow(), 5);
    t.SendMessage(plat::WM_VSCROLL, plat::SB_PAGEDOWN, 0);
    EXPECT_EQ(t.FirstRow(), 6); // rows - visible
    EXPECT_FALSE(t.CanScrollDown());
    // The thumb position travels in the high word of the parameter, here 2.
    t.SendMessage(plat::WM_VSCROLL, plat::SB_THUMBTRACK | (2u << 16), 0);
    EXPECT_EQ(t.FirstRow(), 2);
    t.SendMessage(plat::WM_VSCROLL, plat::SB_PAGEUP, 0);
    EXPECT_EQ(t.FirstRow(), 0);
    t.ScrollUp();
    EXPECT_EQ(t.FirstRow(), 0);
}

TEST_F(DifferenceTable, CreatedBeforeMeasuringCountsRowsOfOnePixel) {
    DifferenceTableWnd t;
    Fill(t, 30);
    ASSERT_TRUE(t.Create(&top, {0, 0, 300, 21}, 4));
    // An unmeasured row is one pixel high, so 21 pixels hold the header and 20 rows.
    EXPECT_EQ(t.VisibleRows(), 20);
    ASSERT_NE(t.Bar(), nullptr);
}

TEST_F(DifferenceTable, PaintsHeaderAndAlternatingBands) {
    DifferenceTableWnd t;
    Fill(t, 4);
    MeasureIt(t);
    t.SetBrushes(plat::SolidBrush(plat::RGB(90, 0, 0)), plat::SolidBrush(plat::RGB(0, 90, 0)),
                 plat::SolidBrush(plat::RGB(0, 0, 90)));
    t.SetTextColour(plat::RGB(255, 255, 255));
    const int rh = t.RowHeight();
    ASSERT_TRUE(t.Create(&top, {0, 0, 300, 7 * rh}, 4));
    desktop->Compose();
    const plat::Bitmap& f = desktop->ScreenFrame();
    EXPECT_EQ(f.GetPixel(298, rh / 2), plat::RGB(90, 0, 0));
    EXPECT_EQ(f.GetPixel(298, rh + rh / 2), plat::RGB(0, 0, 90));     // view row 0: even
    EXPECT_EQ(f.GetPixel(298, 2 * rh + rh / 2), plat::RGB(0, 90, 0)); // view row 1: odd
    // This is view row 5, which would be odd; without a row behind it the band does not alternate.
    EXPECT_EQ(f.GetPixel(298, 6 * rh + rh / 2), plat::RGB(0, 0, 90)); // no row: even
    EXPECT_TRUE(widgettest::HasColour(f, {0, 0, 300, rh}, plat::RGB(255, 255, 255)));
}
