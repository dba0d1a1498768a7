#include "system/process/CrashHandler.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "tests/support/Eventually.h"
#include "tests/support/TempDir.h"

namespace {

// A real invalid write; the undefined-behaviour checker must not stop it first.
[[gnu::noinline, gnu::no_sanitize("undefined")]] void crash_here(volatile int* p) { *p = 1; }

// Waits for a child's end (reaped into status); kills it at the suite's bound.
bool EndOf(pid_t pid, int& status) {
    if (testsupport::Eventually([&] { return ::waitpid(pid, &status, WNOHANG) == pid; })) return true;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return false;
}

// In a thread of its own: the signal stack that the thread has after
// InstallCrashHandler, when before it had `own` (or none when null). The
// stack the thread had at its start (a sanitizer's runtime gives every thread
// one and unmaps it at the thread's end) is put back before the thread ends.
stack_t StackAfterInstall(const std::string& folder, std::vector<char>* own) {
    stack_t after{};
    std::thread([&] {
        stack_t atStart{};
        ::sigaltstack(nullptr, &atStart);
        stack_t before{};
        before.ss_flags = SS_DISABLE;
        if (own) {
            before.ss_sp = own->data();
            before.ss_size = own->size();
            before.ss_flags = 0;
        }
        ::sigaltstack(&before, nullptr);
        utils::InstallCrashHandler(folder);
        ::sigaltstack(nullptr, &after);
        ::sigaltstack(&atStart, nullptr);
    }).join();
    return after;
}

} // namespace

TEST(CrashHandler, BacktraceInTheFolderAndTheCrashGoesOn) {
    testsupport::TempDir dir;
    for (int signal : {SIGSEGV, SIGABRT}) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            utils::InstallCrashHandler(dir.Path().string());
            if (signal == SIGSEGV) crash_here(nullptr);
            ::abort();
        }
        int status = 0;
        ASSERT_TRUE(EndOf(pid, status));
        // The process still ends by the signal.
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), signal);
        const std::string dump = testsupport::ReadFile(dir.File("dump.dmp"));
        EXPECT_EQ(dump.rfind("Crash: signal " + std::to_string(signal), 0), 0u) << dump;
        EXPECT_GT(std::count(dump.begin(), dump.end(), '\n'), 2);
    }
}

// A thread keeps the signal stack it has (its owner frees it at the thread's
// end); one that has none gets the handler's.
TEST(CrashHandler, AThreadKeepsItsOwnSignalStackAndOneWithoutGetsOne) {
    testsupport::TempDir dir;
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // No test macros in the child: its exit code tells.
        std::vector<char> own(static_cast<size_t>(SIGSTKSZ) * 2);
        const stack_t kept = StackAfterInstall(dir.Path().string(), &own);
        if (kept.ss_sp != own.data() || kept.ss_size != own.size() || (kept.ss_flags & SS_DISABLE)) ::_exit(1);
        const stack_t given = StackAfterInstall(dir.Path().string(), nullptr);
        if ((given.ss_flags & SS_DISABLE) || given.ss_sp == nullptr || given.ss_sp == own.data() ||
            given.ss_size < static_cast<size_t>(SIGSTKSZ))
            ::_exit(2);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_TRUE(EndOf(pid, status));
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
    // 1: the thread's own stack was replaced; 2: a thread without one got none.
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
