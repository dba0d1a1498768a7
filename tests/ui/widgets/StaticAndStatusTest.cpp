/*
 * Checks text labels, the paired info texts of the right column and the status bar, by their
 * stored state, their rectangles and the painted screen. LabelTest supplies a desktop with one
 * parent window, and StatusTest builds on it with a bar of two panes. Setters mark areas invalid
 * and Compose paints them, so pixel checks come after a Compose. The display mode, the current
 * info text set and the two status bar pointers are global, and the tests set them before relying
 * on them.
 */
#include "ui/widgets/MyStaticDisplay.h"
#include "ui/widgets/MyStatusBar.h"

#include "tests/ui/widgets/WidgetFixture.h"
#include "ui/text/TextExtent.h"

#include <gtest/gtest.h>

using plat::Rect;
using widgettest::HasColour;
using plat::RGB;

namespace {

class LabelTest : public widgettest::WidgetTest {
protected:
    // The closing Compose uses up the paint of the new window, so later invalid areas come from
    // what the test does.
    void SetUp() override {
        WidgetTest::SetUp();
        MakeDesktop({1024, 768});
        top.SetBackground(RGB(0, 0, 80));
        ASSERT_TRUE(top.Create(nullptr, {0, 0, 400, 300}, plat::WS_VISIBLE));
        desktop->Compose();
    }
    // Paints what waits and tells whether anything did.
    bool Repainted() {
        // Has to be read before Compose, which paints the invalid areas and so clears them.
        const bool any = desktop->HasInvalid();
        desktop->Compose();
        return any;
    }
    plat::Window top;
};


} // namespace

TEST_F(LabelTest, SameTextRepaintsNothingAndHiddenTextIsKept) {
    MyStaticDisplay label;
    const plat::Brush brush = plat::SolidBrush(RGB(200, 200, 0));
    // A background brush makes the label opaque; a null brush, as in the next test, makes it
    // transparent.
    ASSERT_TRUE(label.Create("start", &top, nullptr, RGB(0, 0, 0), &brush, 10, 10, 100, 20, plat::SS_LEFT, true));
    EXPECT_FALSE(label.IsTransparent());
    EXPECT_EQ(label.GetWindowText(), "start");
    EXPECT_EQ(label.GetText(), ""); // the initial text is not kept
    EXPECT_EQ(label.GetId(), 1);
    // Discards the first paint of the label, which would otherwise count for the null text below.
    Repainted();
    label.SetText(nullptr); // null on an empty label: nothing
    EXPECT_FALSE(Repainted());
    label.SetText("one");
    EXPECT_TRUE(Repainted());
    // SetText compares with the stored text and leaves an equal one alone, which avoids needless
    // repaints.
    label.SetText("one");
    EXPECT_FALSE(Repainted());

    // Hiding empties the window text but keeps the stored one, and the window itself stays
    // visible. A text set meanwhile is stored and appears with ShowText(true).
    label.ShowText(false);
    EXPECT_EQ(label.GetWindowText(), "");
    EXPECT_TRUE(label.IsWindowVisible());
    label.SetText("two");
    EXPECT_EQ(label.GetWindowText(), "");
    label.ShowText(true);
    EXPECT_EQ(label.GetWindowText(), "two");
    // Arguments are left, right, the edge to sit on and the height: the bottom is 100, so the top
    // is 100 - 30 = 70. The new outer edge is returned, which lets labels be stacked one after
    // another.
    EXPECT_EQ(label.MoveAbove(5, 55, 100, 30), 70);
    EXPECT_EQ(label.GetWindowRect(), (Rect{5, 70, 55, 100}));
    // Here 100 is the top edge, and the returned bottom is 100 + 30 = 130.
    EXPECT_EQ(label.MoveBelow(5, 55, 100, 30), 130);
    EXPECT_EQ(label.GetTop(), 100);
    EXPECT_EQ(label.GetBottom(), 130);
}

TEST_F(LabelTest, TransparentLabelRepaintsTheParentUnderIt) {
    MyStaticDisplay label;
    ASSERT_TRUE(label.Create("", &top, nullptr, RGB(255, 255, 255), nullptr, 10, 10, 150, 30, plat::SS_LEFT, true));
    EXPECT_TRUE(label.IsTransparent());
    label.SetText("WWWWWWWW");
    desktop->Compose();
    // Shows that the long text really was painted; without this the later search for leftovers
    // could pass on a label that draws nothing.
    EXPECT_TRUE(HasColour(desktop->ScreenFrame(), {10, 10, 160, 40}, RGB(255, 255, 255)));
    label.SetText("i");
    desktop->Compose();
    // No trace of the longer text remains: the parent was painted again under it.
    EXPECT_FALSE(HasColour(desktop->ScreenFrame(), {40, 10, 160, 40}, RGB(255, 255, 255)));
}

