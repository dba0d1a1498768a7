#include "engine/sources/wendle/WendleSettings.h"

#include <gtest/gtest.h>

#include "engine/sources/wendle/WendleDiscovery.h"
#include "settings/paths/AppPaths.h"
#include "system/wifi/Wifi.h"
#include "tests/support/AppLogCapture.h"
#include "tests/support/TempDir.h"

namespace {

TEST(WendleSettings, AppliedSettingsReachTheSourcesAndThePoolFactory) {
    testsupport::AppLogCapture log;
    testsupport::TempDir temp;
    AppPaths::Init(temp.File("work"), temp.File("bin/tandril"));
    utils::WendleDeviceSettings written;
    written.commandKey = 11;
    written.jsonKey = 12;
    written.password = "pw";
    written.hotspotInterface = "ap0";
    utils::WriteWendleDeviceSettings(temp.File("Sensors"), written);

    k2200::wendle::ApplyWendleSettings(temp.File("Sensors"));
    const utils::WendleDeviceSettings s = k2200::wendle::GetWendleSettings();
    EXPECT_EQ(s.commandKey, 11u);
    EXPECT_EQ(s.jsonKey, 12u);
    EXPECT_EQ(s.password, "pw");
    const WendlePoolFactory factory = GetWendlePoolFactory();
    ASSERT_TRUE(factory);
    std::unique_ptr<WendlePool> pool = factory();
    EXPECT_NE(dynamic_cast<k2200::wendle::WendleDiscovery*>(pool.get()), nullptr);
    // The pool's hotspot is started through the helper of the program folder.
    EXPECT_EQ(utils::HotspotProgram(), std::vector<std::string>{temp.File("bin/qr7wendle/Airbridger")});

    // An unreadable file leaves the defaults: no keys.
    testsupport::WriteFile(temp.File("Sensors/wendle.json"), "{not json");
    k2200::wendle::ApplyWendleSettings(temp.File("Sensors"));
    EXPECT_FALSE(k2200::wendle::GetWendleSettings().commandKey);
    EXPECT_EQ(k2200::wendle::GetWendleSettings().password, "brusk");
    SetWendlePoolFactory({});
    k2200::wendle::SetWendleSettings({});
    utils::SetHotspotProgram({});
}

} // namespace
