#include "ui/dialogs/NotifyWnd.h"

#include <string>
#include <vector>

#include "core/texts/DeviceMsgSection.h"
#include "tests/ui/widgets/WidgetFixture.h"
#include "system/utils/UserPrompt.h"
#include "ui/dialogs/MsgDlg.h"
#include "ui/jobs/ProgresBar.h"
#include "ui/text/TextExtent.h"
#include "ui/widgets/ScreenLayout.h"

#include <gtest/gtest.h>

namespace {

// Records what reaches it.
class BusyRecorder : public plat::Window {
public:
    std::vector<std::uint32_t> seen;
    plat::LResult WindowProc(std::uint32_t msg, plat::WParam wp, plat::LParam lp) override {
        if (msg == plat::WM_KEYDOWN || msg == plat::WM_LBUTTONDOWN || msg == plat::WM_TIMER || msg >= plat::WM_APP)
            seen.push_back(msg);
        return plat::Window::WindowProc(msg, wp, lp);
    }
};

class NotifyWndTest : public widgettest::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        MakeDesktop({1024, 768});
        PlaceAndLayout(0);
        main.ShowWindow(true);
        utils::SetMainWindow(&main);
    }
    plat::Rect Area() const { return ScreenMetrics::Global().workArea; }
};

} // namespace

TEST_F(NotifyWndTest, StepsAdvanceThePercentByTheRange) {
    struct Case {
        int start, end, steps;
        int percent;
        std::string text;
    };
    const Case cases[] = {
        {0, 1000, 9, 0, ""},       // ten steps per percent
        {0, 1000, 10, 1, "1%"},
        {0, 1000, 25, 2, "2%"},
        {0, 50, 3, 3, "3%"},       // below 100: every step is a percent
        {0, 50, 130, 130, "130%"}, // and the count is not limited
        {200, 100, 2, 2, "2%"},    // a reversed range steps like a short one
    };
    for (const Case& c : cases) {
        NotifyWndScope scope("Copying", false, true, c.start, c.end);
        for (int i = 0; i < c.steps; ++i) scope.Step();
        EXPECT_EQ(scope.Percent(), c.percent) << c.end << " " << c.steps;
        ASSERT_NE(scope.Window(), nullptr);
        ASSERT_NE(scope.Window()->Bar(), nullptr);
        EXPECT_EQ(scope.Window()->Bar()->Text(), c.text);
    }
}

TEST_F(NotifyWndTest, SizeAndPlaceFollowTheText) {
    const int lh = utils::GetFontHeight(GuiResources::Global().fontList);
    const int areaWidth = Area().Width();
    struct Case {
        std::string text;
        bool atCorner, withProgress;
    };
    const Case cases[] = {{"Opening project", false, false},
                          {std::string(120, 'W'), true, true},
                          {"", false, true}};
    for (const Case& c : cases) {
        CNotifyWnd wnd(c.text, c.atCorner, c.withProgress);
        const std::string& measured = c.text.empty() ? k2200::texts::DeviceMsg.Init : c.text;
        const int textWidth = utils::GetTextExtentFont(GuiResources::Global().fontList, measured).cx;
        const int w = std::min(std::max(areaWidth / 5, textWidth * 5 / 4), areaWidth);
        const int h = (c.withProgress ? 4 : 3) * lh;
        const plat::Rect r = wnd.GetWindowRect();
        EXPECT_EQ(r.Width(), w) << measured;
        EXPECT_EQ(r.Height(), h);
        if (c.atCorner) {
            EXPECT_EQ(r.right, Area().right);
            EXPECT_EQ(r.bottom, Area().bottom);
        } else {
            EXPECT_EQ(r.left, Area().left + Area().Width() / 2 - w / 2);
            EXPECT_EQ(r.top, Area().top + Area().Height() / 2 - h / 2);
        }
        EXPECT_FALSE(wnd.IsWindowEnabled()) << "it takes no input";
        EXPECT_EQ(wnd.Bar() != nullptr, c.withProgress);
        if (wnd.Bar()) {
            EXPECT_EQ(wnd.Bar()->GetWindowRect(), (plat::Rect{10, 2 * lh + 5, w - 10, 2 * lh + 5 + 3 * lh / 4}));
        }
    }
}

