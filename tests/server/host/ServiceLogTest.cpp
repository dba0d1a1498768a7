#include "server/host/ServiceLog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <regex>

#include "core/log/LogClock.h"
#include "opcua/UaServer.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempDir.h"

using namespace k2200::service;

namespace {

uint64_t size_of(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? uint64_t(st.st_size) : 0;
}

TEST(ServiceLogWriter, RotatesAtTheExactSizeIntoOneBackup) {
    testsupport::TempDir dir;
    const std::string path = dir.File("Pellion.log");
    // A sparse file just below the limit: the next line reaches it exactly.
    const std::string line = "0123456789"; // + CR LF = 12 bytes
    for (const uint64_t below : {uint64_t(12), uint64_t(13)}) {
        ::unlink((path + ".bkp").c_str());
        ASSERT_EQ(::truncate(path.c_str(), 0) == 0 || !std::filesystem::exists(path), true);
        testsupport::WriteFile(path, "");
        ASSERT_EQ(::truncate(path.c_str(), off_t(LogFileWriter::kRotateBytes - below)), 0);
        LogFileWriter writer;
        writer.Open(path, false);
        writer.Write(line);
        if (below == 12) {
            EXPECT_EQ(size_of(path), 0u) << "a file of exactly the limit is rotated at once";
            EXPECT_EQ(size_of(path + ".bkp"), LogFileWriter::kRotateBytes);
        } else {
            EXPECT_EQ(size_of(path), LogFileWriter::kRotateBytes - 1) << "one byte less is not";
            EXPECT_FALSE(std::filesystem::exists(path + ".bkp"));
        }
    }
}

TEST(ServiceLogWriter, ABackupFolderIsLeftAloneAndTheLogStartsAgain) {
    testsupport::TempDir dir;
    const std::string path = dir.File("Pellion.log");
    std::filesystem::create_directory(path + ".bkp");
    LogFileWriter writer(20);
    writer.Open(path, true);
    writer.Write("a line of more than twenty bytes");
    EXPECT_TRUE(std::filesystem::is_directory(path + ".bkp"));
    EXPECT_EQ(size_of(path), 0u);
    writer.Write("x");
    EXPECT_EQ(testsupport::ReadFile(path), "x\r\n");
}

TEST(ServiceLog, LinesQueueTrimAndStopAfterClose) {
    testsupport::TempDir dir;
    ServiceLog& log = ServiceLog::Instance();
    log.TakeQueue();
    log.Open(dir.File("Pellion.log"), dir.File("opc.log"));
    WriteLog("first %d", 1);
    const auto queue = log.TakeQueue();
    ASSERT_EQ(queue.size(), 1u);
    EXPECT_TRUE(std::regex_match(queue[0], std::regex(R"(S;\d{4}/\d\d/\d\d \d\d:\d\d:\d\d\.\d{3}; first 1)")))
        << queue[0];
    EXPECT_EQ(testsupport::ReadFile(dir.File("Pellion.log")), queue[0].substr(2) + "\r\n");
    EXPECT_TRUE(log.TakeQueue().empty()) << "taken lines are gone";

    for (int i = 0; i < 1501; ++i) WriteLog("line %d", i);
    EXPECT_EQ(log.TakeQueue().size(), 1501u) << "1501 entries stay whole";
    for (int i = 0; i < 1501; ++i) WriteLog("line %d", i);
    WriteLog("next");
    const auto trimmed = log.TakeQueue();
    EXPECT_EQ(trimmed.size(), 1002u);
    EXPECT_NE(trimmed.back().find("next"), std::string::npos);

    // A message beyond the formatting limit is cut on a character boundary.
    std::string text;
    for (int i = 0; i < 3000; ++i) text += "\xc3\xa9"; // 6000 bytes of two-byte characters
    text += "tail";
    WriteLog("%s%s", text.c_str(), text.c_str());
    const std::string last = log.TakeQueue().back();
    const std::string message = last.substr(last.find("; ") + 2);
    EXPECT_EQ(message.size(), kMaxLogMessage - 1);

    log.Close();
    WriteLog("after close");
    EXPECT_TRUE(log.TakeQueue().empty());
}

// A full disk (here the file size limit): the failed line leaves no torn
// rest, and once there is room the log says how many lines it lost and why.
TEST(ServiceLogWriter, LinesLostToAFullDiskAreCountedAndNamed) {
    testsupport::TempDir dir;
    const std::string path = dir.File("Pellion.log");
    LogFileWriter writer;
    writer.Open(path, false);
    writer.Write("first");
    testsupport::FileSizeLimit limit(7 + 3);  // "first" and CR LF, then room for part of a line
    ASSERT_TRUE(limit.Ok());
    writer.Write("second, longer than the room");
    writer.Write("third");
    limit.Lift();
    EXPECT_EQ(testsupport::ReadFile(path), "first\r\n");
    writer.Write("fourth");
    writer.Write("fifth");
    const std::string text = testsupport::ReadFile(path);
    const std::string tail = "; 2 log lines lost (Error while writing to log file " + path +
                             ": 27, File too large)\r\nfourth\r\nfifth\r\n";
    ASSERT_GT(text.size(), 7 + tail.size()) << text;
    EXPECT_EQ(text.substr(0, 7), "first\r\n");
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    EXPECT_TRUE(std::regex_match(text.substr(7, text.size() - 7 - tail.size()),
                                 std::regex(R"(\d{4}/\d\d/\d\d \d\d:\d\d:\d\d\.\d{3})")))
        << text;
}

TEST(ServiceLog, StackMessagesBelowTheMinimumNeverReachTheOpcLog) {
    testsupport::TempDir dir;
    ServiceLog& log = ServiceLog::Instance();
    testsupport::WriteFile(dir.File("opc.log"), "old content\r\n");
    log.Open(dir.File("Pellion.log"), dir.File("opc.log"));
    using k2200::opcua::LogLevel;
    UaLogCallback(LogLevel::Info, LogLevel::Debug, "debug line");
    UaLogCallback(LogLevel::Info, LogLevel::Info, "info line");
    UaLogCallback(LogLevel::Info, LogLevel::Error, "error line");
    log.Close();
    const std::string opc = testsupport::ReadFile(dir.File("opc.log"));
    EXPECT_EQ(opc.find("old content"), std::string::npos) << "the OPC log starts empty";
    EXPECT_EQ(opc.find("debug line"), std::string::npos);
    EXPECT_NE(opc.find("; info line\r\n"), std::string::npos);
    EXPECT_NE(opc.find("; error line\r\n"), std::string::npos);
}

// Both files and the queue write the milliseconds in three digits: 7 ms is
// ".007", so that the lines sort by their text.
TEST(ServiceLog, BothLogsStampMillisecondsInThreeDigits) {
    class FixedClock final : public k2200::LogClock {
    public:
        plat::SystemTime LocalTime() const override { return {2024, 3, 4, 7, 12, 6, 27, 7}; }
        uint32_t TickCount() const override { return 0; }
    } clock;
    k2200::set_log_clock(&clock);
    testsupport::TempDir dir;
    ServiceLog& log = ServiceLog::Instance();
    log.TakeQueue();
    log.Open(dir.File("Pellion.log"), dir.File("opc.log"));
    WriteLog("service %d", 1);
    WriteOpcLog("opc %d", 2);
    const auto queue = log.TakeQueue();
    log.Close();
    k2200::set_log_clock(nullptr);
    EXPECT_EQ(queue, std::vector<std::string>{"S;2024/03/07 12:06:27.007; service 1"});
    EXPECT_EQ(testsupport::ReadFile(dir.File("Pellion.log")), "2024/03/07 12:06:27.007; service 1\r\n");
    EXPECT_EQ(testsupport::ReadFile(dir.File("opc.log")), "2024/03/07 12:06:27.007; opc 2\r\n");
}

} // namespace
