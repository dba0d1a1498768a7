/*
 * Checks the pump that drops input: PumpMessages(true) must still deliver posted messages and
 * timers, while keys and mouse messages vanish without reaching the window. Dropped keys must
 * still update the desktop's key state, or a later key would be read with a stale Shift or Caps
 * Lock.
 */
#include "tests/platform_gui/window/GuiFixture.h"

using namespace plat;
using guitest::GuiTest;
using guitest::Probe;

namespace {

class InputDrop : public GuiTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(w.Create(nullptr, {0, 0, 100, 100}, WS_VISIBLE));
        ASSERT_TRUE(w.SetFocus());
        desktop->PumpMessages();
        // Creation and focus have already left messages here; clearing them lets the tests count
        // from zero.
        w.received.clear();
    }
    Probe w;
};

} // namespace

TEST_F(InputDrop, DroppingPumpHandlesEverythingButInput)
{
    desktop->InjectKey('A', true);
    desktop->InjectMouse(WM_LBUTTONDOWN, {10, 10}, MK_LBUTTON);
    w.PostMessage(WM_APP + 1);
    desktop->InjectKey('A', false);
    w.SetTimer(7, 10);
    // The clock passes the timer's 10, so the timer is due when the dropping pump runs.
    backend->AdvanceClock(20);

    desktop->PumpMessages(true);
    EXPECT_EQ(guitest::count(w.received, WM_APP + 1), 1);
    EXPECT_EQ(guitest::count(w.received, WM_TIMER), 1);
    EXPECT_EQ(guitest::count(w.received, WM_KEYDOWN), 0);
    EXPECT_EQ(guitest::count(w.received, WM_CHAR), 0);
    EXPECT_EQ(guitest::count(w.received, WM_LBUTTONDOWN), 0);
    EXPECT_EQ(desktop->PendingCount(), 0u);
}

TEST_F(InputDrop, DroppedKeysStillMoveTheKeyState)
{
    // Shift goes down through normal handling; its release is dropped.
    desktop->InjectKey(VK_SHIFT, true);
    desktop->PumpMessages();
    ASSERT_NE(desktop->GetKeyState(VK_SHIFT) & 0x8000, 0);
    desktop->InjectKey(VK_SHIFT, false);
    desktop->PumpMessages(true);
    EXPECT_EQ(desktop->GetKeyState(VK_SHIFT) & 0x8000, 0);
    EXPECT_EQ(desktop->KeyToChar('A'), static_cast<std::uint32_t>('a'));

    // Bit 0 is the toggle state and 0x8000 the held state. One press and release flips the toggle
    // once, even though both messages are dropped.
    desktop->InjectKey(VK_CAPITAL, true);
    desktop->InjectKey(VK_CAPITAL, false);
    desktop->PumpMessages(true);
    EXPECT_EQ(desktop->GetKeyState(VK_CAPITAL) & 1, 1);
}
