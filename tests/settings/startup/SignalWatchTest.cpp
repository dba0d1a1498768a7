// The signal watch thread: asleep until a signal comes or it ends.
#include "settings/startup/SignalWatch.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>

#include "tests/support/Eventually.h"

namespace {

// SIGWINCH is ignored by default, so a stray one harms no other thread.
TEST(SignalWatch, SleepsUntilASignalOrItsEnd) {
    startup::SignalWatch::Block({SIGWINCH});
    std::atomic<int> taken{0};
    std::atomic<int> count{0};
    {
        startup::SignalWatch watch;
        watch.Start({SIGWINCH}, [&](int signal) {
            taken = signal;
            ++count;
        });
        EXPECT_TRUE(testsupport::HoldsThroughout([&] { return watch.WakeUps() <= 1u; }, std::chrono::milliseconds(700)));
        ASSERT_EQ(::kill(::getpid(), SIGWINCH), 0);
        ASSERT_TRUE(testsupport::Eventually([&] { return count.load() == 1; }));
        EXPECT_EQ(taken.load(), SIGWINCH);
        EXPECT_LE(watch.WakeUps(), 2u);
    }
    // The end woke the thread: the watch is gone, and no handler runs after it.
    EXPECT_EQ(count.load(), 1);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGWINCH);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

} // namespace