TEST_F(LabelTest, InfoTextsSitInTheGapsOfTheRightColumn) {
    DisplaySettings::Global().SetMode(0, false);
    // The rectangles below hold for this size and mode, so both are fixed before the layout runs.
    top.MoveWindow({0, 0, 800, 600});
    LayoutScreen(&top);
    InfoTextSet set;
    // Also makes the set current. The free functions further down take no set and work on that
    // one.
    CreateInfoTexts(set, &top);
    ASSERT_EQ(InfoTextSet::Current(), &set);
    // Group 1 between right rectangles 4 (367..453) and 5 (488..): mid 470.
    EXPECT_EQ(set.Text(1).GetWindowRect(), (Rect{714, 453, 800, 488}));
    // Each group has a whole text and two halves. The middle of 453..488 is 470; the upper half
    // ends one row past it at 471 and the lower starts at 470, so they share a row.
    EXPECT_EQ(set.Text(2).GetWindowRect(), (Rect{714, 453, 800, 471}));
    EXPECT_EQ(set.Text(3).GetWindowRect(), (Rect{714, 470, 800, 488}));
    // Group 2 between rectangles 1 (4..90) and 2 (125..): mid 107.
    EXPECT_EQ(set.Text(4).GetWindowRect(), (Rect{714, 90, 800, 125}));
    EXPECT_EQ(set.Text(6).GetWindowRect(), (Rect{714, 107, 800, 125}));
    EXPECT_EQ(set.Text(1).GetStyle() & (plat::SS_CENTER | plat::SS_CENTERIMAGE), plat::SS_CENTER | plat::SS_CENTERIMAGE);

    // A pair shows the halves and hides the whole text of the group; SetInfoText1 does the reverse
    // and empties the halves.
    SetInfoText1Pair("up", "down");
    EXPECT_FALSE(set.Text(1).IsWindowVisible());
    EXPECT_TRUE(set.Text(2).IsWindowVisible());
    EXPECT_EQ(set.Text(3).GetText(), "down");
    SetInfoText1("whole");
    EXPECT_TRUE(set.Text(1).IsWindowVisible());
    EXPECT_FALSE(set.Text(2).IsWindowVisible());
    EXPECT_EQ(set.Text(2).GetText(), ""); // switching back shows empty halves
    SetInfoText2("other");
    EXPECT_EQ(set.Text(4).GetText(), "other");
    // Works through the labels' own hiding, so the texts are kept and come back with the second
    // call.
    EXPECT_TRUE(ShowInfoTexts(false));
    EXPECT_EQ(set.Text(1).GetWindowText(), "");
    ShowInfoTexts(true);
    EXPECT_EQ(set.Text(1).GetWindowText(), "whole");
    const plat::Font big = plat::Font::FromPixels(30, "Arial");
    SetInfoTextFont(&big);
    EXPECT_EQ(set.Text(5).GetFont().pixelHeight, 30);

    desktop->Compose();
    const GuiResources& res = GuiResources::Global();
    // (716, 455) is 2 pixels inside the corner of text 1, clear of the centred text, so it shows
    // the background.
    EXPECT_EQ(desktop->ScreenFrame().GetPixel(716, 455), res.lookColor[15]);
    EXPECT_TRUE(HasColour(desktop->ScreenFrame(), {714, 453, 800, 488}, res.lookColor[16]));
}

namespace {

class StatusTest : public LabelTest {
protected:
    void SetUp() override {
        LabelTest::SetUp();
        // Replaces whatever mode an earlier test left; several tests below switch to mode 0 for
        // the small-screen behaviour.
        DisplaySettings::Global().SetMode(2, false);
        const GuiResources& res = GuiResources::Global();
        // The first font belongs to pane 0 and the second to pane 1; then come the pane count, the
        // position and the width.
        ASSERT_TRUE(bar.Create(&top, &res.fontTextBold, &res.fontText, 2, 0, 0, 300));
    }
    CMyStatusBar bar;
};

} // namespace

