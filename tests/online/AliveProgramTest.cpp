/*
 * These tests check how a helper program is started once, recorded in a pid file and later ended,
 * possibly by another run. The recorded identity is a process id together with its start time in
 * ticks, because an id alone can be reused. The first tests cover the text parsers and the reading
 * of a live process. The fixture tests then run real processes: Apply(true) starts the program
 * unless the pid file names a live one, and Apply(false) ends that process and removes the file.
 * The pid file is the only state two AliveProgram objects share.
 */
#include "online/AliveProgram.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "system/process/Process.h"
#include "tests/support/AppLogCapture.h"
#include "tests/support/Eventually.h"
#include "tests/support/TempDir.h"

namespace onlinetest {
namespace {

using k2200::AliveProgram;
using k2200::ProcessStamp;

// The format is strict: two decimal numbers, one blank between them and at most one newline at the
// end. A zero or negative id and a number too large to hold are refused, not clamped.
TEST(AliveProgramFiles, PidFileTexts) {
    struct Case {
        const char* text;
        std::optional<ProcessStamp> stamp;
    };
    const Case cases[] = {
        {"123 456\n", ProcessStamp{123, 456}},
        {"123 456", ProcessStamp{123, 456}},
        {"", std::nullopt},
        {"123", std::nullopt},
        {"123 ", std::nullopt},
        {" 123 456", std::nullopt},
        {"0 456", std::nullopt},
        {"-5 456", std::nullopt},
        {"123 456 789", std::nullopt},
        {"123 -1", std::nullopt},
        {"99999999999999999999 1", std::nullopt},
        {"12a 4", std::nullopt},
        {"123 456\n\n", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(k2200::parse_pid_file(c.text), c.stamp) << '"' << c.text << '"';
    // 1234567890123 is above 4294967295, so a start time squeezed into 32 bits would fail this
    // round trip.
    const ProcessStamp stamp{4242, 1234567890123ull};
    EXPECT_EQ(k2200::parse_pid_file(k2200::format_pid_file(stamp)), stamp);
}

TEST(AliveProgramFiles, StartTimeOfAStatLine) {
    // Fields 3-21 between the command and the start time.
    std::string tail;
    // The tail becomes "S 4 5 ... 21", 19 fields, so whatever a case appends after it is field 22,
    // the start time. With nothing appended there is no start time to find.
    for (int field = 3; field <= 21; ++field) tail += field == 3 ? "S" : " " + std::to_string(field);
    struct Case {
        std::string line;
        std::optional<uint64_t> ticks;
    };
    const Case cases[] = {
        {"77 (tovrand) " + tail + " 8123 24 25", 8123},
        // The command may hold blanks and parentheses.
        {"77 (a ) b (c) " + tail + " 99 24", 99},
        {"77 (x) " + tail, std::nullopt},
        {"77 (x) " + tail + " 12x 24", std::nullopt},
        {"77 x " + tail + " 5 24", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(k2200::parse_stat_start_ticks(c.line), c.ticks) << c.line;
}

// The kernel's own figure for a process, read as the procps tools read it.
TEST(AliveProgramFiles, StampOfARunningProcess) {
    const std::optional<ProcessStamp> self = k2200::read_process_stamp(::getpid());
    ASSERT_TRUE(self);
    EXPECT_EQ(self->pid, ::getpid());
    EXPECT_GT(self->startTicks, 0u);
    std::ifstream in("/proc/self/stat");
    std::string line;
    std::getline(in, line);
    // The command may contain blanks, so counting starts after its last parenthesis. Skipping two
    // characters, the parenthesis and a blank, puts the stream at field 3, and the loop's
    // twentieth read leaves field 22 in the string.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    for (int i = 3; i <= 22; ++i) fields >> field;
    EXPECT_EQ(std::to_string(self->startTicks), field);
    EXPECT_FALSE(k2200::read_process_stamp(0));
}

class AliveProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        program_ = dir_.File("tovrand");
        // exec replaces the shell with sleep under the same process id, so ending the recorded id
        // ends the sleep itself. The temporary stream closes the script at the end of this
        // statement; Linux refuses to execute a file that is still open for writing.
        std::ofstream(program_) << "#!/bin/sh\nexec sleep 30\n";
        ::chmod(program_.c_str(), 0700);
    }
    // The state letter stands right after the command's closing parenthesis, so ") Z " marks a
    // process that has ended but still has its entry in /proc.
    bool Runs(pid_t pid) const {
        const auto stamp = k2200::read_process_stamp(pid);
        if (!stamp) return false;
        // A process that ended but is not reaped yet no longer counts.
        std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        std::getline(in, line);
        return line.find(") Z ") == std::string::npos;
    }
    testsupport::AppLogCapture log_;
    testsupport::TempDir dir_;
    std::string program_;
    std::string PidFile() const { return dir_.File("tovrand.pid"); }
};

TEST_F(AliveProgramTest, StartsOnceAndEndsOnlyTheRecordedProcess) {
    AliveProgram first(program_, PidFile());
    first.Apply(true);
    const pid_t child = first.ChildPid();
    ASSERT_GT(child, 0);
    EXPECT_TRUE(log_.Contains("Tovrand started."));
    const auto recorded = first.RecordedRunning();
    ASSERT_TRUE(recorded);
    EXPECT_EQ(recorded->pid, child);

    // A later run finds it running and starts none.
    AliveProgram second(program_, PidFile());
    second.Apply(true);
    EXPECT_TRUE(log_.Contains("Tovrand is already running."));
    // The running process was found through the pid file, not started by this object, so it has no
    // child id to report.
    EXPECT_EQ(second.ChildPid(), -1);

    // "log alive" off in that run ends the recorded process.
    second.Apply(false);
    EXPECT_TRUE(log_.Contains("Log alive off"));
    // The process needs a moment to end, hence the repeated check.
    EXPECT_TRUE(testsupport::Eventually([&] { return !Runs(child); }));
    EXPECT_FALSE(std::filesystem::exists(PidFile()));
}

TEST_F(AliveProgramTest, AnIdTakenByAnotherProcessIsLeftAlone) {
    // A process of its own that took the recorded id: same id, another start time.
    utils::ChildProcess other;
    ASSERT_EQ(other.Spawn({"sleep", "30"}), 0);
    const auto stamp = k2200::read_process_stamp(other.Pid());
    ASSERT_TRUE(stamp);
    // One tick more than the real start time is enough to make the record belong to a different
    // process, although the id is alive.
    std::ofstream(PidFile()) << k2200::format_pid_file({other.Pid(), stamp->startTicks + 1});
    AliveProgram run(program_, PidFile());
    EXPECT_FALSE(run.RecordedRunning());
    // Switching off drops the stale pid file but sends nothing to the process that now has the id.
    run.Apply(false);
    EXPECT_TRUE(other.IsRunning());
    EXPECT_FALSE(std::filesystem::exists(PidFile()));
    // A damaged pid file is no process either.
    std::ofstream(PidFile()) << "garbage";
    run.Apply(false);
    EXPECT_TRUE(other.IsRunning());
}

TEST_F(AliveProgramTest, AMissingProgramIsNotInstalledOneThatCannotStartIsAnError) {
    AliveProgram missing(dir_.File("none"), PidFile());
    missing.Apply(true);
    EXPECT_TRUE(log_.Contains("Tovrand is not installed (" + dir_.File("none") + "): not started"));
    EXPECT_FALSE(log_.Contains("Error while starting Tovrand")) << "an optional program that is absent is no error";
    EXPECT_EQ(missing.ChildPid(), -1);
    EXPECT_FALSE(std::filesystem::exists(PidFile()));

    // Present but not executable: a real failure keeps its error line.
    testsupport::WriteFile(dir_.File("plain"), "not a program");
    // The file exists but has no execute permission, which makes exec fail even for root. This
    // separates a failed start from the absent program above.
    AliveProgram plain(dir_.File("plain"), PidFile());
    plain.Apply(true);
    EXPECT_TRUE(log_.Contains("Error while starting Tovrand: "));
    EXPECT_EQ(plain.ChildPid(), -1);
}

} // namespace
} // namespace onlinetest
