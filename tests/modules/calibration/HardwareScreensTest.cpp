// The ICP, strobe and temperature/battery screens: the ICP selection sequence,
// its keys and the instrument's sensors, the alarm colours in a headless
// render, one run through the measurement engine on the demo source; the
// strobe's clamps, keys and texts; the temperature and battery texts from the
// simulated board's answers.
#include "modules/calibration/HardwareScreens.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "core/sensors/Sensor.h"
#include "modules/calibration/TestScreenSet.h"
#include "settings/instrument/SourceSlot.h"
#include "settings/paths/AppPaths.h"
#include "tests/modules/calibration/TestScreenSupport.h"
#include "tests/processing/SettingsScope.h"
#include "tests/support/Eventually.h"
#include "tests/support/TestData.h"
#include "ui/text/TextExtent.h"
#include "ui/widgets/GuiResources.h"
#include "ui/widgets/MyButton.h"

namespace {

using calibration::TestScreenIcp;
using calibration::TestScreenStrobo;
using calibration::TestScreenTmprAndBat;

// Runs the screens against a recording host. Keys, Enter and timer ticks go through the screen
// set, as they would from the real host.
class HardwareScreensTest : public calibtest::ScreenFixture {
protected:
    void SetUp() override {
        calibtest::ScreenFixture::SetUp();
        Instrument::Global().InitCnt(1, 1);
    }
    void TearDown() override {
        // The screens go first: they were built on the host and work with the instrument's
        // channels, which the next two calls take down.
        set.reset();
        Instrument::Global().ReleaseSlots();
        calibtest::ScreenFixture::TearDown();
    }
    template <class S>
    S* Make() {
        // The set is made with the first screen, so a test can arrange slots or a board
        // beforehand. The set owns the screen; the returned pointer is good until TearDown resets
        // the set.
        if (!set) set = std::make_unique<calibration::TestScreenSet>(host);
        auto s = std::make_unique<S>(host);
        S* raw = s.get();
        set->Add(std::move(s));
        return raw;
    }
    // The screen as composed, kept when K2200_RIG_SNAPSHOTS names a folder.
    void Snapshot(const std::string& name) {
        // Composing happens in every run, so the drawing path is exercised even when no picture is
        // kept.
        desktop->Compose();
        if (const char* keep = std::getenv("K2200_RIG_SNAPSHOTS")) backend->SaveSnapshot(std::string(keep) + "/" + name);
    }
    std::unique_ptr<calibration::TestScreenSet> set;
};

std::vector<bool> on_flags(const TestScreenIcp& s) { return {s.icpOn[0], s.icpOn[1], s.icpOn[2], s.icpOn[3]}; }

TEST_F(HardwareScreensTest, IcpSelectionRunsThroughEveryInput) {
    TestScreenIcp* icp = Make<TestScreenIcp>();
    // Each stop moves the selection on: one input after the other, then all four together. The
    // repeated last row shows that it stays there and does not begin again.
    const std::vector<std::vector<bool>> sequence = {
        {true, false, false, false}, {false, true, false, false}, {false, false, true, false},
        {false, false, false, true}, {true, true, true, true},    {true, true, true, true},
    };
    EXPECT_EQ(on_flags(*icp), (std::vector<bool>{false, false, false, false}));
    for (const auto& expected : sequence) {
        icp->OnStopped();
        EXPECT_EQ(on_flags(*icp), expected);
    }
}

TEST_F(HardwareScreensTest, IcpButtonsToggleAndApplyToTheInstrument) {
    TestScreenIcp* icp = Make<TestScreenIcp>();
    // Building the screen may already have written to the board, so only the increase caused by
    // the key counts.
    const int writes = host.boardWrites;
    set->OnKey(9); // Tab: "AC 2"
    EXPECT_EQ(on_flags(*icp), (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(host.boardWrites, writes + 1);
    EXPECT_TRUE(Instrument::Global().GetAcChannel(1)->IsIcpOn());
    EXPECT_FALSE(Instrument::Global().GetAcChannel(0)->IsIcpOn());
    EXPECT_EQ(Instrument::Global().GetAcChannel(1)->sensitivity, 1.0f);
    for (int b = 0; b < 4; ++b) {
        EXPECT_EQ(host.Button(b).caption, "AC " + std::to_string(b + 1));
        // The icon is compared by address. It marks the selected input, and the others must have
        // none.
        EXPECT_EQ(host.Button(b).icon, b == 1 ? &BtnIconSelectedMirrored : nullptr) << b;
        EXPECT_EQ(host.Button(b).enabled, 1);
    }
    EXPECT_EQ(host.Button(4).caption, "ALL");
    EXPECT_EQ(host.Button(4).icon, nullptr);

    set->OnKey(114); // F3: "ALL" with one off switches all on
    EXPECT_EQ(on_flags(*icp), (std::vector<bool>{true, true, true, true}));
    EXPECT_EQ(host.Button(4).icon, &BtnIconSelectedMirrored);
    set->OnKey(114); // all on: all off
    EXPECT_EQ(on_flags(*icp), (std::vector<bool>{false, false, false, false}));
}

TEST_F(HardwareScreensTest, IcpAlarmRangesAndTheirColours) {
    TestScreenIcp* icp = Make<TestScreenIcp>();
    icp->icpOn = {false, true, false, false};
    struct Case {
        int channel;
        double mv;
        bool alarm;
    };
    // Inputs 0 and 2 have ICP off and must read close to zero: 0.1 and 0.2 mV pass, 0.3 and -0.01
    // mV raise the alarm. Input 1 has ICP on and must show a bias voltage: 8000 mV passes, while
    // 0.3 and 13000 mV don't. NaN raises no alarm.
    const std::vector<Case> cases = {
        {0, 0.3, true},   {0, 0.1, false}, {0, std::nan(""), false}, {1, 0.3, true},
        {1, 8000, false}, {1, 13000, true}, {2, 0.2, false},         {2, -0.01, true},
    };
    for (const Case& c : cases) EXPECT_EQ(icp->IsAlarm(c.channel, c.mv), c.alarm) << c.channel << " " << c.mv;

    // Channel 1 reads 0.3 mV with ICP off (alarm), channel 2 reads 8 V on.
    calibtest::StoreReading(icp->Buffer(0), 0.3, 1);
    calibtest::StoreReading(icp->Buffer(1), 8000, 1);
    icp->Draw();
    const plat::Bitmap& b = icp->Panel().BackBuffer();
    const plat::Rect inner = icp->Panel().GetInnerRect();
    const GuiResources& g = GuiResources::Global();
    // If the two colours were equal, the pixel searches below could not tell an alarm from a
    // normal line.
    ASSERT_NE(g.colTextError, g.colTextNotSelected);
    // Four lines centred: the first box starts two line heights above the middle.
    // The font fitted to the panel: the line pitch from where the lines are.
    const int h = icp->LineHeight();
    const int mid = (inner.top + inner.bottom) / 2;
    const plat::Rect line1{inner.left, mid - 2 * h, inner.right, mid - h};
    const plat::Rect line2{inner.left, mid - h, inner.right, mid};
    EXPECT_TRUE(widgettest::HasColour(b, line1, g.colTextError));
    EXPECT_FALSE(widgettest::HasColour(b, line2, g.colTextError));
    EXPECT_TRUE(widgettest::HasColour(b, line2, g.colTextNotSelected));
    const plat::Rect above{inner.left, inner.top, inner.right, mid - 2 * h - 1};
    EXPECT_FALSE(widgettest::HasColour(b, above, g.colTextNotSelected)) << "nothing above the block";
    Snapshot("icp_screen.png");
}

TEST_F(HardwareScreensTest, IcpRunOnTheDemoSource) {
    testsupport::SettingsScope scope;
    scope.CoefficientsDir(testsupport::TestDataPath("../../data/coefficients"));
    std::filesystem::create_directories(AppPaths::DemoDir());
    std::ofstream(AppPaths::DemoDir() + "/demo.txt") << "1000 50 1\n";
    // The slot has to name the demo file before OnEnter, because the run takes its source from
    // there.
    Instrument::Global().slots[0]->kind = SourceSlot::kDemo;
    Instrument::Global().slots[0]->name = "demo.txt";

    TestScreenIcp* icp = Make<TestScreenIcp>();
    testsupport::AppLogCapture log;
    set->OnEnter();
    ASSERT_TRUE(icp->IsRunning()) << (host.prompts.shown.empty() ? "" : host.prompts.shown.back());
    EXPECT_EQ(host.openedStatus, std::vector<bool>{true}) << "ICP errors do not stop this test";
    // A reading on every input, then the operator stops the run.
    ASSERT_TRUE(testsupport::Eventually([&] {
        // The test plays the host's timer here: the screen has to be ticked for its state to move
        // on, so waiting alone would not be enough.
        set->OnTick();
        return icp->Reading(3).valid;
    }));
    // The same key that started the run asks it to stop. The engine ends a little later, and the
    // timer goes off only in a tick after that, hence the second wait.
    set->OnEnter();
    ASSERT_TRUE(testsupport::Eventually([&] {
        set->OnTick();
        return !host.timerOn;
    }));
    EXPECT_FALSE(icp->IsRunning());
    EXPECT_TRUE(icp->Reading(0).valid);
    EXPECT_EQ(on_flags(*icp), (std::vector<bool>{true, false, false, false})) << "the next input selected";
    EXPECT_TRUE(Instrument::Global().GetAcChannel(0)->IsIcpOn());
}

TEST_F(HardwareScreensTest, AStartThatFailsShowsTheErrorsAndEndsWithinATick) {
    Instrument::Global().ReleaseSlots(); // no source at all
    TestScreenIcp* icp = Make<TestScreenIcp>();
    set->OnEnter();
    ASSERT_FALSE(host.prompts.shown.empty());
    // Searching backwards from position 0 makes this a test for the prefix; the error lines behind
    // it are left open.
    EXPECT_EQ(host.prompts.shown.front().rfind("lines: Error", 0), 0u) << host.prompts.shown.front();
    // One tick must be enough to return the screen to rest after a failed start.
    set->OnTick();
    EXPECT_FALSE(icp->IsRunning());
    EXPECT_FALSE(host.timerOn);
}

TEST_F(HardwareScreensTest, StrobeClampsEntriesAndSteps) {
    struct Case {
        const char* title; // the editor's
        std::string entered;
        float hz;
    };
    // Entries in RPM are divided by 60, then the result is held between 1 and 111 Hz: 30 RPM is
    // 0.5 Hz and becomes 1, 600 RPM is 10 Hz. A comma serves as the decimal point. Text that is no
    // number gives 1 Hz and does not keep the previous value, as "nan" shows right after 12.5.
    const std::vector<Case> cases = {
        {"RPM", "30", 1.0f},   {"Hz", "200", 111.0f}, {"RPM", "600", 10.0f}, {"Hz", "12,5", 12.5f},
        {"Hz", "nan", 1.0f},   {"Hz", "abc", 1.0f},   {"RPM", "-60", 1.0f},
    };
    TestScreenStrobo* strobo = Make<TestScreenStrobo>();
    for (const Case& c : cases) {
        host.prompts.edits = {c.entered};
        // Key 121 (F10) opens the RPM editor and key 9 (Tab) the one in Hz; each takes the entry
        // queued in the line above.
        if (std::string(c.title) == "RPM") set->OnKey(121);
        else set->OnKey(9);
        EXPECT_EQ(strobo->Request().frequency, c.hz) << c.title << " " << c.entered;
        EXPECT_FALSE(strobo->Request().tachoMode);
    }
    EXPECT_FLOAT_EQ(TestScreenStrobo::Clamp(std::nanf("")), 1.0f);

    set->OnKey(40); // Down at 1 Hz stays
    EXPECT_EQ(strobo->Request().frequency, 1.0f);
    host.prompts.edits = {"110.99"};
    set->OnKey(9);
    set->OnKey(38); // Up
    // 110.99 + 1 would be 111.99, so the step is clamped as well.
    EXPECT_EQ(strobo->Request().frequency, 111.0f);
    set->OnKey(39); // Right: one less
    EXPECT_EQ(strobo->Request().frequency, 110.0f);
    set->OnKey(37); // Left: one more
    EXPECT_EQ(strobo->Request().frequency, 111.0f);
    // The last editor was opened while the strobe stood at 1 Hz. The arrow keys since then changed
    // the value without any prompt.
    EXPECT_EQ(host.prompts.shown.back(), "edit: Hz | 1");
}

TEST_F(HardwareScreensTest, StrobeTextsKeysAndTheTacho) {
    TestScreenStrobo* strobo = Make<TestScreenStrobo>();
    EXPECT_EQ(strobo->Text(), "USER\n1 Hz\n60 RPM");
    EXPECT_TRUE(host.infoShown);
    EXPECT_EQ(host.info1, "Hz");
    EXPECT_EQ(host.info2, "RPM");
    EXPECT_EQ(host.Button(14).icon, &BtnIconUp);
    EXPECT_EQ(host.Button(11).icon, &BtnIconUp);
    EXPECT_EQ(host.Button(13).icon, &BtnIconDown);
    EXPECT_EQ(host.Button(10).icon, &BtnIconDown);
    EXPECT_EQ(host.Button(3).enabled, 0);

    set->OnKey(27); // Esc: "TACHO"
    EXPECT_TRUE(strobo->Request().tachoMode);
    EXPECT_FALSE(host.infoShown);
    // These are the four buttons that carried arrows. In tacho mode the frequency is measured, so
    // there is nothing to step.
    for (int b : {10, 11, 13, 14}) EXPECT_EQ(host.Button(b).enabled, 0) << b;
    EXPECT_EQ(strobo->Text(), "TACHO\n0 Hz\n0 RPM") << "no period yet";
}

TEST_F(HardwareScreensTest, TachoFrequencyFromTheBoardsPeriod) {
    calibtest::FlashBoard board;
    board.board->periodCount = 125829;
    TestScreenStrobo* strobo = Make<TestScreenStrobo>();
    set->OnKey(27);
    // The clock has to be in place before OnEnter starts the reader.
    strobo->Reader().Source().SetClock(board.clock);
    set->OnEnter();
    ASSERT_TRUE(testsupport::Eventually([&] { return strobo->Reader().GetValues().count >= 2; }));
    set->OnTick();
    // The frequency is 12582912 divided by the period count, here about 100.0001 Hz. The text
    // below rounds it to 100 Hz, or 6000 RPM.
    EXPECT_NEAR(strobo->ShownFrequency(), 12582912.0 / 125829, 1e-9);
    EXPECT_EQ(strobo->Text(), "TACHO\n100 Hz\n6000 RPM");
    set->OnEnter(); // stop
    // The board is local to this test, so the reader must have finished before the board is
    // destroyed. The tick that follows finds the run ended and turns the timer off.
    strobo->Reader().Join();
    set->OnTick();
    EXPECT_FALSE(host.timerOn);
}

TEST_F(HardwareScreensTest, TemperatureWords) {
    struct Case {
        uint16_t raw;
        std::string text;
    };
    // The texts fit raw * 0.02 - 273.15: 14915 gives 298.30 - 273.15 = 25.15, shown as 25.2. A set
    // top bit marks an error word, so 0x7FFF is the largest value still read as a temperature.
    const std::vector<Case> cases = {
        {14915, "25.2 \u00b0C"}, {0xE12C, "error I2C (0xe12c)"}, {0x8000, "error (0x8000)"}, {0x7FFF, "382.2 \u00b0C"},
    };
    for (const Case& c : cases) EXPECT_EQ(calibration::BoardTemperatureText(c.raw), c.text) << c.raw;
}

TEST_F(HardwareScreensTest, TemperatureAndBatteryFromTheBoard) {
    calibtest::FlashBoard board;
    board.board->temperatureIn = 14915;
    board.board->temperatureOut = 0xE12C;
    board.board->battery = 50000;
    TestScreenTmprAndBat* t = Make<TestScreenTmprAndBat>();
    for (int b : {0, 1, 2, 3, 4, 10, 11, 13, 14}) EXPECT_EQ(host.Button(b).enabled, 0) << b;
    // A raw value of 0 is a legal temperature word, so it appears as absolute zero and not as an
    // error or a blank.
    EXPECT_EQ(t->Text(), "Tin: -273.1 \u00b0C\nTout: -273.1 \u00b0C\nVbat: 0.00 V") << "zeros before a run";
    t->Reader().Source().SetClock(board.clock);
    set->OnEnter();
    ASSERT_TRUE(testsupport::Eventually([&] { return t->Reader().GetValues().count >= 1; }));
    set->OnTick();
    // An error word replaces the text of its own line only; the other two readings still show.
    EXPECT_EQ(t->Text(), "Tin: 25.2 \u00b0C\nTout: error I2C (0xe12c)\nVbat: 6.52 V");
    set->OnEnter();
    // Ends the reader's use of the board, which is local to the test.
    t->Reader().Join();
    // The text display is three lines high, inset 6 pixels and centred.
    const plat::Rect text = t->TextDisplay().GetWindowRect();
    const plat::Rect client = t->GetClientRect();
    EXPECT_EQ(text.left, 6);
    EXPECT_EQ(text.right, client.right - 6);
    EXPECT_EQ(text.Height(), t->TextDisplay().GetHeightForLines(3));
    EXPECT_LE(text.Height(), client.Height() - 6);
    // The space above and below may differ by one pixel, since an odd remainder can't be halved.
    EXPECT_LE(std::abs((text.top - client.top) - (client.bottom - text.bottom)), 1);
    Snapshot("temperature_screen.png");
}

} // namespace