TEST_F(StatusTest, PanesStackAndTheBarShowsWithItsFirstText) {
    const GuiResources& res = GuiResources::Global();
    const int h0 = utils::GetFontHeight(res.fontTextBold), h1 = utils::GetFontHeight(res.fontText);
    // Each pane is as high as its font, and the next starts where it ends. Sideways a pane runs
    // from 3 to 294 in a bar 300 wide.
    EXPECT_EQ(bar.Pane(0).rect, (Rect{3, 0, 294, h0}));
    EXPECT_EQ(bar.Pane(1).rect, (Rect{3, h0, 294, h0 + h1}));
    // The one extra row below the panes holds the bottom line.
    EXPECT_EQ(bar.GetWindowRect(), (Rect{0, 0, 300, h0 + h1 + 1}));
    EXPECT_FALSE(bar.IsWindowVisible());
    EXPECT_FALSE(bar.IsWindowEnabled());
    bar.SetPaneText("x", 5, CMyStatusBar::kLeft); // beyond the panes: ignored, bar shown
    EXPECT_TRUE(bar.IsWindowVisible());
    EXPECT_EQ(bar.GetLastPane(), 1);
    // An odd starting value, so the check can see that a pane number out of range leaves the
    // caller's rectangle untouched.
    Rect r{1, 1, 1, 1};
    bar.GetPaneRect(9, r);
    EXPECT_EQ(r, (Rect{1, 1, 1, 1}));
}

TEST_F(StatusTest, CentreTextsThatDoNotFitBecomeLeftTexts) {
    bar.SetPaneText("right", 1, CMyStatusBar::kRight);
    bar.SetPaneText("left", 1, CMyStatusBar::kLeft);
    // 80 wide letters do not fit the pane, so the text replaces the left one. The right text
    // survives, unlike with a centre text that fits, which clears both sides.
    bar.SetPaneText(std::string(80, 'W'), 1, CMyStatusBar::kCentre);
    EXPECT_EQ(bar.Pane(1).leftText, std::string(80, 'W'));
    EXPECT_EQ(bar.Pane(1).rightText, "right");
    EXPECT_EQ(bar.Pane(1).centreText, "");
    bar.SetPaneText("mid", 1, CMyStatusBar::kCentre);
    EXPECT_EQ(bar.Pane(1).centreText, "mid");
    EXPECT_EQ(bar.Pane(1).leftText, "");
    EXPECT_EQ(bar.Pane(1).rightText, "");
    // A pane has a single line, so the line break is stored as a blank.
    bar.SetPaneText("two\nlines", 1, CMyStatusBar::kLeft);
    EXPECT_EQ(bar.Pane(1).leftText, "two lines");
    bar.AppendPaneText("+", 1, CMyStatusBar::kLeft);
    EXPECT_EQ(bar.Pane(1).leftText, "two lines+");
}

TEST_F(StatusTest, PaneZeroTextRemovesTheMessage) {
    bar.SetMessage("Busy\nnow");
    EXPECT_EQ(bar.GetMessage(), "Busy now");
    // Any side of pane 0 will do: the message goes even though this is a right text.
    bar.SetPaneText("any", 0, CMyStatusBar::kRight);
    EXPECT_EQ(bar.GetMessage(), "");
}

TEST_F(StatusTest, FitShortensLeadingPathPartsFirst) {
    // Set first, because the fitted text may use just the width that the right text leaves.
    bar.SetPaneText("12 %", 0, CMyStatusBar::kRight);
    const std::string path = "/data/projects/station_north/machine_7/point_3/recording.rec";
    bar.SetPaneTextFit(path, 0, CMyStatusBar::kLeft);
    const std::string& left = bar.Pane(0).leftText;
    EXPECT_NE(left, path);
    // rfind with position 0 matches at the start alone, so this tests for the prefix; the file
    // name at the end has to survive.
    EXPECT_EQ(left.rfind(".../", 0), 0u) << left;
    EXPECT_NE(left.find("/recording.rec"), std::string::npos) << left;
    EXPECT_LE(bar.GetPaneTextWidth(0, CMyStatusBar::kLeft) +
                  utils::GetTextExtentFont(bar.GetPaneFont(0, CMyStatusBar::kLeft), "12 %").cx,
              bar.Pane(0).rect.Width() + 1);
    // Without separators: three characters a pass, never below seven.
    std::string word(40, 'W');
    // The bitmap is there to give FitText a device context for measuring.
    plat::Bitmap b(1, 1);
    plat::Dc dc(b);
    // A width of 1 can never be met, so shortening runs to its end: 12 passes take 36 of the 40
    // letters. A pass still starts at 7 and leaves 4.
    CMyStatusBar::FitText(word, "", dc, 1);
    EXPECT_EQ(word.size(), 4u); // 40 -> 37 -> ... -> 7 -> 4
}

