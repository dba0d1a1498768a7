/*
 * Drives the clock bar and the battery indicator with a faked time of day, a faked power status
 * and a virtual timer clock. A test sets g_now or calls Power, then lets Run fire the timers or
 * calls Poll, and reads the texts, the back buffer, the log or the number of presents. Settings
 * and hooks are process-wide, so SetUp puts them into a known state before the widgets are created
 * and TearDown takes the hooks out again.
 */
#include "ui/widgets/BatteryChecker.h"
#include "ui/widgets/ClockBar.h"

#include <filesystem>

#include "core/files/Paths.h"
#include "settings/paths/AppPaths.h"
#include "settings/store/ModuleSettings.h"
#include "tests/support/AppLogCapture.h"
#include "tests/support/TempDir.h"
#include "tests/ui/widgets/WidgetFixture.h"
#include "ui/text/DateTexts.h"

#include <gtest/gtest.h>

using plat::Rect;
using plat::RGB;
using widgettest::HasColour;

#include "tests/support/FileTimes.h"

namespace {

// Independent of the virtual timer clock: Run does not move it, so a test assigns the new time
// first and then runs to the tick that should notice it.
plat::SystemTime g_now;
plat::SystemTime FixedNow() { return g_now; }

plat::SystemTime At(int year, int month, int day, int hour, int minute, int second) {
    return testsupport::Fields(year, month, day, hour, minute, second);
}

// Brings the process-wide settings to fixed values for each test and offers the helpers that move
// timers and power.
class BarsTest : public widgettest::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        ui::SetLocalTimeSource(FixedNow);
        g_now = At(2026, 12, 17, 9, 5, 10);
        InstrumentGlobals::Global().dateFormat = 0;
        InstrumentGlobals::Global().batteryShowStatus = false;
        InstrumentGlobals::Global().screenshotOnBattery = 0;
        ModuleSettings::Global().battery = BatteryLevels{};
        MakeDesktop({1024, 768});
        // Time then advances by the amounts given to Run, which lets a test stop one millisecond
        // short of a tick.
        backend->SetAutoAdvance(false);
    }
    void TearDown() override {
        ui::SetLocalTimeSource(nullptr);
        // A test's handler may capture its local variables by reference, and these are gone by
        // now, so it must not stay installed.
        BatteryChecker::SetMessageBox(nullptr);
        WidgetTest::TearDown();
    }
    // Lets the virtual clock run and handles what fell due.
    void Run(std::uint64_t ms) {
        backend->AdvanceClock(ms);
        // Advancing only makes timers due; their handlers run when the messages are pumped.
        desktop->PumpMessages();
    }
    void Power(int percent, bool charging, bool onMains, bool present = true) {
        plat::PowerStatus p;
        p.batteryPercent = percent;
        p.charging = charging;
        p.onMains = onMains;
        p.batteryPresent = present;
        desktop->SetPowerStatus(p);
    }
    // Being a member, it exists before a widget is created, so lines logged during Create are
    // caught too.
    testsupport::AppLogCapture log;
};

} // namespace

TEST_F(BarsTest, ClockShowsTimeAboveDateInTheSchemeTextColour) {
    PlaceAndLayout(2);
    ClockBar clock;
    ASSERT_TRUE(clock.Create(&main));
    EXPECT_EQ(clock.TimeText(), ui::HourMinuteToText(9, 5));
    EXPECT_EQ(clock.DateText(), ui::SystemTimeToDateText(g_now));
    const plat::Rect c = clock.GetClientRect();
    ASSERT_GE(c.Height(), 2 * clock.LineHeight());
    const plat::Color text = GuiResources::Global().lookColor[16];
    const plat::Bitmap& b = clock.BackBuffer();
    const int lh = clock.LineHeight();
    // Date on the bottom line, time on the line above it, nothing higher up.
    EXPECT_TRUE(HasColour(b, {0, c.bottom - lh, c.right, c.bottom}, text));
    EXPECT_TRUE(HasColour(b, {0, c.bottom - 2 * lh, c.right, c.bottom - lh}, text));
    // The strip above the two lines exists only in a taller bar. With a line height of 16 and a
    // bar of 40, rows 0 to 5 must hold no text; at 34 there is nothing left to check.
    if (c.Height() > 2 * lh + 2) {
        EXPECT_FALSE(HasColour(b, {0, 0, c.right, c.bottom - 2 * lh - 2}, text));
    }
}

