/*
 * Checks that a tree of value nodes is written as frames of 2256 bytes, children before their
 * parent, and that the frames can be read back by id. Point builds a buffer with one reading,
 * TwoPoints hangs two of them under a parent node, and Copy or Serialize writes the tree. Frames
 * then splits the bytes without ReadCopiedValues, so an error common to writer and reader still
 * shows. The iterator test uses parent nodes alone.
 */
#include "core/buffers/VexelValueNode.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/buffers/ResultBuffers.h"
#include "core/streams/StreamMem.h"
#include "tests/core/buffers/BufferTestSupport.h"

namespace {

using namespace k2200;

struct Frame {
    std::string start, end;
    int32_t id = 0;
    VexelNodeValues values;
};

// Frames read with the test's own code from the documented layout.
std::vector<Frame> Frames(const std::vector<uint8_t>& bytes) {
    std::vector<Frame> frames;
    EXPECT_EQ(bytes.size() % 2256, 0u);
    // A frame is a 4-byte start mark, a 4-byte id, 2244 bytes of values and a 4-byte end mark at
    // offset 2252. The size check above does not stop the function, so the bound leaves out a
    // partial tail.
    for (size_t at = 0; at + 2256 <= bytes.size(); at += 2256) {
        Frame f;
        f.start.assign(reinterpret_cast<const char*>(&bytes[at]), 4);
        std::memcpy(&f.id, &bytes[at + 4], 4);
        StreamMem in;
        in.OpenReadOnly(&bytes[at + 8], 2244);
        EXPECT_TRUE(f.values.ReadBlock(in));
        f.end.assign(reinterpret_cast<const char*>(&bytes[at + 2252]), 4);
        frames.push_back(f);
    }
    return frames;
}

std::unique_ptr<FinalBuffer<DataBufferVexel>> Point(uint32_t id, double speed, double live) {
    auto b = buffertest::MakeBuffer<DataBufferVexel>(DataType::VexelPoint, id);
    // A reading: its velocity measured.
    b->nodeValues.values[0] = {28, live, 0, 0, 1000};
    b->nodeValues.speed.value = speed;
    b->nodeValues.points[0].used = true;
    b->nodeValues.points[0].live.valid = true;
    b->nodeValues.points[0].live.live = live;
    // The id doubles as the status so that merged bits can be told apart: 11 | 12 is 15, which
    // neither point holds alone.
    b->nodeValues.points[0].live.status = id;
    return b;
}

// A machine (id 1) with two points (11 and 12, live values 3 and 5, speed 25).
struct TwoPoints {
    // The nodes are built from raw pointers to these buffers. Members are destroyed in reverse
    // order, so root is released before the buffers it reads.
    std::unique_ptr<FinalBuffer<DataBufferVexel>> a = Point(11, 25.0, 3.0), b = Point(12, 25.0, 5.0);
    std::shared_ptr<VexelValueParentNode> root = std::make_shared<VexelValueParentNode>(1, "Machine");
    TwoPoints() {
        root->AddChild(std::make_shared<VexelValuePointNode>(a.get()));
        root->AddChild(std::make_shared<VexelValuePointNode>(b.get()));
    }
};

TEST(VexelValueTree, ParentAfterItsChildrenWithMergedValues) {
    TwoPoints tree;
    auto& root = tree.root;
    auto& b = tree.b;
    std::vector<uint8_t> copied;
    root->Copy(copied);
    ASSERT_EQ(copied.size(), 3u * 2256u);
    std::vector<uint8_t> serialized;
    StreamMem out;
    out.OpenVector(&serialized);
    root->Serialize(out);
    EXPECT_EQ(serialized, copied);

    const auto frames = Frames(copied);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].id, 11);
    EXPECT_EQ(frames[1].id, 12);
    EXPECT_EQ(frames[2].id, 1);
    for (const Frame& f : frames) {
        EXPECT_EQ(f.start, "brlt");
        EXPECT_EQ(f.end, "tlrb");
    }
    // The merged live value is the larger of 3 and 5, and a speed on which both children agree is
    // kept.
    EXPECT_EQ(frames[2].values.points[0].live.live, 5.0);
    EXPECT_EQ(frames[2].values.points[0].live.status, 11u | 12u);
    EXPECT_EQ(frames[2].values.speed.value, 25.0);

    // The buffers change after the tree is built, and Copy runs again before Values is read, so
    // the merge meets 25 against 26.
    b->nodeValues.speed.value = 26.0;
    tree.a->nodeValues.speed.time = 1000;
    b->nodeValues.speed.time = 2000;
    root->Copy(copied);
    EXPECT_EQ(root->Values().speed.value, DBL_MAX) << "children disagree on the speed";
    EXPECT_EQ(root->Values().speed.status, 8192u);
    EXPECT_EQ(root->Values().speed.time, 2000) << "still the time of the children's readings";
}

