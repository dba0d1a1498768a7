#include "system/threads/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "tests/support/WaitBound.h"

using plat::Event;
using plat::WaitResult;

namespace {

// A thread that counts passes until it is stopped, the way the system's
// watchdogs and servers are built.
class CountingThread : public Thread {
public:
    ~CountingThread() override {
        Stop();
        Join();
    }
    std::atomic<int> passes{0};
    std::atomic<int> stopRequests{0};
    Event running{Event::Mode::ManualReset};

protected:
    void Run() override {
        while (ShouldRun()) {
            ++passes;
            running.Set();
            WaitStop(testsupport::WaitBoundMs());  // only a stop ends it within a test
        }
    }
    void OnStopRequest() override { ++stopRequests; }
};

} // namespace

TEST(Thread, StopRequestsAndJoinWaits) {
    CountingThread t;
    ASSERT_TRUE(t.Start());
    ASSERT_EQ(t.running.Wait(testsupport::WaitBoundMs()), WaitResult::Signalled);
    t.Stop();
    EXPECT_EQ(t.stopRequests.load(), 1);
    EXPECT_FALSE(t.ShouldRun());
    t.Join();
    EXPECT_FALSE(t.IsThreadAlive());
    EXPECT_EQ(t.passes.load(), 1);  // the stop cut the sleep short
}

TEST(Thread, StopWithoutJoinKeepsTheThreadUntilRestart) {
    CountingThread t;
    ASSERT_TRUE(t.Start());
    ASSERT_EQ(t.running.Wait(testsupport::WaitBoundMs()), WaitResult::Signalled);
    t.Stop();
    // Start ends the old Run and runs a new one.
    t.running.Reset();
    ASSERT_TRUE(t.Start());
    ASSERT_EQ(t.running.Wait(testsupport::WaitBoundMs()), WaitResult::Signalled);
    EXPECT_TRUE(t.ShouldRun());
    EXPECT_TRUE(t.IsThreadAlive());
    // The destructor stops and joins.
}
