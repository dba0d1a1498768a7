#include "platform/Event.h"

#include <gtest/gtest.h>

#include <array>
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

TEST(Event, WaitAnyGivesTheLowestSetIndexAndConsumesOnlyIt) {
    Event a(kAuto), b(kAuto), c(kManual);
    std::array<Event*, 3> all{&a, &b, &c};
    EXPECT_EQ(Event::WaitAny(all, 0), plat::kWaitTimeout);
    EXPECT_EQ(Event::WaitAny(all, 10), plat::kWaitTimeout);
    b.Set();
    c.Set();
    EXPECT_EQ(Event::WaitAny(all, 0), 1);
    EXPECT_FALSE(b.IsSet());
    EXPECT_EQ(Event::WaitAny(all, 0), 2);
    EXPECT_TRUE(c.IsSet());  // manual reset: not consumed
    EXPECT_EQ(Event::WaitAny(std::span<Event* const>(), plat::kInfinite), plat::kWaitTimeout);

    c.Reset();
    std::thread setter([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        a.Set();
    });
    EXPECT_EQ(Event::WaitAny(all, 5000), 0);
    setter.join();
    EXPECT_FALSE(a.IsSet());
}

TEST(Event, WaitAllNeedsEveryEventAtOnce) {
    Event a(kAuto), b(kManual);
    std::array<Event*, 2> both{&a, &b};
    a.Set();
    EXPECT_EQ(Event::WaitAll(both, 10), WaitResult::Timeout);
    EXPECT_TRUE(a.IsSet());  // nothing consumed by a wait that failed

    std::thread setter([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        b.Set();
    });
    EXPECT_EQ(Event::WaitAll(both, 5000), WaitResult::Signalled);
    setter.join();
    EXPECT_FALSE(a.IsSet());
    EXPECT_TRUE(b.IsSet());
    EXPECT_EQ(Event::WaitAll(std::span<Event* const>(), 0), WaitResult::Signalled);
}

TEST(Event, TimedWaitEndsAfterItsTime) {
    Event e(kManual);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(e.Wait(30), WaitResult::Timeout);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
}
