#include "system/threads/WorkerThread.h"

#include <gtest/gtest.h>

#include "tests/support/Eventually.h"

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "core/exceptions/Exception.h"
#include "tests/system/syslog/SysLogCapture.h"

using plat::Event;
using plat::WaitResult;
using namespace std::chrono_literals;

// Waits for what will come end at the suite's bound (WaitBoundMs); a body's
// wait that only a stop ends within a test is twice as long.
namespace {

constexpr auto kManual = Event::Mode::ManualReset;

struct TextError : k2200::Exceptions::Exception {
    std::string GetText() const override { return "core failure"; }
};

} // namespace

TEST(WorkerThread, BodyRunsAndItsEndReadsAsAStop) {
    std::atomic<int> runs{0};
    WorkerThread worker([&] { ++runs; });
    EXPECT_FALSE(worker.IsThreadAlive());
    EXPECT_TRUE(worker.ShouldRun());

    ASSERT_TRUE(worker.Start());
    ASSERT_TRUE(testsupport::Eventually([&] { return !worker.IsThreadAlive(); }));
    EXPECT_EQ(runs.load(), 1);
    // Nobody asked for a stop, yet the returned body counts as stopped.
    EXPECT_FALSE(worker.ShouldRun());
    EXPECT_EQ(worker.WaitStop(testsupport::WaitBoundMs()), WaitResult::Signalled);

    // The stored body runs again; the finished thread is released first.
    ASSERT_TRUE(worker.Start());
    ASSERT_TRUE(testsupport::Eventually([&] { return runs.load() == 2; }));
    EXPECT_TRUE(worker.Stop(testsupport::WaitBoundMs()));
    EXPECT_FALSE(worker.IsThreadAlive());
    EXPECT_TRUE(worker.Stop(0));  // nothing to stop
}

TEST(WorkerThread, StopEndsACooperativeBodyAtOnce) {
    WorkerThread worker;
    Event entered(kManual);
    std::atomic<bool> sawStop{false};
    ASSERT_TRUE(worker.Start([&] {
        entered.Set();
        while (worker.ShouldRun()) worker.WaitStop(2 * testsupport::WaitBoundMs());
        sawStop = true;
    }));
    ASSERT_EQ(entered.Wait(testsupport::WaitBoundMs()), WaitResult::Signalled);
    EXPECT_TRUE(worker.IsThreadAlive());
    // Within the bound only because the stop woke the body's wait.
    EXPECT_TRUE(worker.Stop(testsupport::WaitBoundMs()));
    EXPECT_TRUE(sawStop.load());
    EXPECT_FALSE(worker.IsThreadAlive());
}

TEST(WorkerThread, StartEndsThePreviousBodyFirst) {
    WorkerThread worker;
    std::atomic<int> firstEnded{0};
    Event firstRunning(kManual);
    ASSERT_TRUE(worker.Start([&] {
        firstRunning.Set();
        worker.WaitStop(2 * testsupport::WaitBoundMs());
        ++firstEnded;
    }));
    ASSERT_EQ(firstRunning.Wait(testsupport::WaitBoundMs()), WaitResult::Signalled);
    Event secondRunning(kManual);
    ASSERT_TRUE(worker.Start([&] {
        // The stop event was reset for the new body.
        if (worker.ShouldRun()) secondRunning.Set();
        worker.WaitStop(2 * testsupport::WaitBoundMs());
    }));
    EXPECT_EQ(firstEnded.load(), 1);
    EXPECT_EQ(secondRunning.Wait(testsupport::WaitBoundMs()), WaitResult::Signalled);
    EXPECT_TRUE(worker.Stop(testsupport::WaitBoundMs()));
}

TEST(WorkerThread, ABoundedStopKeepsAThreadThatHasNotEnded) {
    testsupport::SysLogCapture log;
    Event release(kManual);
    std::atomic<bool> done{false};
    WorkerThread worker;
    ASSERT_TRUE(worker.Start([&] {
        release.Wait(testsupport::WaitBoundMs());  // ignores the stop request
        done = true;
    }));
    EXPECT_FALSE(worker.Stop(0));
    EXPECT_TRUE(worker.IsThreadAlive());
    EXPECT_FALSE(worker.ShouldRun());
    EXPECT_EQ(log.Count("WorkerThread: the body did not end within 0 ms of the stop request"), 1);
    release.Set();
    EXPECT_TRUE(worker.Stop(testsupport::WaitBoundMs()));
    EXPECT_TRUE(done.load());
}

