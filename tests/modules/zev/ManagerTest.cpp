/*
 * Drives zev::Manager over a temporary root and a second directory that plays the disc, and judges
 * it by the files left behind. The fixture fills two hooks of the manager: discPath says where the
 * disc is, and runJob hands a copy job to JobScript, which starts it, answers its questions and
 * waits for its end. Job titles and questions are kept, so a test can also check that nothing was
 * asked or started.
 */
#include "modules/zev/Manager.h"
#include "modules/zev/ModelJobs.h"

#include <filesystem>

#include "tests/support/AppLogCapture.h"
#include "tests/support/Eventually.h"
#include "tests/support/TempDir.h"
#include "ui/dialogs/MsgDlg.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Runs a copy job to its end, answering its questions from the script (then
// Cancel) and keeping the questions asked.
struct JobScript {
    // Handed out in order, one for each question.
    std::vector<int> answers;
    std::vector<std::string> asked;
    int runs = 0;

    // The job asks through the notify callback and gets its answer there. Once the script is used
    // up the answer is Cancel, so an unexpected question ends the job instead of leaving it
    // waiting. The callback refers to local variables, so the job has to end before this method
    // returns.
    void Run(fstask::Copy& job) {
        ++runs;
        size_t next = 0;
        // Set before Start, so that the first question already finds an answer.
        job.SetNotify([&] {
            asked.push_back(job.GetQuestion().caption);
            job.SetAnswer(next < answers.size() ? answers[next++] : msgbits::kCancel);
        });
        job.endPauseMs = 0;
        ASSERT_TRUE(job.Start());
        ASSERT_TRUE(testsupport::Eventually([&] { return !job.IsRunning(); }));
    }
};

class ZevManagerTest : public ::testing::Test {
protected:
    ZevManagerTest() : manager(dir.File("root"), nullptr) {
        fs::create_directories(dir.File("root"));
        fs::create_directories(dir.File("disc"));
        // Looks at discThere on each call, so a test can take the disc away midway. An empty path
        // stands for no disc.
        manager.discPath = [this] { return discThere ? dir.File("disc") : std::string(); };
        manager.runJob = [this](fstask::Copy& job, const std::string& title) {
            titles.push_back(title);
            script.Run(job);
        };
    }
    std::string Root(const std::string& rel) const { return dir.File("root/" + rel); }
    std::string Disc(const std::string& rel) const { return dir.File("disc/" + rel); }

    // Declared before manager, because members are built in this order and the manager's
    // initialiser already calls dir.File.
    testsupport::TempDir dir;
    testsupport::AppLogCapture log;
    zev::Manager manager;
    bool discThere = true;
    JobScript script;
    std::vector<std::string> titles;
};

} // namespace

TEST_F(ZevManagerTest, ExportNamesDataFilesPerProjectAndOverwrites) {
    fs::create_directories(Root("A/data"));
    fs::create_directories(Root("B/data"));
    fs::create_directories(Root("C"));
    testsupport::WriteFile(Root("A/data/Data_00001.bin"), "a1");
    testsupport::WriteFile(Root("B/data/Data_00001.bin"), "b1");
    testsupport::WriteFile(Root("B/data/Data_00002.bin"), "b2");
    fs::create_directories(Disc("QR7zev"));
    // This copy is replaced without a question, unlike a project that already exists during
    // import.
    testsupport::WriteFile(Disc("QR7zev/A.dsd"), "old");
    EXPECT_TRUE(manager.CanExportSelection("A"));
    EXPECT_FALSE(manager.CanExportSelection("C"));
    // Four names, two exports: "../A" is skipped with a log entry because it would lead out of the
    // root, and C has no data files.
    manager.ExportSelection({"A", "B", "../A", "C"});
    EXPECT_EQ(titles, std::vector<std::string>{"Exporting to QR7_DISC..."});
    EXPECT_TRUE(script.asked.empty());
    EXPECT_EQ(testsupport::ReadFile(Disc("QR7zev/A.dsd")), "a1");
    // Directory order is not specified, so either of B's files may get the plain name and the
    // other the _1. Both orders are accepted.
    const std::string b = testsupport::ReadFile(Disc("QR7zev/B.dsd")) + testsupport::ReadFile(Disc("QR7zev/B_1.dsd"));
    EXPECT_TRUE(b == "b1b2" || b == "b2b1") << b;
    // A.dsd, B.dsd and B_1.dsd, so the skipped names left nothing behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(Disc("QR7zev")), fs::directory_iterator()), 3);
    EXPECT_TRUE(log.Contains("zev export: project name skipped"));

    // Nothing to copy, or no disc: no dialog.
    manager.ExportSelection({"C"});
    discThere = false;
    manager.ExportSelection({"A"});
    EXPECT_EQ(titles.size(), 1u);
}

