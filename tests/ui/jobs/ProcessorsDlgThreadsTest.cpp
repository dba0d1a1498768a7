/*
 * Runs a real folder copy on a job thread beneath the modal job dialog and checks the files, the
 * bar and the keys together. Each test queues poller steps, then blocks in DoModal(), and the
 * steps press keys or open the gate as their conditions come true. The gate holds the job after
 * its first file, so the bar rests at 33% until the test lets it go on or cancels it. The job's
 * results are compared after DoModal() has returned. Temporary source and target folders belong to
 * the fixture, which must be started with StartJobs() because the key mode differs between tests.
 */
#include "ui/jobs/ProcessorsDlg.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/Event.h"
#include "system/threads/Processor.h"
#include "tests/support/TempDir.h"
#include "tests/ui/jobs/Poller.h"
#include "tests/ui/dialogs/DialogFixture.h"
#include "ui/dialogs/MsgDlg.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using dialogtest::DialogTest;
using jobtest::Poller;

namespace {

// Copies every file of one folder into another. After the first file it
// waits for the gate (when there is one), so the test can act while the job
// runs; a file that exists already is asked about (skip, rewrite, rename).
class CopyJob : public Processor {
public:
    CopyJob(fs::path from, fs::path to, plat::Event* gate) : from_(std::move(from)), to_(std::move(to)), gate_(gate) {}
    // Stopped here, while the paths, the gate pointer and this class's overrides still exist. In a
    // base destructor they would already be gone.
    ~CopyJob() override { Stop(); }

    // Not atomic, so it may be read only when the job has ended; the tests do so after DoModal().
    std::vector<std::string> copied;
    std::atomic<int> stops{0};
    std::atomic<int> lastAnswer{-1};
    // When set, runs on the job's thread before anything else; a test uses it to hold the job and
    // then throw.
    std::function<void()> fail;

    // Builds the proposal from the file being asked about: b.dat gives b_1.dat. The text is kept
    // in a member because a pointer into it is returned, which holds until the next call.
    const char* GetProposedName() override {
        proposal_ = fs::path(current_).stem().string() + "_1" + fs::path(current_).extension().string();
        return proposal_.c_str();
    }
    // A name that exists in the target folder is refused, so a rename cannot overwrite another
    // file.
    bool AcceptName(const std::string& name) override { return !fs::exists(to_ / name); }
    void OnStop() override { ++stops; }

    // Copies in name order and reports one unit of progress per file, whether it was copied or
    // skipped. An exception is not caught here but leaves Run().
    void Run() override {
        if (fail) fail();
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(from_)) names.push_back(e.path().filename().string());
        // Directory iteration has no set order. Sorting makes a.dat the first file, on which the
        // expected percentages and copy lists depend.
        std::sort(names.begin(), names.end());
        SetTotal(names.size());
        SetDone(0);
        for (size_t i = 0; i < names.size() && KeepRunning(); ++i) {
            if (i > 0 && gate_) {
                // Waits in short turns so that a stop request ends the wait even if the gate never
                // opens.
                while (KeepRunning() && gate_->Wait(5) == plat::WaitResult::Timeout) {
                }
                // Leaves before the next file is touched, so a cancel at 33% has copied just
                // a.dat.
                if (!KeepRunning()) break;
            }
            fs::path target = to_ / names[i];
            if (fs::exists(target)) {
                // Set before asking, because GetProposedName() works from it while the question is
                // open.
                current_ = names[i];
                const int answer = Ask(names[i] + " exists", msgbits::kSkip | msgbits::kRewrite | msgbits::kRename, "");
                lastAnswer = answer;
                // The new name chosen for the file is read back through the question's caption.
                if (answer == msgbits::kRename)
                    target = to_ / GetQuestionCaption();
                else if (answer != msgbits::kRewrite) {
                    // A skipped file counts as done; otherwise the bar could not reach 100%.
                    SetDone(i + 1);
                    continue;
                }
            }
            // Overwriting must be allowed for the Rewrite answer, since copy_file would otherwise
            // fail on the existing target.
            fs::copy_file(from_ / names[i], target, fs::copy_options::overwrite_existing);
            // Records the name written, not the source name, so a renamed file appears as b_1.dat.
            copied.push_back(target.filename().string());
            SetDone(i + 1);
        }
    }

private:
    fs::path from_, to_;
    plat::Event* gate_;
    std::string current_, proposal_;
};

