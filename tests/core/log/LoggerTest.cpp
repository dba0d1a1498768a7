/*
 * Exercises the rotating text log on real files in a temporary folder, mostly by comparing whole
 * file contents. The fixture installs a clock that stands still unless a test moves it, so stamps
 * are known in advance. It also points the application log into the same folder, because other
 * logs report their own failures there. A typical test opens a Logger on a base name, writes lines
 * and reads back the numbered files. The clock, application log, line sink and file mode switch
 * are shared by the whole process, so they are put back afterwards.
 */
#include "core/log/Logger.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "core/log/LogClock.h"
#include "core/log/LogLineSink.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempDir.h"

using k2200::Logger;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

// Time does not advance by itself; the retry tests move ticks by hand. In time the weekday, 4 for
// Thursday, stands before the day of the month.
class FixedClock final : public k2200::LogClock {
public:
    // 2024-03-07 09:05:03.042, a Thursday
    plat::SystemTime time{2024, 3, 4, 7, 9, 5, 3, 42};
    uint32_t ticks = 5000;
    plat::SystemTime LocalTime() const override { return time; }
    uint32_t TickCount() const override { return ticks; }
};

constexpr const char* kStamp = "2024/03/07 09:05:03.042;";

// A fixed clock for every log, and the application log writing into its own
// folder; both undone afterwards.
class LoggerTest : public ::testing::Test {
protected:
    void SetUp() override {
        k2200::set_log_clock(&clock);
        k2200::app_log().Open(dir.File("main/app.log"), 1000, 2, false, "L");
    }
    // Runs before dir and clock are destroyed, so the global clock pointer does not outlive the
    // member it points to.
    void TearDown() override {
        k2200::set_log_clock(nullptr);
        k2200::app_log().Open("", 0, 0);
    }
    std::string AppLogText() const { return ReadFile(dir.File("main/app_(1).log")); }
    // Nanoseconds matter, as one test orders files within the same second. A failing ASSERT ends
    // only this helper, not the calling test.
    static void SetMtime(const std::string& path, time_t sec, long nsec) {
        const timespec times[2] = {{sec, nsec}, {sec, nsec}};
        ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    }

    TempDir dir;
    FixedClock clock;
};

std::string Line(const std::string& message) { return kStamp + message + "\r\n"; }

} // namespace

TEST_F(LoggerTest, RotatesByLineCountOverTheFileSet) {
    Logger log;
    log.SetHeader("H");
    // The limit is 3 lines and the header takes one, so a file holds two messages. A full file is
    // left only when the next line comes, which is why file 2 does not exist after m2.
    log.Open(dir.File("logs/app.log"), 3, 2);
    EXPECT_EQ(log.Tag(), "app");
    EXPECT_EQ(log.CurrentFilePath(), dir.File("logs/app_(1).log"));
    const std::string f1 = dir.File("logs/app_(1).log"), f2 = dir.File("logs/app_(2).log");

    log.Log(0, "m1");
    log.Log(0, "m2");
    EXPECT_EQ(ReadFile(f1), "H\r\n" + Line("m1") + Line("m2"));  // the header counts as a line
    EXPECT_FALSE(std::filesystem::exists(f2));

    log.Log(0, "m3");
    EXPECT_EQ(ReadFile(f2), "H\r\n" + Line("m3"));
    log.Log(0, "m4");
    EXPECT_EQ(ReadFile(f2), "H\r\n" + Line("m3") + Line("m4"));
    EXPECT_EQ(log.CurrentIndex(), 2);

    log.Log(0, "m5");  // back to file 1, truncated
    EXPECT_EQ(ReadFile(f1), "H\r\n" + Line("m5"));
    EXPECT_EQ(ReadFile(f2), "H\r\n" + Line("m3") + Line("m4"));
    EXPECT_EQ(log.CurrentIndex(), 1);
    EXPECT_EQ(log.LineCount(), 2);
}

