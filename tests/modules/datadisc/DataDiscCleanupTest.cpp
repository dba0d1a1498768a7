// The data disc's clean-up over a temporary disc: update packages kept by
// name order, projects judged by their markers' file times, loose files, the
// free-space threshold and a disc whose sizes cannot be read.
#include "modules/datadisc/DataDiscCleanup.h"

#include <sys/time.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using testsupport::WriteFile;

namespace {

void SetAge(const std::string& path, int64_t seconds) {
    const time_t t = std::time(nullptr) - time_t(seconds);
    struct timeval times[2] = {{t, 0}, {t, 0}};
    ASSERT_EQ(::utimes(path.c_str(), times), 0) << path;
}

std::vector<std::string> g_deleted;
void Record(const std::vector<std::string>& paths) { g_deleted = paths; }

class DataDiscCleanupTest : public ::testing::Test {
protected:
    std::string Disc(const std::string& name = "") const { return (dir.Path() / "disc" / name).string(); }
    void SetUp() override {
        fs::create_directories(Disc("QR7analyser"));
        g_deleted.clear();
    }
    testsupport::TempDir dir;
};

constexpr int64_t kDay = 24 * 3600;

} // namespace

TEST_F(DataDiscCleanupTest, UpdatePackagesKeepTheLastByName) {
    for (const char* name : {"b.up3", "x.driver", "y.extif", "notes.txt"}) WriteFile(Disc(name), "p");
    fs::create_directories(Disc("folder.up3"));
    std::vector<std::string> names;
    datadisc::ListUpdatePackagesIn(Disc(), names);
    EXPECT_EQ(names, (std::vector<std::string>{"b.up3", "x.driver"})) << "no folders, no extif with the switch off";
    names.clear();
    datadisc::ListUpdatePackagesIn(Disc(), names, true);
    EXPECT_EQ(names.size(), 3u);

    datadisc::CleanupSettings s;
    s.updatesDir = Disc();
    s.maxUpdateFiles = 2;
    datadisc::ClearDataDiscAt(Disc(), s, Record);
    EXPECT_TRUE(fs::exists(Disc("b.up3")) && fs::exists(Disc("x.driver")) && fs::exists(Disc("y.extif")));

    WriteFile(Disc("A.up3"), "p");
    WriteFile(Disc("c.up3"), "p");
    datadisc::ClearDataDiscAt(Disc(), s, Record);
    EXPECT_FALSE(fs::exists(Disc("A.up3"))) << "first ignoring case";
    EXPECT_FALSE(fs::exists(Disc("b.up3")));
    EXPECT_TRUE(fs::exists(Disc("c.up3")));
    EXPECT_TRUE(fs::exists(Disc("x.driver")));
}

TEST_F(DataDiscCleanupTest, ProjectsGoByTheirYoungestMarker) {
    const std::string analyser = Disc("QR7analyser");
    fs::create_directories(analyser + "/used");
    WriteFile(analyser + "/used/script", "");
    WriteFile(analyser + "/used/script.qr7", "");
    SetAge(analyser + "/used/script", 365 * kDay);
    SetAge(analyser + "/used/script.qr7", kDay);
    fs::create_directories(analyser + "/old");
    WriteFile(analyser + "/old/script.quessel", "");
    SetAge(analyser + "/old/script.quessel", 40 * kDay);
    fs::create_directories(analyser + "/bare/data");
    WriteFile(analyser + "/loose.bin", "x");
    fs::create_directories(dir.Path() / "elsewhere" / "keep");
    fs::create_directory_symlink(dir.Path() / "elsewhere", analyser + "/link");

    const int64_t now = std::time(nullptr);
    EXPECT_FALSE(datadisc::IsProjectObsolete(analyser + "/used", now, 30 * kDay));
    EXPECT_TRUE(datadisc::IsProjectObsolete(analyser + "/old", now, 30 * kDay));
    EXPECT_TRUE(datadisc::IsProjectObsolete(analyser + "/bare", now, 30 * kDay)) << "no marker at all";

    datadisc::CleanupSettings s;
    s.obsoleteProjectSpace = 101; // always below: the clean-up runs
    s.obsoleteProjectDays = 30;
    datadisc::ClearDataDiscAt(Disc(), s, Record);
    std::vector<std::string> names;
    for (const std::string& p : g_deleted) names.push_back(fs::path(p).filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"bare", "link", "loose.bin", "old"}));
    EXPECT_TRUE(fs::exists(dir.Path() / "elsewhere" / "keep")) << "the collection itself deletes nothing";
}

TEST_F(DataDiscCleanupTest, FreeSpaceAboveTheThresholdAndUnknownSizesExamineNothing) {
    fs::create_directories(Disc("QR7analyser/bare"));
    datadisc::CleanupSettings s;
    s.obsoleteProjectSpace = 0; // free space is never below 0 %
    datadisc::ClearDataDiscAt(Disc(), s, Record);
    EXPECT_TRUE(g_deleted.empty());
    s.obsoleteProjectSpace = 101;
    datadisc::ClearDataDiscAt(Disc("missing"), s, Record);
    EXPECT_TRUE(g_deleted.empty()) << "sizes that cannot be read skip the project clean-up";
    datadisc::ClearDataDiscAt("", s, Record);
    EXPECT_TRUE(g_deleted.empty());
}
