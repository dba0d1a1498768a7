#include "settings/startup/LogFolder.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/AppLogCapture.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

constexpr int64_t kTicksPerLogDay = 86'400LL * 10'000'000;

// Sets a file's or folder's modification time to the given days ago (plus
// seconds, so that entries of one age still sort).
void SetAge(const fs::path& path, double days, int seconds = 0) {
    const auto when = fs::file_time_type::clock::now() - std::chrono::seconds(static_cast<int64_t>(days * 86400)) +
                      std::chrono::seconds(seconds);
    fs::last_write_time(path, when);
}

size_t CountEntries(const fs::path& folder) {
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder)) ++n;
    return n;
}

class LogFolderTest : public ::testing::Test {
protected:
    fs::path Log() const { return dir.Path() / "log"; }
    // n files of the size, each one second younger than the one before.
    void MakeFiles(int n, size_t size, double days) {
        fs::create_directories(Log());
        for (int i = 0; i < n; ++i) {
            const fs::path p = Log() / ("f" + std::to_string(1000 + i));
            WriteFile(p.string(), std::string(size, 'x'));
            SetAge(p, days, i);
        }
    }
    TempDir dir;
};

} // namespace

TEST_F(LogFolderTest, CountAboveTheHighMarkDropsToTheLowMark) {
    MakeFiles(600, 10, 1);
    CleanLogFolder(Log().string(), 250, 500, 250'000, 500'000, 100 * kTicksPerLogDay);
    EXPECT_EQ(CountEntries(Log()), 250u);
    // The oldest went: the youngest 250 stay.
    EXPECT_FALSE(fs::exists(Log() / "f1349"));
    EXPECT_TRUE(fs::exists(Log() / "f1350"));
    EXPECT_TRUE(fs::exists(Log() / "f1599"));
}

TEST_F(LogFolderTest, BelowTheHighMarksNothingGoes) {
    MakeFiles(500, 10, 150);  // old, but the folder is within bounds
    CleanLogFolder(Log().string(), 250, 500, 250'000, 500'000, 100 * kTicksPerLogDay);
    EXPECT_EQ(CountEntries(Log()), 500u);
}

TEST_F(LogFolderTest, SizeAboveTheHighMarkRemovesOldFirstThenOldest) {
    // 40 old files of 10 kB and 60 young ones of 10 kB: 1 MB against marks of 500 kB / 250 kB.
    MakeFiles(40, 10'000, 150);
    for (int i = 0; i < 60; ++i) {
        const fs::path p = Log() / ("g" + std::to_string(1000 + i));
        WriteFile(p.string(), std::string(10'000, 'y'));
        SetAge(p, 1, i);
    }
    CleanLogFolder(Log().string(), 250, 500, 250'000, 500'000, 100 * kTicksPerLogDay);
    // The old ones by age; still 600 kB, so the oldest young ones until 250 kB remain.
    EXPECT_FALSE(fs::exists(Log() / "f1000"));
    EXPECT_EQ(CountEntries(Log()), 25u);
    EXPECT_TRUE(fs::exists(Log() / "g1059"));
    EXPECT_FALSE(fs::exists(Log() / "g1034"));
}

TEST_F(LogFolderTest, OldFilesInsideSubFoldersAlwaysGo) {
    const fs::path sub = Log() / "sub";
    fs::create_directories(sub);
    WriteFile((sub / "old").string(), "o");
    WriteFile((sub / "young").string(), "y");
    SetAge(sub / "old", 101);
    SetAge(sub / "young", 99);
    SetAge(sub, 150);
    CleanLogFolder(Log().string(), 250, 500, 250'000, 500'000, 100 * kTicksPerLogDay);
    EXPECT_FALSE(fs::exists(sub / "old"));
    EXPECT_TRUE(fs::exists(sub / "young"));
    EXPECT_TRUE(fs::exists(sub));  // the sub-folder itself only by count or size
}

TEST_F(LogFolderTest, DeleteOlderThanTakesWholeTreesAndSparesLinksTargets) {
    fs::create_directories(Log() / "tree/deep");
    WriteFile((Log() / "tree/deep/x").string(), "x");
    const fs::path outside = dir.Path() / "outside";
    fs::create_directories(outside);
    WriteFile((outside / "keep").string(), "k");
    fs::create_directory_symlink(outside, Log() / "link");
    SetAge(Log() / "tree", 200);
    struct timespec times[2] = {{0, UTIME_OMIT}, {1, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (Log() / "link").c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
    DeleteOlderThan(Log().string(), 100 * kTicksPerLogDay);
    EXPECT_FALSE(fs::exists(Log() / "tree"));
    EXPECT_FALSE(fs::is_symlink(Log() / "link"));
    EXPECT_TRUE(fs::exists(outside / "keep"));
}

namespace {

// One device folder of a fake sysfs.
void AddDevice(const fs::path& root, const std::string& name, const std::string& vendor, const std::string& product,
               const std::string& description, const std::string& maker) {
    const fs::path d = root / "bus/usb/devices" / name;
    fs::create_directories(d);
    if (!vendor.empty()) WriteFile((d / "idVendor").string(), vendor + "\n");
    if (!product.empty()) WriteFile((d / "idProduct").string(), product + "\n");
    if (!description.empty()) WriteFile((d / "product").string(), description + "\n");
    if (!maker.empty()) WriteFile((d / "manufacturer").string(), maker + "\n");
}

} // namespace

TEST_F(LogFolderTest, UsbListingAndBootLoader) {
    struct Case {
        std::string description, maker;
        bool bootLoader;
    };
    const Case cases[] = {
        {"STM32  BOOTLOADER", "STMicroelectronics", true},
        {"DFU in FS Mode", "stm32 bootLoader", true},
        {"STM32 Virtual COM", "STMicroelectronics", false},
        {"", "", false},
    };
    for (const Case& c : cases) {
        TempDir sys;
        AddDevice(sys.Path(), "usb1", "1d6b", "0002", "xHCI Host Controller", "Linux");
        AddDevice(sys.Path(), "1-1", "0483", "df11", c.description, c.maker);
        // An interface has no ids of its own: not listed, not tested.
        AddDevice(sys.Path(), "1-1:1.0", "", "", "STM32 BOOTLOADER", "");
        testsupport::AppLogCapture log;
        EXPECT_EQ(ListUsbDevices(sys.Path().string()), c.bootLoader) << c.description << "/" << c.maker;
        EXPECT_TRUE(log.Contains("USB device: USB\\VID_0483&PID_df11\\1-1"));
        EXPECT_TRUE(log.Contains("USB device: USB\\VID_1d6b&PID_0002\\usb1"));
        EXPECT_TRUE(log.Contains("            xHCI Host Controller"));
        EXPECT_FALSE(log.Contains("1-1:1.0"));
    }
    EXPECT_FALSE(ListUsbDevices(dir.File("no-sysfs")));
}
