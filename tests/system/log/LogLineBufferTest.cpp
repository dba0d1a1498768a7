#include "system/log/LogLineBuffer.h"
#include "system/log/StatusChangeLog.h"

#include <gtest/gtest.h>

#include <sstream>

#include "core/log/LogClock.h"
#include "core/log/Logger.h"
#include "tests/support/TempDir.h"

using k2200::LogLineBuffer;

namespace {

class FixedClock final : public k2200::LogClock {
public:
    plat::SystemTime time{2024, 3, 4, 7, 9, 5, 3, 42};
    plat::SystemTime LocalTime() const override { return time; }
    uint32_t TickCount() const override { return 1; }
};

class RecentLines : public ::testing::Test {
protected:
    void SetUp() override { k2200::set_log_clock(&clock); }
    void TearDown() override { k2200::set_log_clock(nullptr); }

    // "L;<stamp of second n>;line <n>\n"
    static std::string Stamped(int n) {
        char stamp[32];
        snprintf(stamp, sizeof stamp, "2024/01/01 00:%02d:%02d.000;", n / 60 % 60, n % 60);
        return stamp + ("line " + std::to_string(n) + "\n");
    }
    static std::vector<std::string> Lines(LogLineBuffer& buffer) {
        std::vector<uint8_t> bytes;
        buffer.Drain(bytes);
        std::istringstream in(std::string(bytes.begin(), bytes.end()));
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    FixedClock clock;
};

} // namespace

TEST_F(RecentLines, LinesAreTaggedAndDrainedOldestFirst) {
    LogLineBuffer buffer;
    buffer.Add("L", "2024/01/01 00:00:00.000;a\n", "");
    buffer.Add("W", "2024/01/01 00:00:01.000;b\n", "2024/01/01 00:00:01.000;Error while opening\n");
    EXPECT_EQ(buffer.Size(), 3u);
    std::vector<uint8_t> bytes{'x'};
    buffer.Drain(bytes);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
              "xL;2024/01/01 00:00:00.000;a\nW;2024/01/01 00:00:01.000;b\n"
              "W;2024/01/01 00:00:01.000;Error while opening\n");
    EXPECT_EQ(buffer.Size(), 0u);
    bytes.clear();
    buffer.Drain(bytes);
    EXPECT_TRUE(bytes.empty());
}

TEST_F(RecentLines, TrimmingKeepsTheNewestWithANotice) {
    LogLineBuffer buffer;
    for (int n = 0; n < 1500; ++n) buffer.Add("L", Stamped(n), "");
    EXPECT_EQ(buffer.Size(), 1500u);
    buffer.Add("L", Stamped(1500), "");
    ASSERT_EQ(buffer.Size(), 1002u);

    // A second trimming before draining: counts add up, the old notice is not
    // counted and the first time stays.
    for (int n = 1501; n < 1999; ++n) buffer.Add("L", Stamped(n), "");
    EXPECT_EQ(buffer.Size(), 1500u);
    buffer.Add("L", Stamped(1999), "extra\n");
    const auto lines = Lines(buffer);
    ASSERT_EQ(lines.size(), 1003u);
    EXPECT_EQ(lines[0], "Q;2024/03/07 09:05:03;removed 999 log lines since 2024/01/01 00:00:00.000");
    EXPECT_EQ(lines[1], "L;" + Stamped(999).substr(0, Stamped(999).size() - 1));
    EXPECT_EQ(lines[1000], "L;" + Stamped(1998).substr(0, Stamped(1998).size() - 1));
    EXPECT_EQ(lines[1002], "L;extra");

    // Draining reset the count and the time.
    for (int n = 0; n < 1501; ++n) buffer.Add("L", Stamped(n + 100), "");
    EXPECT_EQ(Lines(buffer)[0],
              "Q;2024/03/07 09:05:03;removed 500 log lines since 2024/01/01 00:01:40.000");
}

TEST_F(RecentLines, StatusChangesAreLoggedOnce) {
    testsupport::TempDir dir;
    k2200::app_log().Open(dir.File("app.log"), 1000, 2, false, "L");
    k2200::StatusChangeLog status("Discovery: ");
    status.NewText() = "idle";
    status.Commit();
    EXPECT_TRUE(status.NewText().empty());
    status.NewText() = "idle";
    status.Commit();
    status.NewText() = "searching";
    status.Commit();
    status.Commit();  // empty differs from "searching": the bare prefix
    status.Commit();
    const std::string text = testsupport::ReadFile(dir.File("app_(1).log"));
    k2200::app_log().Open("", 0, 0);
    const std::string stamp = "2024/03/07 09:05:03.042;";
    EXPECT_EQ(text, stamp + "Discovery: idle\r\n" + stamp + "Discovery: searching\r\n" + stamp +
                        "Discovery: \r\n");
}
