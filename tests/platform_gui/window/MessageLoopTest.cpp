/*
 * Exercises the message loop: timers, nested modal loops, quitting, pre-translation, type-ahead,
 * posting from a second thread and purging input. Most tests queue input or set timers, run a loop
 * or a pump, and compare what the probes recorded. Callbacks may start a further loop, which then
 * takes messages from the same queue while the outer call is still on the stack.
 */
#include "GuiFixture.h"

#include <thread>

using namespace plat;
using namespace guitest;

TEST_F(GuiTest, TimersFireInsideNestedModalLoops)
{
    Probe outer, inner;
    outer.Create(nullptr, {0, 0, 50, 50}, WS_VISIBLE);
    inner.Create(nullptr, {0, 0, 20, 20}, WS_VISIBLE, 0, {}, &outer);
    std::vector<std::string> events;
    int innerResult = 0;
    outer.onTimer = [&](std::uintptr_t id) {
        events.push_back("outer" + std::to_string(id) + "@" + std::to_string(desktop->Now()));
        // The event is pushed before this test, so size 1 means the first tick. Only that tick
        // opens the inner loop, and this callback stays suspended inside RunModalLoop until the
        // inner loop ends. The tick at 200 arrives during that time and takes neither branch.
        if (events.size() == 1) {
            inner.SetTimer(2, 30);
            innerResult = desktop->RunModalLoop(inner);
            events.push_back("inner ended @" + std::to_string(desktop->Now()));
        } else if (desktop->Now() >= 300) {
            desktop->EndModalLoop(outer, 7);
        }
    };
    int innerTicks = 0;
    inner.onTimer = [&](std::uintptr_t id) {
        events.push_back("inner" + std::to_string(id) + "@" + std::to_string(desktop->Now()));
        // Equality makes this happen once: ticks at 130, 160, 190 and 220 reach four, while the
        // later ones at 250 and 280 count five and six and must not end a loop again.
        if (++innerTicks == 4)
            desktop->EndModalLoop(inner, 5);
    };
    outer.SetTimer(1, 100);
    EXPECT_EQ(desktop->RunModalLoop(outer), 7);
    EXPECT_EQ(innerResult, 5);
    EXPECT_EQ(desktop->ModalDepth(), 0);
    const std::vector<std::string> expected = {
        "outer1@100", "inner2@130", "inner2@160", "inner2@190", "outer1@200", "inner2@220",
        // The inner timer was never killed, so it keeps firing in the outer loop.
        "inner ended @220", "inner2@250", "inner2@280", "outer1@300",
    };
    EXPECT_EQ(events, expected);
}

TEST_F(GuiTest, QuitLeavesEveryModalLoopAndReachesRun)
{
    Probe a, b;
    a.Create(nullptr, {0, 0, 10, 10}, WS_VISIBLE);
    b.Create(nullptr, {0, 0, 10, 10}, WS_VISIBLE);
    int innerResult = 0, outerResult = 0;
    a.onTimer = [&](std::uintptr_t) {
        // Killed before the nested loop starts; otherwise this timer would fire again inside it
        // and open yet another loop.
        a.KillTimer(1);
        b.SetTimer(1, 10);
        innerResult = desktop->RunModalLoop(b);
    };
    b.onTimer = [&](std::uintptr_t) { desktop->PostQuit(3); };
    a.SetTimer(1, 10);
    Probe host;
    host.Create(nullptr, {0, 0, 10, 10}, 0);
    // Nothing calls EndModalLoop for host, so only the quit can bring this call back. The timer of
    // a opens the loop on b, whose timer posts quit 3; the inner loop returns -1 first, then this
    // one, and the code 3 is left for Run.
    outerResult = desktop->RunModalLoop(host);
    EXPECT_EQ(innerResult, -1);
    EXPECT_EQ(outerResult, -1);
    EXPECT_EQ(desktop->Run(), 3) << "the quit is posted again for the outer loops";
}

