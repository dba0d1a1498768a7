/*
 * Covers the window tree: geometry, z-order, painting, focus, capture, tab order, key routing,
 * system notices and snapshots. Windows are created under one top-level, changed, and then checked
 * through the messages the probes recorded, through desktop queries or through pixels of the
 * backend's frame. Changes that go through the queue or need a repaint are pumped before they are
 * checked, save where a test is about an immediate effect.
 */
#include "GuiFixture.h"

using namespace plat;
using namespace guitest;

TEST_F(GuiTest, SizeMessagesOnlyOnChangeAndCoordinates)
{
    Probe top, child;
    ASSERT_TRUE(top.Create(nullptr, {10, 20, 210, 170}, WS_VISIBLE | WS_BORDER));
    ASSERT_TRUE(child.Create(&top, {5, 6, 55, 46}, WS_VISIBLE, 42));
    // The style given to Create had no WS_CHILD; having a parent adds it.
    EXPECT_EQ(child.GetStyle() & WS_CHILD, WS_CHILD);
    EXPECT_EQ(child.GetId(), 42);
    // The window is 200 by 150 and the border takes one pixel on each side, leaving 198 by 148.
    EXPECT_EQ(top.GetClientRect(), (Rect{0, 0, 198, 148}));
    // Screen = top position + border + child position.
    EXPECT_EQ(child.ClientToScreen(Point{1, 2}), (Point{10 + 1 + 5 + 1, 20 + 1 + 6 + 2}));
    // The same point backwards: 17 is 10 + 1 + 5 + 1, and 29 is 20 + 1 + 6 + 2.
    EXPECT_EQ(child.ScreenToClient(Point{17, 29}), (Point{1, 2}));

    // Creation may already have sent size messages, so only the difference from here on is
    // compared.
    const int before = child.sizeCount;
    child.MoveWindow({7, 8, 57, 48}); // moved, same size
    EXPECT_EQ(child.sizeCount, before);
    EXPECT_EQ(count(child.received, WM_MOVE), 1);
    child.MoveWindow({7, 8, 67, 48});
    EXPECT_EQ(child.sizeCount, before + 1);
    child.ModifyStyle(0, WS_VSCROLL);
    // The window is now 67 - 7 = 60 wide, and the scroll bar is taken out of the client area.
    EXPECT_EQ(child.GetClientRect().Width(), 60 - kScrollBarWidth);
}

TEST_F(GuiTest, ZOrderPaintsBottomToTopAndBringToTop)
{
    Probe top, a, b;
    top.paint = RGB(255, 255, 255);
    a.paint = RGB(255, 0, 0);
    b.paint = RGB(0, 0, 255);
    top.Create(nullptr, {0, 0, 100, 100}, WS_VISIBLE);
    a.Create(&top, {10, 10, 50, 50}, WS_VISIBLE | WS_CLIPSIBLINGS);
    // a and b overlap from 30 to 50 in both directions, so the pixel at 40,40 tells which is on
    // top. At first it is b, the one created later.
    b.Create(&top, {30, 30, 70, 70}, WS_VISIBLE | WS_CLIPSIBLINGS);
    desktop->PumpMessages();
    // Held as a reference and read again after each pump, so the same variable shows the newest
    // picture.
    const Bitmap& f = backend->Frame();
    EXPECT_EQ(f.GetPixel(5, 5), RGB(255, 255, 255));
    EXPECT_EQ(f.GetPixel(15, 15), RGB(255, 0, 0));
    EXPECT_EQ(f.GetPixel(40, 40), RGB(0, 0, 255));
    a.BringToTop();
    desktop->PumpMessages();
    EXPECT_EQ(f.GetPixel(40, 40), RGB(255, 0, 0));
    // Hit testing has to follow the new z-order as painting does; 60,60 lies in b alone.
    EXPECT_EQ(desktop->WindowFromPoint({40, 40}), &a);
    EXPECT_EQ(desktop->WindowFromPoint({60, 60}), &b);
    a.ShowWindow(false);
    desktop->PumpMessages();
    // Hiding a uncovers two different things: the parent at 15,15 and the sibling b at 40,40.
    EXPECT_EQ(f.GetPixel(15, 15), RGB(255, 255, 255));
    EXPECT_EQ(f.GetPixel(40, 40), RGB(0, 0, 255));
    b.Destroy();
    desktop->PumpMessages();
    EXPECT_EQ(f.GetPixel(40, 40), RGB(255, 255, 255));
    // The screen outside every top-level is the desktop colour.
    EXPECT_EQ(f.GetPixel(200, 200), RGB(0, 0, 0));
}