TEST_F(BarsTest, ClockRedrawsOnMinuteAndDateChangesOnly) {
    PlaceAndLayout(0);
    ClockBar clock;
    ASSERT_TRUE(clock.Create(&main));
    // Handles what creation left queued, so that the first painting is not counted as a redraw
    // later.
    desktop->PumpMessages();
    int presents = backend->PresentCount();
    // Only the second changed: no redraw.
    g_now = At(2026, 12, 17, 9, 5, 50);
    Run(ClockBar::kTimerMs);
    EXPECT_EQ(backend->PresentCount(), presents);
    g_now = At(2026, 12, 17, 9, 6, 2);
    Run(ClockBar::kTimerMs - 1);
    EXPECT_EQ(backend->PresentCount(), presents) << "before the 5 s tick";
    Run(1);
    EXPECT_GT(backend->PresentCount(), presents);
    EXPECT_EQ(clock.TimeText(), ui::HourMinuteToText(9, 6));
    // Midnight: both texts in one tick.
    g_now = At(2026, 12, 18, 0, 0, 1);
    // g_now is already past midnight here, but DateText still returns the text of the last tick,
    // which is the old date.
    const std::string oldDate = clock.DateText();
    Run(ClockBar::kTimerMs);
    EXPECT_EQ(clock.TimeText(), ui::HourMinuteToText(0, 0));
    EXPECT_EQ(clock.DateText(), ui::SystemTimeToDateText(g_now));
    EXPECT_NE(clock.DateText(), oldDate);
}

TEST_F(BarsTest, ClockPlacementByMode) {
    PlaceAndLayout(1);
    ClockBar clock;
    ASSERT_TRUE(clock.Create(&main));
    const ScreenMetrics& m = ScreenMetrics::Global();
    const Rect r = clock.GetWindowRect();
    EXPECT_EQ(r.left, 0);
    // The lower of the two edges wins: with the fifth left button ending at 600 and the bottom row
    // starting at 650, the clock starts at 650.
    EXPECT_EQ(r.top, std::max(m.leftButtonRects[4].bottom, m.bottomButtonRects[0].top));
    EXPECT_EQ(r.right, m.leftButtonRects[4].right - 10);
}

TEST_F(BarsTest, DrawnLevelColoursAndMinimumWidth) {
    PlaceAndLayout(0);
    Power(50, false, true);
    BatteryChecker battery;
    ASSERT_TRUE(battery.Create(&main, nullptr));
    ASSERT_GT(battery.BodyRect().Width(), 20);
    const GuiResources& res = GuiResources::Global();
    struct Case {
        int percent;
        // Each pair straddles a limit: above 30 the colour is 12, from 30 down to 11 it is 13, and
        // from 10 down it is 14.
        int colour;
    } cases[] = {{100, 12}, {31, 12}, {30, 13}, {11, 13}, {10, 14}, {0, 14}};
    for (const Case& k : cases) {
        // Passes the level in directly, so the power status set above plays no part in the loop.
        battery.Update(k.percent, true, true, true);
        const Rect level = battery.LevelRect();
        // Integer percentage of the body with a floor of 5 pixels. For a body of 60, 31% gives 18
        // and 0% gives 5 rather than nothing. The bar stays fixed at the right edge, so its left
        // end moves.
        const int expectWidth = std::max(5, battery.BodyRect().Width() * k.percent / 100);
        EXPECT_EQ(level.Width(), expectWidth) << k.percent;
        EXPECT_EQ(level.right, battery.BodyRect().right);
        // A probe at the level's left edge (away from the centred number).
        EXPECT_EQ(battery.BackBuffer().GetPixel(level.left + 1, 1), res.lookColor[static_cast<size_t>(k.colour)])
            << k.percent;
    }
}

// Both 255 and -1 stand for an unknown charge and must read as 100, which also keeps a machine
// without a battery from looking empty.
TEST_F(BarsTest, UnknownChargeShowsFullAndNoBatteryIsLogged) {
    PlaceAndLayout(0);
    Power(255, false, true, false);
    BatteryChecker battery;
    ASSERT_TRUE(battery.Create(&main, nullptr));
    EXPECT_EQ(battery.Percent(), 100);
    EXPECT_TRUE(log.Contains("battery: 100%, charging: no, plugged: yes, battery: no"));
    Power(-1, false, true, false);
    battery.Poll();
    EXPECT_EQ(battery.Percent(), 100);
}

TEST_F(BarsTest, AlarmStartsAtCriticalBlinksAndStopsOnceWhenPlugged) {
    PlaceAndLayout(0);
    ModuleSettings::Global().battery.critical = "6";
    // One above the critical level gives no alarm; the level itself, 6, does.
    Power(7, false, false);
    BatteryChecker battery;
    ASSERT_TRUE(battery.Create(&main, nullptr));
    EXPECT_FALSE(battery.LowAlarm());
    Power(6, false, false);
    battery.Poll();
    EXPECT_TRUE(battery.LowAlarm());
    EXPECT_TRUE(log.Contains("battery low"));
    EXPECT_TRUE(battery.IsLow());
    const plat::Color body = GuiResources::Global().lookColor[11];
    Run(BatteryChecker::kBlinkMs);
    EXPECT_TRUE(battery.BlinkOff());
    // In the off phase the body colour is gone entirely, and the next period brings it back.
    EXPECT_FALSE(HasColour(battery.BackBuffer(), battery.BodyRect(), body));
    Run(BatteryChecker::kBlinkMs);
    EXPECT_FALSE(battery.BlinkOff());
    EXPECT_TRUE(HasColour(battery.BackBuffer(), battery.BodyRect(), body));
    // The charger goes in during the blink.
    Run(BatteryChecker::kBlinkMs);
    // The run above ended in the off phase, so unplugging the alarm there must also restore the
    // picture. The log is cleared to count just the lines from here on, and five further blink
    // periods would show a stop that is reported again.
    log.Clear();
    Power(6, true, true);
    battery.Poll();
    EXPECT_FALSE(battery.LowAlarm());
    EXPECT_FALSE(battery.BlinkOff());
    Run(5 * BatteryChecker::kBlinkMs);
    int stopped = 0;
    for (const std::string& line : log.Lines())
        if (line.find("battery low stopped") != std::string::npos) ++stopped;
    EXPECT_EQ(stopped, 1);
}

