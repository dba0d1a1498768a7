#include "core/buffers/ContSavingLimits.h"

#include <gtest/gtest.h>

#include <limits>
#include <thread>

#include "tests/support/FileTimes.h"

namespace {

using k2200::ContSavingLimits;
using plat::FileTime;

constexpr FileTime kSecond = plat::kTicksPerSecond;
constexpr FileTime kMinute = 60 * kSecond;

// A scripted clock: 2024-05-06 at the given time of day.
FileTime at(int hour, int minute, int second) { return testsupport::Stamp(2024, 5, 6, hour, minute, second); }

// Configured, started and resumed: counting in the first segment.
void begin(ContSavingLimits& limits, uint64_t bytes, uint64_t time, bool align, FileTime now) {
    limits.Configure(true, bytes, time, align);
    limits.Start(now);
    ASSERT_TRUE(limits.IsSwitchRequested());
    EXPECT_EQ(limits.GetSegmentStart(), now);
    limits.Resume();
}

TEST(ContSavingLimits, ByteLimit) {
    ContSavingLimits limits;
    begin(limits, 1'000'000, 0, false, at(8, 0, 0));
    limits.CheckTime(at(8, 0, 5));
    limits.AddWrittenBytes(400'000);
    limits.AddWrittenBytes(400'000);
    EXPECT_FALSE(limits.IsSwitchRequested());
    limits.AddWrittenBytes(400'000);
    EXPECT_TRUE(limits.IsSwitchRequested());
    EXPECT_EQ(limits.GetSegmentStart(), at(8, 0, 5));  // the last time seen
    // Appended before Resume: not counted.
    limits.AddWrittenBytes(400'000);
    EXPECT_EQ(limits.GetState().bytesWritten, 0u);
    EXPECT_EQ(limits.GetState().recordCount, 0);
    limits.Resume();
    EXPECT_FALSE(limits.IsSwitchRequested());
    limits.AddWrittenBytes(400'000);
    EXPECT_EQ(limits.GetState().bytesWritten, 400'000u);
}

TEST(ContSavingLimits, RecordLimit) {
    ContSavingLimits limits;
    EXPECT_EQ(limits.GetState().recordLimit, 3225806);
    begin(limits, std::numeric_limits<uint64_t>::max(), 0, false, at(8, 0, 0));
    limits.SetRecordLimit(2);
    limits.AddWrittenBytes(1);
    EXPECT_FALSE(limits.IsSwitchRequested());
    limits.AddWrittenBytes(1);
    EXPECT_TRUE(limits.IsSwitchRequested());
}

TEST(ContSavingLimits, ClockAlignment) {
    struct Case {
        uint64_t limit;
        bool align;
        FileTime start, deadline;
    } cases[] = {
        {10 * uint64_t(kMinute), true, at(12, 3, 30), at(12, 13, 0)},   // to the minute
        {10 * uint64_t(kMinute), false, at(12, 3, 30), at(12, 13, 30)},
        {2 * 60 * uint64_t(kMinute), true, at(12, 3, 30), at(14, 0, 0)},  // to the hour
        {25 * 60 * uint64_t(kMinute), true, at(12, 3, 30), at(0, 0, 0) + 25 * 60 * kMinute},  // to the day
    };
    for (const Case& c : cases) {
        ContSavingLimits limits;
        begin(limits, std::numeric_limits<uint64_t>::max(), c.limit, c.align, c.start);
        const auto s = limits.GetState();
        EXPECT_TRUE(s.timeLimitActive);
        EXPECT_EQ(s.deadline, c.deadline) << c.limit << " " << c.align;
        EXPECT_FALSE(s.firstStart);
    }
}

TEST(ContSavingLimits, DeadlinesAndSkippedPeriods) {
    ContSavingLimits limits;
    begin(limits, std::numeric_limits<uint64_t>::max(), 10 * kMinute, false, at(12, 0, 0));
    limits.CheckTime(at(12, 9, 59));
    EXPECT_FALSE(limits.IsSwitchRequested());
    // 25 minutes after the deadline of 12:10: two whole periods skipped.
    limits.CheckTime(at(12, 35, 0));
    EXPECT_TRUE(limits.IsSwitchRequested());
    EXPECT_EQ(limits.GetSegmentStart(), at(12, 30, 0));
    EXPECT_EQ(limits.GetState().deadline, at(12, 40, 0));
    // A request stands: the deadline does not move again.
    limits.CheckTime(at(12, 45, 0));
    EXPECT_EQ(limits.GetState().deadline, at(12, 40, 0));
    limits.Resume();
    limits.CheckTime(at(12, 40, 0));
    EXPECT_TRUE(limits.IsSwitchRequested());
    EXPECT_EQ(limits.GetSegmentStart(), at(12, 40, 0));

    // A second Start of the same configuration keeps the deadline grid.
    limits.Resume();
    limits.Start(at(12, 42, 0));
    EXPECT_FALSE(limits.IsSwitchRequested());
    EXPECT_EQ(limits.GetState().deadline, at(12, 50, 0));
    EXPECT_EQ(limits.GetState().lastTime, at(12, 42, 0));
}

TEST(ContSavingLimits, HugeTimeLimitDoesNotWrap) {
    ContSavingLimits limits;
    begin(limits, std::numeric_limits<uint64_t>::max(), std::numeric_limits<uint64_t>::max(), true, at(12, 0, 0));
    EXPECT_EQ(limits.GetState().deadline, std::numeric_limits<FileTime>::max());
    limits.CheckTime(at(13, 0, 0));
    EXPECT_FALSE(limits.IsSwitchRequested());
}

TEST(ContSavingLimits, DisabledNeverLeavesARequest) {
    ContSavingLimits limits;
    limits.Configure(false, 0, 0, false);
    limits.Start(at(8, 0, 0));
    EXPECT_EQ(limits.GetState().lastTime, 0);  // Start changes nothing
    // A byte limit of 0 would raise a request on the first append.
    limits.AddWrittenBytes(100);
    EXPECT_FALSE(limits.IsSwitchRequested());
    EXPECT_EQ(limits.GetState().recordCount, 0);

    limits.Configure(false, 0, 10 * kMinute, false);
    limits.CheckTime(at(9, 0, 0));
    EXPECT_FALSE(limits.IsSwitchRequested());

    // Switching continuous saving off clears a pending request.
    limits.Configure(true, 10, 0, false);
    limits.Start(at(8, 0, 0));
    ASSERT_TRUE(limits.IsSwitchRequested());
    limits.SetWriteError(true);
    EXPECT_FALSE(limits.HasFailedWrite());
    limits.SetWriteFailed();
    EXPECT_TRUE(limits.HasFailedWrite());
    limits.SetSourceFlag(true);
    limits.Configure(false, 0, 0, false);
    const auto s = limits.GetState();
    EXPECT_FALSE(s.switchRequested);
    EXPECT_FALSE(s.writeError);
    EXPECT_FALSE(s.writeFailed);
    EXPECT_FALSE(s.sourceFlag);
    EXPECT_FALSE(s.enabled);
}

TEST(ContSavingLimits, CountingAgainstResumeOnAnotherThread) {
    // The measurement thread appends records and waits while a request stands;
    // the screen's thread starts each next segment. Every tenth record ends a
    // segment, so 1000 records make 100 segments after the first.
    ContSavingLimits limits;
    limits.Configure(true, std::numeric_limits<uint64_t>::max(), 0, false);
    limits.SetRecordLimit(10);
    limits.Start(at(8, 0, 0));
    std::atomic<bool> done{false};
    int segments = 0;
    std::thread screen([&] {
        while (!done.load() || limits.IsSwitchRequested()) {
            if (limits.IsSwitchRequested()) {
                ++segments;
                limits.Resume();
            }
            std::this_thread::yield();
        }
    });
    std::thread measuring([&] {
        for (int i = 0; i < 1000; ++i) {
            while (limits.IsSwitchRequested()) std::this_thread::yield();
            limits.CheckTime(at(8, 0, 0) + i);
            limits.AddWrittenBytes(100);
        }
        done = true;
    });
    measuring.join();
    screen.join();
    EXPECT_EQ(segments, 101);
    EXPECT_EQ(limits.GetState().recordCount, 0);
}

} // namespace
