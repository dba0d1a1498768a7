#include "system/threads/FreezingDetector.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "tests/support/Eventually.h"
#include "tests/system/syslog/SysLogCapture.h"

using namespace std::chrono_literals;

namespace {

constexpr const char* kTimeout = "Freezing detector (port): WAIT_TIMEOUT Error!!!";
constexpr const char* kLate = "Freezing detector (port): Finished after timeout.";

struct FreezingDetectorTest : ::testing::Test {
    testsupport::SysLogCapture log;
    std::atomic<int> callbacks{0};
    FreezingDetector::Callback OnTimeout() {
        return [this] { ++callbacks; };
    }
};

} // namespace

TEST_F(FreezingDetectorTest, SectionInTimeIsSilent) {
    {
        FreezingDetector d("port", testsupport::WaitBoundMs(), OnTimeout());
        for (int i = 0; i < 20; ++i) {
            d.Begin();
            d.Finish();
        }
        EXPECT_TRUE(testsupport::HoldsThroughout([&] { return log.Count("WAIT_TIMEOUT") == 0; }, 20ms));
    }
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"Freezing detector (port): Initialized"});
    EXPECT_EQ(log.Lines()[0].first, 1);
    EXPECT_EQ(callbacks.load(), 0);
}

// The engine's measuring loop: a short section, then one that sleeps a part
// of its time, round after round; each finish is followed at once by the next
// begin, before the watch thread has run. No section overran.
TEST_F(FreezingDetectorTest, BackToBackSectionsInTimeAreNeverReported) {
    {
        FreezingDetector d("port", 0, OnTimeout());
        for (int round = 0; round < 40; ++round) {
            d.Begin("port", 50);
            d.Finish();
            d.Begin("port", 200);
            std::this_thread::sleep_for(10ms);
            d.Finish();
        }
    }
    EXPECT_EQ(log.Count("WAIT_TIMEOUT"), 0);
    EXPECT_EQ(log.Count(kLate), 0);
    EXPECT_EQ(callbacks.load(), 0);
}

TEST_F(FreezingDetectorTest, LongSectionIsReportedOnceThenItsLateFinish) {
    FreezingDetector d("port", 30, OnTimeout());
    d.Begin();
    ASSERT_TRUE(log.WaitFor(kTimeout));
    // Still blocked: no further report.
    EXPECT_TRUE(testsupport::HoldsThroughout([&] { return log.Count(kTimeout) == 1; }, 100ms));
    EXPECT_EQ(callbacks.load(), 1);
    d.Finish();
    const auto texts = log.Texts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[1], kTimeout);
    EXPECT_EQ(texts[2], kLate);
    EXPECT_EQ(log.Lines()[1].first, 0);
    EXPECT_EQ(log.Lines()[2].first, 0);
}

TEST_F(FreezingDetectorTest, LateFinishDoesNotEndTheNextSectionEarly) {
    FreezingDetector d("port", 30, OnTimeout());
    d.Begin();
    ASSERT_TRUE(log.WaitFor(kTimeout));
    d.Finish();  // late: leaves its finish behind
    d.Begin();   // the next section starts clean
    ASSERT_TRUE(log.WaitFor(kTimeout, 2));
    EXPECT_EQ(callbacks.load(), 2);
    d.Finish();
    EXPECT_EQ(log.Count(kLate), 2);
}

TEST_F(FreezingDetectorTest, BeginWithNameAndZeroTimeoutKeepsTheTimeout) {
    FreezingDetector d("first", 40, OnTimeout());
    d.Begin("port", 0);
    ASSERT_TRUE(log.WaitFor(kTimeout));
    d.Finish();
    EXPECT_EQ(log.Count("Freezing detector (first)"), 1);  // only the start line

    // A new time-out holds for later sections too.
    d.Begin("port", testsupport::WaitBoundMs());
    d.Finish();
    d.Begin();
    std::this_thread::sleep_for(100ms);  // longer than the first time-out
    d.Finish();
    EXPECT_EQ(log.Count(kTimeout), 1);
    EXPECT_EQ(callbacks.load(), 1);
}

TEST_F(FreezingDetectorTest, DestroyingWhileWatchingReportsNothing) {
    {
        FreezingDetector d("port", testsupport::WaitBoundMs(), OnTimeout());
        d.Begin();
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(log.Count("WAIT_TIMEOUT"), 0);
    EXPECT_EQ(callbacks.load(), 0);
}

TEST_F(FreezingDetectorTest, CallbackRunsWhileTheWatchedThreadIsBlocked) {
    plat::Event unblock(plat::Event::Mode::ManualReset);
    FreezingDetector d("port", 20, [&] { unblock.Set(); });
    std::thread watched([&] {
        d.Begin();
        unblock.Wait(testsupport::WaitBoundMs());  // the "hung" call, freed by the callback
        d.Finish();
    });
    watched.join();
    EXPECT_TRUE(unblock.IsSet());
    EXPECT_EQ(log.Count(kLate), 1);
}
