/*
 * Checks how errno values become shared result codes: EACCES yields the caller's fallback,
 * RC_WRITE unless a second argument replaces it, and errno_text appends the number to the message.
 */
#include "platform/Errno.h"

#include <gtest/gtest.h>

#include <cerrno>

TEST(Errno, MapsToSharedCodes) {
    EXPECT_EQ(plat::errno_to_result(ENOENT), k2200::RC_PATH_NOT_FOUND);
    EXPECT_EQ(plat::errno_to_result(EEXIST), k2200::RC_EXISTS);
    EXPECT_EQ(plat::errno_to_result(ENOSPC), k2200::RC_DISK_FULL);
    EXPECT_EQ(plat::errno_to_result(ENAMETOOLONG), k2200::RC_INVALID_NAME);
    EXPECT_EQ(plat::errno_to_result(EACCES), k2200::RC_WRITE);
    EXPECT_EQ(plat::errno_to_result(EACCES, k2200::RC_OPEN), k2200::RC_OPEN);
    EXPECT_EQ(plat::errno_text(ENOENT), "No such file or directory (2)");
}
