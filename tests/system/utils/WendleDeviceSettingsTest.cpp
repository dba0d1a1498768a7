/*
 * Checks how the device settings are kept in wendle.json, the file that also holds the serial
 * numbers. Settings and serials are written by separate functions, so each write has to preserve
 * the other's members. The tests also cover the file's permission bits, the defaults without a
 * file, and values that are too long or of the wrong type.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "system/utils/WirelessDeviceFiles.h"
#include "tests/support/TempDir.h"

namespace {

mode_t mode_of(const std::string& path) {
    // Returns the nine permission bits, or 0 when stat fails, so a missing file also fails the
    // comparison with 0600.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return 0;
    return st.st_mode & 0777;
}

TEST(WendleDeviceSettings, DefaultsWithoutAFileAndRoundTrip) {
    testsupport::TempDir temp;
    const std::string folder = temp.File("Sensors");
    utils::WendleDeviceSettings s;
    utils::ReadWendleDeviceSettings(folder, s);
    EXPECT_EQ(s.password, "brusk");
    EXPECT_FALSE(s.commandKey);
    EXPECT_FALSE(s.jsonKey);

    // The quote inside the text must be escaped in the JSON and restored on reading.
    s.password = "se\"cret";
    s.commandKey = 0x12345678u;
    s.jsonKey = 0x9ABCDEF0u;
    s.hotspotInterface = "ap0";
    utils::WriteWendleDeviceSettings(folder, s);
    utils::WendleDeviceSettings back;
    utils::ReadWendleDeviceSettings(folder, back);
    EXPECT_EQ(back.password, "se\"cret");
    EXPECT_EQ(back.commandKey, 0x12345678u);
    EXPECT_EQ(back.jsonKey, 0x9ABCDEF0u);
    EXPECT_EQ(back.hotspotInterface, "ap0");
}

TEST(WendleDeviceSettings, TheFileIsOwnerOnlyAndSerialsAndSettingsKeepEachOther) {
    testsupport::TempDir temp;
    const std::string folder = temp.File("Sensors");
    const std::string file = folder + "/wendle.json";
    utils::WendleDeviceSettings s;
    s.password = "pw";
    s.commandKey = 7;
    utils::WriteWendleDeviceSettings(folder, s);
    EXPECT_EQ(mode_of(file), 0600u);
    ::chmod(file.c_str(), 0644);
    // The mode was loosened just before, so this shows that writing over an existing file restores
    // 0600, not only creating it.
    utils::WriteWendleCommonParams(folder, {11, 12});
    EXPECT_EQ(mode_of(file), 0600u);

    utils::WendleDeviceSettings back;
    utils::ReadWendleDeviceSettings(folder, back);
    EXPECT_EQ(back.password, "pw");
    EXPECT_EQ(back.commandKey, 7u);
    // Now the other direction: writing the settings must leave the serials 11 and 12 in place.
    utils::WriteWendleDeviceSettings(folder, back);
    std::vector<uint32_t> serials;
    utils::ReadWendleCommonParams(folder, serials);
    EXPECT_EQ(serials, (std::vector<uint32_t>{11, 12}));
}

TEST(WendleDeviceSettings, ALongPasswordIsCutTo127Bytes) {
    testsupport::TempDir temp;
    const std::string folder = temp.File("Sensors");
    std::filesystem::create_directories(folder);
    testsupport::WriteFile(temp.File("Sensors/wendle.json"),
                           "{\"password\": \"" + std::string(200, 'p') + "\", \"command_key\": \"x\"}");
    utils::WendleDeviceSettings s;
    utils::ReadWendleDeviceSettings(folder, s);
    // 200 characters are cut to 127, without an error.
    EXPECT_EQ(s.password, std::string(127, 'p'));
    // A key stored as a string is ignored and stays unset, while the rest of the file is still
    // read.
    EXPECT_FALSE(s.commandKey);
}

} // namespace
