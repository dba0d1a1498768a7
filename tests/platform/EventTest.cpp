#include "platform/Event.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

#include "tests/support/Eventually.h"

using plat::Event;
using plat::WaitResult;

namespace {
constexpr auto kManual = Event::Mode::ManualReset;
constexpr auto kAuto = Event::Mode::AutoReset;
} // namespace

TEST(Event, ManualResetStaysSetUntilReset) {
    Event e(kManual);
    EXPECT_FALSE(e.IsSet());
    EXPECT_EQ(e.Wait(0), WaitResult::Timeout);
    e.Set();
    EXPECT_EQ(e.Wait(0), WaitResult::Signalled);
    EXPECT_EQ(e.Wait(testsupport::WaitBoundMs()), WaitResult::Signalled);
    EXPECT_TRUE(e.IsSet());
    e.Reset();
    EXPECT_EQ(e.Wait(10), WaitResult::Timeout);
    EXPECT_TRUE(Event(kManual, true).IsSet());
}

TEST(Event, AutoResetIsConsumedByOneWait) {
    Event e(kAuto);
    e.Set();
    e.Set();  // holds at most one pending signal
    EXPECT_TRUE(e.IsSet());
    EXPECT_EQ(e.Wait(0), WaitResult::Signalled);
    EXPECT_FALSE(e.IsSet());
    EXPECT_EQ(e.Wait(10), WaitResult::Timeout);
}

TEST(Event, SetFromAnotherThreadWakesTheWaiter) {
    Event e(kManual);
    std::thread setter([&] {
        // Most likely after the main thread has gone into its wait.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        e.Set();
    });
    EXPECT_EQ(e.Wait(testsupport::WaitBoundMs()), WaitResult::Signalled);
    setter.join();
}

TEST(Event, AutoResetReleasesOneWaiterPerSet) {
    Event e(kAuto);
    std::atomic<int> released{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i)
        waiters.emplace_back([&] {
            if (e.Wait(testsupport::WaitBoundMs()) == WaitResult::Signalled) ++released;
        });
    for (int n = 1; n <= 3; ++n) {
        e.Set();
        // Each set releases exactly one waiter.
        EXPECT_TRUE(testsupport::Eventually([&] { return released.load() >= n; }));
        EXPECT_TRUE(testsupport::HoldsThroughout([&] { return released.load() == n; }, std::chrono::milliseconds(10)));
    }
    for (auto& t : waiters) t.join();
    EXPECT_FALSE(e.IsSet());
}

// A set reaches the thread that waits at that moment even when a reset
// follows at once, before that thread has run.
TEST(Event, AResetRightAfterTheSetDoesNotTakeItFromTheWaiter) {
    for (const Event::Mode mode : {kAuto, kManual}) {
        Event e(mode);
        Event ended(kManual);
        std::atomic<bool> released{false};
        std::thread waiter([&] {
            // Least favoured by the scheduler: on one core it then runs only
            // when the setter sleeps, never between its set and its reset.
            setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
            released = e.Wait(testsupport::WaitBoundMs()) == WaitResult::Signalled;
            ended.Set();
        });
        // Set and reset again while the waiter may still be on its way into
        // its wait, until that wait ends.
        do {
            e.Set();
            e.Reset();
        } while (ended.Wait(1) == WaitResult::Timeout);
        waiter.join();
        EXPECT_TRUE(released.load()) << (mode == kAuto ? "auto reset" : "manual reset");
        EXPECT_FALSE(e.IsSet());
    }
}

TEST(Event, TimedWaitEndsAfterItsTime) {
    Event e(kManual);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(e.Wait(30), WaitResult::Timeout);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
}
