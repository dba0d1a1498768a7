// The copy task under a scripted host that answers its questions: files and
// folders copied with the bar at 100%, missing sources passed over, the
// exists question and its answers (skip, rewrite, rename, cancel), the flags
// that decide without a question, a rename that is no plain file name, and
// the size limit.
#include "ui/jobs/CopyTask.h"

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "core/files/SafeFiles.h"
#include "tests/support/Eventually.h"
#include "tests/support/TempDir.h"
#include "ui/dialogs/MsgDlg.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

struct Asked {
    std::string caption;
    int buttons;
};

// Answers each question from the script (then Cancel) and records it; a
// rename answer sets the new name as the question caption.
class ScriptedHost {
public:
    struct Answer {
        int bit;
        std::string name;
    };
    ScriptedHost(fstask::Copy& job, std::vector<Answer> answers) : job_(job), answers_(std::move(answers)) {
        job_.SetNotify([this] {
            const Processor::Question q = job_.GetQuestion();
            std::lock_guard lock(mutex_);
            asked.push_back({q.caption, q.buttons});
            Answer a = next_ < answers_.size() ? answers_[next_++] : Answer{msgbits::kCancel, {}};
            if (a.bit == msgbits::kRename) job_.SetQuestionCaption(a.name);
            job_.SetAnswer(a.bit);
        });
    }
    void Run() {
        job_.endPauseMs = 0;
        ASSERT_TRUE(job_.Start());
        EXPECT_TRUE(testsupport::Eventually([&] { return !job_.IsRunning(); }));
    }
    std::vector<Asked> asked;

private:
    fstask::Copy& job_;
    std::vector<Answer> answers_;
    size_t next_ = 0;
    std::mutex mutex_;
};

class CopyTaskTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(src("tree/sub"));
        fs::create_directories(dst(""));
        testsupport::WriteFile(src("a.dat"), "aaaa");
        testsupport::WriteFile(src("b.dat"), "bb");
        testsupport::WriteFile(src("tree/sub/c.dat"), "cccccc");
    }
    std::string src(const std::string& name) const { return (dir.Path() / "from" / name).string(); }
    std::string dst(const std::string& name) const { return (dir.Path() / "to" / name).string(); }

    testsupport::TempDir dir;
};

} // namespace

TEST_F(CopyTaskTest, CopiesFilesAndFoldersAndPassesOverMissingSources) {
    fstask::Copy job(true, false, false,
                     {{src("a.dat"), dst("a.dat")}, {src("gone.dat"), dst("gone.dat")}, {src("tree"), dst("tree")}});
    ASSERT_TRUE(job.HasItems());
    ScriptedHost host(job, {});
    host.Run();
    EXPECT_TRUE(host.asked.empty());
    EXPECT_EQ(testsupport::ReadFile(dst("a.dat")), "aaaa");
    EXPECT_EQ(testsupport::ReadFile(dst("tree/sub/c.dat")), "cccccc");
    EXPECT_FALSE(fs::exists(dst("gone.dat")));
    EXPECT_FALSE(fs::exists(dst(std::string("tree/") + k2200::kErrorMarker))) << "the folder's marker is gone";
    EXPECT_EQ(job.GetPercent(), 100);
}

TEST_F(CopyTaskTest, EmptyListEndsWithoutAnyStep) {
    fstask::Copy job(false, false, false, {});
    EXPECT_FALSE(job.HasItems());
    ScriptedHost host(job, {});
    host.Run();
    EXPECT_TRUE(host.asked.empty());
    EXPECT_EQ(job.GetPercent(), 0);
}

TEST_F(CopyTaskTest, ExistingDestinationsAndTheAnswers) {
    struct Case {
        const char* what;
        bool skip, overwrite;
        std::vector<ScriptedHost::Answer> answers;
        size_t questions;
        std::string a, b, renamed;
    };
    const Case cases[] = {
        {"skip answer", false, false, {{msgbits::kSkip, {}}}, 1, "old", "bb", ""},
        {"rewrite answer", false, false, {{msgbits::kRewrite, {}}}, 1, "aaaa", "bb", ""},
        {"rename answer", false, false, {{msgbits::kRename, "a2.dat"}}, 1, "old", "bb", "aaaa"},
        {"rename to no plain name", false, false, {{msgbits::kRename, "../a2.dat"}}, 1, "old", "bb", ""},
        {"cancel stops the job", false, false, {{msgbits::kCancel, {}}}, 1, "old", "", ""},
        {"overwrite flag", false, true, {}, 0, "aaaa", "bb", ""},
        {"skip flag", true, false, {}, 0, "old", "bb", ""},
        {"overwrite before skip", true, true, {}, 0, "aaaa", "bb", ""},
    };
    for (const Case& c : cases) {
        fs::remove_all(dst(""));
        fs::create_directories(dst(""));
        testsupport::WriteFile(dst("a.dat"), "old");
        fstask::Copy job(false, c.skip, c.overwrite, {{src("a.dat"), dst("a.dat")}, {src("b.dat"), dst("b.dat")}});
        ScriptedHost host(job, c.answers);
        host.Run();
        ASSERT_EQ(host.asked.size(), c.questions) << c.what;
        if (c.questions) {
            EXPECT_EQ(host.asked[0].caption, "a.dat exists") << c.what;
            EXPECT_EQ(host.asked[0].buttons, 0x3801) << c.what;
        }
        EXPECT_EQ(testsupport::ReadFile(dst("a.dat")), c.a) << c.what;
        EXPECT_EQ(fs::exists(dst("b.dat")) ? testsupport::ReadFile(dst("b.dat")) : "", c.b) << c.what;
        EXPECT_EQ(fs::exists(dst("a2.dat")) ? testsupport::ReadFile(dst("a2.dat")) : "", c.renamed) << c.what;
        EXPECT_FALSE(fs::exists(dir.Path() / "a2.dat")) << c.what << ": nothing lands outside the folder";
    }
}

TEST_F(CopyTaskTest, NamesAcceptedOnRename) {
    fstask::Copy job(false, false, false, {});
    for (const char* good : {"a.dat", "new name & co.dat"}) EXPECT_TRUE(job.AcceptName(good)) << good;
    for (const char* bad : {"", "..", "../x", "a/b", "a\\b", ".hidden", "x\x01"}) EXPECT_FALSE(job.AcceptName(bad)) << bad;
}

TEST_F(CopyTaskTest, SizeLimitIsAskedAboutAsCannotCopy) {
    {
        std::FILE* f = std::fopen(src("big.dat").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
        fs::resize_file(src("big.dat"), 4000000000ull); // sparse: no real bytes
    }
    fstask::Copy job(true, false, false, {{src("big.dat"), dst("big.dat")}, {src("b.dat"), dst("b.dat")}});
    ScriptedHost host(job, {{msgbits::kSkip, {}}});
    host.Run();
    ASSERT_EQ(host.asked.size(), 1u);
    EXPECT_EQ(host.asked[0].caption.rfind("Cannot copy item (big.dat)\n", 0), 0u) << host.asked[0].caption;
    EXPECT_EQ(host.asked[0].buttons, 0x801);
    EXPECT_FALSE(fs::exists(dst("big.dat")));
    EXPECT_EQ(testsupport::ReadFile(dst("b.dat")), "bb");
    EXPECT_EQ(job.GetPercent(), 100) << "the skipped item counts as done";
}
