/*
 * Writes a small INI file into a temporary directory, loads it, and checks that present keys win
 * while absent ones take their defaults.
 */
#include "engine/sources/BoardSettings.h"

#include <gtest/gtest.h>

#include "settings/store/IniFile.h"
#include "tests/support/TempDir.h"

TEST(BoardSettings, ReadsTheBoardSectionAndKeepsDefaultsForMissingKeys) {
    testsupport::TempDir dir;
    const std::string file = dir.File("main.cfg");
    ASSERT_TRUE(WriteIniString("BOARD", "usb product", "6014", file));
    ASSERT_TRUE(WriteIniString("BOARD", "flash code", "k3Y#9pQ", file));
    BoardSettings settings;
    settings.Load(file);
    EXPECT_EQ(settings.vendorId, 0x0403);
    EXPECT_EQ(settings.productId, 0x6014);
    EXPECT_EQ(settings.flashAccessCode, "k3Y#9pQ");

    BoardSettings none;
    // The stale value shows that Load resets this field too: with no file to read it comes back
    // empty.
    none.flashAccessCode = "left over";
    none.Load(dir.File("missing.cfg"));
    EXPECT_EQ(none.vendorId, 0x0403);
    EXPECT_EQ(none.productId, 0x6001);
    EXPECT_TRUE(none.flashAccessCode.empty());
}
