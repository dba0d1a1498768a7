// The long-job dialog on the headless desktop with a scripted job: bar
// percentages drawn on the interface thread (each once), a job of total 0,
// the cancel question answered No and Yes, the question closed by the job's
// end, and a failure shown after the dialog has hidden.
#include "ui/jobs/GuiLongProcessDlg.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "core/files/LongProcess.h"
#include "platform/Event.h"
#include "system/utils/UserPrompt.h"
#include "system/utils/UtilsError.h"
#include "tests/ui/dialogs/DialogFixture.h"
#include "tests/ui/jobs/Poller.h"

#include <gtest/gtest.h>

using dialogtest::DialogTest;
using jobtest::Poller;

namespace {

// Reports done = 1 ... steps of a total (each twice: the second report of the
// same value draws nothing), waiting for the gate before each step after the
// first; stops on the cancel flag; ends with the given result.
class ScriptedJob : public k2200::LongProcess {
public:
    // The listener goes to the base class and is the dialog under test. A null gate means the job
    // never waits between steps.
    ScriptedJob(k2200::ILongProcessListener* listener, uint64_t total, int steps, plat::Event* gate)
        : LongProcess(listener), total_(total), steps_(steps), gate_(gate) {}

    // The gate is a manual-reset event, so one Set() lets every later step through. The first step
    // never waits, which gives the tests a known percentage to wait for before they act.
    k2200::ResultCode Run() override {
        ran = true;
        thread = std::this_thread::get_id();
        StartProgress(total_);
        for (int i = 1; i <= steps_; ++i) {
            // Short waits in a loop rather than one long one, so that a cancel is noticed while
            // the gate stays closed.
            if (i > 1 && gate_)
                while (!Cancelled() && gate_->Wait(5) == plat::WaitResult::Timeout) {
                }
            // Checked after the gate and before the report, so a cancelled job reports no further
            // step. It ends with RC_OK whatever result holds.
            if (Cancelled()) {
                sawCancel = true;
                return k2200::RC_OK;
            }
            // Multiplied before dividing, so small totals keep their steps: a total of 100 in 3
            // steps reports 33, 66 and 100. A total of 0 reports 0 each time.
            listener_->SetDone(total_ * uint64_t(i) / uint64_t(steps_));
            listener_->OnProgress();
        }
        // The error details are filled in just for a failing result, and before Run returns, so
        // they are there when the result is looked at.
        if (result != k2200::RC_OK) {
            lastError_.function = function;
            message_ = "while copying x";
        }
        return result;
    }

    // Plain fields, to be set before DoModal() starts the job. The flags below are atomic because
    // the job's thread writes them.
    k2200::ResultCode result = k2200::RC_OK;
    std::string function;
    std::atomic<bool> ran{false};
    std::atomic<bool> sawCancel{false};
    std::thread::id thread;

private:
    uint64_t total_;
    int steps_;
    plat::Event* gate_;
};

class ShownPrompt : public utils::UserPrompt {
public:
    // The visibility is taken at the moment of the message, because after DoModal() it could no
    // longer tell which came first. Without a dlg it is recorded as false.
    void ShowMessage(const std::string& caption, const std::string& text) override {
        shown.push_back(caption + "|" + text);
        dialogVisible.push_back(dlg && dlg->IsWindowVisible());
    }
    GuiLongProcessDlg* dlg = nullptr;
    std::vector<std::string> shown;
    std::vector<bool> dialogVisible;
};

class GuiLongProcessDlgTest : public DialogTest {
protected:
    // The poller is a window of its own with a timer, so its steps can run while DoModal() blocks
    // the test body.
    void SetUp() override {
        Start(0);
        poller.Create(nullptr, {0, 0, 1, 1}, 0);
        utils::SetUserPrompt(&prompt);
    }
    // Undone in reverse order of SetUp. The prompt is a member of the fixture, so the global
    // pointer to it must be cleared before the fixture goes.
    void TearDown() override {
        utils::SetUserPrompt(nullptr);
        poller.Destroy();
        DialogTest::TearDown();
    }

    Poller poller;
    ShownPrompt prompt;
    plat::Event gate{plat::Event::Mode::ManualReset};
};

} // namespace

TEST_F(GuiLongProcessDlgTest, BarFollowsTheJobAndEachPercentageIsDrawnOnce) {
    GuiLongProcessDlg dlg;
    // Four steps of 100 out of 400 give 25, 50, 75 and 100%. With the gate closed the bar rests at
    // 25% until the step below opens it.
    ScriptedJob job(&dlg, 400, 4, &gate);
    dlg.SetJob("Exporting", &job);
    std::vector<std::string> seen;
    poller.When([&] { return dlg.Bar().Text() == "25%"; },
                [&] {
                    seen.push_back(dlg.Bar().Text());
                    EXPECT_EQ(dlg.TitleStatic().GetWindowText(), "Exporting");
                    gate.Set();
                });
    EXPECT_EQ(dlg.DoModal(), 0);
    EXPECT_TRUE(job.ran);
    EXPECT_NE(job.thread, std::this_thread::get_id()) << "the job runs on the worker";
    EXPECT_EQ(seen, std::vector<std::string>{"25%"});
    EXPECT_EQ(dlg.Bar().Text(), "100%");
    EXPECT_EQ(dlg.DrawCount(), 5) << "0, 25, 50, 75 and 100 once each";
    EXPECT_EQ(dlg.error, nullptr);
    EXPECT_TRUE(prompt.shown.empty());
}