TEST_F(LoggerTest, RotatesOnceAFileHoldsItsMostBytesWhateverItsLineCount) {
    const std::string f1 = dir.File("big_(1).log"), f2 = dir.File("big_(2).log");
    const std::string text(65536, 'x');
    const uint64_t line = Line(text).size();
    {
        // Long lines, far fewer than the file's line count.
        Logger log;
        log.Open(dir.File("big.log"), 1000000, 2);
        // A line is 24 + 65536 + 2 = 65562 bytes. The size is checked before a write, so file 1
        // passes the limit by less than one line, and the ten extra lines make sure that file 2
        // gets some.
        const uint64_t lines = Logger::kMaxFileBytes / line + 10;
        for (uint64_t i = 0; i < lines; ++i) log.Log(0, text);
        EXPECT_GE(std::filesystem::file_size(f1), Logger::kMaxFileBytes);
        EXPECT_LT(std::filesystem::file_size(f1), Logger::kMaxFileBytes + line);
        EXPECT_EQ(std::filesystem::file_size(f2), (lines - (std::filesystem::file_size(f1) / line)) * line);
        EXPECT_EQ(log.CurrentIndex(), 2);
    }
    // A file found at its most bytes when the log opens: the first line goes
    // into the next one (truncated).
    std::filesystem::remove(f1);
    // With file 1 gone, Open continues in file 2. Exactly the limit already counts as full, but
    // Open still reports index 2, as the switch waits for the first line.
    std::filesystem::resize_file(f2, Logger::kMaxFileBytes);
    Logger log;
    log.Open(dir.File("big.log"), 1000000, 2);
    EXPECT_EQ(log.CurrentIndex(), 2);
    log.Log(0, "m1");
    EXPECT_EQ(ReadFile(f1), Line("m1"));
    EXPECT_EQ(std::filesystem::file_size(f2), Logger::kMaxFileBytes);
}

TEST_F(LoggerTest, NamesWithoutExtensionAndWithDottedFolder) {
    struct Case { const char* path; const char* first; };
    // Only the last dot after the last slash starts an extension, and not if it is the first
    // character of the name: t.a.b splits into t.a and .b, while .hidden and the folder a.b stay
    // whole.
    const Case cases[] = {
        {"plain", "plain_(1)"},
        {"a.b/log.txt", "a.b/log_(1).txt"},
        {"a.b/noext", "a.b/noext_(1)"},
        {"x/.hidden", "x/.hidden_(1)"},
        {"x/t.a.b", "x/t.a_(1).b"},
    };
    for (const auto& c : cases) {
        Logger log;
        log.Open(dir.File(c.path), 10, 3);
        EXPECT_EQ(log.CurrentFilePath(), dir.File(c.first)) << c.path;
        log.Write("x");
        EXPECT_EQ(ReadFile(dir.File(c.first)), Line("x")) << c.path;
    }
}