TEST_F(StatusTest, HiddenInSmallModesIgnoresEverything) {
    DisplaySettings::Global().SetMode(0, false);
    // Takes effect together with the small mode set above. The setters then store nothing at all,
    // so no old text turns up later.
    bar.SetHiddenInSmallModes(true);
    bar.SetPaneText("x", 0, CMyStatusBar::kLeft);
    bar.SetMessage("m");
    EXPECT_FALSE(bar.IsWindowVisible());
    EXPECT_EQ(bar.Pane(0).leftText, "");
    EXPECT_EQ(bar.GetMessage(), "");
}

TEST_F(StatusTest, ParkedChildFitsBetweenTheTexts) {
    plat::Window progress;
    ASSERT_TRUE(progress.Create(&bar, {0, 2, 300, 10}, plat::WS_CHILD | plat::WS_VISIBLE));
    bar.SetPaneText("left", 1, CMyStatusBar::kLeft);
    bar.SetPaneText("right", 1, CMyStatusBar::kRight);
    // The child is fitted sideways into the free space; its top stays at 2.
    bar.SetPaneWindow(&progress, 1);
    EXPECT_EQ(progress.GetWindowRect().left, bar.GetLeftTextEnd(1));
    EXPECT_EQ(progress.GetWindowRect().right, bar.GetRightTextStart(1));
    // The margin of 3, the text width and a gap of 3.
    EXPECT_EQ(bar.GetLeftTextEnd(1), 3 + bar.GetPaneTextWidth(1, CMyStatusBar::kLeft) + 3);
    EXPECT_EQ(progress.GetWindowRect().top, 2);
    // A centre text leaves no room beside it, so the child shrinks to zero width.
    bar.SetPaneText("centre", 1, CMyStatusBar::kCentre);
    EXPECT_EQ(progress.GetWindowRect().Width(), 0);
    // The pane notices at the next PlaceChild that the window is gone and sets its child entry to
    // 0.
    progress.Destroy();
    bar.PlaceChild(1); // a window that went away is forgotten
    EXPECT_EQ(bar.Pane(1).child, 0u);
}

TEST_F(StatusTest, StatusMessageGoesToTheBarOfTheMode) {
    CMyStatusBar main;
    const GuiResources& res = GuiResources::Global();
    ASSERT_TRUE(main.Create(&top, &res.fontTextBold, &res.fontText, 1, 0, 50, 300));
    // Both pointers must be set back to null at the end, because the bars they point to do not
    // outlive the test.
    MainStatusBar = &main;
    MessageStatusBar = &bar;
    SetStatusMessage("Saving");
    EXPECT_EQ(bar.GetMessage(), "Saving");
    EXPECT_TRUE(bar.IsWindowVisible());
    HideStatusMessage();
    EXPECT_FALSE(bar.IsWindowVisible());
    DisplaySettings::Global().SetMode(0, false);
    SetStatusMessage("Small");
    // In mode 0 the text goes to the main bar as an ordinary left text of pane 0, not as a
    // message.
    EXPECT_EQ(main.Pane(0).leftText, "Small");
    MainStatusBar = MessageStatusBar = nullptr;
}

TEST_F(StatusTest, PaintsBackgroundTextsMessageAndBottomLine) {
    const GuiResources& res = GuiResources::Global();
    bar.SetPaneText("Left", 0, CMyStatusBar::kLeft);
    desktop->Compose();
    const plat::Bitmap& f = desktop->ScreenFrame();
    const Rect all = bar.GetWindowRect();
    // x = 150 lies to the right of the short left text, so the plain background shows.
    EXPECT_EQ(f.GetPixel(150, 2), res.lookColor[35]);
    EXPECT_EQ(f.GetPixel(150, all.bottom - 1), res.lookColor[2]);
    EXPECT_TRUE(HasColour(f, {3, 0, 60, bar.Pane(0).rect.bottom}, RGB(0, 0, 0)));
    // Stops one row above the bottom, to leave out the line drawn there.
    EXPECT_FALSE(HasColour(f, {100, 0, 300, all.bottom - 1}, RGB(0, 0, 0)));
    bar.SetMessage("MESSAGE");
    desktop->Compose();
    // The message appears in the part that was free of text before, in its own colour.
    EXPECT_TRUE(HasColour(desktop->ScreenFrame(), {100, 0, 200, all.bottom - 1}, res.lookColor[43]));
}
