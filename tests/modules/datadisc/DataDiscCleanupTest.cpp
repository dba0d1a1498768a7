// The data disc's clean-up over a temporary disc: update packages kept by
// name order, projects judged by their markers' file times, loose files, the
// free-space threshold and a disc whose sizes cannot be read.
#include "modules/datadisc/DataDiscCleanup.h"

#include <sys/time.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/gui/Image.h"
#include "system/utils/FilesAndPaths.h"
#include "tests/support/TempDir.h"
#include "tests/ui/dialogs/DialogFixture.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using testsupport::WriteFile;

namespace {

// Sets both access and modification time to the given number of seconds before now. The ASSERT
// needs a void function and leaves only this helper, not the calling test.
void SetAge(const std::string& path, int64_t seconds) {
    const time_t t = std::time(nullptr) - time_t(seconds);
    struct timeval times[2] = {{t, 0}, {t, 0}};
    ASSERT_EQ(::utimes(path.c_str(), times), 0) << path;
}

// Holds the list of the last clean-up that called Record. A new call replaces it, and SetUp
// empties it, so a list that is still empty shows that nothing was handed over in this test.
std::vector<std::string> g_deleted;
void Record(const std::vector<std::string>& paths) { g_deleted = paths; }

class DataDiscCleanupTest : public ::testing::Test {
protected:
    std::string Disc(const std::string& name = "") const { return (dir.Path() / "disc" / name).string(); }
    void SetUp() override {
        // This also makes the disc folder itself, into which the tests write their files directly.
        fs::create_directories(Disc("QR7analyser"));
        g_deleted.clear();
    }
    testsupport::TempDir dir;
};

// The functions that take an age count in seconds, so the tests multiply by this; only the
// settings count in days.
constexpr int64_t kDay = 24 * 3600;

} // namespace

TEST_F(DataDiscCleanupTest, UpdatePackagesKeepTheLastByName) {
    for (const char* name : {"b.up3", "x.driver", "y.extif", "notes.txt"}) WriteFile(Disc(name), "p");
    // A folder with a package's extension must neither be listed nor count towards the limit.
    fs::create_directories(Disc("folder.up3"));
    std::vector<std::string> names;
    datadisc::ListUpdatePackagesIn(Disc(), names);
    EXPECT_EQ(names, (std::vector<std::string>{"b.up3", "x.driver"})) << "no folders, no extif with the switch off";
    names.clear();
    // The third argument adds the extif files to the list, which makes y.extif the third name.
    datadisc::ListUpdatePackagesIn(Disc(), names, true);
    EXPECT_EQ(names.size(), 3u);

    datadisc::CleanupSettings s;
    s.updatesDir = Disc();
    // With the limit at 2, b.up3 and x.driver just fit. y.extif does not count, otherwise b.up3
    // would have to go here.
    s.maxUpdateFiles = 2;
    datadisc::ClearDataDiscAt(Disc(), s, Record);
    EXPECT_TRUE(fs::exists(Disc("b.up3")) && fs::exists(Disc("x.driver")) && fs::exists(Disc("y.extif")));

    // Now there are four packages, A, b, c and x. Two are over the limit, and the first two by
    // name go, whatever their file times.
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
    // One marker is a year old and the other a day. The younger one decides, so the project is
    // still in use at a limit of 30 days.
    SetAge(analyser + "/used/script", 365 * kDay);
    SetAge(analyser + "/used/script.qr7", kDay);
    fs::create_directories(analyser + "/old");
    WriteFile(analyser + "/old/script.quessel", "");
    SetAge(analyser + "/old/script.quessel", 40 * kDay);
    // The project has content but no marker, and so no time that could keep it.
    fs::create_directories(analyser + "/bare/data");
    WriteFile(analyser + "/loose.bin", "x");
    fs::create_directories(dir.Path() / "elsewhere" / "keep");
    // The link leads to a folder outside the disc, so the last check of this test can show whether
    // anything behind it was touched.
    fs::create_directory_symlink(dir.Path() / "elsewhere", analyser + "/link");

    const int64_t now = std::time(nullptr);
    EXPECT_FALSE(datadisc::IsProjectObsolete(analyser + "/used", now, 30 * kDay));
    EXPECT_TRUE(datadisc::IsProjectObsolete(analyser + "/old", now, 30 * kDay));
    EXPECT_TRUE(datadisc::IsProjectObsolete(analyser + "/bare", now, 30 * kDay)) << "no marker at all";

    datadisc::CleanupSettings s;
    s.obsoleteProjectSpace = 101; // always below: the clean-up runs
    // This limit is in days, while IsProjectObsolete above is given the same limit in seconds.
    s.obsoleteProjectDays = 30;
    datadisc::ClearDataDiscAt(Disc(), s, Record);
    std::vector<std::string> names;
    // Only the last part of each path is compared, as the temporary folder's name varies. The
    // sorting makes the check independent of the order in which the folder is read.
    for (const std::string& p : g_deleted) names.push_back(fs::path(p).filename().string());
    std::sort(names.begin(), names.end());
    // Loose files and links are collected beside the obsolete projects; only "used" is spared.
    EXPECT_EQ(names, (std::vector<std::string>{"bare", "link", "loose.bin", "old"}));
    EXPECT_TRUE(fs::exists(dir.Path() / "elsewhere" / "keep")) << "the collection itself deletes nothing";
}

