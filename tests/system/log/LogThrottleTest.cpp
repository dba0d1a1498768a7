#include "system/log/LogThrottle.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Step {
    uint32_t at;          // tick of the line
    bool log;             // written
    uint32_t suppressed;  // summary count carried by it
};

TEST(LogThrottle, FirstLinesPassThenOneSummaryPerPeriod) {
    // Counted by unsigned difference: a start just below the wrap keeps working.
    for (const uint32_t base : {0u, 0xFFFFFF00u}) {
        SCOPED_TRACE(base);
        utils::LogThrottle t(2, 1000);
        const std::vector<Step> steps{
            {0, true, 0}, {10, true, 0}, {20, false, 0}, {999, false, 0},
            {1000, true, 2},  // the period is over: the count, and this line opens the next
            {1001, true, 0}, {1002, false, 0}, {5000, true, 1}, {9000, true, 0},
        };
        for (const Step& s : steps) {
            const auto d = t.Take(base + s.at);
            EXPECT_EQ(d.log, s.log) << s.at;
            EXPECT_EQ(d.suppressed, s.suppressed) << s.at;
        }
    }
}

TEST(LogThrottle, FlushGivesTheCountOnceThePeriodEnds) {
    utils::LogThrottle t(1, 1000);
    EXPECT_EQ(t.MsToFlush(0), utils::LogThrottle::kNoFlush);
    EXPECT_TRUE(t.Take(0).log);
    // Lines that all passed leave nothing to flush.
    EXPECT_EQ(t.MsToFlush(1), utils::LogThrottle::kNoFlush);
    EXPECT_FALSE(t.Take(1).log);
    EXPECT_FALSE(t.Take(2).log);
    // A quiet loop's sleep ends when the count is due.
    EXPECT_EQ(t.MsToFlush(400), 600u);
    EXPECT_EQ(t.Flush(999), 0u);
    EXPECT_EQ(t.MsToFlush(1200), 0u);
    EXPECT_EQ(t.Flush(1000), 2u);
    EXPECT_EQ(t.MsToFlush(1200), utils::LogThrottle::kNoFlush);
    EXPECT_EQ(t.Flush(5000), 0u);
    EXPECT_EQ(t.Take(5001).suppressed, 0u);
}

} // namespace