class ProcessorsDlgThreads : public DialogTest {
protected:
    // Creates the desktop and three files that each hold their own name, so the content of a copy
    // tells which source it came from. It can run again within one test, as folders that exist are
    // accepted.
    void StartJobs(int mode) {
        Start(mode);
        poller.Create(nullptr, {0, 0, 1, 1}, 0);
        fs::create_directories(src());
        fs::create_directories(dst());
        for (const char* name : {"a.dat", "b.dat", "c.dat"}) testsupport::WriteFile((src() / name).string(), name);
    }
    void TearDown() override {
        poller.Destroy();
        DialogTest::TearDown();
    }
    fs::path src() const { return dir.Path() / "from"; }
    fs::path dst() const { return dir.Path() / "to"; }
    std::string Read(const std::string& name) const { return testsupport::ReadFile((dst() / name).string()); }

    testsupport::TempDir dir;
    Poller poller;
    plat::Event gate{plat::Event::Mode::ManualReset};
};

} // namespace

TEST_F(ProcessorsDlgThreads, CopiesEverythingShowsProgressAndCloses) {
    StartJobs(0);
    CopyJob job(src(), dst(), &gate);
    ProcessorsDlg dlg;
    dlg.SetProcessor("Copying", &job);
    std::vector<std::string> shown;
    // One file of three is 33%. The gate is still closed, so the job is certain to be running
    // while the step looks at it.
    poller.When([&] { return dlg.Bar().Text() == "33%"; },
                [&] {
                    shown.push_back(dlg.Bar().Text());
                    EXPECT_TRUE(job.IsRunning());
                    EXPECT_EQ(dlg.TitleStatic().GetWindowText(), "Copying");
                    gate.Set();
                });
    EXPECT_EQ(dlg.DoModal(), 0);
    EXPECT_FALSE(job.IsRunning());
    EXPECT_EQ(job.copied, (std::vector<std::string>{"a.dat", "b.dat", "c.dat"}));
    EXPECT_EQ(Read("c.dat"), "c.dat");
    EXPECT_EQ(shown, (std::vector<std::string>{"33%"}));
    // A job that ends by itself is not reported as stopped.
    EXPECT_EQ(job.stops, 0);
    EXPECT_FALSE(dlg.IsCreated());
}

TEST_F(ProcessorsDlgThreads, EscapeThenNoGoesOnAndRenameAnswersFromTheJobThread) {
    StartJobs(0);
    testsupport::WriteFile((dst() / "b.dat").string(), "old");
    CopyJob job(src(), dst(), &gate);
    ProcessorsDlg dlg;
    dlg.SetProcessor("Copying", &job);
    poller.When([&] { return dlg.Bar().Text() == "33%"; }, [&] { Key(plat::VK_ESCAPE); });
    // The cancel question is open over the job: No (Escape in a box).
    poller.When([&] { return MyDialog::RunningCount() == 2; }, [&] { Key(plat::VK_ESCAPE); });
    poller.When([&] { return MyDialog::RunningCount() == 1; },
                [&] {
                    // Answering No has left the job running, and the gate now lets it reach b.dat
                    // and its question.
                    EXPECT_TRUE(job.KeepRunning());
                    gate.Set();
                });
    // b.dat exists: Rename is soft button 10 (Right).
    poller.When([&] { return MyDialog::RunningCount() == 2 && job.IsQuestionPending(); },
                [&] { Key(plat::VK_RIGHT); });
    // The name dialog replaces the hidden job dialog; its proposal is taken.
    poller.When([&] { return MyDialog::RunningCount() == 2 && !dlg.IsWindowVisible(); },
                [&] { Key(plat::VK_RETURN); });
    EXPECT_EQ(dlg.DoModal(), 0);
    EXPECT_EQ(job.stops, 0);
    EXPECT_EQ(job.lastAnswer, msgbits::kRename);
    EXPECT_EQ(job.copied, (std::vector<std::string>{"a.dat", "b_1.dat", "c.dat"}));
    // The old file is untouched, and the renamed copy holds the text of the source b.dat.
    EXPECT_EQ(Read("b.dat"), "old");
    EXPECT_EQ(Read("b_1.dat"), "b.dat");
}

