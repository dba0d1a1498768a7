// Command files on a temporary disc: real scripts run by /bin/sh in name
// order, each after its own confirmation, with the script and the folders as
// whole arguments (blanks and "&" included); declining still offers the
// deletion; the exit code is shown.
#include "modules/datadisc/CommandFiles.h"

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "system/utils/UserPrompt.h"
#include "tests/support/AppLogCapture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

// Answers come from the list in order and each question is recorded, so a test can compare the
// exact dialogue afterwards.
class ScriptedAnswers : public utils::UserPrompt {
public:
    bool AskYesNo(const std::string& question) override {
        asked.push_back(question);
        // Past the end of the list the answer is no, so an unexpected question is declined and
        // still turns up in asked.
        const bool yes = next < answers.size() && answers[next];
        ++next;
        return yes;
    }
    void ShowMessage(const std::string& caption, const std::string& text) override {
        shown.push_back(caption + "|" + text);
    }
    std::vector<bool> answers;
    size_t next = 0;
    std::vector<std::string> asked, shown;
};

class CommandFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The blanks and the "&" would split the path or end the command if a shell ever saw it
        // unquoted.
        root = (dir.Path() / "disc with blank & more").string();
        fs::create_directories(root);
        utils::SetUserPrompt(&prompt);
    }
    // The registered prompt is a member of this fixture, so the pointer must be cleared before the
    // fixture is destroyed.
    void TearDown() override { utils::SetUserPrompt(nullptr); }
    // A script that writes its arguments, one a line, to out-<tag>.txt beside
    // the disc and ends with the code.
    void Script(const std::string& name, const std::string& tag, int code) {
        // "$0" is printed ahead of "$@", so the first line written is the script's own path and
        // each argument keeps its own line, blanks included.
        WriteFile(root + "/" + name, "for a in \"$0\" \"$@\"; do printf '%s\\n' \"$a\"; done > \"" +
                                         (dir.Path() / ("out-" + tag + ".txt")).string() + "\"\nexit " +
                                         std::to_string(code) + "\n");
    }
    // A script that ran has written at least its own path, so an empty result means that it did
    // not run.
    std::string Out(const std::string& tag) const {
        const fs::path p = dir.Path() / ("out-" + tag + ".txt");
        return fs::exists(p) ? ReadFile(p.string()) : std::string();
    }

    testsupport::TempDir dir;
    testsupport::AppLogCapture log;
    std::string root;
    ScriptedAnswers prompt;
};

} // namespace

TEST_F(CommandFilesTest, RunInNameOrderWithWholeArguments) {
    // The second script is created first, so that the order of creation cannot pass for the order
    // by name.
    Script("OnStartup2 & x.sh", "2", 3);
    Script("OnStartup1.sh", "1", 0);
    Script("OnButton.sh", "b", 0);
    // Run the first, keep it; run the second, delete it.
    prompt.answers = {true, false, true, true};
    datadisc::RunCommandFilesIn(root, datadisc::kStartupCommandFiles, "/data dir", "/program root");
    EXPECT_EQ(prompt.asked, (std::vector<std::string>{"Execute \"OnStartup1.sh\"?", "Delete \"OnStartup1.sh\"?",
                                                      "Execute \"OnStartup2 & x.sh\"?", "Delete \"OnStartup2 & x.sh\"?"}));
    // The arguments after the script's path are the disc's root and then the two folders, each
    // whole on one line.
    EXPECT_EQ(Out("1"), root + "/OnStartup1.sh\n" + root + "\n/data dir\n/program root\n");
    EXPECT_EQ(Out("2"), root + "/OnStartup2 & x.sh\n" + root + "\n/data dir\n/program root\n");
    EXPECT_EQ(Out("b"), "") << "another pattern";
    // The exit code stands in the caption and the text is empty, hence nothing after the "|".
    EXPECT_EQ(prompt.shown, (std::vector<std::string>{"\"OnStartup1.sh\" returned 0|", "\"OnStartup2 & x.sh\" returned 3|"}));
    EXPECT_TRUE(fs::exists(root + "/OnStartup1.sh"));
    EXPECT_FALSE(fs::exists(root + "/OnStartup2 & x.sh"));
}

TEST_F(CommandFilesTest, DecliningStillOffersTheDeletion) {
    Script("OnButton.sh", "b", 0);
    // The first answer declines the run, the second accepts the deletion.
    prompt.answers = {false, true};
    datadisc::RunCommandFilesIn(root, datadisc::kButtonCommandFiles, "/d", "/p");
    EXPECT_EQ(prompt.asked, (std::vector<std::string>{"Execute \"OnButton.sh\"?", "Delete \"OnButton.sh\"?"}));
    EXPECT_EQ(Out("b"), "") << "not run";
    EXPECT_FALSE(fs::exists(root + "/OnButton.sh"));
    EXPECT_TRUE(prompt.shown.empty());
}

TEST_F(CommandFilesTest, NothingMatchingAndNoDiscAskNothing) {
    datadisc::RunCommandFilesIn(root, datadisc::kButtonCommandFiles, "/d", "/p");
    // An empty root stands for no disc.
    datadisc::RunCommandFilesIn("", datadisc::kButtonCommandFiles, "/d", "/p");
    EXPECT_TRUE(prompt.asked.empty());
    EXPECT_TRUE(prompt.shown.empty());
}
