/*
 * Checks the defect factors of a bearing, the rules for choosing one and its stored block, and
 * also the zone limits and packed byte of IsoMachineClass. Factors come either from the geometry
 * or, when a flag is set, straight from the record, and input that permits no result must give the
 * invalid value. The setters decide what is copied and what is cleared, while GetKind looks at the
 * numbers as well as at the stored kind. The block tests compare Write with bytes laid out by
 * hand, then read them back.
 */
#include "core/records/BearingParams.h"
#include "core/records/IsoMachineClass.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "core/records/MeasHeader.h"
#include "core/streams/StreamMem.h"
#include "tests/core/records/RecordBytes.h"
#include "tests/support/MemoryStreamTest.h"

namespace {

using namespace k2200;
using B = recordtest::Bytes;

// The flags stay at their default, so the getters calculate from these four numbers. Mind the
// order of the arguments: ball diameter first, then pitch diameter.
BearingParams geometry(double balls, double ball, double pitch, double angle, uint8_t outer = 0) {
    BearingParams p;
    p.kind = BearingParams::kKindDatabase;
    p.outerRingRotates = outer;
    p.bearing.name = "6205";
    p.bearing.ballCount = balls;
    p.bearing.ballDiameter = ball;
    p.bearing.pitchDiameter = pitch;
    p.bearing.contactAngle = angle;
    return p;
}

TEST(BearingParams, DefectFactorsFromGeometry) {
    const BearingParams inner = geometry(9, 7.94, 39.04, 0);
    // With the ratio 7.94 / 39.04 = 0.2034 the inner ring gives 0.5 x 9 x 1.2034 = 5.415 and the
    // outer 0.5 x 9 x 0.7966 = 3.585. The cage factor is 0.5 x 0.7966, or 0.5 x 1.2034 when the
    // outer ring rotates.
    EXPECT_NEAR(inner.GetBpfi(), 5.415, 5e-4);
    EXPECT_NEAR(inner.GetBpfo(), 3.585, 5e-4);
    EXPECT_NEAR(inner.GetFtf(), 0.398, 5e-4);
    EXPECT_NEAR(inner.GetBsf(), 0.5 * 39.04 / 7.94 * (1 - std::pow(7.94 / 39.04, 2)), 1e-12);
    EXPECT_NEAR(geometry(9, 7.94, 39.04, 0, 1).GetFtf(), 0.602, 5e-4);
    // The contact angle shortens the effective ratio.
    const BearingParams angled = geometry(9, 7.94, 39.04, 60);
    // The angle is in degrees: the cosine of 60 is the 0.5 that multiplies the ratio.
    EXPECT_NEAR(angled.GetBpfi(), 0.5 * 9 * (1 + 7.94 / 39.04 * 0.5), 1e-9);

    // The defaults behave like one ball with a diameter ratio of 1 and no angle: 0.5 x 1 x (1 + 1)
    // = 1, and the other three contain 1 - 1 and become 0.
    const BearingParams def;
    EXPECT_DOUBLE_EQ(def.GetBpfi(), 1.0);
    EXPECT_DOUBLE_EQ(def.GetBpfo(), 0.0);
    EXPECT_DOUBLE_EQ(def.GetBsf(), 0.0);
    EXPECT_DOUBLE_EQ(def.GetFtf(), 0.0);
}

TEST(BearingParams, GivenFactorsWinOverGeometry) {
    BearingParams p = geometry(9, 7.94, 39.04, 0);
    p.bearing.flags = BearingRecord::kFlagFactorsGiven;
    p.bearing.ftf = 0.4;
    p.bearing.bsf = 2.3;
    p.bearing.bpfo = 3.1;
    p.bearing.bpfi = 4.9;
    EXPECT_EQ(p.GetBpfi(), 4.9);
    EXPECT_EQ(p.GetBpfo(), 3.1);
    EXPECT_EQ(p.GetBsf(), 2.3);
    EXPECT_EQ(p.GetFtf(), 0.4);
    // Given factors need no geometry.
    p.bearing.pitchDiameter = 0;
    EXPECT_EQ(p.GetBpfi(), 4.9);
}

TEST(BearingParams, DiameterNotAboveZeroGivesNoValue) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN is in the list because it fails every ordered comparison: a test for \"zero or less\"
    // would let it through, a test for \"not above zero\" catches it.
    for (auto [ball, pitch] : {std::pair{0.0, 39.0}, {7.9, 0.0}, {-1.0, 39.0}, {7.9, -2.0}, {nan, 39.0}, {7.9, nan}}) {
        SCOPED_TRACE(testing::Message() << ball << " / " << pitch);
        const BearingParams p = geometry(9, ball, pitch, 0);
        for (double f : {p.GetBpfi(), p.GetBpfo(), p.GetBsf(), p.GetFtf()}) EXPECT_TRUE(is_invalid_value(f));
    }
}