TEST_F(ProcessorsDlgThreads, RenameGivenUpIsASkip) {
    StartJobs(0);
    testsupport::WriteFile((dst() / "a.dat").string(), "old");
    // The clash is on the first file, which is copied without waiting, so no gate is needed.
    CopyJob job(src(), dst(), nullptr);
    ProcessorsDlg dlg;
    dlg.SetProcessor("Copying", &job);
    poller.When([&] { return MyDialog::RunningCount() == 2 && job.IsQuestionPending(); },
                [&] { Key(plat::VK_RIGHT); });
    poller.When([&] { return MyDialog::RunningCount() == 2 && !dlg.IsWindowVisible(); },
                [&] { Key(plat::VK_ESCAPE); });
    EXPECT_EQ(dlg.DoModal(), 0);
    // Rename was chosen, yet the job receives Skip, because the name dialog was left with Escape.
    // The job thus never sees a rename without a name.
    EXPECT_EQ(job.lastAnswer, msgbits::kSkip);
    EXPECT_EQ(job.copied, (std::vector<std::string>{"b.dat", "c.dat"}));
    EXPECT_EQ(Read("a.dat"), "old");
}

TEST_F(ProcessorsDlgThreads, CancelConfirmedStopsTheJobInBothKeyModes) {
    struct Case {
        int mode;
        int cancelKey, yesKey;
    };
    const Case cases[] = {
        {0, plat::VK_ESCAPE, plat::VK_RETURN}, // Yes on soft button 12
        {2, plat::VK_HOME, 113},               // Yes on F2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        StartJobs(c.mode);
        CopyJob job(src(), dst(), &gate); // the gate never opens
        ProcessorsDlg dlg;
        dlg.SetProcessor("Copying", &job);
        poller.When([&] { return dlg.Bar().Text() == "33%"; }, [&] { Key(c.cancelKey); });
        poller.When([&] { return MyDialog::RunningCount() == 2; }, [&] { Key(c.yesKey); });
        // With the gate closed for good, DoModal() can return only because the confirmed cancel
        // stopped the job.
        EXPECT_EQ(dlg.DoModal(), 0);
        EXPECT_EQ(job.stops, 1);
        EXPECT_FALSE(job.KeepRunning());
        EXPECT_FALSE(job.IsRunning());
        EXPECT_EQ(job.copied, (std::vector<std::string>{"a.dat"}));
        // Each pass cleans up as the fixture would, so the next can start a desktop in the other
        // key mode. The target folder goes too: a leftover a.dat would raise the exists question
        // in the second pass.
        TearDown();
        desktop.reset();
        fs::remove_all(dst());
    }
}

TEST_F(ProcessorsDlgThreads, AFailingJobClosesTheDialogAndOtherKeysAreSwallowed) {
    StartJobs(0);
    // In place before the job starts, so that the failure is captured.
    testsupport::AppLogCapture log;
    CopyJob job(src(), dst(), nullptr);
    std::atomic<bool> release{false};
    // Holds the job until the keys have been pressed, then throws before any file is listed.
    // Without the wait the dialog might close before the keys reach it.
    job.fail = [&] {
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        throw std::runtime_error("medium gone");
    };
    ProcessorsDlg dlg;
    dlg.SetProcessor("Copying", &job);
    poller.When([&] { return dlg.Bar().Text() == "0%"; },
                [&] {
                    // Enter does not close a running job; F13 goes on to the main window.
                    Key(plat::VK_RETURN);
                    Key(124);
                    release = true;
                });
    EXPECT_EQ(dlg.DoModal(), 0);
    EXPECT_TRUE(log.Contains("medium gone"));
    EXPECT_TRUE(job.copied.empty());
    // Return is absent from the main window's keys: the dialog swallowed it and passed on F13
    // alone.
    EXPECT_EQ(appMain.keys, (std::vector<int>{124}));
}