TEST_F(NotifyWndTest, OnlyAChangedTextRepaints) {
    CNotifyWnd wnd("Saving", false, false);
    const int paints = wnd.PaintCount();
    wnd.SetText("Saving");
    wnd.SetInfoText("");
    EXPECT_EQ(wnd.PaintCount(), paints);
    wnd.SetText("Saved");
    wnd.SetInfoText("3 files");
    EXPECT_EQ(wnd.PaintCount(), paints + 2);
    EXPECT_EQ(wnd.InfoText(), "3 files");
}

TEST_F(NotifyWndTest, ShownAtOnceAndInputGivenMeanwhileIsDropped) {
    BusyRecorder target;
    target.Create(&main, {0, 0, 50, 50}, plat::WS_CHILD | plat::WS_VISIBLE);
    target.SetFocus();
    const plat::Color background = GuiResources::Global().lookColor[37];
    {
        NotifyWndScope scope("Loading the route", false, false, 0, 100);
        EXPECT_FALSE(main.IsWindowEnabled());
        // No loop has run: the frame shows the window already.
        const plat::Rect r = scope.Window()->GetWindowRect();
        const plat::Point inside = main.ClientToScreen(plat::Point{r.left + 3, r.top + 3});
        EXPECT_EQ(backend->Frame().GetPixel(inside.x, inside.y), background);
        // Meanwhile: a key, a click, a timer and an application message.
        desktop->InjectKey('A', true);
        desktop->InjectKey('A', false);
        const plat::Point click = target.ClientToScreen(plat::Point{5, 5});
        desktop->InjectMouse(plat::WM_LBUTTONDOWN, click);
        desktop->InjectMouse(plat::WM_LBUTTONUP, click);
        target.SetTimer(7, 10);
        backend->AdvanceClock(20);
        target.PostMessage(plat::WM_APP + 5);
    }
    target.KillTimer(7);
    EXPECT_TRUE(main.IsWindowEnabled());
    EXPECT_EQ(target.seen, (std::vector<std::uint32_t>{plat::WM_APP + 5, plat::WM_TIMER}));
    // Nothing left for a later loop either.
    desktop->PumpMessages();
    EXPECT_EQ(target.seen.size(), 2u);
    target.Destroy();
}

TEST_F(NotifyWndTest, ADisabledMainWindowStaysDisabledAndAnEmptyTextHasNoWindow) {
    main.EnableWindow(false);
    {
        NotifyWndScope scope("", false, true, 0, 1000);
        EXPECT_EQ(scope.Window(), nullptr);
        scope.Step();
        scope.SetPercent(40);
        scope.SetText("x");
        EXPECT_EQ(scope.Percent(), 0);
    }
    EXPECT_FALSE(main.IsWindowEnabled());
    main.EnableWindow(true);
    {
        NotifyWndScope scope("First", false, true, 0, 1000);
        scope.Restart("Second", true, false, 0, 10);
        EXPECT_FALSE(main.IsWindowEnabled());
        EXPECT_EQ(scope.Window()->Text(), "Second");
        scope.Close();
        EXPECT_EQ(scope.Window(), nullptr);
        EXPECT_TRUE(main.IsWindowEnabled());
    }
    EXPECT_TRUE(main.IsWindowEnabled());
    NotifyWndScope inactive;
    EXPECT_EQ(inactive.Window(), nullptr);
}

// The utility layer's busy windows through the dialogs' prompt: they nest,
// the main window is usable again only after the outermost one, and an end
// without a begin does nothing.
TEST_F(NotifyWndTest, ThePromptsBusyWindowsNest) {
    DialogUserPrompt prompt;
    utils::SetUserPrompt(&prompt);
    {
        utils::BusyScope outer("Closing...");
        EXPECT_FALSE(main.IsWindowEnabled());
        {
            utils::BusyScope inner("Saving");
            EXPECT_FALSE(main.IsWindowEnabled());
        }
        EXPECT_FALSE(main.IsWindowEnabled());
    }
    EXPECT_TRUE(main.IsWindowEnabled());
    prompt.EndBusy();
    EXPECT_TRUE(main.IsWindowEnabled());
    utils::SetUserPrompt(nullptr);
}
