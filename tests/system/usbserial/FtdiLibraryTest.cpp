/*
 * Loads and unloads the process-wide FTDI driver, mostly through a fake driver supplied by a
 * factory callback and once through the real libftdi path. The fixture redirects the system log
 * into a vector, so tests can check messages along with the loaded state. Load, IsLoaded and
 * Unload work on static state, which is why the fixture unloads after each of its tests.
 */
#include "system/usbserial/FtdiLibrary.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/usbserial/FakeUsbSerial.h"
#include "platform/usbserial/UsbSerial.h"
#include "system/SysLog.h"

using utils::FtdiLibrary;

namespace {

class FtdiLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        utils::set_sys_log([this](int level, const std::string& text) { lines.emplace_back(level, text); });
    }
    // The log callback captures this, so it is removed before the fixture dies. Unload goes first,
    // while the callback can still take a message.
    void TearDown() override {
        FtdiLibrary::Unload();
        utils::set_sys_log(nullptr);
    }
    std::vector<std::pair<int, std::string>> lines;
};

} // namespace

TEST_F(FtdiLibraryTest, LoadInstallsTheDriver) {
    auto driver = std::make_shared<plat::FakeUsbDriver>();
    EXPECT_TRUE(FtdiLibrary::Load([&](std::string&) { return driver; }));
    EXPECT_TRUE(FtdiLibrary::IsLoaded());
    EXPECT_EQ(plat::usb_serial_driver(), driver);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], std::make_pair(0, std::string("Loading FTDI driver")));
    FtdiLibrary::Unload();
    EXPECT_FALSE(FtdiLibrary::IsLoaded());
}

TEST_F(FtdiLibraryTest, DriverThatCannotBeSetUpLeavesItUnloadedAndLogs) {
    auto first = std::make_shared<plat::FakeUsbDriver>();
    ASSERT_TRUE(FtdiLibrary::Load([&](std::string&) { return first; }));
    // A second Load drops the first driver before trying again.
    EXPECT_FALSE(FtdiLibrary::Load([&](std::string& error) {
        EXPECT_FALSE(FtdiLibrary::IsLoaded());
        error = "no USB access";
        return std::shared_ptr<plat::UsbSerialDriver>();
    }));
    EXPECT_FALSE(FtdiLibrary::IsLoaded());
    // The first Load accounts for one line and the second for two, the failure being the last.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2].first, 0);
    EXPECT_EQ(lines[2].second.rfind("Error while loading FTDI. Err ", 0), 0u) << lines[2].second;
    EXPECT_NE(lines[2].second.find("no USB access"), std::string::npos);
}

// Either outcome passes, since it depends on the machine. What is pinned is that the result agrees
// with IsLoaded and that a failure leaves its message last in the log.
TEST_F(FtdiLibraryTest, LibftdiLoadEitherInstallsOrLogs) {
    const bool loaded = FtdiLibrary::Load(0x0403, 0x6001);
    EXPECT_EQ(loaded, FtdiLibrary::IsLoaded());
    if (!loaded) {
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back().second.rfind("Error while loading FTDI.", 0), 0u);
    }
}

TEST(FtdiLibraryStatusName, EdgesOfTheTable) {
    EXPECT_EQ(FtdiLibrary::StatusName(0), "FT_OK");
    EXPECT_EQ(FtdiLibrary::StatusName(19), "FT_DEVICE_LIST_NOT_READY");
    // 19 is the last code with a name; from 20 on the fallback text applies.
    EXPECT_EQ(FtdiLibrary::StatusName(20), "Unknown ftdi status");
}
