// The service tests screen in the program's main dialog: the pages by the
// internal-monitor flag, PREV and NEXT at the ends, the channel settings
// reloaded from the settings file on a page change, and its look.
#include <gtest/gtest.h>

#include "app/servicetests/ScreenModulTests.h"
#include "core/sensors/Sensor.h"
#include "modules/calibration/TestScreen.h"
#include "modules/calibration/TestScreenSet.h"
#include "settings/instrument/Instrument.h"
#include "tests/app/AppRig.h"

namespace {

using apptest::AppRig;

struct TestsRig {
    explicit TestsRig(bool monitor) : rig(AppRig::GeneratorSettings("tone.json"), [] {
        AppRig::WriteTone("tone.json", 100.0, 10.0);
    }) {
        EXPECT_TRUE(rig.Open());
        Instrument::Global().internalMonitor = monitor;
        rig.OpenModule(13);
        screen = rig.ModuleAs<ScreenModulTests>();
    }
    ~TestsRig() { Instrument::Global().internalMonitor = false; }
    int Index() const { return screen->Pages()->CurrentIndex(); }

    AppRig rig;
    ScreenModulTests* screen = nullptr;
};

TEST(ServiceTestsScreen, PagesPrevAndNextAtTheEnds) {
    struct Case {
        bool monitor;
        size_t pages;
    } cases[] = {{false, 3}, {true, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.monitor);
        TestsRig t(c.monitor);
        ASSERT_NE(t.screen, nullptr);
        ASSERT_EQ(t.screen->Pages()->Count(), c.pages);
        const std::string last = "Test " + std::to_string(c.pages) + " / " + std::to_string(c.pages);
        EXPECT_EQ(t.Index(), 0);
        EXPECT_EQ(AppRig::Pane(0), "Test 1 / " + std::to_string(c.pages)) << AppRig::AllPanes();
        EXPECT_EQ(AppRig::Caption(5), "PREV");
        EXPECT_FALSE(AppRig::Enabled(5));
        EXPECT_TRUE(AppRig::Enabled(6));
        t.rig.Key(plat::VK_F5);
        EXPECT_EQ(t.Index(), 0) << "PREV on the first page";
        for (size_t i = 1; i < c.pages; ++i) {
            t.rig.Key(plat::VK_F6);
            EXPECT_EQ(t.Index(), int(i));
            EXPECT_TRUE(t.screen->Pages()->Shown()->IsWindowVisible());
        }
        EXPECT_EQ(AppRig::Pane(0), last);
        EXPECT_FALSE(AppRig::Enabled(6));
        EXPECT_TRUE(AppRig::Enabled(5));
        t.rig.Key(plat::VK_F6);
        EXPECT_EQ(t.Index(), int(c.pages) - 1) << "NEXT on the last page";
        EXPECT_EQ(AppRig::Pane(0), last);
        t.rig.Key(plat::VK_F5);
        EXPECT_EQ(t.Index(), int(c.pages) - 2);
        // Only one page is visible.
        for (size_t i = 0; i < c.pages; ++i)
            EXPECT_EQ(t.screen->Pages()->At(i)->IsWindowVisible(), int(i) == t.Index()) << i;
    }
}

TEST(ServiceTestsScreen, PageChangeReloadsChannelSettings) {
    TestsRig t(false);
    ASSERT_NE(t.screen, nullptr);
    Instrument& instrument = Instrument::Global();
    // What the settings file and the page's own set-up give on page 2.
    t.rig.Key(plat::VK_F6);
    ASSERT_EQ(t.Index(), 1);
    const k2200::Sensor stored = *instrument.GetStoredAcChannel(0);
    k2200::Sensor changed = stored;
    changed.sensitivity = stored.sensitivity * 3 + 1;
    changed.icp = !stored.icp;
    instrument.SetStoredAcChannel(0, &changed);
    instrument.ResetActiveMeasSettings();
    ASSERT_FLOAT_EQ(instrument.GetAcChannel(0)->sensitivity, changed.sensitivity);
    t.rig.Key(plat::VK_F6);
    t.rig.Key(plat::VK_F5);
    ASSERT_EQ(t.Index(), 1);
    EXPECT_FLOAT_EQ(instrument.GetStoredAcChannel(0)->sensitivity, stored.sensitivity);
    EXPECT_EQ(instrument.GetStoredAcChannel(0)->icp, stored.icp);
    EXPECT_FLOAT_EQ(instrument.GetAcChannel(0)->sensitivity, stored.sensitivity);
    // NEXT on the last page changes no page and reloads nothing.
    t.rig.Key(plat::VK_F6);
    ASSERT_EQ(t.Index(), 2);
    instrument.SetStoredAcChannel(0, &changed);
    t.rig.Key(plat::VK_F6);
    EXPECT_FLOAT_EQ(instrument.GetStoredAcChannel(0)->sensitivity, changed.sensitivity);

    // Leaving reloads them as well.
    instrument.SetStoredAcChannel(0, &changed);
    t.screen->Close(false);
    EXPECT_FLOAT_EQ(instrument.GetStoredAcChannel(0)->sensitivity, stored.sensitivity);
}

TEST(ServiceTestsScreen, Snapshot) {
    TestsRig t(true);
    ASSERT_NE(t.screen, nullptr);
    const std::string png = t.rig.Snapshot("service_tests.png");
    const plat::Bitmap& frame = t.rig.Frame();
    const plat::Rect r = t.screen->Pages()->Shown()->GetWindowRect();
    ASSERT_FALSE(r.IsEmpty());
    // The page draws its lines: its middle row is not one colour.
    const plat::Color first = frame.GetPixel(r.left + 1, r.top + 1);
    int differing = 0;
    for (int y = r.top; y < r.bottom; y += 2)
        for (int x = r.left; x < r.right; x += 8)
            if (frame.GetPixel(x, y) != first) ++differing;
    EXPECT_GT(differing, 20) << png;
}

} // namespace
