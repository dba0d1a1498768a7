#include "ui/keys/KeyStrips.h"

#include "tests/support/ImageCompare.h"
#include "tests/ui/widgets/WidgetFixture.h"
#include "ui/keys/Ftion.h"
#include "ui/text/TextExtent.h"
#include "ui/widgets/BatteryChecker.h"
#include "ui/widgets/ClockBar.h"

#include <gtest/gtest.h>

namespace {

class KeyStripsTest : public widgettest::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        MakeDesktop({1280, 1024});
        // The large display with its right key column.
        DisplaySettings::Global().SetMode(2, true);
        main.Create(nullptr, {0, 0, 10, 10}, 0);
        DisplaySettings::Global().PlaceMainWindow(&main);
        LayoutScreen(&main);
        KeyPanel::Global().Create(main);
    }
    void TearDown() override {
        KeyPanel::Global().Destroy();
        KeyPanel::Global().Reset();
        WidgetTest::TearDown();
    }
    KeyStripWindows& Win() { return *KeyPanel::Global().Windows(); }
};

TEST_F(KeyStripsTest, KeysSitAtTheLayoutsBoundaries) {
    ASSERT_TRUE(HardwareKeyMode);
    const DisplaySettings& d = DisplaySettings::Global();
    const plat::Rect area = ScreenMetrics::Global().workArea;
    const int u = d.keyboardPenWidth, w0 = d.leftButtonsWidth, hb = d.bottomButtonsHeight;
    ASSERT_GT(u, 0);
    std::vector<int> q0, q1, q2;
    for (int p : d.sideTops) q0.push_back(p - d.sideTops[0]);
    for (int p : d.bottomLefts) q1.push_back(p - d.bottomLefts[0]);
    for (int p : d.rightTops) q2.push_back(p - d.rightTops[0]);

    EXPECT_EQ(Win().strips[0].GetWindowRect(), (plat::Rect{0, area.top + d.sideTops[0], w0, area.top + d.sideTops[6] + u}));
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(Win().keys[k].GetWindowRect(), (plat::Rect{0, q0[k] + u, w0 - u - 5, q0[k + 1]})) << k;
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(Win().keys[6 + k].GetWindowRect(), (plat::Rect{q1[k] + u + 5, u, q1[k + 1] - 5, hb})) << k;
    EXPECT_EQ(Win().strips[1].GetWindowRect().top, area.bottom);
    EXPECT_EQ(KeyPanel::Global().GetBottomStripRect(), Win().strips[1].GetWindowRect());

    // The navigation cross: Up over Left and Right over Down, never reaching the right edge when sw - u is odd.
    const int sw = Win().strips[2].GetClientRect().Width();
    const int half = (sw - u) / 2, m1 = u + half, m2 = u + 2 * half;
    const int third = (q2[2] - u - q2[1]) / 3, t1 = q2[1] + u + third, t2 = q2[2] - third;
    EXPECT_EQ(Win().keys[KeyPanel::kEsc].GetWindowRect(), (plat::Rect{u + 5, q2[0] + u, sw, q2[1]}));
    EXPECT_EQ(Win().keys[KeyPanel::kUp].GetWindowRect(), (plat::Rect{u, q2[1] + u, m2, t1}));
    EXPECT_EQ(Win().keys[KeyPanel::kLeft].GetWindowRect(), (plat::Rect{u, t1, m1, t2}));
    EXPECT_EQ(Win().keys[KeyPanel::kRight].GetWindowRect(), (plat::Rect{m1, t1, m2, t2}));
    EXPECT_EQ(Win().keys[KeyPanel::kDown].GetWindowRect(), (plat::Rect{u, t2, m2, q2[2]}));
    EXPECT_EQ(Win().keys[KeyPanel::kHome].GetWindowRect(), (plat::Rect{u + 5, q2[5] + u, sw, q2[6]}));
    for (int i = 0; i < KeyPanel::kKeys; ++i) EXPECT_EQ(Win().keys[i].GetId(), KeyPanel::kKeyCodes[i]);

    // Labels straddle boundaries 1, 3, 5 of the left column and 1, 3 of the bottom row.
    const int h = utils::GetFontHeight(GuiResources::Global().fontButton);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(Win().labels[k].GetWindowRect().top, q0[2 * k + 1] - h / 2);
    EXPECT_EQ(Win().labels[3].GetWindowRect().left, q1[1] - (w0 - 2 * u) / 2);
    EXPECT_EQ(Win().labels[4].GetWindowRect().top, hb - h);
}

