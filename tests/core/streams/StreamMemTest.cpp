#include "core/streams/StreamMem.h"

#include <array>
#include <cstring>
#include <functional>

#include <gtest/gtest.h>

namespace {

using k2200::StreamMem;

std::vector<uint8_t> bytes(std::initializer_list<int> values) {
    std::vector<uint8_t> out;
    for (int v : values) out.push_back(static_cast<uint8_t>(v));
    return out;
}

TEST(StreamMem, ReadsOfAFixedBlock) {
    std::array<uint8_t, 10> block{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    StreamMem s;
    ASSERT_TRUE(s.Open(block.data(), 10));
    uint8_t buf[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_TRUE(s.Read(buf, 4));
    EXPECT_TRUE(s.Read(buf, 4));
    EXPECT_FALSE(s.Read(buf, 4));
    EXPECT_EQ(s.lastResult, k2200::RC_END_OF_DATA);
    // The third read copied what there was.
    EXPECT_EQ(buf[0], 8);
    EXPECT_EQ(buf[1], 9);
    EXPECT_EQ(buf[2], 6);
    EXPECT_EQ(s.Tell(), 10);
    s.lastResult = 0;
    EXPECT_FALSE(s.Read(buf, 1)); // at the end
    EXPECT_EQ(s.lastResult, k2200::RC_END_OF_DATA);
    EXPECT_TRUE(s.Read(buf, 0));
}

TEST(StreamMem, WritesOfAFixedBlockNeverGrowIt) {
    std::array<uint8_t, 6> block{};
    StreamMem s;
    ASSERT_TRUE(s.Open(block.data(), 6));
    ASSERT_TRUE(s.Seek(4));
    EXPECT_FALSE(s.Write("abcd", 4)); // the part that fits is written
    EXPECT_EQ(s.lastResult, k2200::RC_END_OF_DATA);
    EXPECT_EQ(s.Tell(), 6);
    EXPECT_EQ(block[4], 'a');
    EXPECT_EQ(block[5], 'b');
    EXPECT_FALSE(s.Write("x", 1)); // at the end
    EXPECT_EQ(s.Size(), 6);
}

TEST(StreamMem, VectorGrowsByWhatIsWritten) {
    std::vector<uint8_t> v;
    v.reserve(16); // storage, no bytes
    StreamMem s;
    ASSERT_TRUE(s.OpenVector(&v));
    EXPECT_TRUE(s.Write("\x01\x02\x03\x04", 4));
    EXPECT_EQ(v.size(), 4u);
    EXPECT_TRUE(s.Write("\x05\x06\x07\x08", 4));
    EXPECT_EQ(v.size(), 8u);
    ASSERT_TRUE(s.Seek(2));
    EXPECT_TRUE(s.Write("\xA\xB\xC\xD", 4)); // overwrites 2-5 in place
    EXPECT_EQ(v, bytes({1, 2, 0xA, 0xB, 0xC, 0xD, 7, 8}));
    EXPECT_EQ(s.Tell(), 6);
    // A write that runs past the end overwrites what is there and appends the rest.
    EXPECT_TRUE(s.Write("\x10\x11\x12\x13", 4));
    EXPECT_EQ(v, bytes({1, 2, 0xA, 0xB, 0xC, 0xD, 0x10, 0x11, 0x12, 0x13}));
    EXPECT_EQ(s.Size(), 10);
    ASSERT_TRUE(s.Rewind());
    uint8_t buf[3];
    EXPECT_TRUE(s.Read(buf, 3));
    EXPECT_EQ(buf[2], 0xA);
    EXPECT_EQ(s.lastResult, k2200::RC_OK);
}

TEST(StreamMem, VectorWithoutStorageGrowsOnFirstWrite) {
    std::vector<uint8_t> v;
    ASSERT_EQ(v.data(), nullptr);
    StreamMem s;
    ASSERT_TRUE(s.OpenVector(&v));
    uint8_t buf[1];
    EXPECT_FALSE(s.Read(buf, 1)); // nothing to read yet: the end, not "no memory"
    EXPECT_EQ(s.lastResult, k2200::RC_END_OF_DATA);
    EXPECT_TRUE(s.Write("ab", 2));
    EXPECT_EQ(v, bytes({'a', 'b'}));
}

TEST(StreamMem, VectorChangedByItsOwnerBetweenOperations) {
    std::vector<uint8_t> v(8, 0x55);
    StreamMem s;
    ASSERT_TRUE(s.OpenVector(&v));
    ASSERT_TRUE(s.Seek(8));
    v.clear();
    v.shrink_to_fit();
    EXPECT_EQ(s.Size(), 0);
    EXPECT_EQ(s.Tell(), 0);
    EXPECT_TRUE(s.Write("q", 1));
    EXPECT_EQ(v, bytes({'q'}));
}

TEST(StreamMem, FailedPositioningLeavesPositionAtTheEnd) {
    std::array<uint8_t, 10> block{};
    struct Case {
        const char* what;
        std::function<bool(StreamMem&)> move;
        bool ok;
        int64_t position;
    } cases[] = {
        {"Seek(-1)", [](StreamMem& s) { return s.Seek(-1); }, false, 10},
        {"Seek(size + 1)", [](StreamMem& s) { return s.Seek(11); }, false, 10},
        {"Seek(2^32)", [](StreamMem& s) { return s.Seek(int64_t{1} << 32); }, false, 10},
        {"SeekFromEnd(1)", [](StreamMem& s) { return s.SeekFromEnd(1); }, false, 10},
        {"SeekFromEnd(-11)", [](StreamMem& s) { return s.SeekFromEnd(-11); }, false, 10},
        {"Skip(-4)", [](StreamMem& s) { return s.Skip(-4); }, false, 10},
        {"Skip(8)", [](StreamMem& s) { return s.Skip(8); }, false, 10},
        {"Skip(INT64_MAX)", [](StreamMem& s) { return s.Skip(INT64_MAX); }, false, 10},
        {"SeekFromEnd(0)", [](StreamMem& s) { return s.SeekFromEnd(0); }, true, 10},
        {"SeekFromEnd(-10)", [](StreamMem& s) { return s.SeekFromEnd(-10); }, true, 0},
        {"Skip(-3)", [](StreamMem& s) { return s.Skip(-3); }, true, 0},
        {"Skip(7)", [](StreamMem& s) { return s.Skip(7); }, true, 10},
        {"Seek(10)", [](StreamMem& s) { return s.Seek(10); }, true, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StreamMem s;
        ASSERT_TRUE(s.Open(block.data(), 10));
        ASSERT_TRUE(s.Seek(3));
        EXPECT_EQ(c.move(s), c.ok);
        EXPECT_EQ(s.lastResult, c.ok ? k2200::RC_OK : k2200::RC_END_OF_DATA);
        EXPECT_EQ(s.Tell(), c.position);
    }
}

TEST(StreamMem, WithoutMemory) {
    StreamMem s;
    uint8_t buf[2] = {};
    EXPECT_FALSE(s.Read(buf, 1));
    EXPECT_EQ(s.lastResult, k2200::RC_WRITE);
    s.lastResult = 0;
    EXPECT_FALSE(s.Write(buf, 1));
    EXPECT_EQ(s.lastResult, k2200::RC_WRITE);
    EXPECT_EQ(s.Size(), 0);

    struct Case {
        const char* what;
        std::function<bool(StreamMem&)> open;
    } opens[] = {
        {"null block", [](StreamMem& m) { return m.Open(nullptr, 4); }},
        {"empty block", [&](StreamMem& m) { return m.Open(buf, 0); }},
        {"null read-only block", [](StreamMem& m) { return m.OpenReadOnly(nullptr, 4); }},
        {"null vector", [](StreamMem& m) { return m.OpenVector(nullptr); }},
    };
    for (const Case& c : opens) {
        SCOPED_TRACE(c.what);
        StreamMem m;
        ASSERT_TRUE(m.Open(buf, 2));
        ASSERT_TRUE(m.Seek(1));
        EXPECT_FALSE(c.open(m));
        EXPECT_EQ(m.lastResult, k2200::RC_OPEN);
        EXPECT_EQ(m.Tell(), 0);    // cleared
        EXPECT_FALSE(m.Read(buf, 1));
        EXPECT_EQ(m.lastResult, k2200::RC_WRITE);
    }

    ASSERT_TRUE(s.Open(buf, 2));
    EXPECT_TRUE(s.Close());
    EXPECT_FALSE(s.Write(buf, 1));
    EXPECT_EQ(s.lastResult, k2200::RC_WRITE);
}

TEST(StreamMem, ReadOnlyBlockRefusesWrites) {
    const uint8_t block[3] = {1, 2, 3};
    StreamMem s;
    ASSERT_TRUE(s.OpenReadOnly(block, 3));
    EXPECT_FALSE(s.Write("x", 1));
    EXPECT_EQ(s.lastResult, k2200::RC_WRITE);
    uint8_t buf[3];
    EXPECT_TRUE(s.Read(buf, 3));
    EXPECT_EQ(buf[2], 3);
}

TEST(StreamMem, Truncate) {
    std::array<uint8_t, 8> block{};
    StreamMem fixed;
    ASSERT_TRUE(fixed.Open(block.data(), 8));
    ASSERT_TRUE(fixed.Seek(6));
    EXPECT_TRUE(fixed.Truncate(4)); // a fixed block keeps its size
    EXPECT_EQ(fixed.Size(), 8);
    EXPECT_EQ(fixed.Tell(), 4);
    EXPECT_FALSE(fixed.Truncate(-1));
    EXPECT_EQ(fixed.lastResult, k2200::RC_WRITE);

    std::vector<uint8_t> v(8, 7);
    StreamMem vec;
    ASSERT_TRUE(vec.OpenVector(&v));
    ASSERT_TRUE(vec.Seek(6));
    EXPECT_TRUE(vec.Truncate(4));
    EXPECT_EQ(v.size(), 4u);
    EXPECT_EQ(vec.Tell(), 4);
    EXPECT_TRUE(vec.Truncate(6));
    EXPECT_EQ(v, bytes({7, 7, 7, 7, 0, 0}));
    EXPECT_EQ(vec.Tell(), 4);
    EXPECT_FALSE(vec.Truncate(int64_t{1} << 32));
    EXPECT_EQ(vec.lastResult, k2200::RC_WRITE);
}

TEST(StreamMem, OpenForgetsThePreviousMemory) {
    std::vector<uint8_t> v;
    std::array<uint8_t, 4> block{};
    StreamMem s;
    ASSERT_TRUE(s.OpenVector(&v));
    ASSERT_TRUE(s.Write("ab", 2));
    ASSERT_TRUE(s.Open(block.data(), 4));
    EXPECT_EQ(s.Tell(), 0);
    ASSERT_TRUE(s.Write("wxyz", 4));
    EXPECT_FALSE(s.Write("!", 1)); // the fixed block does not grow, the old vector is gone
    EXPECT_EQ(v.size(), 2u);
}

} // namespace