TEST_F(DataDiscCleanupTest, FreeSpaceAboveTheThresholdAndUnknownSizesExamineNothing) {
    // A project without a marker counts as obsolete, so it would be handed over if the clean-up
    // ran by mistake.
    fs::create_directories(Disc("QR7analyser/bare"));
    datadisc::CleanupSettings s;
    s.obsoleteProjectSpace = 0; // free space is never below 0 %
    datadisc::ClearDataDiscAt(Disc(), s, Record);
    EXPECT_TRUE(g_deleted.empty());
    // The threshold now lets the clean-up run, so in the next call only the unreadable sizes can
    // hold it back.
    s.obsoleteProjectSpace = 101;
    datadisc::ClearDataDiscAt(Disc("missing"), s, Record);
    EXPECT_TRUE(g_deleted.empty()) << "sizes that cannot be read skip the project clean-up";
    datadisc::ClearDataDiscAt("", s, Record);
    EXPECT_TRUE(g_deleted.empty());
}

TEST_F(DataDiscCleanupTest, OldFilesAndEntriesMissingFromTheSource) {
    const std::string d = Disc("files");
    fs::create_directories(d + "/sub");
    WriteFile(d + "/old.txt", "o");
    WriteFile(d + "/new.txt", "n");
    SetAge(d + "/old.txt", 3 * kDay);
    // The folder is made as old as the file, so only its being a folder can save it from
    // DeleteOldFiles.
    SetAge(d + "/sub", 3 * kDay);
    const int64_t now = std::time(nullptr);
    EXPECT_TRUE(datadisc::IsOlderThan(d + "/old.txt", now, 2 * kDay));
    EXPECT_FALSE(datadisc::IsOlderThan(d + "/new.txt", now, 2 * kDay));
    // The limit of 0 is the loosest one, and even so a missing file does not count as old.
    EXPECT_FALSE(datadisc::IsOlderThan(d + "/none", now, 0)) << "no status, not older";
    datadisc::DeleteOldFiles(d, 2 * kDay);
    EXPECT_FALSE(fs::exists(d + "/old.txt"));
    EXPECT_TRUE(fs::exists(d + "/new.txt"));
    EXPECT_TRUE(fs::exists(d + "/sub")) << "folders are no files";

    const std::string source = (dir.Path() / "source").string();
    const std::string target = (dir.Path() / "target").string();
    for (const char* p : {"/p1", "/p2", "/kept/file"}) fs::create_directories(source + p);
    // p1 is in both trees and stays. P2 differs from the source's p2 in case only, gone has no
    // counterpart, and pc has none either but gets a marker below.
    for (const char* p : {"/p1", "/P2", "/gone", "/pc"}) fs::create_directories(target + p);
    WriteFile(target + "/pc/script.quessel", "");
    WriteFile(source + "/a.csv", "");
    WriteFile(target + "/a.csv", "");
    WriteFile(target + "/B.csv", "");
    // The source has no entry named link, so the link is itself a candidate for removal. Following
    // it would delete the source's own kept folder.
    fs::create_directory_symlink(source + "/kept", target + "/link");
    datadisc::RemoveFoldersNotInSource(target, source);
    EXPECT_TRUE(fs::exists(target + "/p1"));
    EXPECT_FALSE(fs::exists(target + "/P2")) << "names compared exactly";
    EXPECT_FALSE(fs::exists(target + "/gone"));
    EXPECT_TRUE(fs::exists(target + "/pc")) << "marked by the PC software";
    EXPECT_TRUE(fs::exists(source + "/kept/file")) << "a link is never followed";
    EXPECT_TRUE(fs::exists(target + "/a.csv"));

    // The source now has a folder named like the target's file B.csv. Comparing names alone would
    // keep that file.
    fs::create_directories(source + "/B.csv");
    datadisc::RemoveFilesNotInSource(target, source);
    EXPECT_TRUE(fs::exists(target + "/a.csv"));
    EXPECT_FALSE(fs::exists(target + "/B.csv")) << "a folder of that name in the source is no file";
    EXPECT_TRUE(fs::is_directory(source + "/B.csv")) << "the source is only read";
    EXPECT_TRUE(fs::exists(target + "/p1")) << "folders among the files stay";
    EXPECT_TRUE(fs::exists(source + "/kept/file"));
}

