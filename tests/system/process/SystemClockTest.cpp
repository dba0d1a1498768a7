/*
 * Checks setting the system time at two levels: a clock that turns a time into one timedatectl
 * command, and SetSystemClock, which hands the time to the clock in a shared slot and logs a
 * failure. Commands go to a lambda that stands in for the program, so the machine's own time is
 * not touched. The slot outlives a test, so the one that fills it empties it again.
 */
#include "system/process/SystemClock.h"

#include <gtest/gtest.h>

#include <cerrno>

#include <string>
#include <vector>

#include "tests/support/AppLogCapture.h"
#include "tests/support/FileTimes.h"

namespace {

// Milliseconds are fixed at 999 to expose rounding: 07:05:03.999 must reach timedatectl as
// 07:05:03, not 07:05:04.
plat::SystemTime Time(int y, int mo, int d, int h, int mi, int s) { return testsupport::Fields(y, mo, d, h, mi, s, 999); }

// The time service gets one argument vector; its exit status is the answer.
TEST(SystemClock, TimedatectlGetsTheLocalTimeAsOneArgument) {
    std::vector<std::vector<std::string>> runs;
    int status = 0;
    utils::TimedatectlClock clock([&](const std::vector<std::string>& argv) {
        runs.push_back(argv);
        return status;
    });
    EXPECT_TRUE(clock.SetLocalTime(Time(2024, 2, 9, 7, 5, 3)));
    // The lambda captures status by reference, so this changes what the next run returns.
    status = 1;
    EXPECT_FALSE(clock.SetLocalTime(Time(1999, 12, 31, 23, 59, 59)));
    EXPECT_EQ(clock.LastErrorCode(), 1);
    const std::vector<std::vector<std::string>> expected = {{"timedatectl", "set-time", "2024-02-09 07:05:03"},
                                                            {"timedatectl", "set-time", "1999-12-31 23:59:59"}};
    EXPECT_EQ(runs, expected);
}

TEST(SystemClock, TimedatectlFailsWhenTheProgramCannotRun) {
    utils::TimedatectlClock clock([](const std::vector<std::string>&) { return ENOENT; });
    EXPECT_FALSE(clock.SetLocalTime(Time(2024, 1, 1, 0, 0, 0)));
    EXPECT_EQ(clock.LastErrorCode(), ENOENT);
}

TEST(SystemClock, FailuresAndAMissingClockAreLogged) {
    testsupport::AppLogCapture log;
    utils::SystemClockSlot().Set(nullptr);
    EXPECT_FALSE(utils::SetSystemClock(Time(2024, 1, 1, 0, 0, 0)));
    EXPECT_TRUE(log.Contains("set time failed with error code"));

    auto recording = std::make_shared<utils::RecordingClock>();
    utils::SystemClockSlot().Set(recording);
    log.Clear();
    EXPECT_TRUE(utils::SetSystemClock(Time(2024, 1, 1, 12, 0, 0)));
    EXPECT_TRUE(log.Lines().empty());
    // A refused request is still recorded, which is why both times appear in Requests below.
    recording->SetResult(false);
    EXPECT_FALSE(utils::SetSystemClock(Time(2024, 1, 1, 12, 0, 1)));
    EXPECT_TRUE(log.Contains("set time failed with error code -1"));
    EXPECT_EQ(recording->Requests(),
              (std::vector<std::string>{"local 2024-01-01 12:00:00.999", "local 2024-01-01 12:00:01.999"}));
    utils::SystemClockSlot().Set(nullptr);
}

} // namespace
