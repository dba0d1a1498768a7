#include "system/process/CrashHandler.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"

namespace {

// A real invalid write; the undefined-behaviour checker must not stop it first.
[[gnu::noinline, gnu::no_sanitize("undefined")]] void crash_here(volatile int* p) { *p = 1; }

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
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // The process still ends by the signal.
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), signal);
        const std::string dump = testsupport::ReadFile(dir.File("dump.dmp"));
        EXPECT_EQ(dump.rfind("Crash: signal " + std::to_string(signal), 0), 0u) << dump;
        EXPECT_GT(std::count(dump.begin(), dump.end(), '\n'), 2);
    }
}
