/*
 * Checks the byte format of a measurement place record and of the chain of further records it can
 * own, including damaged counts and blocks that end early. Helper functions lay out the expected
 * default bytes, and the MeasPlaceBlock fixture writes records to, and reads them from, one data
 * vector behind its memory stream. The last tests work without a stream and cover channel
 * addressing across the chain and the independence of copies.
 */
#include "core/records/MeasPlaceSettings.h"

#include <cfloat>

#include <gtest/gtest.h>

#include "core/streams/StreamMem.h"
#include "tests/core/records/RecordBytes.h"
#include "tests/support/MemoryStreamTest.h"

namespace {

using namespace k2200;
using B = recordtest::Bytes;

// A sub-record's block as its own writer makes it (those formats have their
// own tests); the place's own fields are laid out by hand below.
template <typename Record>
B block_of(const Record& r) {
    // The stream writes into out itself, so out is declared first and outlives it.
    std::vector<uint8_t> out;
    StreamMem s;
    s.OpenVector(&out);
    EXPECT_TRUE(r.Write(s));
    return B{out};
}

// The leading 55 is the block's length and counts its own four bytes: ten further 32-bit fields
// before the last pair, and so on up to the closing byte, add up to 55.
B default_options() {
    B b;
    b.u32(55).u32(1).u32(0).u32(0).f32(1.0f).u8(0).u32(3).f32(1.0f).f32(1.0f).u32(0).f32(1.0f).u8(0).f32(1.0f).u32(0);
    b.f32(FLT_MAX).u8(0);
    return b;
}

// Two lengths are nested: 86 covers the whole block, and 80 covers the part that starts at its own
// word, after the first length and two single bytes (86 - 6).
B default_bearing() {
    B b;
    b.u32(86).u8(2).u8(0).u32(80).u32(0).u32(0).f64(1).f64(1).f64(1).f64(0).f64(0).f64(0).f64(0).f64(0).u32(0);
    return b;
}

// The block of a default record up to and including word4, without length.
B default_head() {
    // The number of slots comes before the four sensor blocks, and again before the four channel
    // blocks.
    B b;
    b.u32(4);
    for (int i = 0; i < 4; ++i) b.append(block_of(Sensor()));
    b.u32(4);
    for (int i = 0; i < 4; ++i) b.append(block_of(ChannelSettings()));
    b.u32(1).append(block_of(TachoSettings())).append(default_options());
    // One class block per channel: a length of 6, made of its own four bytes and two single-byte
    // fields.
    for (int i = 0; i < 4; ++i) b.u32(6).u8(0).u8(0);
    for (int i = 0; i < 4; ++i) b.append(default_bearing());
    // From value1 to word4 in stored order. The lone 4 after word1 is a block of nothing but its
    // length word, where a speed source would stand; the 10 is the default of word3.
    b.f64(0).u32(0).u32(4).u8(1).u8(0).u32(0).u32(10).append(block_of(ValueWithUnit())).u32(0);
    return b;
}

// The options and class blocks have no term of their own here because kFixedSize already contains
// them. The sub-records with their own size are added on top.
uint32_t default_length() {
    return MeasPlaceSettings::kFixedSize + 4 * Sensor().SerializedSize() + 4 * ChannelSettings().SerializedSize() +
           TachoSettings::kSerializedSize + ValueWithUnit::kSerializedSize + 4 * 86 + 4;
}

class MeasPlaceBlock : public testsupport::MemoryStreamTest {
protected:
    // Clears and rewinds first, since bytes of an earlier, longer record would otherwise stay
    // behind the new ones. Each use also checks the announced size against the bytes written, and
    // the caller gets a copy that later writes do not change.
    std::vector<uint8_t> Written(const MeasPlaceSettings& place) {
        data.clear();
        EXPECT_TRUE(stream.Rewind());
        EXPECT_TRUE(place.Write(stream)) << stream.lastResult;
        EXPECT_EQ(data.size(), place.GetSerializedSize());
        return data;
    }
    // Returns the result of Read without asserting it, so that the damage tests can expect a
    // failure.
    bool ReadBack(const std::vector<uint8_t>& bytes, MeasPlaceSettings& place) {
        data = bytes;
        EXPECT_TRUE(stream.Rewind());
        return place.Read(stream);
    }
};

TEST_F(MeasPlaceBlock, DefaultRecordExactBytes) {
    B expected;
    // The two closing zeros say that there is no next record and no bump test.
    expected.u32(default_length()).append(default_head()).u32(0).u32(0);
    EXPECT_EQ(Written(MeasPlaceSettings()), expected.data);
    EXPECT_EQ(MeasPlaceSettings().GetSerializedSize(), default_length());

    MeasPlaceSettings back;
    // Moves word3 away from its default of 10, so a Read that skipped the field would fail the
    // comparison.
    back.word3 = 0;
    ASSERT_TRUE(ReadBack(expected.data, back));
    EXPECT_EQ(back, MeasPlaceSettings());
    EXPECT_EQ(back.channels[0].unit, Unit(kUnitVolt, 5));
    EXPECT_EQ(back.channels[0].angle, FLT_MAX);
}

// Gives fields in different sections values away from their defaults. word1 to word4 hold 11, 2, 3
// and 4, so an exchange between them would show.
MeasPlaceSettings sample() {
    MeasPlaceSettings p;
    p.sensors[1].name = "accel 2";
    p.sensors[1].sensitivity = 10.2f;
    p.channels[3].sensitivity = 4.0f;
    p.tacho.pulsesPerRevolution = 2.0;
    p.pointOptions.placeOpt14 = 3.5f;
    p.pointOptions.placeOpt5 = 1;
    p.isoClass[2].group = 3;
    p.isoClass[2].foundation = 1;
    p.bearings[0].kind = BearingParams::kKindDatabase;
    p.bearings[0].bearing.name = "6205";
    p.value1 = 1.25;
    p.word1 = 11;
    auto speed = std::make_unique<SpeedSourceValueParam>();
    speed->value = 24.5;
    p.speedSource = std::move(speed);
    p.flagA = false;
    p.flagB = 9;
    p.word2 = 2;
    p.word3 = 3;
    p.quantity.Set(2.5, kMmPerS);
    p.word4 = 4;
    p.bumpTest = std::make_unique<BumpTestInRouteSettings>();
    p.bumpTest->value1 = 33;
    return p;
}

TEST_F(MeasPlaceBlock, ChainAndBumpTestLayout) {
    MeasPlaceSettings p;
    p.SetRecordCount(3);
    p.GetRecord(2)->bumpTest = std::make_unique<BumpTestInRouteSettings>();
    const uint32_t d = default_length();
    B expected;
    // A record's length includes the records nested in it: the last one has d bytes plus 13 for
    // its bump test, and each outer one adds its own d, giving 2d + 13 and 3d + 13.
    expected.u32(3 * d + 13).append(default_head()).u32(1);
    expected.u32(2 * d + 13).append(default_head()).u32(1);
    expected.u32(d + 13).append(default_head()).u32(0).u32(1).u32(13).u32(25).u32(25).u8(0);
    // The bump test counts of the second and the first record, in that order, because a nested
    // record ends before its owner continues.
    expected.u32(0).u32(0);
    EXPECT_EQ(Written(p), expected.data);

    MeasPlaceSettings back;
    ASSERT_TRUE(ReadBack(expected.data, back));
    EXPECT_EQ(back, p);
    EXPECT_EQ(back.GetChain().size(), 3u);
    // The read must stop exactly at the end of the outermost block.
    EXPECT_EQ(stream.Tell(), int64_t(expected.data.size()));
}

TEST_F(MeasPlaceBlock, RoundTripOfEveryField) {
    MeasPlaceSettings p = sample();
    p.SetRecordCount(2);
    p.next->sensors[3].name = "second record";
    MeasPlaceSettings back;
    ASSERT_TRUE(ReadBack(Written(p), back)) << stream.lastResult;
    EXPECT_EQ(back, p);
    ASSERT_TRUE(back.speedSource);
    EXPECT_EQ(back.speedSource->GetKind(), kSpeedSourceValue);
}

TEST_F(MeasPlaceBlock, StoredCountsDoNotLimitTheSlots) {
    MeasPlaceSettings p = sample();
    std::vector<uint8_t> bytes = Written(p);
    B patched{bytes};
    // The count sits at offset 4, right behind the length word.
    patched.put32(4, 2);  // the sensor count
    MeasPlaceSettings back;
    ASSERT_TRUE(ReadBack(patched.data, back));
    EXPECT_EQ(back.sensorCount, 2u);
    EXPECT_EQ(back.sensors[1].name, "accel 2");
    // The stored count takes no part in the comparison, and writing the record again puts the full
    // 4 back.
    EXPECT_EQ(back, p);
    MeasPlaceSettings again;
    ASSERT_TRUE(ReadBack(Written(back), again));
    EXPECT_EQ(again.sensorCount, 4u);
}

TEST_F(MeasPlaceBlock, RecordCountsOtherThanZeroOrOneAreDamage) {
    const uint32_t d = default_length();
    // Both counts act as presence marks although they are 32 bits wide, so anything above 1 is
    // rejected. Each is tested alone, with the other at zero.
    for (uint32_t count : {2u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(count);
        B nextCount;
        nextCount.u32(d).append(default_head()).u32(count).u32(0);
        MeasPlaceSettings back;
        EXPECT_FALSE(ReadBack(nextCount.data, back));
        EXPECT_EQ(stream.lastResult, RC_SIZE_MISMATCH);

        B bumpCount;
        bumpCount.u32(d).append(default_head()).u32(0).u32(count);
        EXPECT_FALSE(ReadBack(bumpCount.data, back));
        EXPECT_EQ(stream.lastResult, RC_SIZE_MISMATCH);
    }
}

TEST_F(MeasPlaceBlock, ShortBlocksKeepDefaults) {
    // The counted next record with nothing left in the block: a default record.
    B counted;
    // Four bytes shorter than a full record because the block ends after the next-record count,
    // before the bump test count.
    counted.u32(default_length() - 4).append(default_head()).u32(1);
    MeasPlaceSettings back;
    ASSERT_TRUE(ReadBack(counted.data, back)) << stream.lastResult;
    ASSERT_TRUE(back.next);
    EXPECT_EQ(*back.next, MeasPlaceSettings());
    EXPECT_FALSE(back.bumpTest);

    // A block of its length word alone.
    ASSERT_TRUE(ReadBack(B().u32(4).data, back));
    EXPECT_EQ(back, MeasPlaceSettings());

    // Data that ends inside the block.
    std::vector<uint8_t> cut = Written(sample());
    // The length word still promises the full block, so the three missing bytes are reported as a
    // size mismatch.
    cut.resize(cut.size() - 3);
    EXPECT_FALSE(ReadBack(cut, back));
    EXPECT_EQ(stream.lastResult, RC_SIZE_MISMATCH);
}

TEST_F(MeasPlaceBlock, LongChainNeedsNoDeepRecursion) {
    // Deep enough to overflow a stack if any operation recursed per record.
    constexpr unsigned kRecords = 100000;
    MeasPlaceSettings p;
    p.SetRecordCount(kRecords);
    // The one difference sits in the last record, so copying and comparing have to walk the whole
    // chain to carry it or find it.
    p.GetRecord(kRecords - 1)->word4 = 77;
    MeasPlaceSettings copy = p;
    EXPECT_EQ(copy, p);
    ASSERT_TRUE(p.GetSensor(4 * kRecords - 1));
    EXPECT_FALSE(p.GetSensor(4 * kRecords));
    copy.GetRecord(kRecords - 1)->word4 = 78;
    EXPECT_NE(copy, p);
    // Releases 99,999 records in one call, which puts their destruction to the same test.
    p.SetRecordCount(1);
    EXPECT_FALSE(p.next);
}

TEST(MeasPlaceSettings, ChannelAddressing) {
    MeasPlaceSettings p;
    EXPECT_EQ(p.GetSensor(3), &p.sensors[3]);
    EXPECT_EQ(p.GetChannel(0), &p.channels[0]);
    EXPECT_EQ(p.GetSensor(5), nullptr);
    EXPECT_EQ(p.GetChannel(4), nullptr);
    p.SetRecordCount(2);
    ASSERT_TRUE(p.next);
    // Each record holds four channels, so index 5 is slot 1 of the second record (5 = 4 + 1). With
    // a single record the same index gave null.
    EXPECT_EQ(p.GetSensor(5), &p.next->sensors[1]);
    EXPECT_EQ(p.GetRecord(1), p.next.get());
    EXPECT_EQ(p.GetRecord(2), nullptr);
    EXPECT_EQ(*p.next, MeasPlaceSettings());
    // The first record is the object itself and cannot be removed, so a count of 0 leaves a chain
    // of one.
    p.SetRecordCount(0);
    EXPECT_EQ(p.GetChain().size(), 1u);
    EXPECT_EQ(MeasPlaceSettings::ChannelCapacity(3), 12u);
}

TEST(MeasPlaceSettings, CopiesOwnDeepCopies) {
    MeasPlaceSettings a = sample();
    a.SetRecordCount(2);
    MeasPlaceSettings b = a;
    EXPECT_EQ(a, b);
    EXPECT_NE(a.speedSource.get(), b.speedSource.get());
    EXPECT_NE(a.next.get(), b.next.get());
    EXPECT_NE(a.bumpTest.get(), b.bumpTest.get());
    b.bumpTest->negAveraging = true;
    EXPECT_NE(a, b);
    // Assigning over a changed copy has to replace the records it already owns, not just fill
    // empty ones.
    b = a;
    EXPECT_EQ(a, b);
    // The cast holds because sample() stores a SpeedSourceValueParam and a copy keeps that type.
    static_cast<SpeedSourceValueParam&>(*b.speedSource).value = 1;
    EXPECT_NE(a, b);
    b = a;
    b.next->quantity.SetValue(3);
    EXPECT_NE(a, b);
    // A missing next record differs from an existing one, whatever that one contains.
    b.next.reset();
    EXPECT_NE(a, b);
}

} // namespace
