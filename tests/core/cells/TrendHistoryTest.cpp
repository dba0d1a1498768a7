#include "core/cells/TrendHistory.h"

#include <cfloat>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/records/MeasHeader.h"

namespace {

using namespace k2200;
using plat::kTicksPerSecond;

constexpr plat::FileTime kOrigin = 133'000'000'000'000'000;

MeasHeader header(plat::FileTime t, double speed = 25.0) {
    MeasHeader h;
    h.timeStamp = t;
    h.speed = speed;
    return h;
}

class Trend : public ::testing::Test {
protected:
    TrendTimeBase base;
    TrendHistory history{base};

    // Readings every second from the origin, the value of series 0 = i.
    void AddSeconds(uint32_t n, uint32_t from = 0) {
        for (uint32_t i = from; i < from + n; ++i) {
            history.Add(header(kOrigin + int64_t(i) * kTicksPerSecond));
            history.SetValue(0, i);
        }
    }
};

TEST_F(Trend, TakesTheRunsTimeOrigin) {
    base.SetOnce(kOrigin);
    base.SetOnce(kOrigin + 5);  // the first module wins
    history.Init(10, 20, 1);
    EXPECT_TRUE(history.NeedsTimeBase());
    history.Add(header(kOrigin + 3 * kTicksPerSecond));
    EXPECT_FALSE(history.NeedsTimeBase());
    EXPECT_EQ(history.Origin(), kOrigin);
    EXPECT_DOUBLE_EQ(history.SecondsAt(0), 3.0);
    base.Reset();
    EXPECT_FALSE(base.IsSet());
    base.SetOnce(kOrigin + 7);
    EXPECT_EQ(base.Get(), kOrigin + 7);
}

TEST(TrendTimeBase, FirstOfManyThreadsWins) {
    TrendTimeBase base;
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) threads.emplace_back([&base, i] { base.SetOnce(kOrigin + i); });
    for (std::thread& t : threads) t.join();
    EXPECT_TRUE(base.IsSet());
    const plat::FileTime t = base.Get();
    EXPECT_GE(t, kOrigin);
    EXPECT_LT(t, kOrigin + 8);
    base.SetOnce(0);
    EXPECT_EQ(base.Get(), t);
}

TEST_F(Trend, FullHistoryDropsDownToKeep) {
    history.InitWithOrigin(10, 5, 2, kOrigin);
    EXPECT_EQ(history.Capacity(), 11u);
    AddSeconds(11);
    EXPECT_EQ(history.Count(), 11u);
    AddSeconds(1, 11);
    EXPECT_EQ(history.Count(), 11u);
    EXPECT_EQ(history.ValueAt(0, 0), 1.0);  // one reading (11 - 10) went
    EXPECT_EQ(history.ValueAt(0, 10), 11.0);
    EXPECT_EQ(history.LastIndex(), 10u);
    double min, max;
    EXPECT_FALSE(history.GetRange(0, min, max));
    EXPECT_EQ(min, 1.0);
    EXPECT_EQ(max, 11.0);
    // A series without values has no range yet.
    EXPECT_TRUE(history.GetRange(1, min, max));
    EXPECT_EQ(min, 0.0);
    EXPECT_EQ(max, 0.7);
}

TEST_F(Trend, InvalidValuesAndSpeeds) {
    history.InitWithOrigin(4, 8, 1, kOrigin);
    history.Add(header(kOrigin, DBL_MAX));
    history.SetValue(0, DBL_MAX);
    history.Add(header(kOrigin + 1, 30.0));
    history.SetValue(0, 2.5);
    history.Add(header(kOrigin + 2, 20.0));
    history.SetValue(0, -1.0);
    EXPECT_EQ(history.SpeedAt(0), DBL_MAX);
    EXPECT_EQ(history.SpeedMin(), 20.0);
    EXPECT_EQ(history.SpeedMax(), 30.0);
    EXPECT_EQ(history.FirstValid(0), 2.5);
    history.Trim(2);
    EXPECT_EQ(history.Count(), 1u);
    EXPECT_EQ(history.SpeedMin(), 20.0);
    EXPECT_EQ(history.SpeedMax(), 20.0);
    double min, max;
    history.GetRange(0, min, max);
    EXPECT_EQ(min, -1.0);
    EXPECT_EQ(max, -1.0);
    history.Trim(5);
    EXPECT_EQ(history.Count(), 0u);
    EXPECT_EQ(history.FirstValid(0), DBL_MAX);
    EXPECT_EQ(history.FirstValidOrZero(0), 0.0);
}

