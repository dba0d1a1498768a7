// The headless backend in real-time mode (the program without a display):
// its clock follows the monotonic clock from where the virtual clock stood, and
// a wait for a timer really waits instead of jumping.
#include "platform/gui/HeadlessBackend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/support/WaitBound.h"

TEST(HeadlessRealTime, ClockFollowsTheMonotonicClock) {
    plat::HeadlessBackend backend({100, 100});
    backend.AdvanceClock(5000);
    backend.SetRealTime(true);
    EXPECT_TRUE(backend.IsRealTime());
    const std::uint64_t start = backend.NowMs();
    EXPECT_GE(start, 5000u);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_GE(backend.NowMs(), start + 30);

    // A wait until a due time ends when the time has come, not before.
    const std::uint64_t due = backend.NowMs() + 40;
    backend.Wait(due);
    EXPECT_GE(backend.NowMs(), due);

    // A wake ends the wait at once: one to a time beyond the suite's bound
    // ends before the bound.
    backend.Wake();
    const auto before = std::chrono::steady_clock::now();
    backend.Wait(backend.NowMs() + 2 * static_cast<std::uint64_t>(testsupport::WaitBoundMs()));
    EXPECT_LT(std::chrono::steady_clock::now() - before, testsupport::WaitBound());
}

TEST(HeadlessRealTime, VirtualClockStillJumps) {
    plat::HeadlessBackend backend({100, 100});
    backend.Wait(std::uint64_t{60'000});
    EXPECT_EQ(backend.NowMs(), 60'000u);
}
