/*
 * Sets file write times to known instants and checks what HasFileTimeChanged reports and stores
 * and what GetFileModTime returns, both for present and for missing files. HasFileTimeChanged
 * compares the file with the caller's stored time and updates that variable, so an answer depends
 * on the calls made before it and their order matters.
 */
#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "core/time/FileTimeCheck.h"
#include "tests/support/TempDir.h"

namespace k2200 {
namespace {

void SetWriteTime(const std::string& path, int64_t unixSeconds, long nanoseconds) {
    struct timespec times[2];
    times[0].tv_sec = unixSeconds;
    times[0].tv_nsec = nanoseconds;
    // utimensat takes the access time first and the write time second; both get the same value
    // here. A failed ASSERT leaves only this helper, so the calling test still goes on.
    times[1] = times[0];
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST(FileTimeCheck, ReportsOnlyChangesOfTheWriteTime) {
    testsupport::TempDir dir;
    const std::string path = dir.File("settings.ini");
    testsupport::WriteFile(path, "a");
    SetWriteTime(path, 1'600'000'000, 700'000'000);

    FileTime stored = 0;
    EXPECT_TRUE(HasFileTimeChanged(path, stored));
    // Local time, cut to whole seconds.
    FileTime local = 0;
    ASSERT_TRUE(plat::utc_to_local(plat::unix_to_filetime(1'600'000'000), local));
    EXPECT_EQ(stored, local);
    EXPECT_EQ(stored % plat::kTicksPerSecond, 0);
    EXPECT_FALSE(HasFileTimeChanged(path, stored));
    EXPECT_EQ(stored, local);

    // A change within the same second is not seen; the next second is.
    SetWriteTime(path, 1'600'000'000, 100'000'000);
    // The write time moved from .7 s back to .1 s of the same second, and both cut to the same
    // stored value.
    EXPECT_FALSE(HasFileTimeChanged(path, stored));
    SetWriteTime(path, 1'600'000'001, 0);
    EXPECT_TRUE(HasFileTimeChanged(path, stored));
    EXPECT_EQ(stored, local + plat::kTicksPerSecond);
}

TEST(FileTimeCheck, MissingFileTakesTheCurrentTime) {
    testsupport::TempDir dir;
    FileTime stored = 0;
    FileTime before = 0;
    get_local_filetime(before);
    EXPECT_TRUE(HasFileTimeChanged(dir.File("missing.ini"), stored));
    FileTime after = 0;
    get_local_filetime(after);
    // The clock readings taken before and after the call bracket the stored time.
    EXPECT_GE(stored, before);
    EXPECT_LE(stored, after);
    // Every look at a missing file reports a change.
    EXPECT_TRUE(HasFileTimeChanged(dir.File("missing.ini"), stored));
}

TEST(FileTimeCheck, ModTimeIsTheCalendarTimeOfTheWrite) {
    testsupport::TempDir dir;
    const std::string path = dir.File("a.txt");
    testsupport::WriteFile(path, "a");
    SetWriteTime(path, 1'600'000'000, 500'000'000);
    // The tests run in UTC, where local fields convert back unchanged.
    EXPECT_EQ(GetFileModTime(path), 1'600'000'000);
    const int64_t before = time(nullptr);
    const int64_t missing = GetFileModTime(dir.File("missing"));
    EXPECT_GE(missing, before);
    EXPECT_LE(missing, time(nullptr));
}

} // namespace
} // namespace k2200
