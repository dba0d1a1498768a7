#include "platform/Event.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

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
    EXPECT_EQ(e.Wait(plat::kInfinite), WaitResult::Signalled);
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
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        e.Set();
    });
    EXPECT_EQ(e.Wait(plat::kInfinite), WaitResult::Signalled);
    setter.join();
}

TEST(Event, AutoResetReleasesOneWaiterPerSet) {
    Event e(kAuto);
    std::atomic<int> released{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i)
        waiters.emplace_back([&] {
            if (e.Wait(5000) == WaitResult::Signalled) ++released;
        });
    for (int n = 1; n <= 3; ++n) {
        e.Set();
        // Each set releases exactly one waiter.
        while (released.load() < n) std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(released.load(), n);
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
            released = e.Wait(10000) == WaitResult::Signalled;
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