TEST_F(KeyStripsTest, TheBatteryStatusStartsRightOfTheBottomStrip) {
    InstrumentGlobals::Global().batteryShowStatus = true;
    ClockBar clock;
    ASSERT_TRUE(clock.Create(&main));
    {
        BatteryChecker battery;
        ASSERT_TRUE(battery.Create(&main, &clock));
        EXPECT_EQ(battery.GetWindowRect().left, KeyPanel::Global().GetBottomStripRect().right);
        EXPECT_EQ(battery.GetWindowRect().right, ScreenMetrics::Global().workArea.right - 1);
    }
    KeyPanel::Global().Destroy();
    BatteryChecker without;
    ASSERT_TRUE(without.Create(&main, &clock));
    EXPECT_EQ(without.GetWindowRect().left, ScreenMetrics::Global().workArea.left) << "no key strip any more";
    InstrumentGlobals::Global().batteryShowStatus = false;
}

TEST_F(KeyStripsTest, WindowsFollowTheModel) {
    KeyPanel& panel = KeyPanel::Global();
    panel.SetKeyPair(0, "Zoom", 1, nullptr, nullptr, 1, nullptr, nullptr);
    EXPECT_TRUE(Win().labels[0].IsWindowVisible());
    EXPECT_EQ(Win().labels[0].GetText(), "Zoom");
    panel.SetKeyStr(1, "X", 1, nullptr, nullptr);
    EXPECT_FALSE(Win().labels[0].IsWindowVisible());
    EXPECT_TRUE(Win().keys[1].IsWindowEnabled());
    EXPECT_FALSE(Win().keys[2].IsWindowEnabled());
    panel.PushState();
    EXPECT_FALSE(Win().keys[1].IsWindowEnabled());
    panel.PopState();
    EXPECT_TRUE(Win().keys[1].IsWindowEnabled());
    EXPECT_EQ(Win().keys[1].Shown().caption, "X");
}

// One separator per inner boundary: a list of two positions draws none.
TEST_F(KeyStripsTest, SeparatorsOnlyAtInnerBoundaries) {
    KeyboardPanel strip;
    strip.SetLayout({0, 100}, KeyboardPanel::kLeftColumn);
    strip.Create(&main, {0, 0, 100, 110}, plat::WS_CHILD | plat::WS_VISIBLE);
    desktop->Compose();
    const plat::Color separator = GuiResources::Global().lookColor[19];
    const plat::Point origin = main.ClientToScreen(plat::Point{0, 0});
    int lines = 0;
    for (int y = 20; y < 90; ++y) lines += desktop->ScreenFrame().GetPixel(origin.x + 30, origin.y + y) == separator;
    EXPECT_EQ(lines, 0);
    strip.SetLayout({0, 40, 100}, KeyboardPanel::kLeftColumn);
    strip.Invalidate();
    desktop->Compose();
    const int u = DisplaySettings::Global().keyboardPenWidth;
    EXPECT_EQ(desktop->ScreenFrame().GetPixel(origin.x + 30, origin.y + 40 + u / 2), separator);
    strip.Destroy();
}

TEST_F(KeyStripsTest, SnapshotWithTheLetterLayer) {
    KeyPanel::Global().SetupTextEntry(nullptr, true, true, true, false);
    desktop->Compose();
    const plat::Rect r = main.ClientToScreen(main.GetClientRect());
    plat::Bitmap shot(r.Width(), r.Height());
    for (int y = 0; y < r.Height(); ++y)
        for (int x = 0; x < r.Width(); ++x) shot.SetPixel(x, y, desktop->ScreenFrame().GetPixel(r.left + x, r.top + y));
    EXPECT_TRUE(testsupport::MatchesSnapshot(shot, "ui/key_strips_letters.png", 48, 1500));
}

} // namespace
