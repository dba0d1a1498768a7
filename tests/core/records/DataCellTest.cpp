/*
 * Checks the stored block of a DataCell, its two kinds of comparison, its copies and its handling
 * of readings. default_image lays out an empty cell by hand, and sample supplies a cell with many
 * fields changed, which also serves as a dirty target for Read. Written and ReadBack share the
 * fixture's data and stream, so both rewind before use, and Written returns a copy that a test can
 * damage before it is read. The later tests work on cells in memory alone.
 */
#include "core/records/DataCell.h"

#include <cfloat>
#include <limits>

#include <gtest/gtest.h>

#include "core/streams/StreamMem.h"
#include "platform/ByteOrder.h"
#include "tests/core/records/RecordBytes.h"
#include "tests/support/MemoryStreamTest.h"

namespace {

using namespace k2200;
using B = recordtest::Bytes;

template <typename Record>
B block_of(Record r) {
    std::vector<uint8_t> out;
    StreamMem s;
    s.OpenVector(&out);
    EXPECT_TRUE(r.Write(s));
    return B{out};
}

// The 49 bytes are the length word itself, one status byte, eight of time, four doubles and the
// count: 4 + 1 + 8 + 32 + 4.
B reading_block(uint8_t status, int64_t time, double a, double b, double c, double d, int32_t count) {
    B r;
    r.u32(49).u8(status).u64(uint64_t(time)).f64(a).f64(b).f64(c).f64(d).u32(uint32_t(count));
    return r;
}

// The cell block laid out field by field; the cell parameter and graph
// settings blocks come from their own writers (tested with their formats).
B default_image() {
    const B params = block_of(DataCellTypeParam());
    const B graph = block_of(GraphSettings());
    B body;
    body.u8(1).u8(0).append(params).append(graph).u32(0).u32(0).append(reading_block(1, 0, 0, 0, 0, 0, 0));
    // The 5 is a block with just its length and a flag of 0, for a delay that is not set. Each 4
    // is a block with nothing but its length word, the form in which an absent optional part is
    // stored.
    body.u32(5).u8(0).u32(0).u8(0).u32(4).u32(4).u32(4);
    // The last four values are a speed factor of 1, a speed window from 0 to infinity and one
    // reading per start.
    body.f64(-INFINITY).u32(0).u8(1).u32(0).u32(0).u32(0).f64(1.0).f64(0.0).f64(INFINITY).u32(1);
    B image;
    image.u32(uint32_t(4 + body.data.size())).append(body);
    return image;
}

class DataCellBlock : public testsupport::MemoryStreamTest {
protected:
    // Each cell written here also has its real size compared with GetSerializedSize, so a field
    // added to one and not the other fails in whichever test uses it.
    std::vector<uint8_t> Written(const DataCell& c) {
        data.clear();
        EXPECT_TRUE(stream.Rewind());
        EXPECT_TRUE(c.Write(stream)) << stream.lastResult;
        EXPECT_EQ(data.size(), c.GetSerializedSize());
        return data;
    }
    bool ReadBack(const std::vector<uint8_t>& bytes, DataCell& c) {
        data = bytes;
        EXPECT_TRUE(stream.Rewind());
        return c.Read(stream);
    }
};

DataCell sample() {
    DataCell c;
    c.status = 0xA3;
    c.typeParam.type = DataType::Spec;
    // Type and member have to be set together. The cases that call Member<SpecParams>() further
    // down depend on the member matching the type.
    c.typeParam.params = default_member(DataType::Spec);
    c.graph.list = {4, 5};
    c.auxWord1 = 9;
    c.conditionCellId = 3;
    c.reading.valueA = 1.5;
    c.hasDelayAfterMin = true;
    c.delayAfterMin = 60;
    c.controlButtons = 0x11;
    c.hasOptions = true;
    c.options.absLimits = {1, 2};
    c.options.minLimits = {0.5};
    c.options.valueDetection = 1;
    c.options.logLevel = 2;
    // The setter drops readings that are not complete; this one has status 3 and a second value of
    // 2 and is kept. The round trip asserts that before it compares anything.
    c.SetLastReading({0, 3, 100, 1, 2, 3, 4, 5});
    auto speed = std::make_unique<SpeedSourceTachoParam>();
    speed->board = 2;
    c.speedSource = std::move(speed);
    c.thresholdValue = 0.25;
    c.regulated = false;
    c.word3 = 7;
    c.speedCoef = 2;
    c.minSpeed = 5;
    c.maxSpeed = 50;
    c.readingsPerStart = 3;
    return c;
}

TEST_F(DataCellBlock, DefaultCellByOffsets) {
    const B image = default_image();
    EXPECT_EQ(Written(DataCell()), image.data);
    EXPECT_EQ(DataCell().GetSerializedSize(), 227 + DataCellTypeParam().GetSerializedSize() +
                                                  GraphSettings().GetSerializedSize() + 1 + 4 - 4 - 45 - 45);
    // Reading into a filled cell shows that Read clears what the block marks as absent, such as
    // the options, the last reading and the speed source.
    DataCell back = sample();
    ASSERT_TRUE(ReadBack(image.data, back));
    EXPECT_EQ(back, DataCell());
}

TEST_F(DataCellBlock, RoundTripOfEveryField) {
    const DataCell c = sample();
    ASSERT_TRUE(c.lastReading);
    DataCell back;
    ASSERT_TRUE(ReadBack(Written(c), back)) << stream.lastResult;
    EXPECT_EQ(back, c);
    EXPECT_EQ(back.options.absLimits, (std::vector<double>{1, 2}));
    EXPECT_EQ(back.lastReading->count, 5);
    EXPECT_FALSE(back.prevReading);
    ASSERT_TRUE(back.speedSource);
    EXPECT_EQ(back.speedSource->GetKind(), kSpeedSourceTacho);
    // The speed check is never stored.
    DataCell checked = c;
    checked.speedCheck = std::make_unique<SpeedCheckSettings>();
    EXPECT_EQ(Written(checked), Written(c));
}

TEST_F(DataCellBlock, StoredReadingsAndFlags) {
    // A last reading with status 1 reads as absent; status 3 stays.
    DataCell c;
    // The reading is put in place directly, because SetLastReading would refuse status 1 and the
    // case could not be stored at all.
    c.lastReading = std::make_unique<CellReading>();
    c.lastReading->status = 1;
    c.prevReading = std::make_unique<CellReading>();
    c.prevReading->status = 3;
    c.prevReading->valueB = 2;
    DataCell back;
    ASSERT_TRUE(ReadBack(Written(c), back));
    EXPECT_FALSE(back.lastReading);
    ASSERT_TRUE(back.prevReading);
    EXPECT_EQ(back.GetCurrentReading().valueB, 2.0);

    // valid 5 reads as 1; status keeps its eight bits.
    std::vector<uint8_t> bytes = Written(DataCell());
    // The four length bytes come first, so offset 4 is the valid byte and offset 5 the status.
    bytes[4] = 5;
    bytes[5] = 0xFF;
    ASSERT_TRUE(ReadBack(bytes, back));
    EXPECT_TRUE(back.valid);
    EXPECT_EQ(back.status, 0xFF);

    // A block that ends after the status: the default parameters and graph.
    ASSERT_TRUE(ReadBack(B().u32(6).u8(1).u8(2).data, back));
    // The six bytes are the length, valid and status. What back held from the earlier reads must
    // not show through.
    EXPECT_TRUE(back.typeParam.IsEqual(DataCellTypeParam()));
    EXPECT_EQ(back.graph, GraphSettings());
    EXPECT_EQ(back.status, 2);
}

TEST_F(DataCellBlock, OptionListCountsAreCheckedAgainstTheirBlock) {
    DataCell c;
    c.hasOptions = true;
    c.options.relLimits = {1.0};
    std::vector<uint8_t> bytes = Written(c);
    // The options block follows the optional-value block, controlButtons and
    // hasOptions; its relLimits count sits after the abs list.
    const size_t options = 4 + 2 + DataCellTypeParam().GetSerializedSize() + GraphSettings().GetSerializedSize() + 8 +
                           49 + 5 + 4 + 1;
    ASSERT_EQ(bytes[options], 49u);  // 41 + 8
    const size_t relCount = options + 4 + 2 + 4 + 4;
    ASSERT_EQ(bytes[relCount], 1u);
    // With one limit, 23 bytes of the block follow the list. A count of 2 takes eight of them and
    // leaves 15, too few for the remaining fields. 0x20000000 x 8 is exactly 2^32, which would
    // wrap to 0 in 32 bits and slip past a check made on the product.
    for (uint32_t count : {2u, 1000u, 0x20000000u}) {
        SCOPED_TRACE(count);
        std::vector<uint8_t> damaged = bytes;
        plat::store_le(&damaged[relCount], count);
        DataCell back;
        EXPECT_FALSE(ReadBack(damaged, back));
        EXPECT_EQ(stream.lastResult, RC_SIZE_MISMATCH);
    }
}

TEST(DataCell, EqualityAgainstSameMeasurement) {
    const DataCell a = sample();
    // No change in the table leaves the cells equal; the last column tells whether they still
    // describe the same measurement. Results, display settings, options and the delay do not
    // affect that, while the source, the threshold, the speed window and the number of lines do.
    struct Case {
        const char* what;
        void (*change)(DataCell&);
        bool equal, same;
    } cases[] = {
        {"status", [](DataCell& c) { c.status = 0; }, false, true},
        {"graph", [](DataCell& c) { c.graph.word5 = 9; }, false, true},
        {"readings", [](DataCell& c) { c.lastReading.reset(); }, false, true},
        {"options", [](DataCell& c) { c.options.logLevel = 9; }, false, true},
        {"options while off", [](DataCell& c) { c.hasOptions = false; }, false, true},
        {"delay value", [](DataCell& c) { c.delayAfterMin = 1; }, false, true},
        {"word2", [](DataCell& c) { c.word2 = 1; }, false, true},
        {"word3", [](DataCell& c) { c.word3 = 1; }, false, false},
        {"condition cell", [](DataCell& c) { c.conditionCellId = 1; }, false, false},
        {"buttons", [](DataCell& c) { c.controlButtons = 0; }, false, false},
        {"speed source", [](DataCell& c) { c.speedSource.reset(); }, false, false},
        {"threshold", [](DataCell& c) { c.thresholdValue = 1; }, false, false},
        {"speed window", [](DataCell& c) { c.maxSpeed = 60; }, false, false},
        {"readings per start", [](DataCell& c) { c.readingsPerStart = 1; }, false, false},
        {"speed check", [](DataCell& c) { c.speedCheck = std::make_unique<SpeedCheckSettings>(); }, false, false},
        {"spectrum lines", [](DataCell& c) { c.typeParam.Member<SpecParams>()->lines = 800; }, false, false},
        {"spectrum channel", [](DataCell& c) { c.typeParam.Member<SpecParams>()->channel = 2; }, false, true},
    };
    for (const Case& c : cases) {
        DataCell b = a;
        c.change(b);
        EXPECT_EQ(b == a, c.equal) << c.what;
        EXPECT_EQ(b.SameMeasurement(a), c.same) << c.what;
    }
    DataCell nan1 = a, nan2 = a;
    // Two NaN limits count as equal here. An ordinary comparison of doubles would make such a cell
    // unequal to its own copy.
    nan1.minSpeed = nan2.minSpeed = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(nan1, nan2);
}

TEST(DataCell, CopiesOwnDeepCopies) {
    DataCell a = sample();
    // sample fills just two of the four owned pointers. The other two are added so that the copy
    // has to duplicate each of them; a shared pointer would let the change to b further down reach
    // a.
    a.prevReading = std::make_unique<CellReading>();
    a.speedCheck = std::make_unique<SpeedCheckSettings>();
    DataCell b = a;
    EXPECT_EQ(a, b);
    EXPECT_NE(a.lastReading.get(), b.lastReading.get());
    EXPECT_NE(a.prevReading.get(), b.prevReading.get());
    EXPECT_NE(a.speedSource.get(), b.speedSource.get());
    EXPECT_NE(a.speedCheck.get(), b.speedCheck.get());
    b.speedCheck->tolerancePercent = 9;
    EXPECT_NE(a, b);
    b = a;
    EXPECT_EQ(a, b);
}

TEST(DataCell, ReadingsAndSpeedWindow) {
    DataCell c = sample();
    // ClearResults resets the status and the count, sets the current reading to status 1 and drops
    // the last reading. The measured value stays, so the status and not the value tells whether a
    // result exists.
    c.ClearResults();
    EXPECT_EQ(c.status, 0);
    EXPECT_EQ(c.reading.status, 1);
    EXPECT_EQ(c.reading.count, 0);
    EXPECT_FALSE(c.lastReading);
    EXPECT_EQ(c.reading.valueA, 1.5);  // nothing else changes

    // DBL_MAX and FLT_MAX both mark a second value as missing, so status 3 alone is not enough for
    // a reading to be kept.
    CellReading r{0, 3, 1, 0, DBL_MAX, 0, 0, 0};
    c.SetLastReading(r);
    EXPECT_FALSE(c.lastReading);  // no valid second value
    r.valueB = FLT_MAX;
    c.SetPrevReading(r);
    EXPECT_FALSE(c.prevReading);
    r.valueB = 2;
    r.status = 1;
    c.SetPrevReading(r);
    EXPECT_FALSE(c.prevReading);  // not complete
    r.status = 7;
    c.SetPrevReading(r);
    ASSERT_TRUE(c.prevReading);
    // With no last reading, the earlier one is returned by reference to the stored object. That
    // reference ends when the reading is replaced or dropped; with both gone a default reading is
    // returned.
    EXPECT_EQ(&c.GetCurrentReading(), c.prevReading.get());
    c.prevReading->status = 1;
    c.DropIncompleteReadings();
    EXPECT_FALSE(c.prevReading);
    EXPECT_EQ(c.GetCurrentReading(), CellReading());

    const DataCell d;
    EXPECT_TRUE(d.IsSpeedOutOfRange(-1e-9));
    EXPECT_FALSE(d.IsSpeedOutOfRange(0.0));
    EXPECT_FALSE(d.IsSpeedOutOfRange(DBL_MAX));
    // The limits are multiplied by the speed factor: 5 x 2 = 10 and 50 x 2 = 100. That is why
    // 100.5 is outside although the stored maximum is 50.
    EXPECT_EQ(sample().GetMinSpeed(), 10.0);
    EXPECT_EQ(sample().GetMaxSpeed(), 100.0);
    EXPECT_TRUE(sample().IsSpeedOutOfRange(100.5));
}

} // namespace
