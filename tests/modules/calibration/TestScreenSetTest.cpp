// The tests module's screen sequence: order, status line, the module's own
// buttons, key routing to the shown screen, the start/stop contract with the
// 125 ms timer, and a measuring screen whose start fails.
#include "modules/calibration/TestScreenSet.h"

#include <gtest/gtest.h>

#include "core/texts/ButtonsSection.h"
#include "core/texts/MenuSection.h"
#include "modules/calibration/TestScreen.h"
#include "tests/modules/calibration/TestScreenSupport.h"

namespace {

using calibration::TestScreen;
using calibration::TestScreenSet;

// Records the calls it gets, in order.
class StubScreen : public TestScreen {
public:
    // The stubs write into one list owned by the fixture, so the order of calls across screens can
    // be compared. The list has to outlive them.
    StubScreen(calibration::TestScreenHost& host, std::string title, std::vector<std::string>& calls)
        : TestScreen(host), title_(std::move(title)), calls_(calls) {}
    std::string GetTitle() const override { return title_; }
    void OnShow() override { Note("show"); }
    // Leaves no note but puts the title on button 0, where the host shows whether the screen's own
    // keys were set.
    void SetupKeys() override { Host().Buttons().SetButtonStr(0, nullptr, title_, 1); }
    void OnButton0() override { Note("b0"); }
    void OnButton1() override { Note("b1"); }
    void OnButton2() override { Note("b2"); }
    void OnButton3() override { Note("b3"); }
    void OnButton4() override { Note("b4"); }
    void OnKeyUp() override { Note("up"); }
    void OnKeyDown() override { Note("down"); }
    void OnKeyLeft() override { Note("left"); }
    void OnKeyRight() override { Note("right"); }
    void ApplyMeasSettings() override { Note("apply"); }
    bool IsRunning() const override { return running; }
    void Start() override {
        Note("start");
        running = true;
    }
    // Leaves running set: a run counts as over only when IsRunning turns false, and the test does
    // that by hand to separate the request to stop from the actual end.
    void Stop() override { Note("stop"); }
    void OnTimer() override { Note("timer"); }
    bool CanStart() override {
        // The question is noted before the answer, so a refusal also appears in the list.
        Note("canstart");
        return canStart;
    }
    void OnStopped() override { Note("stopped"); }

