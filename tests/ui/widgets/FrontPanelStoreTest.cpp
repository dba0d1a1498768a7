// The display settings as the front panel of the real settings store.
#include "ui/widgets/DisplaySettings.h"

#include "settings/store/IniFile.h"
#include "tests/settings/fakes/SettingsFixture.h"
#include "tests/ui/widgets/WidgetFixture.h"

#include <gtest/gtest.h>

namespace {

// The display settings are shared by the process, so they are reset both before the test and after
// it, even when it fails.
class FrontPanelStore : public settingstest::SettingsTest {
protected:
    FrontPanelStore() { widgettest::ResetWidgetGlobals(); }
    ~FrontPanelStore() override { widgettest::ResetWidgetGlobals(); }
};

} // namespace

TEST_F(FrontPanelStore, SettingsLayTheDisplayOutAndGetItsTextsBack) {
    // The panel is installed before the store opens the file, so that it is there to receive the
    // layout values.
    InstallDisplaySettingsPanel();
    testsupport::WriteFile(MainFile(), "[globals]\nfacelift=1\nscreen x=40\nscreen height=700\n"
                                       "side buttons tops=1,2,3,4,5\nkeyboard x=kept\n");
    Store().Open(MainFile(), ProfilesDir());
    Store().ApplyScreenLayout();
    const DisplaySettings& d = DisplaySettings::Global();
    EXPECT_EQ(d.displayMode, 1);
    EXPECT_EQ(d.x, 40);
    EXPECT_EQ(d.height, 700);
    EXPECT_EQ(d.width, 1140);
    EXPECT_EQ(d.Text("side buttons tops"), "1,2,3,4,5");
    EXPECT_EQ(GetDisplayHardwareType(), 1);
    Store().autoSave = true;
    Store().Flush();
    // "kept" is no number, yet it survives saving: the store gets the original text back, not a
    // converted value.
    EXPECT_EQ(ReadIniString("globals", "keyboard x", "", MainFile()), "kept");
    EXPECT_EQ(ReadIniString("globals", "screen x", "", MainFile()), "40");

    // No "facelift" at all: display mode 2.
    testsupport::WriteFile(MainFile(), "[globals]\nuse right buttons=1\n");
    Store().Open(MainFile(), ProfilesDir());
    InstrumentGlobals::Global().virtualUseWindow = false;
    Store().ApplyScreenLayout();
    // d refers to the shared object, so it shows the second file's values without being fetched
    // again. The width of 120 is not in the file and comes from the defaults.
    EXPECT_EQ(d.displayMode, 2);
    EXPECT_TRUE(d.useRightButtons);
    EXPECT_EQ(d.rightButtonsWidth, 120);
}
