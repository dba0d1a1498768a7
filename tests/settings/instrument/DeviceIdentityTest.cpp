// The device identity file "info": lenient reading, writing only on change.
#include "settings/instrument/DeviceIdentity.h"

#include <gtest/gtest.h>

#include <json/json.h>

#include <filesystem>

#include "tests/support/TempDir.h"

using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;
namespace fs = std::filesystem;

namespace {

TEST(DeviceIdentity, LenientReading) {
    TempDir dir;
    WriteFile(dir.File("info"), R"({"About": {"Type": "QR8", "SN": "A1"}})");
    DeviceIdentity d;
    // A count left over from before, so that the 0 below proves Load resets members the file does
    // not mention.
    d.Boards = 9;
    EXPECT_EQ(d.Load(dir.File("info")), 0);
    EXPECT_EQ(d.Type, "QR8");
    EXPECT_EQ(d.SN, "A1");
    EXPECT_EQ(d.FW, "");
    EXPECT_EQ(d.Boards, 0u);

    // A negative, fractional, quoted or boolean count reads as 0 and a number in the text member
    // Cpu as empty. Neither fails the load, and the valid Mpx next to them is still taken.
    for (const char* boards : {"-1", "2.5", "\"2\"", "true"}) {
        WriteFile(dir.File("info"), std::string(R"({"Hardware": {"Boards": )") + boards + R"(, "Cpu": 5, "Mpx": 3}})");
        EXPECT_EQ(d.Load(dir.File("info")), 0);
        EXPECT_EQ(d.Boards, 0u) << boards;
        EXPECT_EQ(d.Cpu, "") << boards;
        EXPECT_EQ(d.Mpx, 3u);
    }
    // A whole number written as 2.0 is accepted as a count, and the unknown member Extra does no
    // harm.
    WriteFile(dir.File("info"), R"({"Hardware": {"Boards": 2.0}, "Extra": 1})");
    EXPECT_EQ(d.Load(dir.File("info")), 0);
    EXPECT_EQ(d.Boards, 2u);
}

TEST(DeviceIdentity, LoadFailures) {
    TempDir dir;
    DeviceIdentity d;
    d.Type = "x";
    EXPECT_EQ(d.Load(dir.File("missing")), 26);
    EXPECT_EQ(d.Type, "");
    WriteFile(dir.File("info"), "{not json");
    // Set again because the first failure has already cleared it; a file that is not JSON must
    // clear the record just as a missing one does, with 27 in place of 26.
    d.Type = "x";
    EXPECT_EQ(d.Load(dir.File("info")), 27);
    EXPECT_EQ(d.Type, "");
}

TEST(DeviceIdentity, WritesOnlyOnChange) {
    TempDir dir;
    const std::string path = dir.File("info");
    DeviceIdentity d;
    // A default record over a missing file writes nothing.
    EXPECT_EQ(d.SaveIfChanged(dir.Path().string()), 0);
    EXPECT_FALSE(fs::exists(path));

    d.Type = "K5816";
    d.SN = "ZQ123";
    d.FW = "0100";
    d.AcChannelsOnBoard = 4;
    d.DcChannelsOnBoard = 4;
    d.Boards = 2;
    d.Mpx = 3;
    // The escapes are the UTF-8 bytes of one letter outside ASCII, so the comparison after
    // reloading covers such text too.
    d.Cpu = "cpu \xC3\xA4";
    EXPECT_EQ(d.SaveIfChanged(dir.Path().string()), 0);
    ASSERT_TRUE(fs::exists(path));
    const auto firstTime = fs::last_write_time(path);
    // Moves the file time back an hour, so a rewrite would show even where file times are coarse.
    // The time is then read back, since the file system may round the value it was given.
    fs::last_write_time(path, firstTime - std::chrono::hours(1));
    const auto marked = fs::last_write_time(path);
    EXPECT_EQ(d.SaveIfChanged(dir.Path().string()), 0);
    EXPECT_EQ(fs::last_write_time(path), marked);

    DeviceIdentity back;
    EXPECT_EQ(back.Load(path), 0);
    EXPECT_EQ(back, d);

    d.Charger = "5V/3A";
    EXPECT_EQ(d.SaveIfChanged(dir.Path().string()), 0);
    EXPECT_NE(fs::last_write_time(path), marked);
    EXPECT_EQ(back.Load(path), 0);
    EXPECT_EQ(back.Charger, "5V/3A");

    // Every member is written, empty ones too.
    Json::Value root;
    DeviceIdentity().ToJson(root);
    EXPECT_TRUE(root["Hardware"].isMember("HwVersion"));
    EXPECT_TRUE(root["Hardware"]["Mpx"].isUInt());
    EXPECT_EQ(root["About"].size(), 3u);
    EXPECT_EQ(root["Hardware"].size(), 7u);
}

TEST(DeviceIdentity, MissingFolderFailsWithoutCreatingIt) {
    TempDir dir;
    DeviceIdentity d;
    // The record must differ from a default one, because a default record with no file writes
    // nothing and returns 0 before the folder could matter.
    d.Type = "QR7";
    EXPECT_EQ(d.SaveIfChanged(dir.File("no/such")), 26);
    EXPECT_FALSE(fs::exists(dir.File("no")));
}

} // namespace