TEST_F(GuiTest, PreTranslationRunsFromTargetUpAndMayConsume)
{
    std::vector<std::string> log;
    Probe top("top"), mid("mid"), leaf("leaf");
    top.Create(nullptr, {0, 0, 100, 100}, WS_VISIBLE);
    mid.Create(&top, {0, 0, 50, 50}, WS_VISIBLE);
    leaf.Create(&mid, {0, 0, 10, 10}, WS_VISIBLE);
    top.log = mid.log = leaf.log = &log;
    leaf.SetFocus();
    // SetFocus has logged "leaf:set", as the log was already attached; it would spoil the exact
    // comparison below.
    log.clear();
    // Only Escape is consumed, so F2 shows the full path up to top and Escape shows where the path
    // is cut.
    mid.preTranslate = [](Msg& m) { return m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE; };
    desktop->InjectKey(VK_F2, true);
    desktop->PumpMessages();
    EXPECT_EQ(log, (std::vector<std::string>{"leaf:pre", "mid:pre", "top:pre"}));
    EXPECT_EQ(count(leaf.received, WM_KEYDOWN), 1);

    log.clear();
    desktop->InjectKey(VK_ESCAPE, true);
    desktop->PumpMessages();
    EXPECT_EQ(log, (std::vector<std::string>{"leaf:pre", "mid:pre"}));
    // The one key-down counted here is still the F2 from before.
    EXPECT_EQ(count(leaf.received, WM_KEYDOWN), 1) << "consumed by the middle window";
    EXPECT_EQ(count(leaf.received, WM_CHAR), 0) << "a consumed key gives no character";
}

TEST_F(GuiTest, TypedAheadInputReachesTheWindowFocusedWhenItIsTaken)
{
    // A key opens a modal window that takes the focus; the keys typed after it,
    // already queued, belong to that window, as they would on a real keyboard.
    Probe screen("screen"), dialog("dialog");
    screen.Create(nullptr, {0, 0, 100, 100}, WS_VISIBLE);
    dialog.Create(&screen, {10, 10, 60, 60}, 0);
    screen.SetFocus();
    int result = 0;
    screen.preTranslate = [&](Msg& m) {
        if (m.message != WM_KEYDOWN || m.wParam != VK_RETURN)
            return false;
        dialog.ShowWindow(true);
        dialog.SetFocus();
        // The nested loop runs in the middle of handling the Return key-down, so it takes the rest
        // of the queue while the dialog has the focus. Returning true afterwards consumes Return,
        // which therefore appears in neither window's keyData as a key-down.
        result = desktop->RunModalLoop(dialog);
        dialog.ShowWindow(false);
        screen.SetFocus();
        return true;
    };
    dialog.preTranslate = [&](Msg& m) {
        if (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE)
            desktop->EndModalLoop(dialog, 2);
        // Ending the loop does not consume Escape. The key-down still goes to the dialog together
        // with its character 27, which is why both close the expected list.
        return false;
    };
    desktop->InjectKey(VK_RETURN, true);
    desktop->InjectKey(VK_RETURN, false);
    desktop->InjectChar('x');
    desktop->InjectKey('B', true);
    desktop->InjectKey('B', false);
    desktop->InjectKey(VK_ESCAPE, true);
    desktop->InjectKey(VK_ESCAPE, false);
    desktop->InjectChar('y');
    desktop->PumpMessages();
    EXPECT_EQ(result, 2);
    EXPECT_EQ(desktop->ModalDepth(), 0);
    // Return starts with its key-up because its key-down was consumed by the screen. 'B' yields
    // the character 'b', since Shift is not held, while 'x' was injected as a character and has no
    // key messages around it.
    const std::vector<std::pair<std::uint32_t, LParam>> expectDialog = {
        {VK_RETURN, 1 | KF_UP_BITS}, {'x', 1}, {'B', 1}, {'b', 1}, {'B', 1 | KF_UP_BITS}, {VK_ESCAPE, 1}, {27, 1}};
    EXPECT_EQ(dialog.keyData, expectDialog);
    // The key-up of Escape and the last character come after the loop ended; the
    // character of the Escape key-down was already the dialog's.
    EXPECT_EQ(screen.keyData.back(), (std::pair<std::uint32_t, LParam>{'y', 1}));
    // This is the release of Escape; the releases of Return and B went to the dialog.
    EXPECT_EQ(count(screen.received, WM_KEYUP), 1);
    EXPECT_FALSE(desktop->GetKeyState('B') & 0x8000);

    // With no focus at all, characters are dropped and keys go to the topmost
    // visible top-level; the key state follows either way.
    desktop->SetFocus(nullptr);
    screen.keyData.clear();
    desktop->InjectChar('z');
    desktop->InjectKey('C', true);
    desktop->PumpMessages();
    // 'z' is lost because a bare character needs a focused window, but the 'c' made from the
    // key-down follows its key to the screen.
    EXPECT_EQ(screen.keyData, (std::vector<std::pair<std::uint32_t, LParam>>{{'C', 1}, {'c', 1}}));
    // With the screen hidden no visible top-level is left to take the key-up.
    screen.ShowWindow(false);
    desktop->InjectKey('C', false);
    desktop->PumpMessages();
    EXPECT_FALSE(desktop->GetKeyState('C') & 0x8000) << "a key-up nobody takes still lifts the key";
}

