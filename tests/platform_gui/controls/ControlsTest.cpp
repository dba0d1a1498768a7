/*
 * Tests the edit, static and scroll bar controls on a test desktop, from injected input to window
 * text, parent notices and drawn pixels. Input is only queued until PumpMessages runs, so each
 * check comes after a pump. Host is the parent window that collects the notices, and EditScene
 * sets up a focused single-line edit inside it.
 */
#include "../window/GuiFixture.h"

#include "platform/gui/Edit.h"
#include "platform/gui/ScrollBar.h"
#include "platform/gui/Static.h"

using namespace plat;
using namespace guitest;

namespace {

// A parent that records WM_COMMAND and WM_VSCROLL notices.
class Host : public Probe {
public:
    std::vector<std::pair<WParam, LParam>> commands;
    std::vector<WParam> scrolls;
    LResult WindowProc(std::uint32_t msg, WParam wp, LParam lp) override
    {
        // For a control's notice the low word of wp is the control id, the high word is the notice
        // code, and lp is the control's handle.
        if (msg == WM_COMMAND)
            commands.emplace_back(wp, lp);
        if (msg == WM_VSCROLL)
            scrolls.push_back(wp);
        return Probe::WindowProc(msg, wp, lp);
    }
    int Changes(int id) const
    {
        // Both halves of wp are compared, so notices from other controls and other notices of this
        // one, such as EN_MAXTEXT, are not counted.
        return static_cast<int>(std::count_if(commands.begin(), commands.end(), [id](auto& c) {
            return LOWORD(c.first) == static_cast<std::uint32_t>(id) && HIWORD(c.first) == EN_CHANGE;
        }));
    }
};

struct EditScene : GuiTest {
    Host host;
    Edit edit;
    EditScene()
    {
        host.Create(nullptr, {0, 0, 200, 100}, WS_VISIBLE);
        edit.Create(&host, {10, 10, 150, 30}, WS_VISIBLE | WS_TABSTOP | WS_BORDER, 7);
        // Injected keys go to the window with focus, so without this the edit would get none of
        // them.
        edit.SetFocus();
    }
    void Type(std::initializer_list<int> keys)
    {
        // Each key is pressed and released before the next one; all of them are handled in the one
        // pump at the end.
        for (int vk : keys) {
            desktop->InjectKey(vk, true);
            desktop->InjectKey(vk, false);
        }
        desktop->PumpMessages();
    }
};

} // namespace

TEST_F(EditScene, PostedKeyDownBecomesACharacter)
{
    EXPECT_STREQ(edit.ClassName(), "Edit");
    edit.PostMessage(WM_KEYDOWN, 'H', 1);
    edit.PostMessage(WM_KEYDOWN, 'I', 1);
    desktop->PumpMessages();
    EXPECT_EQ(edit.GetWindowText(), "hi");
    // Each typed character gives its own EN_CHANGE, hence two for "hi".
    EXPECT_EQ(host.Changes(7), 2);
    EXPECT_EQ(static_cast<Handle>(host.commands.back().second), edit.GetHandle());
}

TEST_F(EditScene, CaretSelectionAndDeletion)
{
    Type({'A', 'B', 'C', 'D'});
    EXPECT_EQ(edit.GetWindowText(), "abcd");
    // The caret goes from 4 to 2, then backspace removes "b" and leaves it at 1. Delete next
    // removes "c", the character after the caret.
    Type({VK_LEFT, VK_LEFT, VK_BACK});
    EXPECT_EQ(edit.GetWindowText(), "acd");
    EXPECT_EQ(edit.GetCaret(), 1u);
    Type({VK_DELETE});
    EXPECT_EQ(edit.GetWindowText(), "ad");
    Type({VK_HOME});
    // Shift stays down while Type sends the right arrow, so the caret move extends a selection
    // from 0 to 1.
    desktop->InjectKey(VK_SHIFT, true);
    Type({VK_RIGHT});
    desktop->InjectKey(VK_SHIFT, false);
    size_t s, e;
    edit.GetSel(s, e);
    EXPECT_EQ(s, 0u);
    EXPECT_EQ(e, 1u);
    Type({'X'});
    EXPECT_EQ(edit.GetWindowText(), "xd") << "typing replaces the selection";
}

TEST_F(EditScene, LimitAndSingleLineIgnoresReturn)
{
    edit.SetLimitText(3);
    // The "4" exceeds the limit and gives the single EN_MAXTEXT. Return is dropped without adding
    // another.
    Type({'1', '2', '3', '4', VK_RETURN});
    EXPECT_EQ(edit.GetWindowText(), "123");
    const auto maxText = std::count_if(host.commands.begin(), host.commands.end(),
                                       [](auto& c) { return HIWORD(c.first) == EN_MAXTEXT; });
    EXPECT_EQ(maxText, 1);
    // The limit of 3 does not cut text set by the program: all five characters go in.
    edit.SetWindowText("héllo");
    EXPECT_EQ(edit.Length(), 5u) << "positions count characters";
    edit.SetSel(1, 2);
    edit.SetLimitText(0);
    edit.ReplaceSel("e");
    EXPECT_EQ(edit.GetWindowText(), "hello");
}

