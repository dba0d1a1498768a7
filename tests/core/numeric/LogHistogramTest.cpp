/*
 * Checks a histogram that sorts values into logarithmic classes, with separate maps for positive
 * and negative values and a counter for those near zero. A value's class is the rounded-down
 * quotient of its magnitude's logarithm and the class width, which follows from base and classes
 * per base. The first tests cover this arithmetic and its limits; the later ones cover the binary
 * block, a length word followed by settings, zero count and both maps. Reading has to accept
 * shorter and longer blocks but refuse entry counts that the block cannot hold.
 */
#include "core/numeric/LogHistogram.h"
#include "tests/support/MemoryStreamTest.h"
#include "core/streams/StreamMem.h"
#include "platform/ByteOrder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace k2200;
using plat::append_le;
using Classes = LogHistogram::Classes;

// One class per decade makes the index easy to check by hand: it is the rounded-down decimal
// logarithm, so 50 falls into class 1 and 0.5 into class -1.
LogHistogram decimal() {
    LogHistogram h;
    h.base = 10;
    h.classesPerBase = 1;
    return h;
}

TEST(LogHistogram, ClassesValuesBySignAndMagnitude) {
    // The sign picks the map and the magnitude picks the class, so -50 is class 1 of the negative
    // map. Magnitudes below 1e-32 count as zero, while 1e-32 itself still gets class -32. A class
    // includes its lower edge: 10.0 belongs to class 1.
    struct Case { double x; Classes positive; Classes negative; uint32_t zero; };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {5.0, {{0, 1}}, {}, 0},
        {50.0, {{1, 1}}, {}, 0},
        {0.5, {{-1, 1}}, {}, 0},
        {-50.0, {}, {{1, 1}}, 0},
        {10.0, {{1, 1}}, {}, 0},
        {0.0, {}, {}, 1},
        {-0.0, {}, {}, 1},
        {1e-40, {}, {}, 1},
        {-1e-33, {}, {}, 1},
        {1e-32, {{-32, 1}}, {}, 0},
        {std::numeric_limits<double>::max(), {{308, 1}}, {}, 0},
        // Not finite: not counted at all.
        {nan, {}, {}, 0},
        {inf, {}, {}, 0},
        {-inf, {}, {}, 0},
    };
    for (const Case& c : cases) {
        LogHistogram h = decimal();
        h.Add(c.x);
        EXPECT_EQ(h.positive, c.positive) << c.x;
        EXPECT_EQ(h.negative, c.negative) << c.x;
        EXPECT_EQ(h.zeroCount, c.zero) << c.x;
    }
}

TEST(LogHistogram, DefaultWidthIsAFifthOfADoubling) {
    LogHistogram h;
    EXPECT_NEAR(h.ClassWidth(), std::log10(2.0) / 5, 1e-15);
    h.base = 0;  // 0 is taken as 2
    EXPECT_NEAR(h.ClassWidth(), std::log10(2.0) / 5, 1e-15);
    EXPECT_EQ(h.ClassOf(1.0), 0);
    EXPECT_EQ(h.ClassOf(1.1), 0);
    EXPECT_EQ(h.ClassOf(1.2), 1);   // 2^0.2 = 1.1487
    // Indices are rounded down, not towards zero: 0.99 lies just below the edge at 1.0 and belongs
    // to class -1. Cutting off the fraction would put it into class 0.
    EXPECT_EQ(h.ClassOf(0.99), -1);
    // An edge is 2 to the power of index / 5, so index 5 gives 2 and index -10 gives 0.25.
    EXPECT_NEAR(h.ClassEdge(5), 2.0, 1e-12);
    EXPECT_NEAR(h.ClassEdge(-10), 0.25, 1e-12);
    EXPECT_DOUBLE_EQ(h.ClassEdge(0), 1.0);
}

TEST(LogHistogram, WidthWithoutMeaningFallsBackToTheDefault) {
    const double fallback = LogHistogram().ClassWidth();
    struct Case { uint32_t base, classes; };
    // Base 1 has a logarithm of 0, and 0 classes would mean dividing by 0. Either one is enough to
    // fall back, and values must still be counted afterwards.
    for (const Case c : {Case{1, 5}, Case{2, 0}, Case{1, 0}, Case{0, 0}}) {
        LogHistogram h;
        h.base = c.base;
        h.classesPerBase = c.classes;
        EXPECT_EQ(h.ClassWidth(), fallback) << c.base << "/" << c.classes;
        h.Add(3.0);
        h.Add(-3.0);
        EXPECT_EQ(h.Total(), 2u);
    }
}

