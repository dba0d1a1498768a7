// The indicator panels: text fitting and framing, the label-value-unit row,
// the oil bar's segments and the plain canvas.
#include "graphs/panels/GraphDisplay.h"

#include <string>
#include <vector>

#include "platform/gui/Dc.h"

#include "tests/graphs/panels/PanelFixture.h"
#include "tests/support/TestData.h"
#include "tests/support/ImageCompare.h"
#include "ui/text/TextExtent.h"
#include "ui/widgets/GuiResources.h"

#include <gtest/gtest.h>

using paneltest::CountColour;
using plat::Rect;

namespace {

// Checks the indicator panels by their texts, rectangles and back buffer pixels. Most expected
// colours come from the shared GuiResources, so the tests follow the palette. The oil bar's
// arithmetic is tested through static functions without a window; the panel test then uses the
// same SegmentRect to find the pixels it probes.
class IndicatorPanels : public paneltest::PanelTest {
protected:
    const GuiResources& g = GuiResources::Global();
};

} // namespace

TEST_F(IndicatorPanels, DisplayFramesAndKeepsTheTextInside) {
    CGraphDisplay d;
    d.text = "Hello";
    d.textColour = plat::RGB(255, 255, 0);
    d.format = plat::DT_SINGLELINE | plat::DT_VCENTER | plat::DT_CENTER;
    // Creation already paints, since the pixels are read straight after it. Text, colour and
    // format therefore have to be set before.
    ASSERT_TRUE(d.CreateChild(&top, {0, 0, 200, 60}, 1));
    const plat::Bitmap& b = d.BackBuffer();
    EXPECT_EQ(b.GetPixel(1, 30), g.brGraphNotSelected.color);
    EXPECT_EQ(b.GetPixel(2, 30), g.brGraphNotSelected.color);
    // Column 3 is the first one inside the frame.
    EXPECT_EQ(b.GetPixel(3, 30), g.brBackground.color);
    EXPECT_GT(CountColour(b, {6, 6, 194, 54}, plat::RGB(255, 255, 0)), 10);
    Keep(d, "display");
    // Unframed: no frame, same text.
    d.framed = false;
    d.Update();
    EXPECT_EQ(b.GetPixel(1, 30), g.brBackground.color);
    // Compare before repaint: the same text leaves the buffer as it is.
    d.MemDc().FillRect({0, 0, 5, 5}, plat::RGB(1, 2, 3));
    d.SetTextIfChanged("Hello");
    EXPECT_EQ(b.GetPixel(0, 0), plat::RGB(1, 2, 3));
    // The comparison is case-sensitive: "hello" counts as new text, and the repaint wipes the
    // marker.
    d.SetTextIfChanged("hello");
    EXPECT_EQ(b.GetPixel(0, 0), g.brBackground.color);
    d.AssignText(nullptr);
    EXPECT_EQ(d.text, "");
}

TEST_F(IndicatorPanels, FittedTextTooLongForEveryFontShowsADash) {
    CGraphDisplay d;
    d.fitFont = true;
    d.textColour = plat::RGB(255, 255, 0);
    d.format = plat::DT_SINGLELINE | plat::DT_VCENTER | plat::DT_CENTER;
    d.text = std::string(400, 'W');
    ASSERT_TRUE(d.CreateChild(&top, {0, 0, 60, 40}, 1));
    // A dash: a short horizontal run of text colour, only in the middle rows.
    const plat::Bitmap& b = d.BackBuffer();
    // The dash's pixel count is also the baseline that the fitted "88" must exceed below.
    const int lit = CountColour(b, {0, 0, 60, 40}, plat::RGB(255, 255, 0));
    EXPECT_GT(lit, 0);
    EXPECT_EQ(CountColour(b, {0, 0, 60, 14}, plat::RGB(255, 255, 0)), 0);
    // Clear columns on the left, with the clear rows above, tell a short centred dash from cut
    // text that would start at the edge.
    EXPECT_EQ(CountColour(b, {0, 0, 22, 40}, plat::RGB(255, 255, 0)), 0);
    // A text that fits a smaller font is drawn, wider than a dash.
    d.SetText("88");
    EXPECT_GT(CountColour(b, {0, 0, 60, 40}, plat::RGB(255, 255, 0)), lit);
}

// Made before its screen lays it out (1 x 1): it draws no text, which
// could only be cut.
TEST_F(IndicatorPanels, ADisplayWithoutRoomDrawsNoText) {
    std::vector<std::string> cut;
    plat::SetTextCutListener([&cut](const plat::TextCut& c) { cut.push_back(c.text); });
    for (const bool fit : {true, false}) {
        CGraphDisplay d;
        d.fitFont = fit;
        d.text = "12.5 g";
        ASSERT_TRUE(d.CreateChild(&top, {0, 0, 1, 1}, 1));
        d.Redraw();
    }
    // The listener holds a reference to the local vector, so it is removed before the vector goes
    // away.
    plat::SetTextCutListener({});
    // The streamed front() is evaluated only when the check fails, so an empty vector is never
    // read.
    EXPECT_TRUE(cut.empty()) << cut.front();
}

