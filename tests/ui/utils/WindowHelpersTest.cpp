#include "ui/utils/WindowHelpers.h"

#include "platform/gui/Static.h"
#include "tests/platform_gui/window/GuiFixture.h"
#include "ui/text/TextExtent.h"

#include <gtest/gtest.h>

using namespace plat;
using guitest::Probe;

namespace {

class WindowHelpers : public guitest::GuiTest {
protected:
    void TearDown() override { utils::SetMainWindow(nullptr); }
};

} // namespace

TEST_F(WindowHelpers, PumpMessagesDropsInputAndHandlesTheRest)
{
    Probe w;
    ASSERT_TRUE(w.Create(nullptr, {0, 0, 100, 100}, WS_VISIBLE));
    ASSERT_TRUE(w.SetFocus());
    desktop->PumpMessages();
    w.received.clear();

    desktop->InjectKey(VK_SHIFT, true);
    desktop->InjectKey('A', true);
    desktop->InjectKey('A', false);
    desktop->InjectKey(VK_SHIFT, false);
    desktop->InjectMouse(WM_LBUTTONDOWN, {5, 5}, MK_LBUTTON);
    desktop->InjectWheel(WHEEL_DELTA, {5, 5});
    w.PostMessage(WM_APP + 3);
    utils::PumpMessages();
    EXPECT_EQ(guitest::count(w.received, WM_APP + 3), 1);
    for (std::uint32_t m : w.received)
        EXPECT_FALSE(is_key_message(m) || is_mouse_message(m)) << m;
    EXPECT_EQ(desktop->PendingCount(), 0u);
    EXPECT_EQ(desktop->GetKeyState(VK_SHIFT) & 0x8000, 0);

    // Nothing is left to be handled later.
    desktop->PumpMessages();
    for (std::uint32_t m : w.received)
        EXPECT_FALSE(is_key_message(m) || is_mouse_message(m)) << m;
}

TEST_F(WindowHelpers, FindingChildrenByTextAndClass)
{
    Window top;
    ASSERT_TRUE(top.Create(nullptr, {0, 0, 300, 200}, WS_VISIBLE));
    Window a, a1, a2, b;
    Static s1, s2;
    ASSERT_TRUE(a.Create(&top, {0, 0, 100, 100}, WS_VISIBLE, 1, "group"));
    ASSERT_TRUE(a1.Create(&a, {0, 0, 10, 10}, WS_VISIBLE, 11, "inner"));
    ASSERT_TRUE(a2.Create(&a, {0, 0, 10, 10}, WS_VISIBLE, 12, "OK"));
    ASSERT_TRUE(b.Create(&top, {0, 0, 10, 10}, WS_VISIBLE, 2, "OK"));
    ASSERT_TRUE(s1.Create(&top, {0, 0, 10, 10}, WS_VISIBLE, 3, "label"));
    ASSERT_TRUE(s2.Create(&top, {0, 0, 10, 10}, 0, 4, "label"));

    // Depth first: the match inside the first child comes before the later sibling.
    EXPECT_EQ(utils::FindChildWindowByText(top, "OK"), &a2);
    EXPECT_EQ(utils::FindChildWindowByText(top, "inner"), &a1);
    EXPECT_EQ(utils::FindChildWindowByText(top, "group"), &a);
    EXPECT_EQ(utils::FindChildWindowByText(top, "ok"), nullptr);
    EXPECT_EQ(utils::FindChildWindowByText(a1, "OK"), nullptr);

    using V = std::vector<Window*>;
    EXPECT_EQ(utils::FindChildWindows(top, std::nullopt, std::nullopt, false), (V{&a, &b, &s1, &s2}));
    EXPECT_EQ(utils::FindChildWindows(top, std::string("Static"), std::nullopt, false), (V{&s1, &s2}));
    EXPECT_EQ(utils::FindChildWindows(top, std::string("Static"), std::nullopt, true), (V{&s1}));
    EXPECT_EQ(utils::FindChildWindows(top, std::nullopt, std::string("OK"), false), (V{&b})); // direct children only
    EXPECT_EQ(utils::FindChildWindows(top, std::string("Window"), std::string("label"), false), V{});
}

TEST_F(WindowHelpers, ReadingOrderAndZOrder)
{
    Window top;
    ASSERT_TRUE(top.Create(nullptr, {10, 10, 300, 200}, WS_VISIBLE));
    Window a, b, c, d;
    ASSERT_TRUE(a.Create(&top, {0, 0, 10, 10}, WS_VISIBLE));
    ASSERT_TRUE(b.Create(&top, {20, 0, 30, 10}, WS_VISIBLE));
    ASSERT_TRUE(c.Create(&top, {0, 20, 10, 30}, WS_VISIBLE));
    ASSERT_TRUE(d.Create(nullptr, {5, 30, 20, 40}, WS_VISIBLE)); // screen y 30 = c's screen y
    struct Case {
        Window* x;
        Window* y;
        bool before;
    };
    const Case cases[] = {
        {&a, &b, true}, {&b, &a, false}, {&a, &c, true}, {&c, &a, false},
        {&b, &c, true}, {&a, &a, false}, {&d, &c, true}, {&c, &d, false},
    };
    for (const Case& k : cases)
        EXPECT_EQ(utils::IsWindowBefore(*k.x, *k.y), k.before);

    utils::BringWindowToTop(a);
    EXPECT_EQ(top.Children().back(), &a);
    EXPECT_EQ(a.GetWindowRect(), (Rect{0, 0, 10, 10}));
}

