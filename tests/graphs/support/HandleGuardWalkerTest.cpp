/*
 * Checks two helpers against real system objects: a guard that owns a file descriptor, and a
 * walker that steps through a window's descendants. The guard tests open pipes and ask the kernel
 * whether a descriptor is still open, so they do not depend on the guard's own word. The walker
 * test builds a small window tree and compares the ids in the order visited.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "graphs/support/ChildWindowWalker.h"
#include "graphs/support/HandleGuard.h"
#include "tests/ui/widgets/WidgetFixture.h"

#include <gtest/gtest.h>

namespace {

// Only EBADF means that the descriptor is closed, any other error counts as open. errno is read
// just when fcntl has failed, as it holds no meaning after a success.
bool IsOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1 || errno != EBADF; }

TEST(HandleGuard, ClosesAPipeDescriptorOnce) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    {
        k2200::HandleGuard guard(fds[0]);
        EXPECT_EQ(guard.Get(), fds[0]);
        EXPECT_TRUE(guard.CloseChecked());
        EXPECT_EQ(guard.Get(), -1);
        EXPECT_FALSE(IsOpen(fds[0]));
        // A second close has nothing to close and reports no failure.
        EXPECT_TRUE(guard.CloseChecked());
        // The guard is empty by now. It takes the write end, so that leaving the block gives the
        // destructor something to close.
        guard.Set(fds[1]);
    }
    // The destructor closed the descriptor it held.
    EXPECT_FALSE(IsOpen(fds[1]));
}

TEST(HandleGuard, EmptyGuardAndFailedClose) {
    k2200::HandleGuard empty;
    EXPECT_TRUE(empty.CloseChecked());
    EXPECT_EQ(empty.Get(), -1);

    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ::close(fds[0]);
    // The guard gets a number that is already closed, so its own close must fail. It forgets the
    // number even then, which is why the next close succeeds with nothing to do.
    k2200::HandleGuard stale(fds[0]);
    EXPECT_FALSE(stale.CloseChecked()); // already closed elsewhere: reported
    EXPECT_EQ(stale.Get(), -1);
    EXPECT_TRUE(stale.CloseChecked());
    ::close(fds[1]);
}

TEST(HandleGuard, SetReplacesAndClosesTheOldDescriptor) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    k2200::HandleGuard guard(fds[0]);
    guard.Set(fds[0]); // the same one stays open
    EXPECT_TRUE(IsOpen(fds[0]));
    guard.Set(fds[1]);
    EXPECT_FALSE(IsOpen(fds[0]));
    EXPECT_TRUE(IsOpen(fds[1]));
}

class WalkerTest : public widgettest::WidgetTest {};

TEST_F(WalkerTest, VisitsDescendantsDepthFirst) {
    MakeDesktop({200, 200});
    // Parents are declared before their children: locals are destroyed in reverse order, so the
    // children go first and the root last.
    plat::Window root, leaf, child, grand1, grand2, great, next;
    ASSERT_TRUE(root.Create(nullptr, {0, 0, 200, 200}, plat::WS_VISIBLE));
    {
        ASSERT_TRUE(leaf.Create(&root, {0, 0, 10, 10}, plat::WS_CHILD, 1));
        // A window without children gives null at once, and the window the walk starts from is not
        // returned.
        k2200::ChildWindowWalker none(&leaf);
        EXPECT_EQ(none.Next(), nullptr);
        EXPECT_EQ(none.Next(), nullptr);
    }
    ASSERT_TRUE(child.Create(&root, {0, 0, 10, 10}, plat::WS_CHILD, 2));
    ASSERT_TRUE(grand1.Create(&child, {0, 0, 5, 5}, plat::WS_CHILD, 3));
    ASSERT_TRUE(great.Create(&grand1, {0, 0, 2, 2}, plat::WS_CHILD, 4));
    ASSERT_TRUE(grand2.Create(&child, {0, 0, 5, 5}, plat::WS_CHILD, 5));
    ASSERT_TRUE(next.Create(&root, {0, 0, 10, 10}, plat::WS_CHILD, 6));

    k2200::ChildWindowWalker walker(&root);
    std::vector<int> ids;
    while (plat::Window* w = walker.Next()) ids.push_back(w->GetId());
    // Window 4 is a child of 3 and comes before 5, the sibling of 3. A walk level by level would
    // give 1, 2, 6, 3, 5, 4 instead.
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(walker.Next(), nullptr);

    k2200::ChildWindowWalker nothing(nullptr);
    EXPECT_EQ(nothing.Next(), nullptr);
}

} // namespace