TEST_F(IndicatorPanels, HeightForLines) {
    CGraphDisplay d;
    plat::Font f = plat::Font::FromPixels(13, "Arial");
    d.font = &f;
    EXPECT_EQ(d.GetHeightForLines(1), utils::GetFontHeight(f) + 12);
    // The 12 pixels are added once for the whole display, not for each line.
    EXPECT_EQ(d.GetHeightForLines(3), 3 * utils::GetFontHeight(f) + 12);
}

TEST_F(IndicatorPanels, RowCreatesThreeDisplaysAndMovesThem) {
    CGraphDisplayRow row;
    row.Create(&top, "Speed:", "RPM");
    EXPECT_EQ(row.unit.text, " RPM");
    EXPECT_FALSE(row.label.framed);
    EXPECT_TRUE(row.value.fitFont);
    EXPECT_EQ(row.label.format, plat::DT_SINGLELINE | plat::DT_VCENTER | plat::DT_RIGHT);
    EXPECT_EQ(row.unit.format, plat::DT_SINGLELINE | plat::DT_VCENTER);
    CGraphDisplayRow bare;
    bare.Create(&top, "x", "");
    EXPECT_EQ(bare.unit.text, " ");
    // The first four numbers are the column edges, the last two top and bottom: the value spans 50
    // to 120, the unit 120 to 160.
    row.Move(0, 50, 120, 160, 10, 40);
    EXPECT_EQ(row.value.GetWindowRect(), (Rect{50, 10, 120, 40}));
    EXPECT_EQ(row.unit.GetWindowRect(), (Rect{120, 10, 160, 40}));
    plat::Bitmap bmp(10, 10);
    plat::Dc dc(bmp);
    dc.SelectFont(g.fontNormal);
    // Room for digits is measured with zeros and includes a decimal point.
    EXPECT_EQ(row.MeasureDigits(dc, 3).cx, dc.GetTextExtent("000.").cx);
    EXPECT_EQ(row.MeasureUnit(dc).cx, dc.GetTextExtent(" RPM").cx);
    row.SetTextColour(plat::RGB(0, 255, 0));
    row.SetValue("1480");
    EXPECT_GT(CountColour(row.value.BackBuffer(), {0, 0, 70, 30}, plat::RGB(0, 255, 0)), 10);
    // The label got no new text, so this shows that the colour change reaches it too.
    EXPECT_GT(CountColour(row.label.BackBuffer(), {0, 0, 50, 30}, plat::RGB(0, 255, 0)), 10);
}

TEST(OilBar, LitSegmentsForLevels) {
    const struct {
        double percent;
        // A segment stands for 5 percent, rounded to the nearest: 97.4 / 5 = 19.48 gives 19, 97.5
        // / 5 = 19.5 gives 20. A value above 0 lights at least one segment, and the count stays
        // within 0 to 20.
        int lit;
    } cases[] = {{-5, 0}, {0, 0}, {0.1, 1}, {2.4, 1}, {7.5, 2}, {50, 10}, {97.4, 19}, {97.5, 20}, {250, 20}};
    for (const auto& c : cases) EXPECT_EQ(CGraphOil::LitSegments(c.percent), c.lit) << c.percent;
}

TEST(OilBar, SegmentPitchesAndStaircase) {
    // 105 wide: pitch 6 for the first five, 5 for the rest; 100 high: step 5.
    const Rect bar{10, 3, 115, 103};
    const int pitches[] = {6, 6, 6, 6, 6, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5};
    int x = bar.left;
    for (int i = 0; i < 20; ++i) {
        const Rect s = CGraphOil::SegmentRect(bar, i);
        EXPECT_EQ(s.left, x) << i;
        // The last pixel of each pitch is the gap to the next segment.
        EXPECT_EQ(s.Width(), pitches[i] - 1) << i;
        EXPECT_EQ(s.bottom, bar.bottom);
        EXPECT_EQ(s.top, bar.bottom - 5 * (i + 1)) << i;
        x += pitches[i];
    }
    // 5 * 6 + 15 * 5 = 105, so the pitches use up the width with no rest.
    EXPECT_EQ(x, bar.right);
    // A bar lower than 20 pixels still rises by one per segment.
    const Rect low{0, 0, 40, 12};
    // 12 / 20 is 0 in whole numbers, so the step is held at 1 and the last segment's top comes to
    // -8.
    EXPECT_EQ(CGraphOil::SegmentRect(low, 19).top, 12 - 20);
}