TEST_F(Trend, ZeroSeriesStaysEmpty) {
    history.Init(5, 10, 0);
    history.Add(header(kOrigin));
    history.SetValue(0, 1.0);
    EXPECT_EQ(history.Count(), 0u);
    plat::FileTime start = 0, end = 0;
    double s0 = 0, s1 = 0;
    history.GetWindow(start, end, s0, s1, 0);
    EXPECT_EQ(start, 0);
}

TEST_F(Trend, Marks) {
    history.InitWithOrigin(4, 8, 1, kOrigin);
    history.Add(header(kOrigin + 5));
    history.Mark(kOrigin + 5);  // no marks yet
    history.EnableMarks();
    history.Add(header(kOrigin + 5));
    history.Add(header(kOrigin + 9));
    history.Mark(kOrigin + 5);
    EXPECT_EQ(history.MarkAt(0), 0);
    EXPECT_EQ(history.MarkAt(1), 1);  // the newest of equal times
    EXPECT_EQ(history.MarkAt(2), 0);
    history.Mark(kOrigin + 6);
    EXPECT_EQ(history.MarkAt(2), 0);
}

TEST_F(Trend, WholeHistoryWindow) {
    history.InitWithOrigin(10, 20, 1, kOrigin);
    AddSeconds(1, 4);
    plat::FileTime start = 0, end = 0;
    double s0 = -1, s1 = -1;
    history.GetWindow(start, end, s0, s1, 0);
    EXPECT_EQ(start, kOrigin + 4 * kTicksPerSecond);
    EXPECT_EQ(end, start + 10000);  // 1 ms
    EXPECT_DOUBLE_EQ(s0, 4.0);
    EXPECT_DOUBLE_EQ(s1, 4.001);
    AddSeconds(3, 5);
    history.GetWindow(start, end, s0, s1, -5);
    EXPECT_EQ(end, kOrigin + 7 * kTicksPerSecond);
    EXPECT_DOUBLE_EQ(s1, 7.0);
}

TEST_F(Trend, ScrollingWindowMovesInThirdsAndDropsOldReadings) {
    history.InitWithOrigin(100, 200, 1, kOrigin);
    const int64_t span = 30 * kTicksPerSecond;
    plat::FileTime start = 0, end = 0;
    double s0 = 0, s1 = 0;
    AddSeconds(31);  // 0..30 s
    history.GetWindow(start, end, s0, s1, span);
    EXPECT_EQ(start, kOrigin);
    EXPECT_EQ(end, kOrigin + span);
    EXPECT_DOUBLE_EQ(s1, 30.0);
    EXPECT_EQ(history.Count(), 31u);

    AddSeconds(1, 31);  // 31 s: one step of 10 s
    history.GetWindow(start, end, s0, s1, span);
    EXPECT_DOUBLE_EQ(s0, 10.0);
    EXPECT_DOUBLE_EQ(s1, 40.0);
    EXPECT_EQ(history.Count(), 22u);  // 10..31 s
    EXPECT_EQ(history.ValueAt(0, 0), 10.0);

    AddSeconds(25, 32);  // to 56 s: two more steps
    history.GetWindow(start, end, s0, s1, span);
    EXPECT_DOUBLE_EQ(s1, 60.0);
    EXPECT_DOUBLE_EQ(s0, 30.0);
    EXPECT_EQ(history.ValueAt(0, 0), 30.0);
}

TEST_F(Trend, TinySpansStillReachTheNewestReading) {
    for (int64_t span : {1, 2, 3}) {
        SCOPED_TRACE(span);
        history.InitWithOrigin(10, 20, 1, kOrigin);
        AddSeconds(3);  // two seconds: millions of one-tick steps
        plat::FileTime start = 0, end = 0;
        double s0 = 0, s1 = 0;
        history.GetWindow(start, end, s0, s1, span);
        EXPECT_GE(end, kOrigin + 2 * kTicksPerSecond);
        EXPECT_LT(end, kOrigin + 2 * kTicksPerSecond + std::max<int64_t>(span / 3, 1));
        EXPECT_EQ(start, end - span);
        EXPECT_EQ(history.Count(), 1u);
    }
}

TEST_F(Trend, DamagedTimeStampsDoNotOverflow) {
    history.InitWithOrigin(10, 20, 1, INT64_MIN + 5);
    history.Add(header(INT64_MAX));
    plat::FileTime start = 0, end = 0;
    double s0 = 0, s1 = 0;
    history.GetWindow(start, end, s0, s1, INT64_MAX);
    EXPECT_EQ(end, INT64_MAX);
    history.GetWindow(start, end, s0, s1, 0);
    EXPECT_EQ(end, INT64_MAX);
}

} // namespace
