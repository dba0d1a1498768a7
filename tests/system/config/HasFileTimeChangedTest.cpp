#include "system/config/HasFileTimeChanged.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "tests/support/TempDir.h"

namespace fs = std::filesystem;
using Tools::HasFileTimeChanged;

namespace {

void set_mtime(const std::string& path, int64_t unixSeconds, int64_t nanoseconds) {
    const std::chrono::sys_time<std::chrono::nanoseconds> when{std::chrono::seconds(unixSeconds) +
                                                               std::chrono::nanoseconds(nanoseconds)};
    fs::last_write_time(path, std::chrono::file_clock::from_sys(when));
}

TEST(HasFileTimeChanged, TakesTheLocalWriteTimeInWholeSeconds) {
    testsupport::TempDir dir;
    const std::string path = dir.File("f.ini");
    testsupport::WriteFile(path, "x");
    const int64_t unixSeconds = 1'700'000'000;
    set_mtime(path, unixSeconds, 750'000'000);

    plat::FileTime expected = 0;
    ASSERT_TRUE(plat::utc_to_local(plat::unix_to_filetime(unixSeconds), expected));

    plat::FileTime stored = 0;
    EXPECT_TRUE(HasFileTimeChanged(path, stored));
    EXPECT_EQ(stored, expected);
    EXPECT_FALSE(HasFileTimeChanged(path, stored));

    // Within the same second: no change.
    set_mtime(path, unixSeconds, 100'000'000);
    EXPECT_FALSE(HasFileTimeChanged(path, stored));

    set_mtime(path, unixSeconds + 1, 0);
    EXPECT_TRUE(HasFileTimeChanged(path, stored));
    EXPECT_EQ(stored, expected + plat::kTicksPerSecond);
}

TEST(HasFileTimeChanged, MissingFileAlwaysReportsAChange) {
    testsupport::TempDir dir;
    plat::FileTime stored = 0;
    EXPECT_TRUE(HasFileTimeChanged(dir.File("missing.ini"), stored));
    const plat::FileTime first = stored;
    EXPECT_TRUE(HasFileTimeChanged(dir.File("missing.ini"), stored));
    EXPECT_NE(stored, first);
}

} // namespace
