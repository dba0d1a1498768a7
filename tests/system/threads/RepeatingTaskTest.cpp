#include "system/threads/RepeatingTask.h"

#include <gtest/gtest.h>

#include "tests/support/Eventually.h"

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "tests/system/syslog/SysLogCapture.h"

using plat::Event;
using plat::WaitResult;
using namespace std::chrono_literals;

namespace {

// A task that reports each run and can be held inside its run.
struct HeldTask {
    std::atomic<int> runs{0};
    std::atomic<int> ends{0};
    Event entered{Event::Mode::AutoReset};
    Event release{Event::Mode::ManualReset, true};

    RepeatingTask::Callback Task() {
        return [this] {
            ++runs;
            entered.Set();
            release.Wait(testsupport::WaitBoundMs());
        };
    }
    RepeatingTask::Callback End() {
        return [this] { ++ends; };
    }
};


} // namespace

TEST(RepeatingTask, RunsOncePerTrigger) {
    HeldTask h;
    RepeatingTask task;
    EXPECT_TRUE(task.IsFinished());
    ASSERT_TRUE(task.Start(h.Task(), h.End()));
    EXPECT_FALSE(task.IsFinished());
    for (int n = 1; n <= 3; ++n) {
        task.Trigger();
        ASSERT_EQ(h.entered.Wait(testsupport::WaitBoundMs()), WaitResult::Signalled);
        ASSERT_TRUE(testsupport::Eventually([&] { return h.runs.load() == n; }));
    }
    EXPECT_TRUE(testsupport::HoldsThroughout([&] { return h.runs.load() == 3; }, 20ms));
    EXPECT_TRUE(task.Stop(testsupport::WaitBoundMs()));
    EXPECT_EQ(h.ends.load(), 1);
    EXPECT_TRUE(task.IsFinished());
}

TEST(RepeatingTask, TriggersDuringARun) {
    // keep-triggers false: both triggers are dropped; true: exactly one more run.
    for (bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        HeldTask h;
        RepeatingTask task;
        h.release.Reset();
        ASSERT_TRUE(task.Start(h.Task(), h.End(), keep));
        task.Trigger();
        ASSERT_EQ(h.entered.Wait(testsupport::WaitBoundMs()), WaitResult::Signalled);
        task.Trigger();
        task.Trigger();
        h.release.Set();
        if (keep) {
            ASSERT_EQ(h.entered.Wait(testsupport::WaitBoundMs()), WaitResult::Signalled);
        }
        EXPECT_TRUE(testsupport::HoldsThroughout([&] { return h.runs.load() == (keep ? 2 : 1); }, 50ms));
        EXPECT_TRUE(task.Stop(testsupport::WaitBoundMs()));
        EXPECT_EQ(h.runs.load(), keep ? 2 : 1);
    }
}

TEST(RepeatingTask, StopWhileWaitingEndsWithoutARun) {
    HeldTask h;
    RepeatingTask task;
    ASSERT_TRUE(task.Start(h.Task(), h.End()));
    task.RequestStop();
    EXPECT_TRUE(task.IsFinished());
    ASSERT_TRUE(testsupport::Eventually([&] { return h.ends.load() == 1; }));
    EXPECT_TRUE(task.Stop(testsupport::WaitBoundMs()));
    EXPECT_EQ(h.runs.load(), 0);
    EXPECT_EQ(h.ends.load(), 1);
}

TEST(RepeatingTask, StopDuringARunLetsTheRunFinish) {
    HeldTask h;
    RepeatingTask task;
    h.release.Reset();
    ASSERT_TRUE(task.Start(h.Task(), h.End()));
    task.Trigger();
    ASSERT_EQ(h.entered.Wait(testsupport::WaitBoundMs()), WaitResult::Signalled);
    task.RequestStop();
    EXPECT_EQ(h.ends.load(), 0);
    h.release.Set();
    EXPECT_TRUE(task.Stop(testsupport::WaitBoundMs()));
    EXPECT_EQ(h.runs.load(), 1);
    EXPECT_EQ(h.ends.load(), 1);
}

TEST(RepeatingTask, RestartWhileWaitingDoesNotHang) {
    HeldTask first, second;
    RepeatingTask task;
    ASSERT_TRUE(task.Start(first.Task(), first.End()));
    ASSERT_TRUE(task.Start(second.Task(), second.End()));
    EXPECT_EQ(first.ends.load(), 1);  // the old loop ended with its own callback
    EXPECT_EQ(first.runs.load(), 0);
    // The wake-up of the old loop is no trigger.
    EXPECT_TRUE(testsupport::HoldsThroughout([&] { return second.runs.load() == 0; }, 20ms));
    task.Trigger();
    ASSERT_EQ(second.entered.Wait(testsupport::WaitBoundMs()), WaitResult::Signalled);
}

TEST(RepeatingTask, ATaskExceptionStillRunsTheEndCallback) {
    testsupport::SysLogCapture log;
    std::atomic<int> ends{0};
    RepeatingTask task;
    ASSERT_TRUE(task.Start([] { throw std::runtime_error("no device"); }, [&] { ++ends; }));
    task.Trigger();
    ASSERT_TRUE(log.WaitFor("WorkerThread: the body ended with an exception: no device"));
    ASSERT_TRUE(testsupport::Eventually([&] { return task.IsFinished(); }));
    EXPECT_EQ(ends.load(), 1);
}

TEST(RepeatingTask, DestructionEndsAWaitingLoop) {
    std::atomic<int> ends{0};
    {
        RepeatingTask task;
        ASSERT_TRUE(task.Start([] {}, [&] { ++ends; }));
    }
    EXPECT_EQ(ends.load(), 1);
}