TEST_F(LoggerTest, OpenContinuesInTheNewestFile) {
    const std::string base = dir.File("app.log");
    const auto name = [&](int n) { return dir.File("app_(" + std::to_string(n) + ").log"); };
    struct Case {
        const char* what;
        long mtimes[3][2];  // seconds, nanoseconds of files 1..3
        int lines2;         // lines already in file 2
        int expectIndex;    // file chosen by Open
        int writtenIndex;   // file that receives the next line
    };
    // Open takes the latest modification time, the lowest index on a tie, and counts the lines
    // already there. With a limit of 4, a file holding 4 stays current until the next line, which
    // goes to file 3 and replaces its content, although file 1 is older.
    const Case cases[] = {
        {"file 2 newest", {{1000, 0}, {3000, 0}, {2000, 0}}, 2, 2, 2},
        {"file 2 newest and full", {{1000, 0}, {3000, 0}, {2000, 0}}, 4, 2, 3},
        {"same second: lowest index", {{1000, 0}, {3000, 0}, {3000, 0}}, 2, 2, 2},
        {"same second, later within it", {{3000, 100}, {3000, 900}, {1000, 0}}, 2, 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string two;
        for (int i = 0; i < c.lines2; ++i) two += "old\r\n";
        WriteFile(name(1), "one\r\n");
        WriteFile(name(2), two);
        WriteFile(name(3), "three\r\n");
        // Times are set after all three files are written, since writing would change them again.
        for (int n = 1; n <= 3; ++n) SetMtime(name(n), c.mtimes[n - 1][0], c.mtimes[n - 1][1]);

        Logger log;
        log.SetHeader("H\n");
        log.Open(base, 4, 3);
        EXPECT_EQ(log.CurrentIndex(), c.expectIndex);
        EXPECT_EQ(log.LineCount(), c.lines2);
        log.Log(0, "new");
        if (c.writtenIndex == 2) {
            EXPECT_EQ(ReadFile(name(2)), two + Line("new"));  // no header in a file with lines
        } else {
            EXPECT_EQ(ReadFile(name(2)), two);
            EXPECT_EQ(ReadFile(name(c.writtenIndex)), "H\r\n" + Line("new"));
        }
    }
}

TEST_F(LoggerTest, HeaderGoesIntoAnEmptyExistingFile) {
    WriteFile(dir.File("t_(1).csv"), "");
    Logger log;
    log.SetHeader("a;b");
    // The line count decides about the header, not whether the file exists: an existing file with
    // 0 lines still gets it.
    log.Open(dir.File("t.csv"), 100, 1);
    log.WriteUnstamped("1;2");
    log.WriteUnstamped("3;4\n");
    EXPECT_EQ(ReadFile(dir.File("t_(1).csv")), "a;b\r\n1;2\r\n3;4\r\n");
}

TEST_F(LoggerTest, OwnerOnlyFilesAreNotReadableByOthersNewOrOld) {
    WriteFile(dir.File("e_(1).log"), "old\r\n");
    ::chmod(dir.File("e_(1).log").c_str(), 0666);
    Logger::SetOwnerOnlyFiles(true);
    {
        Logger log, other;
        log.Open(dir.File("e.log"), 3, 2);
        other.Open(dir.File("o.log"), 3, 2);
        // File 1 starts with one line of its three, so it takes two more and file 2 takes the
        // other two. The log does not come back to file 1, which would truncate it and lose the
        // old line.
        for (int i = 0; i < 4; ++i) log.Log(0, "line"); // into the old file, then a new one
        other.Log(0, "line");
    }
    Logger::SetOwnerOnlyFiles(false);
    for (const char* name : {"e_(1).log", "e_(2).log", "o_(1).log"}) {
        struct stat st {};
        ASSERT_EQ(::stat(dir.File(name).c_str(), &st), 0) << name;
        // The mask drops the file type bits. 0640 lets the group read and gives others nothing,
        // also on the file that began as 0666.
        EXPECT_EQ(st.st_mode & 0777, 0640u) << name;
    }
    EXPECT_NE(ReadFile(dir.File("e_(1).log")).find("old\r\n"), std::string::npos) << "appended, not replaced";
}

TEST_F(LoggerTest, LevelsAgainstThreshold) {
    struct Case { int threshold, defaultLevel, level; bool written; };
    // A line is written when its level is at most the threshold. Level -1 takes the default level:
    // with threshold 0 and default 999 it is dropped, with 5 and 3 it is written.
    const Case cases[] = {
        {1, 0, 2, false}, {1, 0, 1, true},    {0, 0, -1, true}, {0, 0, 0, true},
        {-1, 0, 0, false}, {0, 999, -1, false}, {5, 3, -1, true}, {0, 0, -2, true},
    };
    for (const auto& c : cases) {
        Logger log;
        log.Open(dir.File("lv.log"), 100, 1);
        log.SetThreshold(c.threshold);
        log.SetDefaultLevel(c.defaultLevel);
        EXPECT_EQ(log.GetLevel(), c.threshold);
        EXPECT_EQ(log.IsEnabled(c.level), c.written);
        EXPECT_EQ(log.IsLevelEnabled(c.level), c.written);
        std::filesystem::remove(dir.File("lv_(1).log"));
        // A removed file lives on while it is open, so the handle must be closed for the next line
        // to create a new file; otherwise the text would go where ReadFile cannot find it.
        log.CloseFile();
        log.Log(c.level, "plain");
        log.Logf(c.level, "%s", "formatted");
        EXPECT_EQ(ReadFile(dir.File("lv_(1).log")),
                  c.written ? Line("plain") + Line("formatted") : std::string())
            << c.threshold << " " << c.defaultLevel << " " << c.level;
        // Write ignores the levels.
        log.Write("always");
        EXPECT_NE(ReadFile(dir.File("lv_(1).log")).find("always"), std::string::npos);
    }
}

TEST_F(LoggerTest, TimeStampForms) {
    std::string s = "old";
    k2200::FormatLogTimestamp(s, false);
    EXPECT_EQ(s, "2024/03/07 09:05:03.042;");
    k2200::FormatLogTimestamp(s, true);
    EXPECT_EQ(s, "2024/03/07 09:05:03;");

    Logger log;
    log.SetNoMilliseconds();
    log.Open(dir.File("c.log"), 10, 1);
    log.Log(0, "x");
    EXPECT_EQ(ReadFile(dir.File("c_(1).log")), "2024/03/07 09:05:03;x\r\n");

    // 2000-02-29 12:34:56.789 UTC, no zone conversion.
    const plat::FileTime t = 125963012967890000;
    EXPECT_EQ(k2200::FormatFileTimeText(t, false), "2000/02/29 12:34:56.789");
    EXPECT_EQ(k2200::FormatFileTimeText(t, true), "2000/02/29 12:34:56");
}

TEST_F(LoggerTest, MessageTexts) {
    Logger log;
    log.Open(dir.File("m.log"), 100, 1);
    const std::string f = dir.File("m_(1).log");

    log.Log(0, "100% %s %n");  // plain text: percent signs stay
    log.Logf(0, "%d%% of %s", 50, "x%s");
    log.Log(0, "ends with LF\n");
    EXPECT_EQ(ReadFile(f), Line("100% %s %n") + Line("50% of x%s") + Line("ends with LF"));

    std::filesystem::remove(f);
    log.CloseFile();
    // Logf stops at 4095 units, while Log writes all 5000. In the later text, 4094 letters and the
    // euro sign fill the 4095, so the two-unit character is left out whole.
    const std::string big(5000, 'a');
    log.Logf(0, "%s", big.c_str());
    log.Log(0, big);
    // Cut in UTF-16 units and never inside a character: "€" is one unit, "𝄞" two.
    const std::string near = std::string(4094, 'b') + "€𝄞";
    log.Logf(0, "%s", near.c_str());
    EXPECT_EQ(ReadFile(f), Line(std::string(4095, 'a')) + Line(big) +
                               Line(std::string(4094, 'b') + "€"));
}

TEST_F(LoggerTest, ErrorTexts) {
    Logger log;
    log.Open(dir.File("e.log"), 100, 1);
    // errno is set right before the call that reads it, since calls in between may change it.
    // LogWinError writes to its own log, the two free functions to the application log.
    errno = ENOENT;
    log.LogWinError("open x");
    errno = EACCES;
    k2200::LogLastError("");
    k2200::LogError(ENOENT, "load y");
    EXPECT_EQ(ReadFile(dir.File("e_(1).log")), Line("open x Err 2, No such file or directory"));
    EXPECT_EQ(AppLogText(), Line("Last error: 13 (Permission denied)") +
                                Line("load y: 2 (No such file or directory)"));
}

TEST_F(LoggerTest, FailedOpenIsReportedAndRetriedAfterAnHour) {
    // A file where the folder should be: neither the folder nor the log can be created.
    WriteFile(dir.File("blocker"), "");
    Logger log;
    log.Open(dir.File("blocker/sub/x.log"), 100, 1);
    const std::string path = dir.File("blocker/sub/x_(1).log");
    // The stamp appears twice: the error text carries one, and the application log puts its own in
    // front. Code 20 is ENOTDIR, because blocker is a file and not a folder.
    const std::string report =
        std::string(kStamp) + kStamp + "Error while opening log file " + path + ": 20, Not a directory\r\n";

    log.Log(0, "lost 1");
    EXPECT_EQ(AppLogText(), report);
    EXPECT_EQ(log.ErrorText(), kStamp + ("Error while opening log file " + path + ": 20, Not a directory\n"));

    clock.ticks += Logger::kRetryPauseMs;  // still within the pause: dropped silently
    log.Log(0, "lost 2");
    EXPECT_EQ(AppLogText(), report);

    // The pause must be exceeded, not just reached. The attempt that fails here starts a new
    // pause.
    clock.ticks += 1;
    log.Log(0, "lost 3");  // tried again, fails again
    EXPECT_EQ(AppLogText(), report + report);

    std::filesystem::remove(dir.File("blocker"));
    std::filesystem::create_directories(dir.File("blocker/sub"));
    // The folder exists now, but the pause begun by the third line still holds, so this line is
    // dropped too and brings the count to 4.
    log.Log(0, "lost 4");
    EXPECT_FALSE(std::filesystem::exists(path));
    clock.ticks += Logger::kRetryPauseMs + 1;
    log.Log(0, "kept");
    EXPECT_EQ(ReadFile(path),
              Line("4 log lines lost (Error while opening log file " + path + ": 20, Not a directory)") + Line("kept"));
    EXPECT_EQ(AppLogText(), report + report);
}

// A full disk (here the file size limit): the failed line leaves no torn
// rest, later lines are counted, and once there is room the next line is
// written, after one saying what the log lost and why.
TEST_F(LoggerTest, FailedWriteIsRetriedAndSaysHowManyLinesWereLost) {
    Logger log;
    log.Open(dir.File("d.log"), 100, 1);
    const std::string path = dir.File("d_(1).log");
    log.Log(0, "a");
    ASSERT_EQ(ReadFile(path), Line("a"));
    // Line("a") is 24 + 1 + 2 = 27 bytes, so the limit is 32 and 5 bytes of the next line would
    // fit before the write fails. The application log's report is longer than 32 bytes, so it is
    // lost as well.
    testsupport::FileSizeLimit limit(Line("a").size() + 5);  // room for part of the next line only
    ASSERT_TRUE(limit.Ok());
    log.Log(0, "b: a line longer than the room");
    log.Log(0, "c");
    limit.Lift();
    EXPECT_EQ(ReadFile(path), Line("a"));
    EXPECT_EQ(log.ErrorText(), kStamp + ("Error while writing to log file " + path + ": 27, File too large\n"));
    // The clock has not moved, yet this line is written: here the log does not wait out the retry
    // pause.
    log.Log(0, "d");
    log.Log(0, "e");
    EXPECT_EQ(ReadFile(path), Line("a") +
                                  Line("2 log lines lost (Error while writing to log file " + path +
                                       ": 27, File too large)") +
                                  Line("d") + Line("e"));
    // The line about the loss counts like the others: a, that line, d and e.
    EXPECT_EQ(log.LineCount(), 4);
    // The application log lost its one report of those lines the same way.
    k2200::app_log().Log(0, "x");
    EXPECT_EQ(AppLogText(), Line("1 log lines lost (Error while writing to log file " + dir.File("main/app_(1).log") +
                                 ": 27, File too large)") +
                                Line("x"));
}

TEST_F(LoggerTest, RetryPauseSurvivesTickWrapAround) {
    WriteFile(dir.File("blocker"), "");
    Logger log;
    log.Open(dir.File("blocker/x.log"), 100, 1);
    clock.ticks = 0xFFFFF000u;
    log.Log(0, "a");
    const std::string once = AppLogText();
    ASSERT_FALSE(once.empty());
    // The unsigned difference 0x1000 - 0xFFFFF000 is 0x2000, that is 8192 ms, still inside the
    // pause.
    clock.ticks = 0x00001000u;  // 8 s later, across the wrap
    log.Log(0, "b");
    EXPECT_EQ(AppLogText(), once);
    // One tick past the pause, counted from the first failure: the dropped line in between must
    // not have restarted it.
    clock.ticks = 0xFFFFF000u + Logger::kRetryPauseMs + 1;  // wrapped, an hour later
    log.Log(0, "c");
    EXPECT_EQ(AppLogText(), once + once);
}

TEST_F(LoggerTest, FailedRotationIsReported) {
    Logger log;
    log.Open(dir.File("r.log"), 1, 2);
    log.Log(0, "first");
    // Created after the first line, so that Open does not meet it. With one line per file, the
    // second line needs file 2 and finds a directory there.
    std::filesystem::create_directory(dir.File("r_(2).log"));  // file 2 cannot be opened
    log.Log(0, "second");
    EXPECT_NE(AppLogText().find("Error while opening log file " + dir.File("r_(2).log")),
              std::string::npos);
}

TEST_F(LoggerTest, CloseAfterWriteAndCloseFileReopenAtOnce) {
    WriteFile(dir.File("blocker"), "");
    Logger bad;
    bad.Open(dir.File("blocker/x.log"), 100, 1);
    bad.SetCloseAfterWrite();
    bad.Log(0, "a");
    bad.Log(0, "b");  // no pause: a second attempt, a second report
    const std::string text = AppLogText();
    EXPECT_NE(text.find("x_(1).log"), std::string::npos);
    // Each report names the path once, so a second hit proves a second attempt.
    EXPECT_NE(text.find("x_(1).log", text.find("x_(1).log") + 1), std::string::npos);

    // A file removed between lines is created again: nothing stays open.
    Logger table;
    table.Open(dir.File("t.csv"), 100, 1);
    table.SetCloseAfterWrite();
    table.SetHeader("h");
    table.WriteUnstamped("1");
    std::filesystem::remove(dir.File("t_(1).csv"));
    table.WriteUnstamped("2");
    EXPECT_EQ(ReadFile(dir.File("t_(1).csv")), "2\r\n");  // line count is not 0: no header

    Logger log;
    log.Open(dir.File("c.log"), 100, 1);
    log.Log(0, "1");
    std::filesystem::remove(dir.File("c_(1).log"));
    // With the handle still open, the next line would go into the removed file. No tick passes, so
    // closing by hand must also allow reopening at once.
    log.CloseFile();
    log.Log(0, "2");
    EXPECT_EQ(ReadFile(dir.File("c_(1).log")), Line("2"));
}

TEST_F(LoggerTest, FailedWriteIsReportedAndClosesTheFile) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    // /dev/full opens normally and fails each write with ENOSPC, code 28, which separates a write
    // error from an open error.
    std::filesystem::create_symlink("/dev/full", dir.File("w_(1).log"));
    Logger log;
    log.Open(dir.File("w.log"), 100, 1);
    log.Log(0, "x");
    const std::string report = std::string(kStamp) + kStamp + "Error while writing to log file " +
                               dir.File("w_(1).log") + ": 28, No space left on device\r\n";
    EXPECT_EQ(AppLogText(), report);
    log.Log(0, "y");  // the file was closed; within the pause after the open: dropped
    EXPECT_EQ(AppLogText(), report);
    EXPECT_EQ(log.LineCount(), 0);
}