TEST(LogHistogram, ClassIndexSaturates) {
    LogHistogram h;
    // 1e300 would need an index of about 4e12 and 1e-30 one of about -4e11. Both exceed int32 and
    // are held at its ends.
    h.classesPerBase = 0xFFFFFFFF;  // a width of about 7e-11 decades
    h.Add(1e300);
    h.Add(1e-30);
    EXPECT_EQ(h.positive, (Classes{{std::numeric_limits<int32_t>::min(), 1},
                                   {std::numeric_limits<int32_t>::max(), 1}}));
    // The logarithm of 0 is minus infinity and ends at the smallest index. ClassOf() does not look
    // at the sign, so callers have to pass a magnitude.
    EXPECT_EQ(LogHistogram().ClassOf(0.0), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(LogHistogram().ClassOf(-1.0), 0);  // NaN quotient
}

TEST(LogHistogram, TotalClearAndClassifier) {
    LogHistogram h = decimal();
    // The classifier counts straight into the histogram it was made from, so the results are read
    // from h without a closing call.
    LogHistogramClassifier classify(h);
    EXPECT_EQ(classify.Width(), 1.0);
    for (double x : {1.0, 2.0, 20.0, -3.0, 0.0, 1e-35})
        classify.Add(x);
    EXPECT_EQ(h.positive, (Classes{{0, 2}, {1, 1}}));
    EXPECT_EQ(h.negative, (Classes{{0, 1}}));
    EXPECT_EQ(h.zeroCount, 2u);
    EXPECT_EQ(h.Total(), 6u);

    h.positive[7] = 0xFFFFFFFF;
    h.Add(2e7);  // a full count stays full
    EXPECT_EQ(h.positive[7], 0xFFFFFFFFu);
    // The total is summed in 64 bits, since one full class and the six earlier values already
    // exceed 32 bits.
    EXPECT_EQ(h.Total(), 6 + uint64_t{0xFFFFFFFF});

    // Only the counts are dropped; base and classes per base stay, so the histogram can be filled
    // again with the same classes.
    h.Clear();
    EXPECT_EQ(h.Total(), 0u);
    EXPECT_TRUE(h.positive.empty() && h.negative.empty());
    EXPECT_EQ(h.base, 10u);
    EXPECT_EQ(h.classesPerBase, 1u);
}

TEST(LogHistogram, SizesOfRecords) {
    LogHistogram h;
    // An empty histogram takes six words: length, base, classes, zero count and the two map
    // counts. Each entry adds 8 bytes, so three entries give 24 + 24 = 48.
    EXPECT_EQ(h.StoredSize(), 24u);
    h.positive = {{1, 1}, {2, 1}};
    h.negative = {{-3, 4}};
    EXPECT_EQ(h.StoredSize(), 48u);
    EXPECT_EQ(LogHistogram::MapStoredSize(h.positive), 20u);
    EXPECT_EQ(LogHistogram::MapStoredSize({}), 4u);
    // A density record has 24 fixed bytes and 800 for each item, which gives 2424 for three.
    EXPECT_EQ(density_record_size(0), 24u);
    EXPECT_EQ(density_record_size(3), 2424u);
}

class LogHistogramBlock : public testsupport::MemoryStreamTest {};

TEST_F(LogHistogramBlock, ExactBytes) {
    LogHistogram h;
    h.base = 3;
    h.classesPerBase = 4;
    h.zeroCount = 9;
    // The entries are given out of order on purpose, because the block must list them by ascending
    // index.
    h.positive = {{5, 2}, {-2, 1}};
    h.negative = {{0, 7}};
    ASSERT_TRUE(h.Write(stream));

    std::string expected;
    for (uint32_t v : {48u, 3u, 4u, 9u, 2u}) append_le(expected, v);
    append_le<int32_t>(expected, -2);  // ascending index order
    append_le<uint32_t>(expected, 1);
    append_le<int32_t>(expected, 5);
    append_le<uint32_t>(expected, 2);
    for (uint32_t v : {1u, 0u, 7u}) append_le(expected, v);
    EXPECT_EQ(Bytes(), expected);

    ASSERT_TRUE(stream.Rewind());
    LogHistogram back;
    ASSERT_TRUE(back.Read(stream));
    EXPECT_EQ(back, h);
    EXPECT_EQ(stream.Tell(), 48);
}

TEST_F(LogHistogramBlock, EmptyHistogramIsTwentyFourBytes) {
    ASSERT_TRUE(LogHistogram().Write(stream));
    std::string expected;
    for (uint32_t v : {24u, 2u, 5u, 0u, 0u, 0u}) append_le(expected, v);
    EXPECT_EQ(Bytes(), expected);
}

TEST_F(LogHistogramBlock, ReadsOlderAndNewerBlocks) {
    // The length word alone decides which fields are present. With 12 only base and classes are
    // read and the counts stay empty; with 28 the block may end right after the positive map, or
    // its surplus word 77 is skipped.
    struct Case { const char* name; std::string bytes; LogHistogram want; int64_t end; };
    auto words = [](std::initializer_list<uint32_t> list) {
        std::string s;
        for (uint32_t v : list) append_le(s, v);
        return s;
    };
    LogHistogram old;
    old.base = 10;
    old.classesPerBase = 3;
    LogHistogram repeated;
    repeated.positive = {{4, 9}};
    LogHistogram newer;
    newer.zeroCount = 1;
    const Case cases[] = {
        {"base and classes only", words({12, 10, 3}), old, 12},
        {"length only", words({4}), LogHistogram(), 4},
        {"no negative map", words({28, 2, 5, 0, 1, 4, 6}), [] {
             LogHistogram h;
             h.positive = {{4, 6}};
             return h;
         }(), 28},
        {"repeated index keeps the last count", words({40, 2, 5, 0, 2, 4, 1, 4, 9, 0}), repeated, 40},
        {"trailing field of a newer writer", words({28, 2, 5, 1, 0, 0, 77}), newer, 28},
    };
    for (const Case& c : cases) {
        Load(c.bytes + "tail");
        LogHistogram h;
        h.zeroCount = 55;  // reading starts from the defaults
        h.positive[1] = 1;
        EXPECT_TRUE(h.Read(stream)) << c.name;
        EXPECT_EQ(h, c.want) << c.name;
        EXPECT_EQ(stream.Tell(), c.end) << c.name;
    }
}

TEST_F(LogHistogramBlock, CountsBeyondTheBlockFail) {
    struct Case { const char* name; std::string bytes; };
    auto words = [](std::initializer_list<uint32_t> list) {
        std::string s;
        for (uint32_t v : list) append_le(s, v);
        return s;
    };
    // A count has to fit into the rest of its block. In the second case the count 2 needs 16
    // bytes, but 32 - 20 leaves only 12.
    const Case cases[] = {
        {"huge positive count", words({24, 2, 5, 0, 0xFFFFFFFF, 0})},
        {"count one past the block", words({32, 2, 5, 0, 2, 1, 1})},
        {"negative count past the block", words({28, 2, 5, 0, 0, 3, 0})},
        {"block longer than the data", words({48, 2, 5, 0, 3, 1, 1})},
        {"entry cut short", words({24, 2, 5, 0, 1}) + "\x01\x00"},
    };
    for (const Case& c : cases) {
        Load(c.bytes);
        // Reset first, so that the code checked below can only come from this read.
        stream.lastResult = RC_OK;
        LogHistogram h;
        EXPECT_FALSE(h.Read(stream)) << c.name;
        EXPECT_EQ(stream.lastResult, RC_SIZE_MISMATCH) << c.name;
    }
}

TEST_F(LogHistogramBlock, ReadOfNothingReportsEndOfData) {
    LogHistogram h;
    EXPECT_FALSE(h.Read(stream));
    // No data at all is reported differently from a block that breaks off, which gives
    // RC_SIZE_MISMATCH.
    EXPECT_EQ(stream.lastResult, RC_END_OF_DATA);
}

} // namespace
