// The logged file handle on temporary files.
#include "settings/support/WinFile.h"

#include <gtest/gtest.h>

#include "tests/support/AppLogCapture.h"
#include "tests/support/TempDir.h"

using testsupport::AppLogCapture;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

// Adds one for each line that holds the part, however often the part occurs within it.
size_t count_containing(const AppLogCapture& log, const std::string& part) {
    size_t n = 0;
    for (const auto& line : log.Lines()) n += line.find(part) != std::string::npos;
    return n;
}

TEST(WinFile, MissingFileFailsWithErrorTwo) {
    AppLogCapture log;
    TempDir dir;
    WinFile file;
    const std::string path = dir.File("missing.bin");
    EXPECT_FALSE(file.Open(path, WinFile::kRead, WinFile::kShareRead, WinFile::kOpenExisting));
    EXPECT_FALSE(file.IsOpen());
    // The 2 that ends the line is ENOENT, and LastError() still gives it after the failed open.
    EXPECT_EQ(count_containing(log, "File open error " + path + " 2"), 1u);
    EXPECT_EQ(file.LastError(), 2);
    // Emptied so that the open error above cannot hide whether closing a handle that never opened
    // writes a line of its own.
    log.Clear();
    EXPECT_TRUE(file.Close());
    EXPECT_TRUE(log.Lines().empty());
}

TEST(WinFile, ShortReadIsFalseWithoutALine) {
    AppLogCapture log;
    TempDir dir;
    const std::string path = dir.File("sixty.bin");
    WriteFile(path, std::string(60, 'a'));
    WinFile file;
    ASSERT_TRUE(file.Open(path, WinFile::kRead, WinFile::kShareRead, WinFile::kOpenExisting));
    char buffer[100];
    // Asks for 100 bytes of a 60-byte file: the short count alone makes Read return false, and as
    // the system reported no error there is nothing to log.
    EXPECT_FALSE(file.Read(buffer, sizeof buffer));
    // The short read used up the 60 bytes, so the position must go back to 0 before a read of
    // exactly 60 can succeed.
    EXPECT_TRUE(file.Seek(0, WinFile::kBegin));
    EXPECT_TRUE(file.Read(buffer, 60));
    EXPECT_EQ(count_containing(log, "File "), 0u);
}

// Cut back to a length, writing goes on at the new end.
TEST(WinFile, TruncateCutsAndMovesToTheEnd) {
    TempDir dir;
    const std::string path = dir.File("cut.bin");
    WinFile file;
    ASSERT_TRUE(file.Open(path, WinFile::kRead | WinFile::kWrite, WinFile::kShareRead, WinFile::kCreateAlways));
    ASSERT_TRUE(file.Write("abcdefgh", 8));
    // The position moves from 8 to 3 along with the cut. Left at 8, the next write would put five
    // zero bytes between "abc" and "XY".
    ASSERT_TRUE(file.Truncate(3));
    ASSERT_TRUE(file.Write("XY", 2));
    ASSERT_TRUE(file.Close());
    EXPECT_EQ(ReadFile(path), "abcXY");
}

TEST(WinFile, WriteSeekReadBack) {
    TempDir dir;
    const std::string path = dir.File("queue.bin");
    WinFile file;
    ASSERT_TRUE(file.Open(path, WinFile::kRead | WinFile::kWrite, WinFile::kShareRead, WinFile::kCreateAlways));
    EXPECT_TRUE(file.Write("hello world", 11));
    EXPECT_TRUE(file.Flush());
    // Five back from the end of 11 bytes is offset 6, the "w" of "world".
    EXPECT_TRUE(file.Seek(-5, WinFile::kEnd));
    char got[5];
    EXPECT_TRUE(file.Read(got, 5));
    EXPECT_EQ(std::string(got, 5), "world");
    EXPECT_TRUE(file.Seek(0, WinFile::kBegin));
    // Overwrites the one byte at offset 0 in place; the other ten stay, which turns "hello" into
    // "Jello".
    EXPECT_TRUE(file.Write("J", 1));
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(ReadFile(path), "Jello world");

    // Create-always truncates; open-always keeps; create-new refuses an existing file.
    ASSERT_TRUE(file.Open(path, WinFile::kWrite, WinFile::kShareNone, WinFile::kOpenAlways));
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(ReadFile(path), "Jello world");
    AppLogCapture log;
    EXPECT_FALSE(file.Open(path, WinFile::kWrite, WinFile::kShareNone, WinFile::kCreateNew));
    // 17 is EEXIST.
    EXPECT_EQ(count_containing(log, "File open error " + path + " 17"), 1u);
    // The open itself empties the file: nothing is written before the close, yet the content read
    // back is "".
    ASSERT_TRUE(file.Open(path, WinFile::kWrite, WinFile::kShareNone, WinFile::kTruncateExisting));
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(ReadFile(path), "");
}

TEST(WinFile, SecondOpenClosesTheFirstSilently) {
    AppLogCapture log;
    TempDir dir;
    WriteFile(dir.File("a"), "a");
    WriteFile(dir.File("b"), "b");
    WinFile file;
    ASSERT_TRUE(file.Open(dir.File("a"), WinFile::kRead, WinFile::kShareRead, WinFile::kOpenExisting));
    ASSERT_TRUE(file.Open(dir.File("b"), WinFile::kRead, WinFile::kShareRead, WinFile::kOpenExisting));
    EXPECT_EQ(file.Path(), dir.File("b"));
    char c = 0;
    // Reading "b" shows that the descriptor moved to the second file, not just the stored path.
    EXPECT_TRUE(file.Read(&c, 1));
    EXPECT_EQ(c, 'b');
    EXPECT_TRUE(log.Lines().empty());
}

TEST(WinFile, FailedOpenKeepsThePreviousPathInLaterLines) {
    TempDir dir;
    WriteFile(dir.File("a"), "a");
    WinFile file;
    ASSERT_TRUE(file.Open(dir.File("a"), WinFile::kRead, WinFile::kShareRead, WinFile::kOpenExisting));
    // Starts after the successful open, so the lines counted below come from the failed open and
    // the calls after it.
    AppLogCapture log;
    // The failed open has already closed "a" but does not take over the new path. The handle is
    // left with no descriptor and the old name.
    EXPECT_FALSE(file.Open(dir.File("none"), WinFile::kRead, WinFile::kShareRead, WinFile::kOpenExisting));
    // Operations without a descriptor fail at the system and are logged.
    char c;
    EXPECT_FALSE(file.Read(&c, 1));
    EXPECT_FALSE(file.Write("x", 1));
    EXPECT_FALSE(file.Flush());
    EXPECT_FALSE(file.Seek(0, WinFile::kBegin));
    const std::string a = dir.File("a");
    // 9 is EBADF, and each line names "a" although the last open asked for "none".
    EXPECT_EQ(count_containing(log, "File read error " + a + " 9"), 1u);
    EXPECT_EQ(count_containing(log, "File write error " + a + " 9"), 1u);
    EXPECT_EQ(count_containing(log, "File flush error " + a + " 9"), 1u);
    EXPECT_EQ(count_containing(log, "File seek error " + a + " 9"), 1u);
}

} // namespace