TEST_F(LoggerTest, UnopenedLoggerDropsLines) {
    Logger log;
    EXPECT_EQ(log.FileName(1), "");
    log.Log(0, "nowhere");
    // An empty path fails with ENOENT, code 2, and leaves the gap before the colon.
    EXPECT_NE(AppLogText().find("Error while opening log file : 2,"), std::string::npos);
}

namespace {
// Joins the three parts with bars, so that one comparison covers them all. The vector has no lock,
// so it suits only tests that log from one thread.
struct Recorder final : k2200::LogLineSink {
    std::vector<std::string> got;
    void Add(const std::string& tag, const std::string& line, const std::string& extra) override {
        got.push_back(tag + "|" + line + "|" + extra);
    }
};
} // namespace

TEST_F(LoggerTest, ForwardedLinesCarryTagAndErrors) {
    Recorder sink;
    k2200::set_log_line_sink(&sink);
    Logger fwd, quiet;
    fwd.Open(dir.File("f.log"), 100, 1, true, "F");
    quiet.Open(dir.File("q.log"), 100, 1, false);
    fwd.Log(0, "one");
    quiet.Log(0, "not forwarded");
    WriteFile(dir.File("blocker"), "");
    Logger failing;
    failing.Open(dir.File("blocker/z.log"), 100, 1, true);
    failing.Log(0, "two");
    failing.Log(0, "three");  // dropped within the pause, still forwarded
    // Reset before the assertions, because a failing ASSERT returns at once and would leave the
    // global pointer on a destroyed sink.
    k2200::set_log_line_sink(nullptr);
    fwd.Log(0, "switched off");

    ASSERT_EQ(sink.got.size(), 3u);
    // Forwarded lines end in a bare LF. The error text goes only with the line whose attempt
    // failed, not with one dropped in the pause. Without a tag argument the tag comes from the
    // file name, here z.
    EXPECT_EQ(sink.got[0], "F|" + std::string(kStamp) + "one\n|");
    EXPECT_EQ(sink.got[1], "z|" + std::string(kStamp) + "two\n|" + failing.ErrorText());
    EXPECT_EQ(sink.got[2], "z|" + std::string(kStamp) + "three\n|");
}

