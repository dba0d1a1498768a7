// The cell parameter block written by the record's writer and read back by its
// reader: lengths by type, the legacy fields, older and newer blocks.
#include <gtest/gtest.h>

#include "core/cells/DataCellTypeParam.h"
#include "tests/core/cells/CellTestSupport.h"
#include "tests/core/records/RecordBytes.h"
#include "tests/support/MemoryStreamTest.h"

namespace {

using namespace k2200;
using celltest::cell_of_type;
using celltest::cell_with;
using Raw = recordtest::Bytes;

// The stream works on data, so each Written or ReadBack call replaces the bytes that U32At and
// F32At look at. Offset checks have to come before the next such call.
class CellWrite : public testsupport::MemoryStreamTest {
protected:
    // Takes the record by non-const reference because Write also updates a legacy field in it.
    // Clearing data first matters: the tail of a longer earlier block would otherwise spoil the
    // size check. The returned copy outlives the next call.
    std::vector<uint8_t> Written(DataCellTypeParam& p) {
        data.clear();
        EXPECT_TRUE(stream.Rewind());
        EXPECT_TRUE(p.Write(stream)) << int(p.type) << " code " << stream.lastResult;
        EXPECT_EQ(data.size(), p.GetSerializedSize()) << int(p.type);
        return data;
    }
    // Hands back Read's result instead of expecting success, since some tests feed it damaged
    // blocks. Callers may pass data itself; the assignment then leaves the vector as it is.
    bool ReadBack(const std::vector<uint8_t>& bytes, DataCellTypeParam& p) {
        data = bytes;
        EXPECT_TRUE(stream.Rewind());
        return p.Read(stream);
    }
    uint32_t U32At(size_t offset) const {
        // Puts the bytes together lowest first, so 4F 00 00 00 gives 79. There is no bounds check:
        // offset + 3 has to lie inside data.
        return uint32_t(data[offset] | data[offset + 1] << 8 | data[offset + 2] << 16 | data[offset + 3] << 24);
    }
    float F32At(size_t offset) const {
        const uint32_t bits = U32At(offset);
        float f;
        // Copies the bit pattern; a plain conversion of bits to float would turn the integer's
        // value into a float instead.
        std::memcpy(&f, &bits, 4);
        return f;
    }
};

// The type parameter block length of every type with a layout.
const std::pair<int, uint32_t> kMemberLengths[] = {
    {1, 79},  {2, 67},  {3, 68},  {4, 114}, {5, 80},  {6, 54},  {7, 57},  {8, 54},  {9, 68},  {10, 79},
    {11, 64}, {12, 74}, {13, 91}, {14, 53}, {15, 54}, {16, 47}, {17, 76}, {18, 5},  {19, 62}, {20, 62},
    {21, 62}, {22, 79}, {23, 29}, {24, 36}, {25, 67}, {28, 65}, {29, 84}, {30, 4},  {31, 4},  {32, 20},
    {33, 76}, {47, 53}, {48, 82}, {49, 82}, {50, 65}, {51, 65}, {52, 345}, {53, 57}, {54, 114}, {55, 57},
    {56, 33},
};

// A block is a 12-byte head (total length, type, subtype) followed by the member block, which
// opens with its own length. For type 4 that is 126 in all, with 114 stored at offset 12.
TEST_F(CellWrite, EveryTypeWritesItsLengthAndReadsBackEqual) {
    for (auto [type, member] : kMemberLengths) {
        SCOPED_TRACE(type);
        DataCellTypeParam p = cell_of_type(type);
        p.subtype = QR7_Subtype(1000);
        const std::vector<uint8_t> bytes = Written(p);
        ASSERT_EQ(bytes.size(), 12u + member);
        EXPECT_EQ(U32At(0), 12u + member);
        EXPECT_EQ(U32At(4), uint32_t(type));
        EXPECT_EQ(U32At(8), 1000u);
        EXPECT_EQ(U32At(12), member);
        DataCellTypeParam back;
        ASSERT_TRUE(ReadBack(bytes, back)) << stream.lastResult;
        EXPECT_TRUE(back.IsEqual(p));
        // Checks as well that the reader chose the same alternative of params as the writer had,
        // apart from the comparison of contents.
        EXPECT_EQ(back.params.index(), p.params.index());
        // The reader has to stop exactly at the block's end, or whatever follows it in a stream
        // would be read from the wrong place.
        EXPECT_EQ(stream.Tell(), int64_t(bytes.size()));

        // A density and a min/max over the type, where it may be a source.
        for (int derived : {34, 35}) {
            // Types 34 and 35 put the source type after the head, then the source's member block,
            // then 16 or 8 bytes of their own. Source 1 under type 35 gives 12 + 4 + 79 + 8 = 103
            // bytes.
            DataCellTypeParam d = cell_of_type(derived, type);
            d.duration = 120;
            d.bandsperinterval = 7;
            const std::vector<uint8_t> db = Written(d);
            ASSERT_EQ(db.size(), 16u + member + (derived == 34 ? 16 : 8));
            DataCellTypeParam dback;
            ASSERT_TRUE(ReadBack(db, dback));
            EXPECT_TRUE(dback.IsEqual(d));
            EXPECT_EQ(dback.duration, 120u);
            EXPECT_EQ(dback.sourcetype, DataType(type));
        }
    }
}

TEST_F(CellWrite, TypesWithoutMemberOrLayout) {
    // These two types are valid with no member at all: the block ends after the subtype, without
    // even a member length word.
    for (int type : {26, 27}) {
        DataCellTypeParam p = cell_of_type(type);
        EXPECT_EQ(Written(p).size(), 12u);
        DataCellTypeParam back;
        ASSERT_TRUE(ReadBack(data, back));
        EXPECT_TRUE(back.IsEqual(p));
    }
    DataCellTypeParam spec = cell_of_type(34, 4);
    EXPECT_EQ(spec.GetSerializedSize(), 146u);  // 12 + 4 + 114 + 16

    // The first four pairs have a type without a layout; the last three show that a derived type
    // cannot have a derived type as its source. Write fails only after the head is out, so a
    // caller is left with a partial block in the stream.
    for (auto [type, source] : {std::pair{0, 0}, {36, 0}, {46, 0}, {57, 0}, {34, 34}, {35, 35}, {34, 35}}) {
        SCOPED_TRACE(testing::Message() << type << "/" << source);
        DataCellTypeParam p;
        p.type = DataType(type);
        p.sourcetype = DataType(source);
        data.clear();
        ASSERT_TRUE(stream.Rewind());
        EXPECT_FALSE(p.Write(stream));
        EXPECT_EQ(stream.lastResult, RC_UNKNOWN_MEAS);
        EXPECT_EQ(data.size(), (type == 34 || type == 35) ? 16u : 12u);  // the head only
    }
    // A member that is not the type's own is not written.
    DataCellTypeParam mismatched = cell_of_type(4);
    // The member still belongs to type 4 while the type now says otherwise. Write has to compare
    // the two, because the type alone would pick a layout the member does not have.
    mismatched.type = DataType::Wideband;
    data.clear();
    ASSERT_TRUE(stream.Rewind());
    EXPECT_FALSE(mismatched.Write(stream));
    EXPECT_EQ(stream.lastResult, RC_UNKNOWN_MEAS);
}

TEST_F(CellWrite, LegacyAveragesAndBandEdge) {
    // Wideband: the member block starts at 12; the old band edge at +12, the
    // averages byte at +21, the averages at +67.
    struct Case {
        float fs, fmax;
        uint32_t avgnum;
        // The old field takes fmax when fs is 0 or is the standard rate for that fmax, and 0 for
        // other pairs. The value read back is the full fmax either way.
        float legacyFmax;
        // The old field is one byte, so the count is capped at 255 and not wrapped: 300 gives 255,
        // where plain truncation would give 44.
        uint8_t legacyAvg;
    } cases[] = {
        {0.0f, 1000.0f, 1, 1000.0f, 1},
        {1000.0f, 1000.0f, 16, 0.0f, 16},     // not the standard pair
        {4096.0f, 1600.0f, 300, 1600.0f, 255},  // 1600 Hz: standard Fs 4096
        {0.0f, 25600.0f, 255, 25600.0f, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fs);
        DataCellTypeParam p = cell_with<WidebandParams>(1, [&](auto& m) {
            m.fs = c.fs;
            m.fmax = c.fmax;
            m.avgnum = c.avgnum;
        });
        Written(p);
        EXPECT_EQ(F32At(12 + 12), c.legacyFmax);
        EXPECT_EQ(data[12 + 21], c.legacyAvg);
        EXPECT_EQ(U32At(12 + 59), 4u);  // the empty extension area
        EXPECT_EQ(U32At(12 + 67), c.avgnum);
        EXPECT_EQ(p.Member<WidebandParams>()->avgnum_old, c.legacyAvg);  // refreshed in the record
        DataCellTypeParam back;
        ASSERT_TRUE(ReadBack(data, back));
        // The 32-bit count at +67 wins over the capped byte, so 300 comes back as 300.
        EXPECT_EQ(back.Member<WidebandParams>()->avgnum, c.avgnum);
        EXPECT_EQ(back.Member<WidebandParams>()->fmax, c.fmax);
    }
}

TEST_F(CellWrite, LegacyResolutionAndHighBand) {
    struct Case {
        uint32_t resolution;
        float fmax;
        // The expected code is the position of the highest set bit less 2, and not below 0: 8 is
        // bit 3 and gives 1, 1024 is bit 10 and gives 8, all bits set gives 31 - 2 = 29, and 2
        // stops at 0.
        uint8_t legacyResolution;
        // The limit itself does not count as over: 3200.0 gives 0 and 3200.5 gives 1.
        uint32_t over3200;
    } cases[] = {{4, 3200.0f, 0, 0}, {2, 3200.0f, 0, 0}, {8, 3200.5f, 1, 1}, {1024, 6400.0f, 8, 1}, {0xFFFFFFFF, 0, 29, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resolution);
        // Aps: resolution byte at +46, the flag at +71; phase shift: +7 and +28.
        DataCellTypeParam aps = cell_with<ApsParams>(10, [&](auto& m) {
            m.resolution = c.resolution;
            m.fmax = c.fmax;
        });
        Written(aps);
        EXPECT_EQ(data[12 + 46], c.legacyResolution);
        EXPECT_EQ(U32At(12 + 71), c.over3200);
        DataCellTypeParam back;
        ASSERT_TRUE(ReadBack(data, back));
        EXPECT_TRUE(back.IsEqual(aps));
        DataCellTypeParam shift = cell_with<PhaseShiftParams>(24, [&](auto& m) {
            m.resolution = c.resolution;
            m.fmax = c.fmax;
        });
        Written(shift);
        EXPECT_EQ(data[12 + 7], c.legacyResolution);
        EXPECT_EQ(U32At(12 + 28), c.over3200);
    }
}

TEST_F(CellWrite, OctaveCodesBeyondTheOldLayoutWriteZero) {
    // The zeros are put into the written bytes only. This differs from the averages byte of a
    // wideband cell, which Write also changes in the record.
    DataCellTypeParam p = cell_with<OctaveParams>(19, [](auto& m) {
        m.weighting = OctWeightings(7);
        m.octrange = OctRanges(3);
        m.octresolution = OctResolutions(4);
    });
    Written(p);
    EXPECT_EQ(U32At(12 + 5), 0u);   // resolution code 4: beyond the limit 4
    EXPECT_EQ(U32At(12 + 9), 3u);   // range kept
    EXPECT_EQ(U32At(12 + 13), 0u);  // weighting 7
    EXPECT_EQ(int(p.Member<OctaveParams>()->weighting), 7);  // the record keeps it
    DataCellTypeParam eq = cell_with<EqSoundLevelParams>(21, [](auto& m) { m.avgtype = SpecAveragingTypes(3); });
    Written(eq);
    EXPECT_EQ(U32At(12 + 13), 0u);
}

TEST_F(CellWrite, OlderAndNewerBlocks) {
    DataCellTypeParam p = cell_with<SpecParams>(4, [](auto& m) {
        m.fmax = 3200;
        m.lines = 800;
        m.avgnum = 300;
        m.fs = 8192;
    });
    std::vector<uint8_t> bytes = Written(p);
    // A newer writer's tail inside the member block and the outer block.
    Raw newer{bytes};
    // The first tail goes in at 126, where the member ends, and the second after it, for 134 bytes
    // in all. Both length words must be raised to match, since the reader finds the end of each
    // level by its length.
    newer.data.insert(newer.data.begin() + 12 + 114, {0xAA, 0xBB, 0xCC, 0xDD});
    newer.put32(12, 118);
    newer.u32(0x12345678);
    newer.put32(0, uint32_t(newer.data.size()));
    DataCellTypeParam back;
    ASSERT_TRUE(ReadBack(newer.data, back)) << stream.lastResult;
    EXPECT_TRUE(back.IsEqual(p));
    EXPECT_EQ(stream.Tell(), int64_t(newer.data.size()));

    // A block cut after the subtype: the type's default member.
    Raw cut;
    // back still holds the values of the block read before, so equality with a fresh cell shows
    // that Read resets the member and does not leave old values standing.
    cut.u32(12).u32(4).u32(0);
    ASSERT_TRUE(ReadBack(cut.data, back));
    EXPECT_TRUE(back.IsEqual(cell_of_type(4)));

    // An older member block that ends before the averages: the byte counts.
    Raw older{bytes};
    // The 8 bytes cut off held both the full count and fs. The count therefore falls back to the
    // byte, 300 capped to 255, and fs reads as 0.
    older.data.resize(12 + 106);
    older.put32(12, 106);
    older.put32(0, 12 + 106);
    ASSERT_TRUE(ReadBack(older.data, back));
    EXPECT_EQ(back.Member<SpecParams>()->avgnum, 255u);
    EXPECT_EQ(back.Member<SpecParams>()->fs, 0.0f);

    // Data that ends inside the block.
    bytes.resize(40);
    // The head still claims 126 bytes while 40 exist. That is an error, unlike the older block
    // above, whose lengths agree with its data.
    EXPECT_FALSE(ReadBack(bytes, back));
    EXPECT_EQ(stream.lastResult, RC_SIZE_MISMATCH);
}

TEST_F(CellWrite, NestedRecordsOfRecorderAndConditionPoint) {
    DataCellTypeParam rec = cell_with<RecordParams>(25, [](auto& m) {
        m.source.fs = 8192;
        m.recording.pretrigger = 10;
    });
    Written(rec);
    // Each nested record opens with its own length: the source takes 34 bytes from +4, so the
    // recording starts at +38, and its 29 bytes end at 67, the member length of type 25.
    EXPECT_EQ(U32At(12 + 4), 34u);
    EXPECT_EQ(U32At(12 + 38), 29u);
    DataCellTypeParam back;
    ASSERT_TRUE(ReadBack(data, back));
    EXPECT_TRUE(back.IsEqual(rec));
    EXPECT_EQ(back.Member<RecordParams>()->source.fs, 8192);

    DataCellTypeParam point = cell_with<VexelPointParams>(52, [](auto& m) {
        m.vel_spec.fmax = 1000;
        m.acc_spec.avgnum = 400;
        m.machine_severity.warning = 4.5;
    });
    Written(point);
    EXPECT_EQ(U32At(12 + 25), 40u);
    // The nested spectra have the same 114 bytes as a type 4 member. The first runs from +105 to
    // +219, where the second starts.
    EXPECT_EQ(U32At(12 + 105), 114u);
    EXPECT_EQ(U32At(12 + 219), 114u);
    EXPECT_EQ(data[12 + 219 + 17], 255);  // the nested spectrum's averages byte
    ASSERT_TRUE(ReadBack(data, back));
    EXPECT_TRUE(back.IsEqual(point));
    EXPECT_EQ(back.Member<VexelPointParams>()->acc_spec.avgnum, 400u);
}

} // namespace