TEST_F(GuiLongProcessDlgTest, TotalZeroKeepsAnEmptyBar) {
    GuiLongProcessDlg dlg;
    // No gate, so the three steps run straight through. Each reports 0 of 0, a percentage that
    // cannot be computed by division.
    ScriptedJob job(&dlg, 0, 3, nullptr);
    dlg.SetJob("Deleting...", &job);
    EXPECT_EQ(dlg.DoModal(), 0);
    EXPECT_TRUE(job.ran);
    // Both no draw at all and a single draw of 0% are accepted.
    EXPECT_LE(dlg.DrawCount(), 1);
    EXPECT_TRUE(dlg.Bar().Text().empty() || dlg.Bar().Text() == "0%");
}

// The steps run strictly in the order they were queued, and a condition is looked at only once it
// is the first in line. So the running dialogs can be followed as 2, 1 and 2 again. The gate is
// never set: nothing but the cancel lets the job end.
TEST_F(GuiLongProcessDlgTest, EscapeNoGoesOnYesCancelsAndTheDialogWaitsForTheJob) {
    GuiLongProcessDlg dlg;
    ScriptedJob job(&dlg, 100, 3, &gate);
    dlg.SetJob("Importing", &job);
    poller.When([&] { return dlg.Bar().Text() == "33%"; }, [&] { Key(plat::VK_ESCAPE); });
    // The question box: No (Escape in a box).
    poller.When([&] { return MyDialog::RunningCount() == 2; }, [&] { Key(plat::VK_ESCAPE); });
    // The count is back to 1 when the question has closed. Home then asks the same question a
    // second time.
    poller.When([&] { return MyDialog::RunningCount() == 1; },
                [&] {
                    EXPECT_FALSE(dlg.IsCancelled());
                    Key(plat::VK_HOME);
                });
    // Yes is the first button (Return).
    poller.When([&] { return MyDialog::RunningCount() == 2; }, [&] { Key(plat::VK_RETURN); });
    EXPECT_EQ(dlg.DoModal(), 0);
    EXPECT_TRUE(dlg.IsCancelled());
    // Set by the job itself on its way out, so finding it true here shows that DoModal() did not
    // return ahead of the job.
    EXPECT_TRUE(job.sawCancel);
    EXPECT_EQ(dlg.error, nullptr) << "a cancel is no error";
}

TEST_F(GuiLongProcessDlgTest, TheJobsEndClosesAnOpenQuestion) {
    GuiLongProcessDlg dlg;
    // Two steps: the bar rests at 50% while the question is opened, and the gate then lets the job
    // finish beneath it.
    ScriptedJob job(&dlg, 100, 2, &gate);
    dlg.SetJob("Exporting", &job);
    poller.When([&] { return dlg.Bar().Text() == "50%"; }, [&] { Key(plat::VK_ESCAPE); });
    poller.When([&] { return MyDialog::RunningCount() == 2; }, [&] { gate.Set(); });
    EXPECT_EQ(dlg.DoModal(), 0);
    EXPECT_FALSE(dlg.IsCancelled()) << "the question closed with No";
    EXPECT_EQ(MyDialog::RunningCount(), 0);
}

TEST_F(GuiLongProcessDlgTest, AFailureIsShownAfterTheDialogHid) {
    GuiLongProcessDlg dlg;
    prompt.dlg = &dlg;
    ScriptedJob job(&dlg, 100, 1, nullptr);
    job.result = k2200::RC_DISK_FULL;
    dlg.SetJob("Exporting", &job);
    dlg.SetWaitForUsb(false);
    EXPECT_EQ(dlg.DoModal(), 0);
    ASSERT_NE(dlg.error, nullptr);
    // Fatal when it fails, because the next line indexes the first message.
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_NE(prompt.shown[0].find("while copying x"), std::string::npos) << prompt.shown[0];
    EXPECT_EQ(prompt.dialogVisible, std::vector<bool>{false});
}

TEST_F(GuiLongProcessDlgTest, TheWorkerWaitsForTheUsbChannel) {
    static std::atomic<int> asked{0};
    // The counter is static so that the query can be a lambda without captures. It is reset here
    // in case the test is repeated in one process.
    asked = 0;
    // Busy on the first and second call, free on the third. A count of exactly 3 therefore shows
    // that the worker kept asking until then and stopped asking afterwards.
    GuiLongProcessDlg::SetUsbBusyQuery([] { return ++asked < 3; });
    GuiLongProcessDlg dlg;
    ScriptedJob job(&dlg, 10, 1, nullptr);
    dlg.SetJob("Exporting", &job);
    EXPECT_EQ(dlg.DoModal(), 0);
    // The query is static to the class and would otherwise stay in force for later tests.
    GuiLongProcessDlg::SetUsbBusyQuery(nullptr);
    EXPECT_EQ(asked, 3);
    EXPECT_TRUE(job.ran);
}
