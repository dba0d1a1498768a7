#include "core/streams/StreamFile.h"
#include "core/streams/StreamFileBuffered.h"
#include "tests/support/TempDir.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

using k2200::StreamFile;
using k2200::StreamFileBuffered;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

// Behaviour both file streams share, run over each.
template <typename S>
class FileStreams : public ::testing::Test {
protected:
    TempDir dir;
    S stream;
};

using FileStreamTypes = ::testing::Types<StreamFile, StreamFileBuffered>;
TYPED_TEST_SUITE(FileStreams, FileStreamTypes);

TYPED_TEST(FileStreams, WriteThenReadBack) {
    const std::string path = this->dir.File("data.bin");
    ASSERT_TRUE(this->stream.Create(path));
    EXPECT_TRUE(this->stream.IsOpen());
    EXPECT_TRUE(this->stream.Write("abcdefgh", 8));
    EXPECT_EQ(this->stream.Tell(), 8);
    EXPECT_EQ(this->stream.Size(), 8);
    ASSERT_TRUE(this->stream.OpenReadWrite(path));
    EXPECT_TRUE(this->stream.Seek(2));
    char buf[4] = {};
    EXPECT_TRUE(this->stream.Read(buf, 3));
    EXPECT_EQ(std::string(buf, 3), "cde");
    EXPECT_TRUE(this->stream.Skip(-2));
    EXPECT_TRUE(this->stream.Read(buf, 1));
    EXPECT_EQ(buf[0], 'd');
    EXPECT_TRUE(this->stream.SeekFromEnd(-1));
    EXPECT_TRUE(this->stream.Read(buf, 1));
    EXPECT_EQ(buf[0], 'h');
    EXPECT_TRUE(this->stream.Rewind());
    EXPECT_EQ(this->stream.Tell(), 0);
    EXPECT_TRUE(this->stream.Close());
    EXPECT_EQ(this->stream.lastResult, k2200::RC_OK);
    EXPECT_EQ(ReadFile(path), "abcdefgh");
}

TYPED_TEST(FileStreams, ReadsAtTheEndFailWithEndOfData) {
    const std::string path = this->dir.File("short.bin");
    WriteFile(path, "12345");
    ASSERT_TRUE(this->stream.OpenRead(path));
    char buf[8];
    EXPECT_FALSE(this->stream.Read(buf, 8)); // short read
    EXPECT_EQ(this->stream.lastResult, k2200::RC_END_OF_DATA);
    EXPECT_FALSE(this->stream.Read(buf, 1)); // at the end
    EXPECT_EQ(this->stream.lastResult, k2200::RC_END_OF_DATA);
    // Beyond the end a seek succeeds; the read there does not.
    EXPECT_TRUE(this->stream.Seek(100));
    EXPECT_EQ(this->stream.Tell(), 100);
    EXPECT_FALSE(this->stream.Read(buf, 1));
    EXPECT_EQ(this->stream.lastResult, k2200::RC_END_OF_DATA);
}

TYPED_TEST(FileStreams, ClosedStreamReportsItsCodes) {
    char buf[1] = {};
    EXPECT_FALSE(this->stream.IsOpen());
    EXPECT_EQ(this->stream.lastResult, k2200::RC_OPEN);
    EXPECT_FALSE(this->stream.Read(buf, 1));
    EXPECT_EQ(this->stream.lastResult, k2200::RC_READ);
    EXPECT_FALSE(this->stream.Write(buf, 1));
    EXPECT_EQ(this->stream.lastResult, k2200::RC_WRITE);
    EXPECT_FALSE(this->stream.Seek(0));
    EXPECT_EQ(this->stream.lastResult, k2200::RC_READ);
    EXPECT_EQ(this->stream.Size(), 0);
    EXPECT_EQ(this->stream.Tell(), -1);
    EXPECT_TRUE(this->stream.Close());
}