    bool running = false;
    bool canStart = true;

private:
    void Note(const std::string& what) { calls_.push_back(title_ + ":" + what); }
    std::string title_;
    std::vector<std::string>& calls_;
};

class TestScreenSetTest : public calibtest::ScreenFixture {
protected:
    // The pointer is taken before ownership moves to the set, and it is valid only as long as that
    // set lives.
    StubScreen* AddStub(TestScreenSet& set, const std::string& title) {
        auto s = std::make_unique<StubScreen>(host, title, calls);
        StubScreen* raw = s.get();
        set.Add(std::move(s));
        return raw;
    }
    std::vector<std::string> calls;
    testsupport::AppLogCapture log;
};

TEST_F(TestScreenSetTest, SelectingShowsFromDefaultChannelsAndWritesTheStatusLine) {
    TestScreenSet set(host);
    StubScreen* a = AddStub(set, "A");
    StubScreen* b = AddStub(set, "B");
    StubScreen* c = AddStub(set, "C");
    // The first screen added is shown at once, and the total in the status line follows each later
    // addition.
    EXPECT_EQ(host.position, "Test 1 / 3");
    EXPECT_EQ(host.title, "A");
    EXPECT_TRUE(a->IsWindowVisible());
    EXPECT_EQ(a->GetWindowRect(), host.WorkRect()) << "over the work rectangle";
    EXPECT_EQ(a->GetId(), 1);

    calls.clear();
    host.resets = host.boardWrites = 0;
    host.infoShown = true;
    EXPECT_TRUE(set.OnKey(117)); // F6
    // The new screen gets one timer call right after being shown, so it need not wait for a
    // running timer; the screen left behind gets no call.
    EXPECT_EQ(calls, (std::vector<std::string>{"B:show", "B:timer"}));
    EXPECT_EQ(host.resets, 1);
    EXPECT_EQ(host.boardWrites, 1);
    EXPECT_FALSE(host.infoShown);
    EXPECT_FALSE(a->IsWindowVisible());
    EXPECT_TRUE(b->IsWindowVisible());
    EXPECT_EQ(host.position, "Test 2 / 3");
    EXPECT_EQ(host.title, "B");

    // Three screens have the indexes 0 to 2, so 3 and -1 both miss.
    set.Select(3);
    set.Select(-1);
    EXPECT_EQ(set.CurrentIndex(), 1) << "out of range is ignored";
    // From index 1 the first press leads to 2 and the second has no effect: the sequence stops at
    // its end and does not wrap around.
    set.OnKey(117);
    set.OnKey(117);
    EXPECT_EQ(set.CurrentIndex(), 2);
    EXPECT_TRUE(c->IsWindowVisible());
    set.OnKey(116); // F5
    EXPECT_EQ(set.CurrentIndex(), 1);
}

TEST_F(TestScreenSetTest, ModuleButtonsFollowPositionAndRun) {
    TestScreenSet set(host);
    StubScreen* a = AddStub(set, "A");
    AddStub(set, "B");
    EXPECT_EQ(host.Button(5).caption, "PREV");
    EXPECT_EQ(host.Button(5).enabled, 0);
    EXPECT_EQ(host.Button(6).caption, "NEXT");
    EXPECT_EQ(host.Button(6).enabled, 1);
    EXPECT_EQ(host.Button(7).enabled, 0);
    EXPECT_EQ(host.Button(8).enabled, 0);
    // Comparing addresses proves that the button refers to the menu text itself rather than to a
    // copy with equal words.
    EXPECT_EQ(&host.Button(9).EffectiveCaption(), &k2200::texts::Menu.MainScreen);
    EXPECT_EQ(host.Button(9).enabled, 1);
    EXPECT_EQ(host.Button(12).EffectiveCaption(), k2200::texts::Buttons.Start);
    EXPECT_EQ(host.Button(0).caption, "A") << "then the screen's own";

    set.OnEnter();
    ASSERT_TRUE(a->running);
    for (int b : {5, 6, 7, 8, 9}) EXPECT_EQ(host.Button(b).enabled, 0) << b;
    EXPECT_EQ(host.Button(12).EffectiveCaption(), k2200::texts::Buttons.Stop);
    // The key still counts as handled although the screen stays, so the caller does not pass it
    // on.
    EXPECT_TRUE(set.OnKey(117));
    EXPECT_EQ(set.CurrentIndex(), 0) << "no other screen while one runs";
}

TEST_F(TestScreenSetTest, KeysReachTheShownScreen) {
    TestScreenSet set(host);
    AddStub(set, "A");
    calls.clear();
    // Windows virtual-key codes: 121 is F10, 9 Tab, 27 Esc, 113 F2, 114 F3, and 37 to 40 are the
    // arrows.
    const std::vector<std::pair<int, std::string>> table = {
        {121, "A:b0"}, {9, "A:b1"},   {27, "A:b2"},   {113, "A:b3"},
        {114, "A:b4"}, {38, "A:up"}, {40, "A:down"}, {37, "A:left"}, {39, "A:right"},
    };
    for (const auto& [vk, call] : table) {
        calls.clear();
        EXPECT_TRUE(set.OnKey(vk)) << vk;
        EXPECT_EQ(calls, std::vector<std::string>{call}) << vk;
    }
    EXPECT_FALSE(set.OnKey(120)) << "F9 leaves the module: not taken here";
}

TEST_F(TestScreenSetTest, StartTickAndTheEndOfARun) {
    TestScreenSet set(host);
    StubScreen* a = AddStub(set, "A");
    calls.clear();
    // Enter (13) acts as a toggle: it starts an idle screen, after asking CanStart, and stops a
    // running one.
    set.OnKey(13);
    EXPECT_EQ(calls, (std::vector<std::string>{"A:canstart", "A:start"}));
    EXPECT_TRUE(log.Contains("ScreenModulTests starting meas"));
    EXPECT_TRUE(host.timerOn);
    EXPECT_EQ(host.timerMs, 125u);
    EXPECT_TRUE(set.IsRunning());

    calls.clear();
    set.OnTick();
    EXPECT_EQ(calls, std::vector<std::string>{"A:timer"});
    set.OnKey(13);
    EXPECT_EQ(calls.back(), "A:stop");

    // The end of a run is noticed on a tick, not in Stop. The screen gets its last timer call
    // first and OnStopped after it; then the timer stops, the engine status closes and the button
    // reads Start again.
    a->running = false;
    calls.clear();
    set.OnTick();
    EXPECT_EQ(calls, (std::vector<std::string>{"A:timer", "A:stopped"}));
    EXPECT_FALSE(host.timerOn);
    EXPECT_EQ(host.closedStatus, 1);
    EXPECT_EQ(host.Button(12).EffectiveCaption(), k2200::texts::Buttons.Start);

    set.OnMeasSettingsReset();
    EXPECT_EQ(calls.back(), "A:apply");
}

TEST_F(TestScreenSetTest, RefusedStartChangesNothing) {
    TestScreenSet set(host);
    StubScreen* a = AddStub(set, "A");
    a->canStart = false;
    // Adding the screen has already applied buttons, so the count is taken here and only a change
    // caused by the refused start would show.
    const int applied = host.appliedButtons;
    set.OnEnter();
    EXPECT_FALSE(a->running);
    EXPECT_FALSE(host.timerOn);
    EXPECT_FALSE(log.Contains("ScreenModulTests starting meas"));
    EXPECT_EQ(host.appliedButtons, applied) << "keys unchanged";
}

TEST_F(TestScreenSetTest, ClosingResetsTheChannels) {
    {
        TestScreenSet set(host);
        AddStub(set, "A");
        // Showing the screen has reset the channels as well, so the counters are cleared after
        // Add; what they hold after the scope comes from the destructor alone.
        host.resets = host.boardWrites = 0;
    }
    EXPECT_EQ(host.resets, 1);
    EXPECT_EQ(host.boardWrites, 1);
}

TEST_F(TestScreenSetTest, TheHostTakesTheInstrumentsMonitorFlag) {
    struct PlainHost : calibtest::FakeHost {
        // FakeHost replaces this method with its own flag. The qualified call goes past that to
        // the base class version, which reads the instrument.
        bool InternalMonitor() const override { return TestScreenHost::InternalMonitor(); }
    } plain;
    for (bool flag : {true, false}) {
        Instrument::Global().internalMonitor = flag;
        EXPECT_EQ(plain.InternalMonitor(), flag);
    }
}

TEST_F(TestScreenSetTest, InstrumentScreensByTheInternalMonitor) {
    struct Case {
        bool monitor;
        std::vector<std::string> titles;
    };
    const std::vector<Case> cases = {
        {false, {"ICP Separation", "Calibration AC", "Calibration DC"}},
        {true,
         {"Temperature / Battery", "Strobo", "ICP Separation", "Calibration AC", "Calibration DC",
          "Calibration Battery"}},
    };
    // Each pass builds a new set, as the list is chosen by the host's flag during Build. With the
    // internal monitor three more screens join the common three, two before them and one after,
    // which shifts the positions.
    for (const Case& c : cases) {
        host.internalMonitor = c.monitor;
        TestScreenSet set(host);
        set.Build();
        std::vector<std::string> titles;
        for (size_t i = 0; i < set.Count(); ++i) titles.push_back(set.At(i)->GetTitle());
        EXPECT_EQ(titles, c.titles);
        EXPECT_EQ(host.position, "Test 1 / " + std::to_string(c.titles.size()));
        EXPECT_EQ(host.title, c.titles.front());
    }
}

} // namespace