TEST(WorkerThread, DestructorWaitsUntilTheBodyHasReturned) {
    std::atomic<bool> done{false};
    {
        WorkerThread worker;
        ASSERT_TRUE(worker.Start([&] {
            std::this_thread::sleep_for(100ms);  // ignores the stop for a while
            (void)worker.ShouldRun();            // still uses its object
            done = true;
        }));
    }
    EXPECT_TRUE(done.load());
}

TEST(WorkerThread, DestructorWaitsBeyondItsBoundAndSaysSo) {
    testsupport::SysLogCapture log;
    std::atomic<bool> done{false};
    {
        WorkerThread worker;
        ASSERT_TRUE(worker.Start([&] {
            // Outlast the destructor's bound however the threads are scheduled:
            // end only once it has said that it keeps waiting.
            log.WaitFor("WorkerThread: the body did not end within 5000 ms of the stop request; waiting for it");
            (void)worker.ShouldRun();
            done = true;
        }));
    }
    EXPECT_TRUE(done.load());
    EXPECT_EQ(log.Count("WorkerThread: the body did not end within 5000 ms of the stop request; waiting for it"), 1);
}

TEST(WorkerThread, AnExceptionEndsOnlyItsOwnThread) {
    testsupport::SysLogCapture log;
    struct Case {
        std::function<void()> body;
        const char* line;
    };
    const Case cases[] = {
        {[] { throw std::runtime_error("disk gone"); }, "WorkerThread: the body ended with an exception: disk gone"},
        {[] { throw TextError(); }, "WorkerThread: the body ended with an exception: core failure"},
        {[] { throw 42; }, "WorkerThread: the body ended with an unknown exception"},
    };
    WorkerThread bystander;
    ASSERT_TRUE(bystander.Start([&] { bystander.WaitStop(2 * testsupport::WaitBoundMs()); }));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        WorkerThread worker(c.body);
        ASSERT_TRUE(worker.Start());
        ASSERT_TRUE(log.WaitFor(c.line));
        ASSERT_TRUE(testsupport::Eventually([&] { return !worker.IsThreadAlive(); }));
        EXPECT_FALSE(worker.ShouldRun());
    }
    EXPECT_TRUE(bystander.IsThreadAlive());
    EXPECT_TRUE(bystander.Stop(testsupport::WaitBoundMs()));
}

TEST(WorkerThread, EmptyBodyIsRefused) {
    testsupport::SysLogCapture log;
    WorkerThread worker;
    EXPECT_FALSE(worker.Start());
    EXPECT_FALSE(worker.Start(WorkerThread::Body()));
    EXPECT_FALSE(worker.IsThreadAlive());
    EXPECT_EQ(log.Count("WorkerThread: cannot start a thread without a body"), 2);
}

TEST(WorkerThread, HundredsOfStartStopCyclesEachStopInTime) {
    WorkerThread worker;
    std::atomic<int> passes{0};
    worker.Start([&] {
        while (worker.ShouldRun()) {
            ++passes;
            worker.WaitStop(2 * testsupport::WaitBoundMs());
        }
    });
    int late = 0;
    for (int cycle = 0; cycle < 400; ++cycle) {
        ASSERT_TRUE(worker.Start());
        // A stop may come before a loaded machine ever runs the body; the first
        // cycle waits for one pass so that the count below means something.
        if (cycle == 0) {
            ASSERT_TRUE(testsupport::Eventually([&] { return passes.load() > 0; }));
        }
        if (cycle % 2 == 0) std::this_thread::yield();
        if (!worker.Stop(testsupport::WaitBoundMs())) ++late;
        ASSERT_FALSE(worker.IsThreadAlive());
    }
    EXPECT_EQ(late, 0);
    EXPECT_GT(passes.load(), 0);
}

TEST(WorkerThread, ManyWorkersStopTogether) {
    std::vector<std::unique_ptr<WorkerThread>> workers;
    for (int i = 0; i < 32; ++i) {
        auto w = std::make_unique<WorkerThread>();
        WorkerThread* self = w.get();
        ASSERT_TRUE(w->Start([self] {
            while (self->ShouldRun()) self->WaitStop(50);
        }));
        workers.push_back(std::move(w));
    }
    for (auto& w : workers) w->RequestStop();
    for (auto& w : workers) EXPECT_TRUE(w->Stop(testsupport::WaitBoundMs()));
}