namespace {

// The deletion asks through a modal message box, so these tests need the desktop and the timed
// script of the dialog fixture.
class ObsoleteFoldersTest : public dialogtest::DialogTest {
protected:
    void SetUp() override { Start(0); }
    std::string Folder(const std::string& name) const { return (dir.Path() / name).string(); }
    // Makes a project whose script file has the given age in seconds. A negative age leaves the
    // folder without a script.
    void Project(const std::string& name, int64_t age) {
        fs::create_directories(Folder(name));
        if (age < 0) return;
        WriteFile(Folder(name + "/script"), "");
        SetAge(Folder(name + "/script"), age);
    }
    // Answers the next question by the project it names.
    void AnswerAt(uint32_t ms, std::vector<std::string>& titles) {
        // The step runs later, inside the modal loop, so ms is captured by value, while titles is
        // captured by reference and must outlive the run.
        script.At(ms, [&, ms] {
            CMsgDlg* box = RunningBox();
            // With no box open the step records nothing, so a missing question shows up as a
            // missing title.
            if (!box) return;
            const std::string title = box->TitleStatic().GetWindowText();
            titles.push_back(title);
            if (const char* keep = std::getenv("K2200_PROBE_DIR")) {
                desktop->Compose();
                plat::save_png(desktop->ScreenFrame(), std::string(keep) + "/obsolete_" + std::to_string(ms) + ".png");
            }
            // No is the default. The project's name in the title selects the other answers:
            // "QR7route/yes" gives yes and "QR7route/all" gives the button that ends the scan.
            int bit = msgbits::kNo;
            if (title.find("/yes") != std::string::npos) bit = msgbits::kYes;
            if (title.find("/all") != std::string::npos) bit = msgbits::kCustom80000;
            box->EndModalLoop(bit);
        });
    }
    testsupport::TempDir dir;
};

} // namespace

TEST_F(ObsoleteFoldersTest, AskedFoldersGoOnYesAndSkipAllEndsTheScan) {
    Project("yes", 10 * kDay);
    Project("no", 10 * kDay);
    Project("young", 0);
    Project("bare", -1);
    std::vector<std::string> titles;
    // Two answers are enough, as only "yes" and "no" are old and have a script. Answering by title
    // leaves the order of the two questions open.
    AnswerAt(10, titles);
    AnswerAt(20, titles);
    bool stopAll = false;
    datadisc::DeleteObsoleteProjectFolders(dir.Path().string(), 2 * kDay, "QR7route", true, stopAll);
    EXPECT_FALSE(stopAll);
    EXPECT_FALSE(fs::exists(Folder("yes")));
    EXPECT_TRUE(fs::exists(Folder("no")));
    EXPECT_TRUE(fs::exists(Folder("young")));
    EXPECT_FALSE(fs::exists(Folder("bare"))) << "no script: no question";
    std::sort(titles.begin(), titles.end());
    // The titles are indexed next, so a wrong count must end the test here.
    ASSERT_EQ(titles.size(), 2u);
    // The disc's name follows the product generation; the project's path stays as it is.
    EXPECT_EQ(titles[0], "Delete \"QR7route/no\" from " + utils::ToNextGenerationName("QR7_DISC") + "?");

    Project("all", 10 * kDay);
    AnswerAt(30, titles);
    datadisc::DeleteObsoleteProjectFolders(dir.Path().string(), 2 * kDay, "QR7route", true, stopAll);
    EXPECT_TRUE(stopAll);
    EXPECT_TRUE(fs::exists(Folder("all")));

    // stopAll is still true from the call before, and the scan runs all the same. Without the
    // question, "no" and "all" both go, and only the young project is left.
    datadisc::DeleteObsoleteProjectFolders(dir.Path().string(), 2 * kDay, "QR7route", false, stopAll);
    EXPECT_FALSE(fs::exists(Folder("all"))) << "without the question";
    EXPECT_FALSE(fs::exists(Folder("no")));
    EXPECT_TRUE(fs::exists(Folder("young")));
}