TEST_F(LoggerTest, ConcurrentWritersNeverInterleave) {
    Logger log;
    // Ten files of 700 lines hold 7000, more than the 4000 written, so no file is reused and each
    // line can be found again.
    log.Open(dir.File("mt/t.log"), 700, 10);
    constexpr int kThreads = 8, kLines = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&log, t] {
            // The padding length depends on the thread, 0 to 70 characters, so mixed pieces of two
            // lines do not match the text rebuilt below. Alternating Log and Logf makes both
            // compete for the file.
            const std::string pad(t * 10, 'p');
            for (int i = 0; i < kLines; ++i) {
                if (i % 2) log.Logf(0, "t%d n%d %s", t, i, pad.c_str());
                else log.Log(0, "t" + std::to_string(t) + " n" + std::to_string(i) + " " + pad);
            }
        });
    for (auto& th : threads) th.join();

    std::set<std::string> seen;
    int total = 0;
    for (int n = 1; n <= 10; ++n) {
        std::istringstream in(ReadFile(dir.File("mt/t_(" + std::to_string(n) + ").log")));
        std::string line;
        while (std::getline(in, line)) {
            ++total;
            ASSERT_TRUE(line.starts_with(kStamp) && line.ends_with("\r")) << line;
            const std::string body = line.substr(strlen(kStamp), line.size() - strlen(kStamp) - 1);
            int t = -1, i = -1;
            ASSERT_EQ(sscanf(body.c_str(), "t%d n%d", &t, &i), 2) << body;
            EXPECT_EQ(body, "t" + std::to_string(t) + " n" + std::to_string(i) + " " +
                                std::string(t * 10, 'p'));
            seen.insert(body);
        }
    }
    // Both numbers are needed: one lost and one doubled line would leave the total at 4000, but
    // the set at 3999.
    EXPECT_EQ(total, kThreads * kLines);
    EXPECT_EQ(seen.size(), size_t(kThreads * kLines));
}

TEST_F(LoggerTest, HexDumpLines) {
    Logger log;
    log.Open(dir.File("h.log"), 100, 1);
    log.SetThreshold(0);
    const std::string f = dir.File("h_(1).log");
    const uint8_t bytes[] = {0x00, 0x0f, 0xa5, 0xff};
    // One space follows the text, then two lower-case digits and a space per byte; the format's
    // own closing space makes the double gap.
    log.LogHex(0, bytes, sizeof bytes, "%s: HEAD OK ", "Board 1");
    log.LogHex(0, nullptr, 4, "only %d", 7);  // no data: the text alone
    log.LogHex(0, bytes, 0, "%s", "empty");   // no bytes: the text and one space
    // Level 5 is above the threshold of 0, so this call leaves no line.
    log.LogHex(5, bytes, sizeof bytes, "%s", "level off");
    EXPECT_EQ(ReadFile(f), Line("Board 1: HEAD OK  00 0f a5 ff ") + Line("only 7") + Line("empty "));
}
