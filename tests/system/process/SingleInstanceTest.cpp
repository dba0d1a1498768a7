/*
 * Exercises a lock file named after the application ("app" gives app.lock) through Acquire,
 * Release and the static queries IsHeld and Holder. Each lock test works in its own temporary
 * folder, so no lock carries over to the next. The checks keep two kinds of refusal apart: a lock
 * held by someone else sets HeldElsewhere and leaves Error at 0, while a file that cannot be
 * opened leaves HeldElsewhere false. The last test takes no lock and only looks up the folder,
 * changing the process environment to do so.
 */
#include "system/process/SingleInstance.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/support/TempDir.h"
#include "tests/support/WaitBound.h"

using utils::SingleInstance;

TEST(SingleInstance, SecondHolderIsRefusedUntilTheFirstReleases) {
    testsupport::TempDir dir;
    SingleInstance first;
    SingleInstance second;
    ASSERT_TRUE(first.Acquire("app", dir.Path().string()));
    // flock belongs to the open file: a second open in the same process is refused too.
    EXPECT_FALSE(second.Acquire("app", dir.Path().string()));
    EXPECT_TRUE(second.HeldElsewhere());
    // Being refused by a holder is an answer and no system failure, so no error is kept.
    EXPECT_EQ(second.Error(), 0);
    EXPECT_EQ(second.Path(), (dir.Path() / "app.lock").string());
    first.Release();
    // The object that was refused can simply try again; the refusal leaves nothing behind that
    // blocks it.
    EXPECT_TRUE(second.Acquire("app", dir.Path().string()));
    EXPECT_TRUE(second.Held());
}

// Held is held, whether or not the holder has written its id yet (a holder
// caught between its lock and its write, or one that writes none).
TEST(SingleInstance, ALockIsSeenHeldWithOrWithoutItsHoldersId) {
    testsupport::TempDir dir;
    const std::string folder = dir.Path().string();
    EXPECT_FALSE(SingleInstance::IsHeld("app", folder)) << "no lock file";
    {
        // The inner scope matters: the holder's destructor, with no call to Release, has to drop
        // the lock before the last check.
        SingleInstance holder;
        ASSERT_TRUE(holder.Acquire("app", folder));
        EXPECT_TRUE(SingleInstance::IsHeld("app", folder));
        EXPECT_EQ(SingleInstance::Holder("app", folder), ::getpid());
        // Emptying the file by its path removes the id but not the lock, so IsHeld cannot rest on
        // the contents.
        std::filesystem::resize_file(dir.Path() / "app.lock", 0);
        EXPECT_TRUE(SingleInstance::IsHeld("app", folder));
        EXPECT_FALSE(SingleInstance::Holder("app", folder)) << "no id to name";
    }
    EXPECT_FALSE(SingleInstance::IsHeld("app", folder)) << "released, its file left";
}

TEST(SingleInstance, KilledHolderDoesNotBlock) {
    testsupport::TempDir dir;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        SingleInstance holder;
        // The child sends its result as a character, because a failed check inside it would not
        // reach the parent's test result.
        const char ok = holder.Acquire("app", dir.Path().string()) ? '1' : '0';
        (void)!::write(ready[1], &ok, 1);
        // The child must not return into the test runner. It keeps the lock until SIGKILL, which
        // runs no destructor, so only the kernel closing its files can free it.
        for (;;) ::pause();
    }
    // The holder's word, up to the suite's bound; killed below whatever came.
    char ok = 0;
    pollfd word{ready[0], POLLIN, 0};
    // Polling first bounds the wait. The parent still has the write end open, so a bare read would
    // see no end of file if the child died silently.
    const bool told = ::poll(&word, 1, testsupport::WaitBoundMs()) == 1 && ::read(ready[0], &ok, 1) == 1;
    SingleInstance mine;
    if (told && ok == '1') {
        EXPECT_FALSE(mine.Acquire("app", dir.Path().string()));
    }
    // Killed before told and ok are asserted: a failing assertion returns at once and would leave
    // the child paused.
    ASSERT_EQ(::kill(pid, SIGKILL), 0);
    int status = 0;
    // Once the child is reaped its files are closed, so the Acquire below does not race with its
    // exit.
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(told) << "the holder said nothing";
    ASSERT_EQ(ok, '1');
    EXPECT_TRUE(mine.Acquire("app", dir.Path().string()));
    ::close(ready[0]);
    ::close(ready[1]);
}

TEST(SingleInstance, LockFileLinkIsNotFollowed) {
    testsupport::TempDir dir;
    const std::filesystem::path target = dir.Path() / "elsewhere";
    // The link dangles on purpose: an open that followed it and created the file would make
    // "elsewhere" appear.
    std::filesystem::create_symlink(target, dir.Path() / "app.lock");
    SingleInstance lock;
    EXPECT_FALSE(lock.Acquire("app", dir.Path().string()));
    EXPECT_FALSE(lock.HeldElsewhere());
    EXPECT_FALSE(std::filesystem::exists(target));
}

// A lock file that cannot be opened is no other instance: the failure keeps
// the file's path and the system's error.
TEST(SingleInstance, ALockFileThatCannotBeOpenedKeepsItsPathAndError) {
    testsupport::TempDir dir;
    std::filesystem::create_symlink(dir.Path() / "elsewhere", dir.Path() / "app.lock");
    std::FILE* file = std::fopen((dir.Path() / "file").c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    const struct {
        std::string folder;
        int error;
    } cases[] = {
        {(dir.Path() / "missing").string(), ENOENT},
        {(dir.Path() / "file").string(), ENOTDIR},
        {dir.Path().string(), ELOOP},  // the link
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        SingleInstance lock;
        EXPECT_FALSE(lock.Acquire("app", c.folder));
        EXPECT_FALSE(lock.HeldElsewhere());
        EXPECT_EQ(lock.Error(), c.error);
        EXPECT_EQ(lock.Path(), c.folder + "/app.lock");
    }
}

TEST(SingleInstance, LockFolderFromTheEnvironment) {
    const char* old = std::getenv("K2200_LOCK_DIR");
    // Copied because the later setenv and unsetenv may invalidate the pointer from getenv.
    const std::string saved = old ? old : "";
    ::setenv("K2200_LOCK_DIR", "/tmp/x", 1);
    EXPECT_EQ(SingleInstance::LockDir(), "/tmp/x");
    ::unsetenv("K2200_LOCK_DIR");
    EXPECT_EQ(SingleInstance::LockDir(), "/run/lock");
    if (old) ::setenv("K2200_LOCK_DIR", saved.c_str(), 1);
}