TEST_F(GuiTest, RedrawOffHoldsPaintingAndClientDcReachesScreenAtOnce)
{
    Probe top;
    top.paint = RGB(0, 255, 0);
    top.Create(nullptr, {0, 0, 50, 50}, WS_VISIBLE);
    desktop->PumpMessages();
    EXPECT_EQ(backend->Frame().GetPixel(10, 10), RGB(0, 255, 0));
    top.SetRedraw(false);
    top.paint = RGB(255, 0, 0);
    // While redraw is off even an explicit invalidation followed by a pump must leave the old
    // green on the screen.
    top.Invalidate();
    desktop->PumpMessages();
    EXPECT_EQ(backend->Frame().GetPixel(10, 10), RGB(0, 255, 0));
    top.SetRedraw(true);
    top.Invalidate();
    // Paints at once, so the red is checked without pumping.
    top.UpdateWindow();
    EXPECT_EQ(backend->Frame().GetPixel(10, 10), RGB(255, 0, 0));
    {
        // The block ends the life of the DC before the frame is read; again no pump is needed for
        // the pixels to arrive.
        ClientDc dc(top);
        dc.FillRect({0, 0, 5, 5}, RGB(1, 2, 3));
    }
    EXPECT_EQ(backend->Frame().GetPixel(1, 1), RGB(1, 2, 3));
}

TEST_F(GuiTest, FocusNoticesAndRefusals)
{
    std::vector<std::string> log;
    Probe top("top"), a("a"), b("b"), hidden("hidden");
    top.Create(nullptr, {0, 0, 100, 100}, WS_VISIBLE);
    a.Create(&top, {0, 0, 10, 10}, WS_VISIBLE);
    b.Create(&top, {20, 0, 30, 10}, WS_VISIBLE);
    hidden.Create(&top, {40, 0, 50, 10}, 0);
    a.log = b.log = hidden.log = &log;
    EXPECT_TRUE(a.SetFocus());
    EXPECT_TRUE(b.SetFocus());
    // The old holder hears of its loss before the new one hears of its gain.
    EXPECT_EQ(log, (std::vector<std::string>{"a:set", "a:kill", "b:set"}));
    log.clear();
    b.EnableWindow(false); // a disabled window loses the focus
    EXPECT_EQ(desktop->GetFocus(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"b:kill"}));
    EXPECT_FALSE(b.SetFocus());
    EXPECT_FALSE(hidden.SetFocus());
    // Gives a the focus again, so that disabling its parent has a focus to take away.
    a.SetFocus();
    top.EnableWindow(false); // so are the children of a disabled window
    EXPECT_FALSE(a.IsWindowEnabled());
    EXPECT_EQ(desktop->GetFocus(), nullptr);
    EXPECT_FALSE(a.SetFocus());
}

TEST_F(GuiTest, DisabledWindowsGetNoInputAndCaptureRoutesMouse)
{
    Probe top, a, b;
    top.Create(nullptr, {0, 0, 100, 100}, WS_VISIBLE);
    a.Create(&top, {0, 0, 50, 50}, WS_VISIBLE);
    b.Create(&top, {50, 50, 100, 100}, WS_VISIBLE);
    desktop->InjectMouse(WM_LBUTTONDOWN, {10, 10}, MK_LBUTTON);
    desktop->PumpMessages();
    EXPECT_EQ(count(a.received, WM_LBUTTONDOWN), 1);
    a.EnableWindow(false);
    desktop->InjectMouse(WM_LBUTTONDOWN, {10, 10});
    a.SetFocus();
    desktop->PumpMessages();
    // The count still stands at 1 from the click before a was disabled.
    EXPECT_EQ(count(a.received, WM_LBUTTONDOWN), 1);
    // Posted input to a disabled window is dropped at dispatch as well.
    a.PostMessage(WM_KEYDOWN, VK_F1, 1);
    desktop->PumpMessages();
    EXPECT_EQ(count(a.received, WM_KEYDOWN), 0);

    b.SetCapture();
    // 5,6 lies over a and outside b, which starts at 50,50, so only the capture can bring this
    // move to b.
    desktop->InjectMouse(WM_MOUSEMOVE, {5, 6});
    desktop->PumpMessages();
    ASSERT_EQ(count(b.received, WM_MOUSEMOVE), 1);
    b.ReleaseCapture();
    EXPECT_EQ(desktop->GetCapture(), nullptr);
}