TYPED_TEST(FileStreams, FailedOpensLeaveTheStreamClosed) {
    const std::string existing = this->dir.File("a.bin");
    WriteFile(existing, "x");
    struct Case {
        const char* what;
        std::string path;
    } cases[] = {
        {"missing file", this->dir.File("missing.bin")},
        {"missing folder", this->dir.File("no/such.bin")},
        {"a folder", this->dir.Path().string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The open stream is closed first, also when the new open fails.
        ASSERT_TRUE(this->stream.OpenRead(existing));
        EXPECT_FALSE(this->stream.OpenRead(c.path));
        EXPECT_EQ(this->stream.lastResult, k2200::RC_OPEN);
        EXPECT_FALSE(this->stream.IsOpen());
    }
}

TYPED_TEST(FileStreams, SuccessLeavesTheEarlierCode) {
    const std::string path = this->dir.File("d.bin");
    WriteFile(path, "ab");
    ASSERT_TRUE(this->stream.OpenRead(path));
    char buf[4];
    EXPECT_FALSE(this->stream.Read(buf, 4));
    EXPECT_TRUE(this->stream.Rewind());
    EXPECT_TRUE(this->stream.Read(buf, 2));
    EXPECT_EQ(this->stream.lastResult, k2200::RC_END_OF_DATA);
}

TYPED_TEST(FileStreams, TruncateGrowsAndCuts) {
    const std::string path = this->dir.File("t.bin");
    ASSERT_TRUE(this->stream.Create(path));
    ASSERT_TRUE(this->stream.Write("0123456789", 10));
    EXPECT_TRUE(this->stream.Truncate(4));
    EXPECT_EQ(this->stream.Size(), 4);
    EXPECT_TRUE(this->stream.Truncate(6));
    EXPECT_EQ(this->stream.Size(), 6);
    EXPECT_TRUE(this->stream.Close());
    EXPECT_EQ(ReadFile(path), std::string("0123\0\0", 6));
}

TYPED_TEST(FileStreams, TruncateFailureStoresWriteCode) {
    const std::string path = this->dir.File("ro.bin");
    WriteFile(path, "0123");
    ASSERT_TRUE(this->stream.OpenRead(path));
    EXPECT_FALSE(this->stream.Truncate(2));
    EXPECT_EQ(this->stream.lastResult, k2200::RC_WRITE);
    EXPECT_EQ(ReadFile(path), "0123");
}

TYPED_TEST(FileStreams, NewFilesGetReadWritePermissionLessUmask) {
    const mode_t old = ::umask(027);
    const std::string path = this->dir.File("perm.bin");
    const bool created = this->stream.Create(path);
    ::umask(old);
    ASSERT_TRUE(created);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TYPED_TEST(FileStreams, PositionsBeyondFourGigabytes) {
    const std::string path = this->dir.File("big.bin");
    const int64_t far = (int64_t{5} << 30) + 3;
    ASSERT_TRUE(this->stream.Create(path));
    ASSERT_TRUE(this->stream.Seek(far));
    ASSERT_TRUE(this->stream.Write("xy", 2));
    EXPECT_EQ(this->stream.Tell(), far + 2);
    EXPECT_EQ(this->stream.Size(), far + 2);
    ASSERT_TRUE(this->stream.OpenRead(path));
    ASSERT_TRUE(this->stream.SeekFromEnd(-2));
    EXPECT_EQ(this->stream.Tell(), far);
    char buf[2];
    ASSERT_TRUE(this->stream.Read(buf, 2));
    EXPECT_EQ(std::string(buf, 2), "xy");
}

TEST(StreamFile, SeekFailuresAndClosedRead) {
    TempDir dir;
    StreamFile s;
    ASSERT_TRUE(s.Create(dir.File("s.bin")));
    EXPECT_FALSE(s.Seek(-1));
    EXPECT_EQ(s.lastResult, k2200::RC_READ);
    s.lastResult = k2200::RC_OK;
    EXPECT_FALSE(s.Skip(-1));
    EXPECT_EQ(s.lastResult, k2200::RC_READ);
}

TEST(StreamFile, OpenModes) {
    TempDir dir;
    const std::string path = dir.File("m.bin");
    StreamFile s;
    EXPECT_FALSE(s.OpenReadWrite(path)); // must exist
    EXPECT_EQ(s.lastResult, k2200::RC_OPEN);

    // Append of a missing file creates it at position 0; of an existing one, at its length.
    ASSERT_TRUE(s.OpenAppend(path));
    EXPECT_EQ(s.Tell(), 0);
    ASSERT_TRUE(s.Write("abc", 3));
    ASSERT_TRUE(s.OpenAppend(path));
    EXPECT_EQ(s.Tell(), 3);

    // OpenOrCreate never truncates; Create does.
    ASSERT_TRUE(s.OpenOrCreate(path));
    EXPECT_EQ(s.Size(), 3);
    ASSERT_TRUE(s.Write("X", 1));
    ASSERT_TRUE(s.OpenReadWrite(path));
    EXPECT_EQ(s.Size(), 3);
    ASSERT_TRUE(s.Create(path));
    EXPECT_EQ(s.Size(), 0);
    s.Close();
    EXPECT_EQ(ReadFile(path), "");

    ASSERT_TRUE(s.OpenOrCreate(path));
    EXPECT_TRUE(s.Flush());
}

TEST(StreamFile, DescriptorIsNotInherited) {
    TempDir dir;
    StreamFile s;
    ASSERT_TRUE(s.Create(dir.File("c.bin")));
    EXPECT_NE(::fcntl(s.Descriptor(), F_GETFD) & FD_CLOEXEC, 0);
}

TEST(StreamFile, MoveHandsOverTheDescriptor) {
    TempDir dir;
    StreamFile a;
    ASSERT_TRUE(a.Create(dir.File("mv.bin")));
    StreamFile b(std::move(a));
    EXPECT_FALSE(a.IsOpen());
    EXPECT_TRUE(b.IsOpen());
    EXPECT_TRUE(b.Write("z", 1));
}

TEST(StreamFileBuffered, TruncateWritesBufferedBytesFirst) {
    TempDir dir;
    const std::string path = dir.File("tb.bin");
    StreamFileBuffered s;
    ASSERT_TRUE(s.Create(path));
    const std::string data(100, 'a');
    ASSERT_TRUE(s.Write(data.data(), 100));
    ASSERT_TRUE(s.Truncate(50));
    EXPECT_EQ(s.Size(), 50);
    EXPECT_TRUE(s.Close());
    EXPECT_EQ(ReadFile(path), std::string(50, 'a'));
}

TEST(StreamFileBuffered, SizeCountsBufferedBytes) {
    TempDir dir;
    StreamFileBuffered s;
    ASSERT_TRUE(s.Create(dir.File("sz.bin")));
    ASSERT_TRUE(s.Write("abc", 3));
    EXPECT_EQ(s.Size(), 3);
    ASSERT_TRUE(s.Write("de", 2));
    EXPECT_EQ(s.Size(), 5);
    EXPECT_EQ(s.Tell(), 5);
}

TEST(StreamFileBuffered, ReadsAndWritesMixFreely) {
    TempDir dir;
    const std::string path = dir.File("rw.bin");
    WriteFile(path, "0123456789");
    StreamFileBuffered s;
    ASSERT_TRUE(s.OpenReadWrite(path));
    char buf[3];
    ASSERT_TRUE(s.Read(buf, 2));  // read, then write without a seek between
    ASSERT_TRUE(s.Write("AB", 2));
    ASSERT_TRUE(s.Read(buf, 3));  // write, then read without a seek between
    EXPECT_EQ(std::string(buf, 3), "456");
    EXPECT_TRUE(s.Close());
    EXPECT_EQ(ReadFile(path), "01AB456789");
}

TEST(StreamFileBuffered, AppendWritesAtTheEndAndCannotRead) {
    TempDir dir;
    const std::string path = dir.File("ap.bin");
    WriteFile(path, "abc");
    StreamFileBuffered s;
    ASSERT_TRUE(s.OpenAppend(path));
    EXPECT_EQ(s.Tell(), 3);
    ASSERT_TRUE(s.Seek(0));
    ASSERT_TRUE(s.Write("d", 1));
    char buf[1];
    EXPECT_FALSE(s.Read(buf, 1)); // a device-level failure, not the end of data
    EXPECT_EQ(s.lastResult, k2200::RC_READ);
    EXPECT_TRUE(s.Close());
    EXPECT_EQ(ReadFile(path), "abcd");

    ASSERT_TRUE(s.OpenAppend(dir.File("new.bin"))); // creates a missing file
    EXPECT_EQ(s.Size(), 0);
}

TEST(StreamFileBuffered, OpenModes) {
    TempDir dir;
    const std::string path = dir.File("m.bin");
    StreamFileBuffered s;
    EXPECT_FALSE(s.OpenReadWrite(path));
    EXPECT_EQ(s.lastResult, k2200::RC_OPEN);
    ASSERT_TRUE(s.Create(path));
    ASSERT_TRUE(s.Write("abc", 3));
    ASSERT_TRUE(s.Flush());
    ASSERT_TRUE(s.OpenRead(path)); // closes (and writes out) the previous file
    EXPECT_EQ(s.Size(), 3);
    EXPECT_FALSE(s.Write("x", 1));
    EXPECT_EQ(s.lastResult, k2200::RC_WRITE);
    ASSERT_TRUE(s.Create(path));
    EXPECT_EQ(s.Size(), 0);
}

} // namespace