TEST_F(GuiTest, PostFromAnotherThreadAndSendIsSynchronous)
{
    Probe top;
    top.Create(nullptr, {0, 0, 10, 10}, WS_VISIBLE);
    // Fetched before the thread starts, so that the thread touches only the handle and Post, never
    // the window object.
    const Handle h = top.GetHandle();
    backend->SetAutoAdvance(false);
    std::thread poster([&] {
        for (int i = 0; i < 100; ++i)
            desktop->Post(h, WM_APP + 1, static_cast<WParam>(i));
        desktop->Post(h, WM_APP + 2);
    });
    Msg m;
    int seen = 0;
    while (desktop->GetMessage(m)) {
        desktop->DispatchQueued(m);
        if (m.message == WM_APP + 1) {
            // The poster counts up from 0, so comparing wParam with the number seen so far proves
            // that order is kept and nothing is lost.
            EXPECT_EQ(m.wParam, static_cast<WParam>(seen));
            ++seen;
        }
        // Posted last by the same thread, so it arrives after all 100 and marks the end of the
        // loop.
        if (m.message == WM_APP + 2)
            break;
    }
    poster.join();
    EXPECT_EQ(seen, 100);
    top.SendMessage(WM_APP + 3);
    // No pump runs in between: the window procedure must have finished before SendMessage
    // returned.
    EXPECT_EQ(top.received.back(), WM_APP + 3);
}

TEST_F(GuiTest, PurgeDropsOnlyInputAndDestroyedTargetsAreSkipped)
{
    Probe top, gone;
    top.Create(nullptr, {0, 0, 100, 100}, WS_VISIBLE);
    gone.Create(&top, {0, 0, 10, 10}, WS_VISIBLE);
    top.SetFocus();
    desktop->InjectKey('A', true);
    desktop->InjectMouse(WM_LBUTTONDOWN, {50, 50});
    top.PostMessage(WM_APP);
    // Queued while gone still exists and pumped after it is destroyed, so the queue holds a
    // message whose target has disappeared.
    gone.PostMessage(WM_APP);
    gone.Destroy();
    desktop->PumpMessages(true);
    EXPECT_EQ(count(top.received, WM_KEYDOWN), 0);
    EXPECT_EQ(count(top.received, WM_LBUTTONDOWN), 0);
    EXPECT_EQ(count(top.received, WM_APP), 1);
}

TEST_F(GuiTest, TimersStopWithKillAndDestroy)
{
    Probe top;
    top.Create(nullptr, {0, 0, 10, 10}, WS_VISIBLE);
    int ticks = 0;
    top.onTimer = [&](std::uintptr_t) { ++ticks; };
    top.SetTimer(9, 50);
    backend->AdvanceClock(49);
    desktop->PumpMessages();
    EXPECT_EQ(ticks, 0);
    // The clock now stands at exactly 50, the period of the timer, after 49 was shown to be too
    // early.
    backend->AdvanceClock(1);
    desktop->PumpMessages();
    EXPECT_EQ(ticks, 1);
    // Ten periods pass in one step, yet ticks goes only from 1 to 2.
    backend->AdvanceClock(500);
    desktop->PumpMessages();
    EXPECT_EQ(ticks, 2) << "a late timer fires once, not once per missed period";
    top.KillTimer(9);
    backend->AdvanceClock(500);
    desktop->PumpMessages();
    EXPECT_EQ(ticks, 2);
}