TEST(BearingParams, SettersAndSelection) {
    BearingRecord entry;
    entry.name = "NU 210";
    entry.type = 7;
    entry.flags = 1;
    entry.ballCount = 14;
    entry.ballDiameter = 11;
    entry.pitchDiameter = 70;
    entry.contactAngle = 3;
    entry.bpfi = 9;

    BearingParams p;
    p.bearing.name = "kept";
    // SetGeometry takes over the dimensions, ball count and angle but leaves the name alone. Type,
    // flags and given factors are cleared; if the flag survived, the getters would return the old
    // factors instead of calculating from the new geometry.
    p.SetGeometry(&entry);
    EXPECT_EQ(p.kind, BearingParams::kKindGeometry);
    EXPECT_EQ(p.bearing.name, "kept");
    EXPECT_EQ(p.bearing.ballCount, 14);
    EXPECT_EQ(p.bearing.contactAngle, 3);
    EXPECT_EQ(p.bearing.flags, 0u);
    EXPECT_EQ(p.bearing.type, 0u);
    EXPECT_EQ(p.bearing.bpfi, 0);
    p.SetGeometry(nullptr);
    EXPECT_EQ(p, BearingParams());

    p.SetFromDatabase(&entry);
    EXPECT_EQ(p.kind, BearingParams::kKindDatabase);
    EXPECT_EQ(p.bearing, entry);
    BearingRecord unnamed = entry;
    unnamed.name.clear();
    // An entry without a name selects nothing and resets the object, just as a null pointer does
    // for SetGeometry.
    p.SetFromDatabase(&unnamed);
    EXPECT_EQ(p, BearingParams());

    BearingParams a, b;
    a.SetFromDatabase(&entry);
    b.SetFromDatabase(&entry);
    b.bearing.ballCount = 99;
    // For a database bearing the name decides, so 99 balls against 14 is still the same selection
    // although the objects are unequal. For a typed geometry neither the names nor the ball counts
    // matter.
    EXPECT_TRUE(a.SameSelection(b));
    EXPECT_NE(a, b);
    b.bearing.name = "other";
    EXPECT_FALSE(a.SameSelection(b));
    a.kind = b.kind = BearingParams::kKindGeometry;
    EXPECT_TRUE(a.SameSelection(b));

    // Values equal also when both NaN.
    a = b;
    a.bearing.bsf = b.bearing.bsf = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(a, b);
}

class BearingBlock : public testsupport::MemoryStreamTest {};

// Two nested blocks, each length counting itself. The inner one has three words, the name, eight
// doubles and a final word: 12 + 64 + 4 = 80 plus the name. The outer one adds its length and two
// bytes, 86 plus the name. A name character takes two bytes, low byte first.
B bearing_block(const std::string& name, uint32_t nameBytes) {
    B b;
    b.u32(86 + nameBytes).u8(0).u8(1);
    b.u32(80 + nameBytes).u32(5).u32(nameBytes);
    for (size_t i = 0; i < nameBytes / 2; ++i) b.u8(uint8_t(name[i])).u8(0);
    b.f64(9).f64(7.94).f64(39.04).f64(0).f64(0.1).f64(0.2).f64(0.3).f64(0.4).u32(0);
    return b;
}

TEST_F(BearingBlock, ExactBytesAndRoundTrip) {
    BearingParams p = geometry(9, 7.94, 39.04, 0, 1);
    p.bearing.type = 5;
    p.bearing.ftf = 0.1;
    p.bearing.bsf = 0.2;
    p.bearing.bpfo = 0.3;
    p.bearing.bpfi = 0.4;
    ASSERT_TRUE(p.Write(stream));
    EXPECT_EQ(data, bearing_block("6205", 8).data);
    EXPECT_EQ(p.SerializedSize(), 94u);
    ASSERT_TRUE(stream.Rewind());
    BearingParams back;
    ASSERT_TRUE(back.Read(stream));
    EXPECT_EQ(back, p);
}

TEST_F(BearingBlock, LongNameKeepsSixtyThreeUnitsAndLaterFieldsInPlace) {
    const std::string longName(70, 'x');
    BearingParams p = geometry(9, 7.94, 39.04, 0, 1);
    p.bearing.name = longName;
    ASSERT_TRUE(p.Write(stream));
    // The name is cut to 63 units of two bytes, which makes 86 + 126 = 212 bytes.
    EXPECT_EQ(data.size(), 86u + 2 * 63);
    // A foreign block with all 70 units stored: the values after the name
    // are still read from their place.
    data = bearing_block(longName, 140).data;
    ASSERT_TRUE(stream.Rewind());
    BearingParams back;
    ASSERT_TRUE(back.Read(stream)) << stream.lastResult;
    EXPECT_EQ(back.bearing.name, std::string(63, 'x'));
    EXPECT_EQ(back.bearing.ballCount, 9);
    EXPECT_EQ(back.bearing.bpfi, 0.4);
    // The end is 86 + 140 = 226: the seven units that do not fit are passed over and not taken for
    // numbers.
    EXPECT_EQ(stream.Tell(), int64_t(data.size()));
}