TEST_F(IndicatorPanels, OilPanelLightsSegmentsInLevelColours) {
    CGraphOil oil;
    // 52 / 5 = 10.4 rounds to 10, so segments 0 to 9 are lit and 10 to 19 shaded.
    oil.SetValue(52);
    ASSERT_TRUE(oil.CreateChild(&top, {0, 0, 300, 106}, 1));
    // The frame leaves a height of 100, and the picture is 4:3 in it: 400 / 3 = 133 wide, from 3
    // to 136.
    EXPECT_EQ(oil.PictureRect(), (Rect{3, 3, (4 * 106 - 24) / 3 + 3, 103}));
    EXPECT_EQ(oil.BarRect(), (Rect{oil.PictureRect().right + 3, 3, 297, 103}));
    const plat::Bitmap& b = oil.BackBuffer();
    auto probe = [&](int i) {
        const Rect s = CGraphOil::SegmentRect(oil.BarRect(), i);
        // The segments share their bottom edge, so the lowest row hits even the shortest one.
        return b.GetPixel(s.left, s.bottom - 1);
    };
    for (int i = 0; i < 10; ++i) EXPECT_EQ(probe(i), g.brLevel[static_cast<size_t>(i)].color) << i;
    for (int i = 10; i < 20; ++i) EXPECT_EQ(probe(i), g.brBackgroundShade.color) << i;
    // The gap after a segment shows the background.
    const Rect s0 = CGraphOil::SegmentRect(oil.BarRect(), 0);
    EXPECT_EQ(b.GetPixel(s0.right, s0.bottom - 1), g.brBackground.color);
    Keep(oil, "oil");
    EXPECT_TRUE(testsupport::MatchesSnapshot(oil.BackBuffer(), "graphs/panels/oil.png", 8, 0));
    oil.SetUniformColour(true);
    oil.SetValue(0.1);
    // The test redraws the bar after setting a value, before it reads pixels.
    oil.DrawBar();
    EXPECT_EQ(probe(0), g.brLevel[0].color);
    EXPECT_EQ(probe(1), g.brBackgroundShade.color);
    oil.SetValue(100);
    oil.DrawBar();
    // With the uniform colour the last segment also takes the first level's brush, not one of its
    // own.
    EXPECT_EQ(probe(19), g.brLevel[0].color);
    // No pictures loaded: the picture area keeps the background.
    oil.SelectGreen();
    oil.ShowPicture(3);
    EXPECT_EQ(b.GetPixel(20, 50), g.brBackground.color);
}

TEST_F(IndicatorPanels, PlainCanvasHandsItsBufferToTheOwner) {
    CGraphPlain p;
    ASSERT_TRUE(p.CreateChild(&top, {0, 0, 100, 80}, 1));
    plat::Dc* dc = p.BeginDraw();
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(p.GetInnerRect(), (Rect{3, 3, 97, 77}));
    dc->FillRect(p.GetInnerRect(), plat::RGB(9, 9, 9));
    p.Show();
    EXPECT_EQ(p.BackBuffer().GetPixel(0, 0), g.brGraphNotSelected.color);
    // Show adds the frame but must leave what the owner drew inside it.
    EXPECT_EQ(p.BackBuffer().GetPixel(3, 3), plat::RGB(9, 9, 9));
    p.framed = false;
    // The inner rectangle follows the framed flag at once, without a repaint.
    EXPECT_EQ(p.GetInnerRect(), (Rect{0, 0, 100, 80}));
}

TEST_F(IndicatorPanels, OilPictureOutOfRangeShowsTheFirstOfTheList) {
    CGraphOil oil;
    ASSERT_TRUE(oil.CreateChild(&top, {0, 0, 300, 106}, 1));
    ASSERT_TRUE(oil.GreenList().Add(testsupport::TestDataPath("ui/pictures/left_half_red.emf")));
    oil.SelectGreen();
    oil.ShowPicture(3); // one picture only: picture 0
    const Rect r = oil.PictureRect();
    const plat::Bitmap& b = oil.BackBuffer();
    int drawn = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) drawn += b.GetPixel(x, y) != g.brBackground.color;
    // A quarter of the rectangle is enough to prove that a picture was drawn, without fixing its
    // exact outline.
    EXPECT_GT(drawn, r.Width() * r.Height() / 4);
    oil.SelectNone();
    oil.ShowPicture(0);
    // With no list selected, showing a picture has to erase the previous one down to the last
    // pixel.
    EXPECT_EQ(CountColour(b, r, g.brBackground.color), r.Width() * r.Height());
}
