/*
 * Checks that a notify makes the descriptor readable until it is drained, and that another thread
 * can wake a waiting poll.
 */
#include "platform/WakeFd.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <thread>

#include "tests/support/WaitBound.h"

namespace {

bool readable(const plat::WakeFd& w, int ms) {
    pollfd fd{w.Fd(), POLLIN, 0};
    return ::poll(&fd, 1, ms) == 1 && (fd.revents & POLLIN);
}

TEST(WakeFd, NotifyWakesAPollUntilDrainedAndNotifiesStayCounted) {
    plat::WakeFd w;
    ASSERT_TRUE(w.IsValid());
    EXPECT_FALSE(readable(w, 0));
    w.Notify();
    w.Notify();
    EXPECT_TRUE(readable(w, 0));
    w.Drain();  // both notifies at once
    EXPECT_FALSE(readable(w, 0));
    w.Drain();  // nothing to read: no block
    std::thread other([&] { w.Notify(); });
    // Poll returns once the notify arrives; the bound only limits how long a failure takes.
    EXPECT_TRUE(readable(w, testsupport::WaitBoundMs()));
    other.join();
}

} // namespace
