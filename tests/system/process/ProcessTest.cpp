#include "system/process/Process.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "core/text/Format.h"
#include "platform/Event.h"
#include "tests/support/Eventually.h"
#include "tests/support/TempDir.h"
#include "tests/system/syslog/SysLogCapture.h"

using utils::ChildProcess;
using namespace std::chrono_literals;

namespace {

struct ProcessTest : ::testing::Test {
    testsupport::SysLogCapture log;
    testsupport::TempDir dir;
};

// Longer than the bound: a sleep that only a kill ends within a test.
const std::string kLongSleep = std::to_string(2 * testsupport::WaitBound().count() / 1000);

// True when the process is gone (or only a zombie waiting for its parent).
bool has_ended(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    const auto close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

// The process id in the file, or -1 when none was written.
pid_t read_pid(const std::string& path) {
    std::ifstream in(path);
    pid_t pid = 0;
    return in >> pid && pid > 0 ? pid : -1;
}

} // namespace

TEST_F(ProcessTest, RunProcessReportsTheExitCode) {
    struct Case {
        std::vector<std::string> argv;
        bool ok;
        const char* line;
        int level;
    };
    const Case cases[] = {
        {{"/bin/sh", "-c", "exit 0"}, true, "RunProcess /bin/sh -c exit 0 ok", 1},
        {{"/bin/sh", "-c", "exit 3"}, false, "RunProcess /bin/sh -c exit 3 error exit code 3", 0},
        {{"sh", "-c", "kill -9 $$"}, false, "RunProcess sh -c kill -9 $$ error exit code 137", 0},
        {{"/nonexistent/prog", "x"}, false, "RunProcess /nonexistent/prog x posix_spawn error 2. No such file or directory", 0},
        {{"no-such-program-k2200"}, false, "RunProcess no-such-program-k2200 posix_spawn error 2. No such file or directory", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const size_t before = log.Lines().size();
        EXPECT_EQ(utils::RunProcess(c.argv, testsupport::WaitBoundMs()), c.ok);
        const auto lines = log.Lines();
        ASSERT_EQ(lines.size(), before + 1);
        EXPECT_EQ(lines.back().second, c.line);
        EXPECT_EQ(lines.back().first, c.level);
    }
    EXPECT_FALSE(utils::RunProcess({}, 1000));
}

TEST_F(ProcessTest, TimeoutKillsTheProcessAndItsChildren) {
    // Ended long before the sleep would have ended by itself.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(utils::RunProcess({"/bin/sleep", kLongSleep}, 0));
    EXPECT_LT(std::chrono::steady_clock::now() - start, testsupport::WaitBound());
    EXPECT_EQ(log.Count("RunProcess /bin/sleep " + kLongSleep + " timeout error"), 1);

    // A shell that started a child of its own: both end at the time-out. The
    // time-out doubles until the shell got as far as naming its child.
    const std::string pids = dir.File("pids");
    pid_t child = -1;
    for (int ms = 300; child <= 0 && ms <= testsupport::WaitBoundMs(); ms *= 2) {
        std::filesystem::remove(pids);
        EXPECT_FALSE(utils::RunProcess(
            {"/bin/sh", "-c", "/bin/sleep " + kLongSleep + " & echo $! > \"$1\"; wait", "sh", pids}, ms));
        child = read_pid(pids);
    }
    ASSERT_GT(child, 0);
    EXPECT_TRUE(testsupport::Eventually([&] { return has_ended(child); }));
}

TEST_F(ProcessTest, ProgramsRunInTheirFolderWithoutOurInput) {
    EXPECT_TRUE(utils::RunProcess({"/bin/sh", "-c", "pwd > where.txt"}, testsupport::WaitBoundMs(), dir.Path().string()));
    EXPECT_EQ(testsupport::ReadFile(dir.File("where.txt")), std::filesystem::canonical(dir.Path()).string() + "\n");
    // Standard input is empty, so a reader never blocks on ours.
    EXPECT_TRUE(utils::RunProcess({"/bin/sh", "-c", "test -z \"$(cat)\""}, testsupport::WaitBoundMs()));
    // Our descriptors stay ours.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    EXPECT_TRUE(utils::RunProcess({"/bin/sh", "-c", k2200::format("test ! -e /proc/$$/fd/%d", fds[0])}, testsupport::WaitBoundMs()));
    ::close(fds[0]);
    ::close(fds[1]);
}

TEST_F(ProcessTest, ChildProcessWaitsAndEndsByItsPid) {
    ChildProcess p;
    EXPECT_EQ(p.Pid(), -1);
    EXPECT_EQ(p.Wait(0), ChildProcess::WaitResult::Failed);
    ASSERT_EQ(p.Spawn({"/bin/sleep", "30"}), 0);
    EXPECT_GT(p.Pid(), 0);
    EXPECT_TRUE(p.IsRunning());
    EXPECT_EQ(p.Wait(30), ChildProcess::WaitResult::Timeout);
    EXPECT_TRUE(p.Kill());
    EXPECT_FALSE(p.IsRunning());
    EXPECT_EQ(p.ExitCode(), 128 + SIGKILL);
    EXPECT_FALSE(p.Signal(SIGTERM));  // reaped: its id is no longer ours

    ASSERT_EQ(p.Spawn({"/bin/sh", "-c", "exit 3"}), 0);
    EXPECT_EQ(p.Wait(testsupport::WaitBoundMs()), ChildProcess::WaitResult::Exited);
    EXPECT_EQ(p.ExitCode(), 3);

    ASSERT_EQ(p.Spawn({"/bin/sleep", "30"}), 0);
    EXPECT_TRUE(p.Signal(SIGTERM));
    EXPECT_EQ(p.Wait(testsupport::WaitBoundMs()), ChildProcess::WaitResult::Exited);
    EXPECT_EQ(p.ExitCode(), 128 + SIGTERM);

    EXPECT_EQ(p.Spawn({}), EINVAL);
    EXPECT_EQ(p.Spawn({"/nonexistent/prog"}), ENOENT);
}

TEST_F(ProcessTest, AChildStillRunningIsEndedOnClose) {
    pid_t pid = -1;
    {
        ChildProcess outer;
        ASSERT_TRUE(utils::StartProcess({"/bin/sleep", "30"}, outer));
        EXPECT_EQ(log.Count("StartProcess /bin/sleep 30 ok"), 1);
        ChildProcess moved = std::move(outer);
        EXPECT_EQ(outer.Pid(), -1);
        pid = moved.Pid();
        EXPECT_TRUE(moved.IsRunning());
    }
    ASSERT_GT(pid, 0);
    // Killed and reaped: not even a zombie is left.
    EXPECT_EQ(::kill(pid, 0), -1);
    EXPECT_EQ(log.Count("still runs on close: ending it"), 1);

    ChildProcess failed;
    EXPECT_FALSE(utils::StartProcess({"/nonexistent/prog"}, failed));
    EXPECT_EQ(log.Count("StartProcess /nonexistent/prog posix_spawn error 2. No such file or directory"), 1);
}

TEST_F(ProcessTest, IsProcessRunningMatchesNamesWithoutCase) {
    std::filesystem::create_directories(dir.Path() / "10");
    std::filesystem::create_directories(dir.Path() / "11");
    std::filesystem::create_directories(dir.Path() / "self");
    testsupport::WriteFile(dir.File("10/comm"), "Alive\n");
    testsupport::WriteFile(dir.File("11/comm"), "Companion-Long-\n");
    testsupport::WriteFile(dir.File("11/cmdline"), std::string("/opt/x/Companion-Long-Name\0--quiet\0", 35));
    testsupport::WriteFile(dir.File("self/comm"), "other\n");
    const std::string root = dir.Path().string();
    EXPECT_TRUE(utils::IsProcessRunning("alive.exe", root));
    EXPECT_TRUE(utils::IsProcessRunning("ALIVE", root));
    EXPECT_TRUE(utils::IsProcessRunning("companion-long-name", root));
    EXPECT_FALSE(utils::IsProcessRunning("other", root));
    EXPECT_FALSE(utils::IsProcessRunning("", root));
    EXPECT_FALSE(utils::IsProcessRunning("alive", dir.File("none")));

    std::string self;
    std::getline(std::ifstream("/proc/self/comm"), self);
    EXPECT_TRUE(utils::IsProcessRunning(self));
}

// What a killed predecessor left running is found by the program's file (the
// script its interpreter runs), held by its descriptor and ended through it.
// Another program, or a process that was handed the file by another name
// (a shell given it as its argument), is not the program.
TEST_F(ProcessTest, AFoundProcessIsTheProgramItselfAndEndsThroughItsDescriptor) {
    const std::string program = dir.File("watcher");
    testsupport::WriteFile(program, "#!/bin/sh\ntrap 'kill $! 2>/dev/null; exit 0' TERM\n/bin/sleep " + kLongSleep +
                                        " & wait\n");
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    utils::FoundProcess found;
    EXPECT_FALSE(found.Find(dir.File("missing")));
    ChildProcess other, byHand;
    ASSERT_EQ(other.Spawn({"/bin/sleep", kLongSleep}), 0);
    ASSERT_EQ(byHand.Spawn({"/bin/sh", program}), 0);
    ChildProcess running;
    ASSERT_EQ(running.Spawn({program}), 0);
    ASSERT_TRUE(testsupport::Eventually([&] { return found.Find(program); }));
    EXPECT_EQ(found.Pid(), running.Pid()) << "neither the other program nor the shell given the file";
    EXPECT_FALSE(found.WaitEnded(0));
    EXPECT_TRUE(found.Signal(SIGTERM));
    EXPECT_TRUE(found.WaitEnded(testsupport::WaitBoundMs()));
    EXPECT_EQ(running.Wait(testsupport::WaitBoundMs()), ChildProcess::WaitResult::Exited);
    found.Forget();
    EXPECT_FALSE(found.Held());
    EXPECT_FALSE(found.Signal(SIGTERM));
    EXPECT_FALSE(found.Find(program)) << "the program has ended";
}
