// The block pacer on a virtual clock.
#include "settings/support/RealTimePacer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct VirtualClock {
    uint32_t now = 1000;
    std::vector<uint32_t> sleeps;
    RealTimePacer Pacer() {
        return RealTimePacer([this] { return now; },
                             [this](uint32_t ms) {
                                 sleeps.push_back(ms);
                                 now += ms;
                             });
    }
};

TEST(RealTimePacerTest, PeriodFromSamplesAndRate) {
    VirtualClock clock;
    RealTimePacer pacer = clock.Pacer();
    pacer.Start(32768, 25600, true);
    pacer.WaitForNextBlock();
    EXPECT_EQ(clock.sleeps, std::vector<uint32_t>{1280});
    // A block shorter than a millisecond is never waited for.
    pacer.Start(8, 196608, true);
    pacer.WaitForNextBlock();
    EXPECT_EQ(clock.sleeps.size(), 1u);
}

TEST(RealTimePacerTest, WaitsOnePeriodBetweenBlocks) {
    VirtualClock clock;
    RealTimePacer pacer = clock.Pacer();
    pacer.Start(32768, 25600, true);
    const uint32_t start = clock.now;
    pacer.WaitForNextBlock();
    EXPECT_EQ(clock.now, start + 1280);
    // One wake-up a block, not one every few milliseconds.
    EXPECT_EQ(clock.sleeps, std::vector<uint32_t>{1280});
    // Processing time counts toward the next period.
    clock.now += 300;
    pacer.WaitForNextBlock();
    EXPECT_EQ(clock.now, start + 2560);
    EXPECT_EQ(clock.sleeps.back(), 980u);
    // A late block passes at once and restarts the period from then.
    clock.now += 5000;
    const size_t sleeps = clock.sleeps.size();
    pacer.WaitForNextBlock();
    EXPECT_EQ(clock.sleeps.size(), sleeps);
    const uint32_t late = clock.now;
    pacer.WaitForNextBlock();
    EXPECT_EQ(clock.now, late + 1280);
}

TEST(RealTimePacerTest, OffOrWithoutRateNeverWaits) {
    VirtualClock clock;
    RealTimePacer pacer = clock.Pacer();
    pacer.Start(32768, 25600, false);
    clock.now += 7;
    pacer.WaitForNextBlock();
    EXPECT_TRUE(clock.sleeps.empty());
    // A sampling frequency of 0 or below switches pacing off.
    for (int32_t fs : {0, -5}) {
        pacer.Start(32768, fs, true);
        EXPECT_FALSE(pacer.IsEnabled());
        pacer.WaitForNextBlock();
        EXPECT_TRUE(clock.sleeps.empty());
    }
}

} // namespace