TEST_F(GuiTest, TabRingSkipsHiddenDisabledAndNonStops)
{
    Probe top, a, b, c, d;
    top.Create(nullptr, {0, 0, 100, 100}, WS_VISIBLE);
    a.Create(&top, {0, 0, 10, 10}, WS_VISIBLE | WS_TABSTOP);
    b.Create(&top, {0, 0, 10, 10}, WS_VISIBLE | WS_TABSTOP | WS_DISABLED);
    c.Create(&top, {0, 0, 10, 10}, WS_VISIBLE);
    d.Create(&top, {0, 0, 10, 10}, WS_VISIBLE | WS_TABSTOP);
    // b is disabled and c has no WS_TABSTOP, which leaves a ring of a and d. It wraps at both
    // ends, so going back from a also gives d.
    EXPECT_EQ(desktop->NextTabStop(&a), &d);
    EXPECT_EQ(desktop->NextTabStop(&d), &a);
    EXPECT_EQ(desktop->NextTabStop(&a, true), &d);
    d.ShowWindow(false);
    // A ring with one stop left returns that stop itself, not null.
    EXPECT_EQ(desktop->NextTabStop(&a), &a);
}

TEST_F(GuiTest, KeysGoToFocusWithRepeatBitAndLockState)
{
    Probe top, edit;
    top.Create(nullptr, {0, 0, 100, 100}, WS_VISIBLE);
    edit.Create(&top, {0, 0, 10, 10}, WS_VISIBLE);
    edit.SetFocus();
    desktop->InjectKey(VK_F1, true);
    desktop->InjectKey(VK_F1, true); // held: auto-repeat
    desktop->InjectKey(VK_F1, false);
    desktop->PumpMessages();
    // F1 makes no character, so two presses and one release give exactly three entries. The second
    // press has no release before it, which is what sets its repeat bit.
    ASSERT_EQ(edit.keyData.size(), 3u);
    EXPECT_EQ(edit.keyData[0].second & KF_REPEAT_BIT, 0);
    EXPECT_EQ(edit.keyData[1].second & KF_REPEAT_BIT, KF_REPEAT_BIT);
    EXPECT_EQ(edit.keyData[2].second & KF_UP_BITS, KF_UP_BITS);

    edit.keyData.clear();
    desktop->SetLockKey(VK_CAPITAL, true);
    EXPECT_EQ(desktop->GetKeyState(VK_CAPITAL) & 1, 1);
    desktop->InjectKey('A', true);
    desktop->InjectKey('A', false);
    desktop->InjectKey(VK_SHIFT, true);
    desktop->InjectKey('1', true);
    desktop->PumpMessages();
    // The held state is the top bit of a 16-bit value, so a key that is down reads as negative.
    EXPECT_LT(desktop->GetKeyState(VK_SHIFT), 0);
    std::vector<std::uint32_t> got;
    for (auto& [code, data] : edit.keyData)
        got.push_back(code);
    // key-down A, its character, key-up A, shift down, '1' down, its character.
    EXPECT_EQ(got, (std::vector<std::uint32_t>{'A', 'A', 'A', VK_SHIFT, '1', '!'}));
}

TEST_F(GuiTest, PowerAndCloseNotices)
{
    Probe top;
    top.Create(nullptr, {0, 0, 100, 100}, WS_VISIBLE);
    desktop->SetPowerStatus({false, 40, false});
    desktop->PumpMessages();
    EXPECT_EQ(count(top.received, WM_POWERBROADCAST), 1);
    EXPECT_EQ(desktop->GetPowerStatus().batteryPercent, 40);
    desktop->InjectClose();
    desktop->PumpMessages();
    // The Probe object outlives its window, so its record can still be read after the close has
    // destroyed the window.
    EXPECT_EQ(count(top.received, WM_CLOSE), 1);
    EXPECT_FALSE(top.IsCreated()) << "closing destroys by default";
}

TEST_F(GuiTest, SnapshotWritesThePicture)
{
    Probe top;
    top.paint = RGB(10, 200, 30);
    top.Create(nullptr, {0, 0, 40, 40}, WS_VISIBLE);
    desktop->PumpMessages();
    testsupport::TempDir dir;
    ASSERT_EQ(backend->SaveSnapshot(dir.File("s.png")), k2200::RC_OK);
    Bitmap back;
    ASSERT_EQ(load_image(dir.File("s.png"), back), k2200::RC_OK);
    // The picture is the whole 320 by 240 screen, not the 40 by 40 window. PNG is lossless, so the
    // colour can be compared exactly.
    EXPECT_EQ(back.GetSize(), (Size{320, 240}));
    EXPECT_EQ(back.GetPixel(20, 20), RGB(10, 200, 30));
}
