#pragma once
// Kills a child process in the middle of repeated work: the child runs body
// over and over, is killed with SIGKILL after a delay, and check runs in the
// parent after each kill. The delays spread the kills over every step of the
// body. The child never returns into the test framework.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <random>

namespace testsupport {

// A kill window that fits this machine: eight times what probe (a few rounds
// of the body's work, start-up included) takes here, at least minUs. Disc
// syncs and sanitizer builds make the same work many times slower.
inline int KillWindowUs(const std::function<void()>& probe, int minUs) {
    const auto start = std::chrono::steady_clock::now();
    probe();
    const long long us =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
    return static_cast<int>(std::clamp<long long>(us * 8, minUs, 2000000));
}

inline void KillRepeatedly(const std::function<void(int)>& body, const std::function<void(int)>& check,
                           int kills = 60, int maxDelayUs = 4000) {
    std::mt19937 random(2200);
    std::uniform_int_distribution<int> delayUs(0, maxDelayUs);
    for (int kill = 0; kill < kills; ++kill) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            for (int round = 0;; ++round)
                body(round);
        }
        ::usleep(static_cast<useconds_t>(delayUs(random)));
        ASSERT_EQ(::kill(pid, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself";
        check(kill);
        if (::testing::Test::HasFatalFailure())
            return;
    }
}

} // namespace testsupport