TEST(IsoMachineClass, ZoneLimitsByGroupAndFoundation) {
    struct Case {
        uint8_t group, foundation;
        double ab, bc, cd;
    } cases[] = {
        {1, 0, 2.3, 4.5, 7.1}, {3, 0, 2.3, 4.5, 7.1}, {1, 1, 3.5, 7.1, 11.0}, {3, 1, 3.5, 7.1, 11.0},
        {2, 0, 1.4, 2.8, 4.5}, {4, 0, 1.4, 2.8, 4.5}, {2, 1, 2.3, 4.5, 7.1},  {4, 1, 2.3, 4.5, 7.1},
        {0, 0, 1.4, 2.8, 4.5}, {0, 1, 2.3, 4.5, 7.1}, {9, 2, 1.4, 2.8, 4.5},
    };
    // Groups 1 and 3 share their limits, as do 2 and 4. An unknown group is not valid but still
    // gets the limits of 2 and 4, and foundation 2 in the last row counts like 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.group) << "/" << int(c.foundation));
        IsoMachineClass k;
        k.group = c.group;
        k.foundation = c.foundation;
        EXPECT_EQ(k.IsValid(), c.group >= 1 && c.group <= 4);
        EXPECT_EQ(k.GetLimitAB(), c.ab);
        EXPECT_EQ(k.GetLimitBC(), c.bc);
        EXPECT_EQ(k.GetLimitCD(), c.cd);
    }
}

TEST(IsoMachineClass, PackedByte) {
    IsoMachineClass k;
    // 0x43 is 0x40 + 3: bit 6 holds the foundation and the low bits the group. A group outside 1
    // to 4, such as the 7 below, becomes 0.
    k.FromByte(0x43);
    EXPECT_EQ(k.group, 3);
    EXPECT_EQ(k.foundation, 1);
    EXPECT_EQ(k.ToByte(), 0x43);
    k.FromByte(0x07);
    EXPECT_EQ(k.group, 0);
    EXPECT_EQ(k.foundation, 0);
    EXPECT_FALSE(k.IsValid());
    k.FromByte(0xC4);  // bit 7 is no part of the class
    EXPECT_EQ(k.group, 4);
    EXPECT_EQ(k.foundation, 1);
}

} // namespace

namespace {

TEST(BearingParamsExtremes, FactorsThatAreNotFiniteGiveNoValue) {
    using namespace k2200;
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double balls, ball, pitch, angle;
    } cases[] = {{9, 1e300, 1e-300, 0}, {9, inf, 39, 0}, {9, 7.9, inf, 0}, {inf, 7.9, 39, 0}, {9, 7.9, 39, inf}};
    // The inputs pass a check for \"above zero\", so the result has to be checked too: 1e300 /
    // 1e-300 overflows, 39 / infinity is fine for one factor but its inverse is not, and the
    // cosine of infinity is NaN.
    for (const Case& c : cases) {
        BearingParams p;
        p.bearing.ballCount = c.balls;
        p.bearing.ballDiameter = c.ball;
        p.bearing.pitchDiameter = c.pitch;
        p.bearing.contactAngle = c.angle;
        for (double f : {p.GetBpfi(), p.GetBpfo(), p.GetBsf(), p.GetFtf()})
            EXPECT_TRUE(std::isfinite(f)) << c.balls << " " << c.ball << " " << c.pitch << " " << c.angle;
    }
}

} // namespace

TEST(BearingParams, KindFollowsTheNumbers) {
    BearingParams p;
    EXPECT_EQ(p.GetKind(), BearingParams::kKindNone);
    BearingRecord zero;
    zero.name = "6204";
    // The numbers are cleared by hand because a default record is not empty in this sense: it
    // yields a factor of 1. The name left in place does not count as a bearing.
    zero.ballCount = zero.ballDiameter = zero.pitchDiameter = 0.0;
    p.SetFromDatabase(&zero);
    EXPECT_EQ(p.kind, BearingParams::kKindDatabase);
    EXPECT_EQ(p.GetKind(), BearingParams::kKindNone);  // all eight numbers 0
    p.bearing.bpfi = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(p.GetKind(), BearingParams::kKindDatabase);  // a NaN is not 0
    p.bearing.bpfi = 0.0;
    p.bearing.contactAngle = -0.0;
    EXPECT_EQ(p.GetKind(), BearingParams::kKindNone);

    // A geometry typed after a database bearing keeps the old designation.
    BearingRecord typed;
    typed.ballCount = 9;
    p.SetGeometry(&typed);
    EXPECT_EQ(p.GetKind(), BearingParams::kKindGeometry);
    EXPECT_EQ(p.bearing.name, "6204");
    p.outerRingRotates = 1;
    // SetNone empties the bearing but keeps the ring setting, which belongs to the parameters and
    // not to the chosen record.
    p.SetNone();
    EXPECT_EQ(p.kind, BearingParams::kKindNone);
    EXPECT_EQ(p.outerRingRotates, 1);
    EXPECT_EQ(p.bearing, BearingRecord());
    // Stored values of the kinds are unchanged.
    static_assert(BearingParams::kKindDatabase == 0 && BearingParams::kKindGeometry == 1 &&
                  BearingParams::kKindNone == 2);
}
