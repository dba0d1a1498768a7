/*
 * Builds reference files record by record and by hand, and checks the bytes, the index and the
 * lookups. A file starts with the 64-bit offset of its index, then come the records, then pairs of
 * a 32-bit id and a 64-bit record offset. Add starts a record at the current end, Finish writes
 * the pairs and the leading offset, and Open loads the pairs into a map that Find uses.
 */
#include "core/records/ReferencesFile.h"

#include <gtest/gtest.h>

#include "tests/core/records/RecordBytes.h"
#include "tests/support/TempDir.h"

namespace {

using namespace k2200;
using B = recordtest::Bytes;

std::string as_string(const B& b) { return std::string(b.data.begin(), b.data.end()); }

class ReferencesFileTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    std::string path = dir.File("references");
};

TEST_F(ReferencesFileTest, CreateAddFinishOpen) {
    ReferencesFile file;
    ASSERT_TRUE(file.Create(path));
    Stream* out = nullptr;
    ASSERT_TRUE(file.Add(20, out));
    ASSERT_NE(out, nullptr);
    ASSERT_TRUE(out->Write("AAAA", 4));
    ASSERT_TRUE(file.Add(5, out));
    ASSERT_TRUE(out->Write("BBBBBB", 6));
    // An id that has a record already: nothing written.
    EXPECT_FALSE(file.Add(20, out));
    ASSERT_TRUE(file.Finish());

    B expected;
    // The first record starts at 8, behind the index offset; the second at 8 + 4 = 12; the index
    // at 12 + 6 = 18. The pairs are sorted by id, so 5 comes before 20 although it was added
    // later.
    expected.u64(18).raw("AAAA", 4).raw("BBBBBB", 6).u32(5).u64(12).u32(20).u64(8);
    EXPECT_EQ(testsupport::ReadFile(path), as_string(expected));

    ReferencesFile back;
    ASSERT_TRUE(back.Open(path));
    EXPECT_EQ(back.Index(), (std::map<uint32_t, uint64_t>{{5, 12}, {20, 8}}));
    Stream* in = back.Find(5);
    ASSERT_NE(in, nullptr);
    char bytes[6];
    ASSERT_TRUE(in->Read(bytes, 6));
    EXPECT_EQ(std::string(bytes, 6), "BBBBBB");
    EXPECT_EQ(back.Find(6), nullptr);
    back.Close();
    EXPECT_FALSE(back.Add(7, in));
}

TEST_F(ReferencesFileTest, HandMadeFiles) {
    struct Case {
        const char* name;
        B bytes;
        bool opens;
        size_t entries;
    } cases[] = {
        {"index at the end", B().u64(12).raw("rec", 4), true, 0},
        {"index past the end", B().u64(1000).raw("rec", 4), true, 0},
        {"without an index: its start read as pairs", B().u64(0).u32(3), true, 1},
        {"created without records", B().u64(0), false, 0},
        {"a pair cut short", B().u64(8).u32(1).u64(8).u32(2), false, 0},
        {"a later pair replaces", B().u64(8).u32(1).u64(8).u32(1).u64(9), true, 1},
        {"shorter than the offset", B().u32(0), false, 0},
    };
    // An index offset at or past the end gives an empty index and still opens. An offset of 0
    // reads the file's own start as pairs: 12 bytes make one entry, 8 bytes are an incomplete pair
    // and fail. A cut pair also discards the complete one before it, so the index is empty after a
    // failure.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::WriteFile(path, as_string(c.bytes));
        ReferencesFile file;
        EXPECT_EQ(file.Open(path), c.opens);
        EXPECT_EQ(file.Index().size(), c.entries);
    }
    ReferencesFile file;
    testsupport::WriteFile(path, as_string(B().u64(8).u32(1).u64(8).u32(1).u64(9)));
    ASSERT_TRUE(file.Open(path));
    EXPECT_EQ(file.Index().at(1), 9u);
    EXPECT_FALSE(file.Open(dir.File("missing")));
}

} // namespace