TEST_F(ZevManagerTest, ImportMakesModelsOfDiscFilesAndSkipsUnsafeStems) {
    fs::create_directories(Disc("QR7zev"));
    testsupport::WriteFile(Disc("pump.second.zev"), "pump model");
    testsupport::WriteFile(Disc("QR7zev/motor.zev"), "motor model");
    // The stem ends at the last dot, so this name has the stem ".." while pump.second.zev keeps
    // its inner dot.
    testsupport::WriteFile(Disc("...zev"), "escape");
    testsupport::WriteFile(Disc("notes.txt"), "not a model");
    manager.Import();
    EXPECT_EQ(titles, std::vector<std::string>{"Importing from QR7_DISC..."});
    EXPECT_EQ(testsupport::ReadFile(Root("pump.second/mesh")), "pump model");
    EXPECT_EQ(testsupport::ReadFile(Root("motor/mesh")), "motor model");
    // An import moves the model: the disc file is gone once the mesh is written.
    EXPECT_FALSE(fs::exists(Disc("pump.second.zev")));
    EXPECT_FALSE(fs::exists(Disc("QR7zev/motor.zev")));
    // The ".." stem is left where it is and never written outside the root.
    EXPECT_TRUE(fs::exists(Disc("...zev")));
    // Where root/../mesh would have landed.
    EXPECT_FALSE(fs::exists(dir.File("mesh")));
    EXPECT_TRUE(log.Contains("zev import: model file skipped"));
    EXPECT_TRUE(fs::exists(Disc("notes.txt")));
}

TEST_F(ZevManagerTest, ImportIntoAnExistingProjectAsksAndFollowsTheAnswer) {
    struct Case {
        const char* name;
        int answer;
        const char* mesh;
        bool discFileLeft;
    };
    const Case cases[] = {
        {"skip", msgbits::kSkip, "old geometry", true},
        {"rewrite", msgbits::kRewrite, "new geometry", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::create_directories(Root("pump"));
        testsupport::WriteFile(Root("pump/mesh"), "old geometry");
        testsupport::WriteFile(Disc("pump.zev"), "new geometry");
        // A new script for each case, so the question of the previous round is not counted again.
        script = JobScript{{c.answer}, {}, 0};
        manager.Import();
        ASSERT_EQ(script.asked.size(), 1u);
        EXPECT_EQ(script.asked[0], "Project \"pump\" exists.\nRewrite the geometry?");
        EXPECT_EQ(testsupport::ReadFile(Root("pump/mesh")), c.mesh);
        EXPECT_EQ(fs::exists(Disc("pump.zev")), c.discFileLeft);
        // Needed after the skip case. After a rewrite the file is already gone, and fs::remove
        // then just returns false.
        fs::remove(Disc("pump.zev"));
    }
}

TEST_F(ZevManagerTest, ImporterRenameTakesOnlyPlainNames) {
    // The importer offers no rename; a typed name still passes the name check.
    zev::Importer job({Disc("")}, Root(""));
    EXPECT_TRUE(job.AcceptName("pump2"));
    EXPECT_FALSE(job.AcceptName(".."));
    EXPECT_FALSE(job.AcceptName("a/b"));
}

// The steps build on each other, so their order matters. A result of 0 is success, 9 means the
// project exists already and 12 that the name is refused. The two directories made by Create do
// not count as content.
TEST_F(ZevManagerTest, CreateCopyClearAndContent) {
    EXPECT_EQ(manager.Create("pump"), 0);
    EXPECT_TRUE(fs::exists(Root("pump/zev")));
    EXPECT_TRUE(fs::exists(Root("pump/script")));
    EXPECT_EQ(manager.Create("pump"), 9);
    EXPECT_EQ(manager.Create(".."), 12);
    EXPECT_FALSE(manager.HasContent("pump"));

    // Without a model the copy is made and the model copy's failure comes back.
    EXPECT_NE(manager.Copy("pump", "nomesh"), 0);
    EXPECT_TRUE(fs::exists(Root("nomesh/zev")));

    testsupport::WriteFile(Root("pump/mesh"), "{}");
    fs::create_directories(Root("pump/data"));
    testsupport::WriteFile(Root("pump/data/Data_00001.bin"), "x");
    EXPECT_TRUE(manager.HasContent("pump"));
    EXPECT_EQ(manager.Copy("pump", "copy"), 0);
    EXPECT_EQ(testsupport::ReadFile(Root("copy/mesh")), "{}");
    // The copy takes the mesh but not the measured data.
    EXPECT_FALSE(fs::exists(Root("copy/data")));
    EXPECT_EQ(manager.Copy("pump", "copy"), 9);

    EXPECT_EQ(manager.Empty("pump"), 0);
    EXPECT_FALSE(fs::exists(Root("pump/data")));
    EXPECT_TRUE(fs::exists(Root("pump/mesh")));
    // Emptying a project that has no data left is a success too.
    EXPECT_EQ(manager.Empty("pump"), 0);
}
