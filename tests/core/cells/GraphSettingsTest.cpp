/*
 * Checks the binary block of a cell's graph settings byte by byte, along with the comparison, the
 * small operations and the choice of axis units. The expected bytes are laid out by hand in
 * default_block, so a mistake made alike in writing and reading still shows. The fixture passes
 * settings through one memory stream, and each write or read replaces the bytes of the one before.
 * Reading is tried on blocks shorter and longer than the current layout, where the length word
 * decides which fields are present. A last group sets each named accessor in turn and compares the
 * whole block with the default one.
 */
#include "core/cells/GraphSettings.h"
#include "core/params/GraphPropertiesGlobals.h"

#include <functional>
#include <limits>

#include <gtest/gtest.h>

#include "tests/core/records/RecordBytes.h"
#include "tests/support/MemoryStreamTest.h"

namespace {

using namespace k2200;
using B = recordtest::Bytes;

// The default block laid out by offset, up to (not including) the list.
B default_block(uint32_t length) {
    // The calls append, so their order is the layout: a field added or widened here moves
    // everything after it. The length is only written and not checked against the 208 bytes
    // produced, which lets tests claim shorter or longer blocks.
    B b;
    b.u32(length).u8(1).u32(3).u32(0).u32(0).u32(0).u32(0).f64(1.0).f64(1.0);  // 0-40
    b.u32(0).u32(0).u8(0).u32(0).f64(100.0);                                     // 41-61
    b.u8(0).u8(0).u32(0).u32(0).u8(0).u32(0).u32(0).u8(0).u8(0).f64(120.0);      // 62-90
    for (int i = 0; i < 6; ++i) b.u8(0);                                         // 91
    b.u32(0).u32(0).u32(0).u32(0).u32(0).u32(0).u32(0);                          // 97-124
    // These eleven flags default to true, unlike the six at 91, so a reader that merely zeroes
    // absent fields would get them wrong.
    for (int i = 0; i < 11; ++i) b.u8(1);                                        // 125
    // The unit fills 36 bytes, 136 to 171: its own length word comes first and its id follows at
    // 140.
    b.unit(0, 4);                                                                // 136
    // The word at 200 is the one non-zero integer in this row; tests of short blocks look for its
    // default of 2.
    b.u32(0).u32(0).f64(1.0).f64(1.0).u32(0).u32(2).u32(0);                      // 172-207
    return b;
}

class GraphBlock : public testsupport::MemoryStreamTest {
protected:
    // Returns Read's result unchecked, because the damaged blocks below are expected to fail.
    bool ReadFrom(const B& bytes, GraphSettings& g) {
        data = bytes.data;
        EXPECT_TRUE(stream.Rewind());
        return g.Read(stream);
    }
    // Also holds GetSerializedSize to the bytes really written, for each block the tests produce,
    // with or without a list.
    std::vector<uint8_t> Written(const GraphSettings& g) {
        data.clear();
        EXPECT_TRUE(stream.Rewind());
        EXPECT_TRUE(g.Write(stream));
        EXPECT_EQ(data.size(), g.GetSerializedSize());
        return data;
    }
};

TEST_F(GraphBlock, DefaultBlockByOffset) {
    // The claimed length is 208 fixed bytes plus 4 for the list count, which is present even when
    // the list is empty.
    B expected = default_block(212);
    ASSERT_EQ(expected.data.size(), 208u);
    expected.u32(0);
    EXPECT_EQ(Written(GraphSettings()), expected.data);
    GraphSettings back;
    // Starts from a value that is not the default, so the equality below proves that Read stored
    // the field.
    back.word200 = 9;
    ASSERT_TRUE(ReadFrom(expected, back));
    EXPECT_EQ(back, GraphSettings());
}

TEST_F(GraphBlock, FieldsAtTheirOffsetsAndList) {
    GraphSettings g;
    g.axeX = AxeMetrics::Log;
    g.axeY = AxeMetrics::Db;
    g.valueType = ValueTypes::PeakPeak;
    g.usePeaksList = true;
    g.graphLines = GraphLines::Discrete;
    g.code121 = 1;
    // A value above 1 shows that this byte is kept as a number and not reduced to a flag.
    g.byte63 = 200;
    // Clears the last of the eleven flags, at byte 135, right before the unit; an array written
    // one entry short would show here.
    g.flags125[10] = false;
    g.unit = kMmPerS;
    g.word204 = 0xA5A5A5A5;
    // Three entries make the block 208 + 4 + 3 * 4 = 224 bytes long, with the last entry at 220.
    g.list = {7, 8, 9};
    const std::vector<uint8_t> bytes = Written(g);
    ASSERT_EQ(bytes.size(), 224u);
    auto u32at = [&](size_t o) { return uint32_t(bytes[o] | bytes[o + 1] << 8 | bytes[o + 2] << 16 | bytes[o + 3] << 24); };
    EXPECT_EQ(u32at(0), 224u);
    EXPECT_EQ(u32at(41), 1u);
    EXPECT_EQ(u32at(45), 2u);
    EXPECT_EQ(bytes[63], 200);
    EXPECT_EQ(u32at(77), 2u);
    EXPECT_EQ(bytes[81], 1);
    EXPECT_EQ(u32at(105), 1u);
    EXPECT_EQ(u32at(121), 1u);
    EXPECT_EQ(bytes[135], 0);
    EXPECT_EQ(u32at(136), 36u);
    EXPECT_EQ(u32at(140), kUnitMeterPerSecond);
    EXPECT_EQ(u32at(204), 0xA5A5A5A5u);
    EXPECT_EQ(u32at(208), 3u);
    EXPECT_EQ(u32at(220), 9u);
    GraphSettings back;
    ASSERT_TRUE(ReadFrom(B{bytes}, back));
    EXPECT_EQ(back, g);
}

TEST_F(GraphBlock, OlderNewerAndDamagedBlocks) {
    // An older block that ends after offset 121.
    B older = default_block(125);
    // The 125 bytes end right after the word at 121, and the length word agrees, so this is a
    // valid block and not a cut one.
    older.data.resize(125);
    older.put32(121, 1);
    GraphSettings g;
    // The flags are turned off first, so finding them on afterwards shows that Read restores
    // defaults for fields the block does not reach.
    g.flags125.fill(false);
    ASSERT_TRUE(ReadFrom(older, g));
    EXPECT_EQ(g.code121, 1u);
    for (bool f : g.flags125) EXPECT_TRUE(f);
    EXPECT_TRUE(g.unit.IsNone());
    EXPECT_EQ(g.word200, 2u);

    // Flags normalised, byte 63 as stored.
    B flags = default_block(212);
    flags.u32(0);
    // Any non-zero byte reads as true, and writing gives 1 again, so a block with such bytes does
    // not come back byte for byte.
    flags.data[4] = 7;
    flags.data[63] = 7;
    flags.data[95] = 9;
    ASSERT_TRUE(ReadFrom(flags, g));
    EXPECT_TRUE(g.flag4);
    EXPECT_EQ(g.byte63, 7);
    EXPECT_TRUE(g.flags91[4]);
    ASSERT_TRUE(ReadFrom(B{Written(g)}, g));
    EXPECT_EQ(data[4], 1);

    // A newer block with a tail; a list count beyond the block keeps what it has.
    B newer = default_block(224);
    // The count says 5, but 224 - 212 leaves 12 bytes, so three entries are read. The last word is
    // taken as an entry, since nothing marks it as a tail.
    newer.u32(5).u32(1).u32(2).u32(0xEEEEEEEE);
    ASSERT_TRUE(ReadFrom(newer, g));
    EXPECT_EQ(g.list, (std::vector<uint32_t>{1, 2, 0xEEEEEEEE}));
    EXPECT_EQ(stream.Tell(), 224);

    // A count far beyond the data, and data cut inside the block.
    B huge = default_block(0xFFFFFFF0u);
    // Limiting the count by the claimed length does not help here: that still leaves room for
    // about a billion entries, while the data holds one. The read has to fail on the real end of
    // the data.
    huge.u32(0x3FFFFFFF).u32(1);
    EXPECT_FALSE(ReadFrom(huge, g));
    EXPECT_EQ(stream.lastResult, RC_SIZE_MISMATCH);
    B cut = default_block(212);
    // The cut falls inside the unit at 136 to 171 while the length word still says 212, hence an
    // error and not defaults.
    cut.data.resize(150);
    EXPECT_FALSE(ReadFrom(cut, g));
    EXPECT_EQ(stream.lastResult, RC_SIZE_MISMATCH);
}

TEST(GraphSettings, EqualityAndSmallOperations) {
    GraphSettings a, b;
    // The comparisons after a read in these tests therefore cannot notice a wrong flag49; only a
    // check of the bytes can.
    b.flag49 = true;
    EXPECT_EQ(a, b);  // flag49 is not compared
    // NaN is not equal to itself in plain double comparison, so value54 needs its own rule;
    // without it, settings holding NaN would differ from their own copy.
    a.value54 = b.value54 = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(a, b);
    b.list.push_back(1);
    EXPECT_NE(a, b);

    GraphSettings g;
    // The settings' own type comes first, then the one passed in, and Rms when both are undefined.
    EXPECT_EQ(g.GetValueType(ValueTypes::Undef), ValueTypes::Rms);
    EXPECT_EQ(g.GetValueType(ValueTypes::PeakPeak), ValueTypes::PeakPeak);
    g.valueType = ValueTypes::ZeroPeak;
    EXPECT_EQ(g.GetValueType(ValueTypes::PeakPeak), ValueTypes::ZeroPeak);

    // Code 5 is turned into 0 while 1 is left alone. This is a separate step: Write stores an odd
    // code as it stands, as the fftOutput case below shows.
    g.code121 = 5;
    EXPECT_FALSE(g.IsCode121Valid());
    g.NormaliseCode121();
    EXPECT_EQ(g.code121, 0u);
    g.code121 = 1;
    g.NormaliseCode121();
    EXPECT_EQ(g.code121, 1u);

    // The codes run from below to above both pairs, so each edge is tested; 2 belongs to both.
    for (uint32_t c : {0u, 1u, 2u, 3u, 4u}) {
        g.code64 = g.code68 = c;
        EXPECT_EQ(g.IsCode64TwoOrThree(), c == 2 || c == 3);
        EXPECT_EQ(g.IsCode68OneOrTwo(), c == 1 || c == 2);
    }
    g.flags91.fill(true);
    // The first five flags are the period options at 91 to 95. The sixth, at 96, is the synchTable
    // setting and has to survive the clearing.
    g.ClearFlags91();
    EXPECT_EQ(g.flags91, (std::array<bool, 6>{false, false, false, false, false, true}));
}

// Units 102-105 in the order of the frequency-response getters.
struct FixedUnits : GraphPropertiesGlobals {
    // No expected value in the axis test comes from this answer or the next one.
    bool IsPhaseRange360() const override { return false; }
    int32_t GetDefaultDetectType() const override { return 3; }
    // Each getter returns a different id, so the id found on an axis tells which getter supplied
    // it.
    Unit GetForceUnit() const override { return Unit(102, 4); }
    Unit GetAccelerationUnit() const override { return Unit(103, 4); }
    Unit GetVelocityUnit() const override { return Unit(104, 4); }
    Unit GetDisplacementUnit() const override { return Unit(105, 4); }
};

TEST(GraphSettings, FrespAxisUnitsByCode) {
    const FixedUnits globals;
    const Unit first = kHz, second = kMmPerS;
    // An entry plus 100 is the expected unit id, and row 0 only fills the index. Codes 1 to 3 put
    // force on x and the motion unit on y; 4 to 6 swap them. Code 5 is {4, 2}: x is 104, velocity,
    // and y is 102, force.
    const int expected[7][2] = {{0, 0}, {2, 3}, {2, 4}, {2, 5}, {3, 2}, {4, 2}, {5, 2}};
    for (uint32_t code = 1; code <= 6; ++code) {
        const auto [x, y] = GetFrespAxisUnits(code, first, second, &globals);
        EXPECT_EQ(x.id, uint32_t(100 + expected[code][0])) << code;
        EXPECT_EQ(y.id, uint32_t(100 + expected[code][1])) << code;
    }
    // Codes outside 1 to 6 pass the caller's two units through unchanged.
    for (uint32_t code : {0u, 7u, 0xFFFFFFFFu}) {
        const auto [x, y] = GetFrespAxisUnits(code, first, second, &globals);
        EXPECT_EQ(x, first);
        EXPECT_EQ(y, second);
    }
    // Without globals even a valid code falls back to the caller's unit, so a null pointer is
    // allowed here.
    EXPECT_EQ(GetFrespAxisUnits(1, first, second, nullptr).first, first);
}

} // namespace