TEST_F(GuiTest, MultiLineEditMovesBetweenLines)
{
    Host host;
    Edit edit;
    host.Create(nullptr, {0, 0, 200, 100}, WS_VISIBLE);
    edit.Create(&host, {0, 0, 200, 100}, WS_VISIBLE | ES_MULTILINE);
    edit.SetFocus();
    edit.SetWindowText("abc\nde");
    // Position 6 is the end of the text, column 2 of the second line. Up keeps the column, which
    // is position 2 in "abc", and Return then splits that line there.
    edit.SetSel(6, 6);
    desktop->InjectKey(VK_UP, true);
    desktop->PumpMessages();
    EXPECT_EQ(edit.GetCaret(), 2u);
    desktop->InjectKey(VK_RETURN, true);
    desktop->PumpMessages();
    EXPECT_EQ(edit.GetWindowText(), "ab\nc\nde");
}

TEST_F(GuiTest, EditDrawsTextAlignedRight)
{
    Host host;
    Edit edit;
    host.Create(nullptr, {0, 0, 200, 40}, WS_VISIBLE);
    edit.Create(&host, {0, 0, 200, 40}, WS_VISIBLE | ES_RIGHT);
    edit.SetWindowText("WWW");
    desktop->PumpMessages();
    const Bitmap& f = backend->Frame();
    bool inkRight = false, inkLeft = false;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x)
            if (f.GetPixel(x, y) != RGB(255, 255, 255))
                (x > 150 ? inkRight : inkLeft) = true;
    EXPECT_TRUE(inkRight);
    EXPECT_FALSE(inkLeft);
}

TEST_F(GuiTest, StaticLabelPaintsItsText)
{
    Host host;
    host.paint = RGB(255, 255, 255);
    Static label;
    host.Create(nullptr, {0, 0, 100, 40}, WS_VISIBLE);
    label.Create(&host, {0, 0, 100, 40}, WS_VISIBLE | SS_CENTER, 1, "Label");
    EXPECT_STREQ(label.ClassName(), "Static");
    desktop->PumpMessages();
    // These start values mean "no ink seen": if nothing is drawn, inkMax stays -1 and the
    // assertion stops the test before the centre is computed.
    int inkMin = 100, inkMax = -1;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 100; ++x)
            if (backend->Frame().GetPixel(x, y) != RGB(255, 255, 255)) {
                inkMin = std::min(inkMin, x);
                inkMax = std::max(inkMax, x);
            }
    ASSERT_GE(inkMax, 0);
    EXPECT_NEAR((inkMin + inkMax) / 2, 50, 3);
}

TEST_F(GuiTest, ScrollBarTurnsClicksIntoRequests)
{
    Host host;
    ScrollBar bar;
    host.Create(nullptr, {0, 0, 100, 200}, WS_VISIBLE);
    bar.Create(&host, {80, 0, 97, 200}, WS_VISIBLE);
    bar.SetScrollRange(0, 99);
    bar.SetPageSize(10);
    bar.SetScrollPos(500);
    // The highest position is 99 - 10 + 1 = 90, at which the last page ends exactly at the end of
    // the range.
    EXPECT_EQ(bar.GetScrollPos(), 90) << "kept within range less the page";
    bar.SetScrollPos(0);
    // The presses hit the top arrow, the bottom arrow and the track below the thumb, which sits at
    // the top because the position is 0.
    desktop->InjectMouse(WM_LBUTTONDOWN, {88, 5});
    desktop->InjectMouse(WM_LBUTTONDOWN, {88, 195});
    desktop->InjectMouse(WM_LBUTTONDOWN, {88, 150});
    desktop->PumpMessages();
    std::vector<std::uint32_t> codes;
    for (WParam wp : host.scrolls)
        codes.push_back(LOWORD(wp));
    EXPECT_EQ(codes, (std::vector<std::uint32_t>{SB_LINEUP, SB_ENDSCROLL, SB_LINEDOWN, SB_ENDSCROLL, SB_PAGEDOWN,
                                                  SB_ENDSCROLL}));
    // Dragging the thumb to the bottom asks for the last position.
    host.scrolls.clear();
    const Rect thumb = bar.ThumbRect();
    desktop->InjectMouse(WM_LBUTTONDOWN, {88, thumb.top + 2});
    desktop->PumpMessages(); // the capture starts when the press is handled
    // y = 400 is far below the bar, so the move reaches it only through the capture. The position
    // stops at 90, and the release gives the capture up.
    desktop->InjectMouse(WM_MOUSEMOVE, {88, 400});
    desktop->InjectMouse(WM_LBUTTONUP, {88, 400});
    desktop->PumpMessages();
    ASSERT_GE(host.scrolls.size(), 2u);
    EXPECT_EQ(LOWORD(host.scrolls[0]), SB_THUMBTRACK);
    EXPECT_EQ(static_cast<int>(HIWORD(host.scrolls[0])), 90);
    EXPECT_EQ(desktop->GetCapture(), nullptr);
}