TEST_F(WindowHelpers, ForceFocus)
{
    Window top;
    ASSERT_TRUE(top.Create(nullptr, {0, 0, 300, 200}, WS_VISIBLE));
    Window panel, edit, other;
    ASSERT_TRUE(panel.Create(&top, {0, 0, 100, 100}, WS_VISIBLE));
    ASSERT_TRUE(edit.Create(&panel, {0, 0, 10, 10}, WS_VISIBLE));
    ASSERT_TRUE(other.Create(&top, {100, 0, 200, 100}, WS_VISIBLE));
    EXPECT_TRUE(utils::ForceFocus(other));
    EXPECT_TRUE(other.HasFocus());
    EXPECT_TRUE(utils::ForceFocus(edit));
    EXPECT_TRUE(edit.HasFocus());

    ASSERT_TRUE(utils::ForceFocus(other));
    panel.EnableWindow(false);
    EXPECT_FALSE(utils::ForceFocus(edit));
    EXPECT_TRUE(other.HasFocus());   // the focus stays where it was
    EXPECT_FALSE(panel.IsWindowEnabled()); // and the parent stays disabled
}

TEST_F(WindowHelpers, ClientAndNormalRectangles)
{
    Window top, mid, child;
    ASSERT_TRUE(top.Create(nullptr, {50, 40, 350, 240}, WS_VISIBLE | WS_BORDER));
    ASSERT_TRUE(mid.Create(&top, {10, 20, 210, 120}, WS_VISIBLE));
    ASSERT_TRUE(child.Create(&mid, {5, 6, 45, 36}, WS_VISIBLE | WS_BORDER));

    EXPECT_EQ(utils::GetClientRect(child), (Rect{0, 0, 38, 28}));
    EXPECT_EQ(utils::GetClientWidth(child), 38);
    EXPECT_EQ(utils::GetClientHeight(child), 28);
    // Screen: top's client at (51,41), mid at (61,61), child's client at (61+5+1, 61+6+1).
    EXPECT_EQ(utils::GetClientRectOnScreen(child), (Rect{67, 68, 105, 96}));
    EXPECT_EQ(utils::GetWindowRectOnScreen(child), (Rect{66, 67, 106, 97}));
    // Relative to the top-level's outer rectangle, 2 pixels further left.
    EXPECT_EQ(utils::GetClientRectInMainWindow(child), (Rect{15, 28, 53, 56}));
    Window main;
    ASSERT_TRUE(main.Create(nullptr, {0, 0, 640, 480}, WS_VISIBLE));
    utils::SetMainWindow(&main);
    EXPECT_EQ(utils::GetMainWindow(), &main);
    EXPECT_EQ(utils::GetClientRectInMainWindow(child), (Rect{65, 68, 103, 96}));

    EXPECT_EQ(utils::GetNormalWindowRect(mid), (Rect{10, 20, 210, 120}));
    EXPECT_EQ(utils::GetNormalLeft(mid), 10);
    EXPECT_EQ(utils::GetNormalTop(mid), 20);
    EXPECT_EQ(utils::GetNormalRight(mid), 210);
    EXPECT_EQ(utils::GetNormalBottom(mid), 120);
    EXPECT_EQ(utils::GetNormalTopLeft(mid), (Point{10, 20}));

    Window first, second;
    ASSERT_TRUE(first.Create(&top, {0, 0, 5, 5}, WS_VISIBLE));
    ASSERT_TRUE(second.Create(&top, {0, 0, 5, 5}, WS_VISIBLE));
    utils::MoveToNormalRect(mid, first);
    EXPECT_EQ(first.GetWindowRect(), (Rect{10, 20, 210, 120}));
    EXPECT_EQ(top.Children().back(), &second); // the z-order did not change
}

TEST_F(WindowHelpers, WindowTextAndItsExtentInTheWindowsFont)
{
    Window top;
    ASSERT_TRUE(top.Create(nullptr, {0, 0, 300, 200}, WS_VISIBLE));
    Static label;
    ASSERT_TRUE(label.Create(&top, {0, 0, 100, 20}, WS_VISIBLE, 1, "Velocity"));
    EXPECT_EQ(utils::GetWindowText(label), "Velocity");
    const Size small = utils::GetWindowTextExtent(label);
    EXPECT_EQ(small, utils::GetTextExtentFont(label.GetFont(), "Velocity"));
    label.SetFont(Font::FromPixels(40, "Arial"));
    const Size large = utils::GetWindowTextExtent(label);
    EXPECT_GT(large.cx, small.cx);
    EXPECT_EQ(utils::GetWindowTextWidth(label, 12), large.cx + 12);
}