namespace {

// Each named setting lands at its block offset: the names in the record order
// of the graph properties, matched to the widths of the block.
TEST_F(GraphBlock, NamedSettingsAtTheirOffsets) {
    struct Case {
        const char* name;
        uint32_t offset;
        int width;
        std::function<void(GraphSettings&)> set; // writes a value no default has
        uint64_t bytes;                          // little-endian bytes expected there
    };
    // 0x5A differs from the integer defaults, 2.0 from the double ones, and flags that start as
    // true are set to false. A setter that does nothing would therefore be caught.
    const Case cases[] = {
        {"freqRespView", 5, 4, [](GraphSettings& g) { g.freqRespView() = 0x5A; }, 0x5A},
        {"orbitView", 9, 4, [](GraphSettings& g) { g.orbitView() = 0x5A; }, 0x5A},
        {"apsView", 13, 4, [](GraphSettings& g) { g.apsView() = 0x5A; }, 0x5A},
        {"storedSpectrumView", 17, 4, [](GraphSettings& g) { g.storedSpectrumView() = 0x5A; }, 0x5A},
        {"yScaleMode", 21, 4, [](GraphSettings& g) { g.yScaleMode() = 0x5A; }, 0x5A},
        {"yScaleValue", 25, 8, [](GraphSettings& g) { g.yScaleValue() = 2.0; }, 0x4000000000000000ull},
        {"xAxisKind", 41, 4, [](GraphSettings& g) { g.xAxisKind() = AxeMetrics::Db; }, 2},
        {"yAxisKind", 45, 4, [](GraphSettings& g) { g.yAxisKind() = AxeMetrics::Db; }, 2},
        {"rangeDb", 54, 8, [](GraphSettings& g) { g.rangeDb() = 2.0; }, 0x4000000000000000ull},
        {"zAxisKind", 50, 4, [](GraphSettings& g) { g.zAxisKind() = 0x5A; }, 0x5A},
        {"ordersTable", 62, 1, [](GraphSettings& g) { g.ordersTable() = true; }, 1},
        {"cursorChannel", 63, 1, [](GraphSettings& g) { g.cursorChannel() = 0x5A; }, 0x5A},
        {"spectrumCursorType", 64, 4, [](GraphSettings& g) { g.spectrumCursorType() = 0x5A; }, 0x5A},
        {"timeCursorType", 68, 4, [](GraphSettings& g) { g.timeCursorType() = 0x5A; }, 0x5A},
        {"faultFrequencyMarkers", 72, 1, [](GraphSettings& g) { g.faultFrequencyMarkers() = true; }, 1},
        {"orderZ", 73, 4, [](GraphSettings& g) { g.orderZ() = 0x5A; }, 0x5A},
        {"detectType", 77, 4, [](GraphSettings& g) { g.detectType() = ValueTypes::PeakPeak; }, 2},
        {"peaksList", 81, 1, [](GraphSettings& g) { g.peaksList() = true; }, 1},
        {"statisticsTable", 82, 1, [](GraphSettings& g) { g.statisticsTable() = true; }, 1},
        {"speed period", 91, 1, [](GraphSettings& g) { g.periodOption(0) = true; }, 1},
        {"BPFI period", 95, 1, [](GraphSettings& g) { g.periodOption(4) = true; }, 1},
        {"synchTable", 96, 1, [](GraphSettings& g) { g.synchTable() = true; }, 1},
        {"spectrumView", 97, 4, [](GraphSettings& g) { g.spectrumView() = 0x5A; }, 0x5A},
        {"display", 101, 4, [](GraphSettings& g) { g.display() = 0x5A; }, 0x5A},
        {"phaseShiftView", 109, 4, [](GraphSettings& g) { g.phaseShiftView() = 0x5A; }, 0x5A},
        {"timeView", 113, 4, [](GraphSettings& g) { g.timeView() = 0x5A; }, 0x5A},
        {"filteredOrbitView", 117, 4, [](GraphSettings& g) { g.filteredOrbitView() = 0x5A; }, 0x5A},
        {"fftOutput", 121, 4, [](GraphSettings& g) { g.fftOutput() = 0x5A; }, 0x5A},
        {"half order", 125, 1, [](GraphSettings& g) { g.orderFlag(0) = false; }, 0},
        {"order 10", 135, 1, [](GraphSettings& g) { g.orderFlag(10) = false; }, 0},
        {"graphUnit", 140, 4, [](GraphSettings& g) { g.graphUnit().id = 0x5A; }, 0x5A},
        {"xMinMode", 172, 4, [](GraphSettings& g) { g.xMinMode() = 0x5A; }, 0x5A},
        {"xMaxMode", 176, 4, [](GraphSettings& g) { g.xMaxMode() = 0x5A; }, 0x5A},
        {"xMinValue", 180, 8, [](GraphSettings& g) { g.xMinValue() = 2.0; }, 0x4000000000000000ull},
        {"xMaxValue", 188, 8, [](GraphSettings& g) { g.xMaxValue() = 2.0; }, 0x4000000000000000ull},
        {"frfFormat", 196, 4, [](GraphSettings& g) { g.frfFormat() = 0x5A; }, 0x5A},
        {"freqRespLines", 200, 4, [](GraphSettings& g) { g.freqRespLines() = 0x5A; }, 0x5A},
        {"timeAxisUnit", 204, 4, [](GraphSettings& g) { g.timeAxisUnit() = 0x5A; }, 0x5A},
    };
    const std::vector<uint8_t> base = Written(GraphSettings());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GraphSettings g;
        c.set(g);
        const std::vector<uint8_t> bytes = Written(g);
        // Has to stop the test on failure, since the loop below indexes base by positions in
        // bytes.
        ASSERT_EQ(bytes.size(), base.size());
        for (uint32_t i = 0; i < bytes.size(); ++i) {
            if (i >= c.offset && i < c.offset + static_cast<uint32_t>(c.width)) {
                // Picks byte i - offset of the expected value, lowest first. For 2.0 at offset 25
                // seven bytes are 0 and byte 32 is 0x40. A width above 8 would shift past the 64
                // bits.
                EXPECT_EQ(bytes[i], static_cast<uint8_t>(c.bytes >> (8 * (i - c.offset)))) << "byte " << i;
            } else {
                EXPECT_EQ(bytes[i], base[i]) << "byte " << i << " changed as well";
            }
        }
        const GraphSettings& cg = g; // the read-only names see the same fields
        // Each setting in the table has to count in the comparison; a row for a field that is left
        // out, such as flag49, would fail here.
        EXPECT_NE(cg, GraphSettings());
    }
    GraphSettings g;
    // The list is tested apart because it changes the block's size: two entries add 8 bytes. 300
    // is 0x012C, stored as 2C 01, so a list kept in single bytes would lose the upper part.
    g.tablePositions() = {7, 300};
    const std::vector<uint8_t> bytes = Written(g);
    ASSERT_EQ(bytes.size(), base.size() + 8);
    EXPECT_EQ(bytes[208], 2);
    EXPECT_EQ(bytes[212], 7);
    EXPECT_EQ(bytes[216] | bytes[217] << 8, 300);
}

} // namespace
