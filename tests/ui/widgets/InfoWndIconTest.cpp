// The measurement status box, the home screen's module icon and the machine
// groups' help box.
#include "ui/widgets/HelperWindow.h"
#include "ui/widgets/Icon.h"
#include "ui/widgets/InfoWnd.h"

#include "core/texts/IsoSettingsDlgSection.h"
#include "tests/ui/widgets/WidgetFixture.h"
#include "ui/text/TextExtent.h"

#include <gtest/gtest.h>

namespace {

using widgettest::HasColour;

// SetUp lays the 1024 x 768 desktop out for mode 0 and registers the main window before showing
// it, so a test starts from a placed and visible main window.
class InfoWndTest : public widgettest::WidgetTest {
protected:
    void SetUp() override {
        widgettest::WidgetTest::SetUp();
        MakeDesktop({1024, 768});
        PlaceAndLayout(0);
        utils::SetMainWindow(&main);
        main.ShowWindow(true);
    }
    // Composes before it reads, so the pixel shows the windows as they are now and not as the last
    // Compose left them.
    plat::Color At(int x, int y) {
        desktop->Compose();
        return desktop->ScreenFrame().GetPixel(x, y);
    }
};

TEST_F(InfoWndTest, PlacedByItsCornerWithTheHeightOfItsLines) {
    InfoWnd box;
    ASSERT_TRUE(box.Create({100, 100, 300, 150}));
    EXPECT_FALSE(box.IsWindowVisible());
    EXPECT_FALSE(box.IsWindowEnabled());
    const int line = utils::GetFontHeight(GuiResources::Global().fontText);
    box.SetLine1("Init");
    box.PlaceAt(500, 400);
    // PlaceAt takes the bottom right corner: the right edge is 500 and the width stays the 200 of
    // Create (300 - 100), so left is 300. The height is three text lines although just one text is
    // set; the 50 from Create no longer counts.
    EXPECT_EQ(box.GetWindowRect(), (plat::Rect{300, 400 - 3 * line, 500, 400}));
    // All four texts: one header line more.
    box.SetHeader("DEMO");
    box.SetLine2("Waiting");
    box.SetFooter("3s");
    box.PlaceAt(500, 400);
    const int header = utils::GetFontHeight(GuiResources::Global().fontTextBold);
    // The second line and the footer fit in the three lines already counted; the header alone adds
    // height, in the bold font's own line height.
    EXPECT_EQ(box.GetWindowRect().Height(), 3 * line + header);
}

TEST_F(InfoWndTest, CallBackRunsOnceAndTextsCancelIt) {
    InfoWnd box;
    ASSERT_TRUE(box.Create({0, 0, 200, 60}));
    int calls = 0;
    box.CallLater(100, [&] { ++calls; });
    EXPECT_TRUE(box.IsCallbackArmed());
    // The clock goes 150 ms on, past the delay of 100, and the messages are pumped afterwards to
    // let the call-back run.
    backend->AdvanceClock(150);
    desktop->PumpMessages();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(box.IsCallbackArmed());
    backend->AdvanceClock(150);
    desktop->PumpMessages();
    EXPECT_EQ(calls, 1);
    // A new line while the call-back waits cancels it.
    box.CallLater(100, [&] { ++calls; });
    box.SetLine1("Battery");
    backend->AdvanceClock(150);
    desktop->PumpMessages();
    EXPECT_EQ(calls, 1);
    // A delay below 1 cancels as well.
    box.CallLater(100, [&] { ++calls; });
    // The 10 tells the two call-backs apart: 11 would mean that the new one ran, 2 the old one,
    // and 1 that neither did.
    box.CallLater(0, [&] { calls += 10; });
    backend->AdvanceClock(150);
    desktop->PumpMessages();
    EXPECT_EQ(calls, 1);
}

TEST_F(InfoWndTest, FooterAloneSitsBelowAnEmptyLine) {
    InfoWnd box;
    ASSERT_TRUE(box.Create({0, 0, 300, 10}));
    box.SetFooter("FOOTER");
    box.PlaceAt(400, 300);
    box.ShowWindow(true);
    box.DrawBox();
    const plat::Rect r = box.GetWindowRect();
    const int line = utils::GetFontHeight(GuiResources::Global().fontText);
    const plat::Color text = GuiResources::Global().lookColor[0];
    desktop->Compose();
    const plat::Bitmap& f = desktop->ScreenFrame();
    // The first line is empty; the footer is in the middle of the rest.
    EXPECT_FALSE(HasColour(f, {r.left + 2, r.top + 2, r.right - 2, r.top + line - 1}, text));
    EXPECT_TRUE(HasColour(f, {r.left + 2, r.top + line, r.right - 2, r.bottom - 2}, text));
}

// An icon's action, counted.
class CountingAction : public IconAction {
public:
    void Run(Icon&) override { ++runs; }
    int runs = 0;
};

// A parent that records the mouse messages an icon passes on.
class RecordingParent : public plat::Window {
public:
    plat::LResult WindowProc(std::uint32_t msg, plat::WParam wp, plat::LParam lp) override {
        // Recorded before the base class handles the message, and for the whole mouse range, so
        // the size of seen also shows messages that should not have arrived.
        if (msg >= plat::WM_MOUSEFIRST && msg <= plat::WM_MOUSELAST)
            seen.push_back({msg, plat::GET_X_LPARAM(lp), plat::GET_Y_LPARAM(lp)});
        return plat::Window::WindowProc(msg, wp, lp);
    }
    struct Seen {
        std::uint32_t msg;
        int x, y;
    };
    std::vector<Seen> seen;
};

TEST_F(InfoWndTest, IconRunsItsActionOnlyAfterADoubleClick) {
    RecordingParent parent;
    parent.Create(&main, {10, 10, 400, 300}, plat::WS_CHILD | plat::WS_VISIBLE);
    Icon icon;
    CountingAction action;
    icon.SetAction(&action);
    const std::string caption = "Analyzer";
    icon.SetCaption(&caption);
    ASSERT_TRUE(icon.CreateChild(&parent, {50, 60, 150, 160}, 1));
    // The icon's corner is at (50, 60) in the parent, so its point (10, 20) is (60, 80) there,
    // which is what the parent has to record.
    const plat::Point at = icon.ClientToScreen(plat::Point{10, 20});
    desktop->InjectMouse(plat::WM_LBUTTONDOWN, at, plat::MK_LBUTTON);
    desktop->InjectMouse(plat::WM_LBUTTONUP, at, 0);
    desktop->PumpMessages();
    EXPECT_EQ(action.runs, 0);
    EXPECT_TRUE(icon.HasFocus());
    // Single clicks reach the parent in its own coordinates.
    ASSERT_EQ(parent.seen.size(), 2u);
    EXPECT_EQ(parent.seen[0].msg, plat::WM_LBUTTONDOWN);
    EXPECT_EQ(parent.seen[0].x, 60);
    EXPECT_EQ(parent.seen[0].y, 80);
    desktop->InjectMouse(plat::WM_LBUTTONDBLCLK, at, plat::MK_LBUTTON);
    desktop->PumpMessages();
    EXPECT_EQ(action.runs, 0); // not before the release
    desktop->InjectMouse(plat::WM_LBUTTONUP, at, 0);
    desktop->PumpMessages();
    EXPECT_EQ(action.runs, 1);
    EXPECT_EQ(parent.seen.size(), 2u); // the double click and its release are the icon's own
}

TEST_F(InfoWndTest, HelperWindowListsFourGroupsInTheCorner) {
    HelperWindow help;
    ASSERT_TRUE(help.Create());
    const plat::Rect work = ScreenMetrics::Global().workArea;
    const plat::Rect r = help.GetWindowRect();
    EXPECT_EQ(r.right, work.right);
    EXPECT_EQ(r.bottom, work.bottom);
    EXPECT_EQ(help.GetTop(), r.top);
    EXPECT_LE(r.Width(), work.Width() * 3 / 4 + 10);
    EXPECT_FALSE(help.IsWindowEnabled());
    for (int g = 0; g < HelperWindow::kGroups; ++g) {
        // rfind with start 0 can match at position 0 only, so this checks that the title begins
        // with the group text.
        EXPECT_EQ(help.Title(g).GetText().rfind(k2200::texts::IsoSettingsDlg.Group, 0), 0u) << g;
        // Groups are indexed from 0 but their titles count from 1: the title of group 0 must
        // contain "1".
        EXPECT_NE(help.Title(g).GetText().find(std::to_string(g + 1)), std::string::npos) << g;
        EXPECT_GT(help.Description(g).GetWindowRect().top, help.Title(g).GetWindowRect().top);
    }
    // The fifth title is measured, never shown: nothing below the fourth description but the frame.
    EXPECT_LE(help.Description(3).GetWindowRect().bottom, r.Height());
}

} // namespace