TEST(VexelValueTree, OutputCleanUpAndEmptyParent) {
    auto zero = Point(5, 10.0, 0.0);
    VexelValuePointNode point(zero.get());
    EXPECT_EQ(point.Id(), 5);
    std::vector<uint8_t> bytes;
    point.Copy(bytes);
    // A live value of exactly 0 goes out as 0.000123.
    EXPECT_DOUBLE_EQ(Frames(bytes)[0].values.points[0].live.live, 0.000123);
    EXPECT_DOUBLE_EQ(point.Values().points[0].live.live, 0.0) << "the node keeps the values as copied";

    VexelValueParentNode empty(2, "Empty");
    bytes.clear();
    empty.Copy(bytes);
    ASSERT_EQ(bytes.size(), 2256u);
    EXPECT_EQ(Frames(bytes)[0].values, VexelNodeValues().OutputCopy());
}

TEST(VexelValueTree, ReadingTheCopiedFormBack) {
    TwoPoints tree;
    std::vector<uint8_t> bytes;
    tree.root->Copy(bytes);

    VexelNodeValues eleven, parent;
    StreamMem in;
    in.OpenReadOnly(bytes.data(), uint32_t(bytes.size()));
    // The destinations are listed as 11, 1, 12 but the frames come as 11, 12, 1, so the match is
    // by id. A null destination has its frame read past without a failure.
    ASSERT_TRUE(ReadCopiedValues(in, {{11, &eleven}, {1, &parent}, {12, nullptr}}));
    EXPECT_EQ(eleven.points[0].live.live, 3.0);
    EXPECT_EQ(parent.points[0].live.live, 5.0);

    StreamMem empty;
    empty.OpenReadOnly(bytes.data(), 0);
    EXPECT_TRUE(ReadCopiedValues(empty, {}));

    // Starts at the end mark of the first frame, so the reader meets "tlrb" where "brlt" belongs.
    std::vector<uint8_t> wrong(bytes.begin() + 2252, bytes.end());
    StreamMem bad;
    bad.OpenReadOnly(wrong.data(), uint32_t(wrong.size()));
    EXPECT_FALSE(ReadCopiedValues(bad, {}));
    EXPECT_EQ(bad.lastResult, 30);

    StreamMem cut;
    cut.OpenReadOnly(bytes.data(), 2000);
    EXPECT_FALSE(ReadCopiedValues(cut, {}));

    // An id the destinations do not hold: read past, or the read fails there
    // with the frames before it read.
    for (const UnknownCopiedId unknown : {UnknownCopiedId::Skip, UnknownCopiedId::Fail}) {
        // The frame of id 12 lies between those of 11 and 1, so first is filled in both modes and
        // last only when 12 is skipped.
        VexelNodeValues first, last;
        StreamMem in2;
        in2.OpenReadOnly(bytes.data(), uint32_t(bytes.size()));
        const bool read = ReadCopiedValues(in2, {{11, &first}, {1, &last}}, unknown);
        EXPECT_EQ(read, unknown == UnknownCopiedId::Skip);
        EXPECT_EQ(first.points[0].live.live, 3.0);
        EXPECT_EQ(last.points[0].live.live, unknown == UnknownCopiedId::Skip ? 5.0 : VexelNodeValues().points[0].live.live);
    }
}

TEST(VexelValueTree, IteratorVisitsInPreOrderWithPaths) {
    auto root = std::make_shared<VexelValueParentNode>(1, "R");
    auto a = std::make_shared<VexelValueParentNode>(2, "A");
    a->AddChild(std::make_shared<VexelValueParentNode>(3, "A1"));
    root->AddChild(a);
    root->AddChild(std::make_shared<VexelValueParentNode>(4, "B"));
    std::vector<std::pair<std::string, std::string>> seen;
    // Current turns null after the last node, which ends the loop.
    for (VexelValueNode::Iterator it(root.get(), "", true); it.Current(); it.Next())
        seen.emplace_back(it.Current()->Name(), it.Path());
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"R", "R"}, {"A", "R/A"}, {"A1", "R/A/A1"}, {"B", "R/B"}};
    EXPECT_EQ(seen, expected);
    VexelValueNode::Iterator none(nullptr, "x", true);
    EXPECT_EQ(none.Current(), nullptr);
    none.Next();
    EXPECT_EQ(none.Current(), nullptr);
}

}  // namespace