TEST_F(BarsTest, LevelsFromSettingsWithDefaults) {
    PlaceAndLayout(0);
    // Text that does not start as a number falls back to the default of 6, while the valid
    // shutdown text is taken over.
    ModuleSettings::Global().battery.critical = "x12";
    ModuleSettings::Global().battery.shutdown = "3";
    BatteryChecker battery;
    ASSERT_TRUE(battery.Create(&main, nullptr));
    EXPECT_EQ(battery.CriticalLevel(), 6);
    EXPECT_EQ(battery.ShutdownLevel(), 3);
}

TEST_F(BarsTest, WarnIfLowAsksOnlyWithTheAlarm) {
    PlaceAndLayout(0);
    Power(50, false, false);
    BatteryChecker battery;
    ASSERT_TRUE(battery.Create(&main, nullptr));
    std::vector<unsigned> masks;
    int answer = 0x100;
    // Installed for the whole process and called in place of a real box. It returns the current
    // value of answer, so the test can change the reply between calls.
    BatteryChecker::SetMessageBox([&](const std::string& title, const std::string& text, unsigned mask) {
        EXPECT_EQ(title, "Battery Low");
        EXPECT_TRUE(text.empty());
        masks.push_back(mask);
        return answer;
    });
    EXPECT_FALSE(battery.WarnIfLow(true));
    EXPECT_TRUE(masks.empty());
    // No Poll comes between this and the warning, so the warning must not depend on one.
    Power(3, false, false);
    EXPECT_TRUE(battery.WarnIfLow(true));
    answer = 0x10;
    EXPECT_FALSE(battery.WarnIfLow(true));
    // The reply is still 0x10, which was a refusal in the call before. With false the box has mask
    // 0x20, and the result is true whatever the reply.
    EXPECT_TRUE(battery.WarnIfLow(false));
    EXPECT_EQ(masks, (std::vector<unsigned>{0x110, 0x110, 0x20}));
}

TEST_F(BarsTest, PictureModeAlternatesTheLowPictures) {
    testsupport::TempDir dir;
    // The pictures are found through the application paths, so these must point into the temporary
    // folder before the files are written and the widget is created.
    AppPaths::Init(dir.File("work"), dir.File("bin/prog"));
    const std::string folder = k2200::path_join(AppPaths::BmpDir(), "battery");
    std::filesystem::create_directories(folder);
    // Each picture one plain colour, with a keyed-out border.
    const plat::Color colours[6] = {RGB(250, 0, 0), RGB(0, 250, 0), RGB(0, 0, 250),
                                    RGB(250, 250, 0), RGB(0, 250, 250), RGB(250, 0, 250)};
    auto& pictures = BatteryPictures();
    for (size_t i = 0; i < 6; ++i) {
        ui::MemBitmap pic;
        ASSERT_TRUE(pic.Create(30, 12));
        pic.Paint([&](plat::Dc& dc) {
            dc.FillRect({0, 0, 30, 12}, BatteryChecker::kPictureKey);
            // Leaves a border two pixels wide in the key colour: the probe at (15, 6) hits the
            // plain colour and the one at (0, 0) the border.
            dc.FillRect({2, 2, 28, 10}, colours[i]);
        });
        ASSERT_TRUE(pic.SaveBmp(k2200::path_join(folder, pictures[i].suffix)));
    }
    PlaceAndLayout(1);
    Power(60, false, false);
    BatteryChecker battery;
    ASSERT_TRUE(battery.Create(&main, nullptr));
    EXPECT_EQ(battery.GetClientRect().Width(), 30);
    EXPECT_EQ(battery.PictureIndex(), 4);
    const plat::Bitmap& b = battery.BackBuffer();
    EXPECT_EQ(b.GetPixel(15, 6), colours[4]);
    EXPECT_EQ(b.GetPixel(0, 0), GuiResources::Global().lookColor[15]) << "key colour left out";
    Power(2, false, false);
    battery.Poll();
    // At a low level pictures 1 and 0 take turns, one change for each blink period, starting with
    // 1.
    EXPECT_EQ(b.GetPixel(15, 6), colours[1]);
    Run(BatteryChecker::kBlinkMs);
    EXPECT_EQ(b.GetPixel(15, 6), colours[0]);
    Run(BatteryChecker::kBlinkMs);
    EXPECT_EQ(b.GetPixel(15, 6), colours[1]);
    // The picture table is shared by the process; released here, these test images do not linger
    // for later tests.
    for (auto& p : pictures) p.picture->Release();
}
