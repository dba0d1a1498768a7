/*
 * Checks the balancer settings as a length-prefixed binary block, their defaults, unit systems,
 * detection fallback and equality, and lastly the per-plane points of the polar data. The block
 * tests share one path: settings_image builds the reference bytes, a test may patch some of them
 * by offset, read parses them from a memory stream, and written gives the bytes a save produces.
 * The patched offsets follow from the field order in settings_image, so a field inserted there
 * shifts the ones behind it.
 */
#include "core/balancer/BalancerPolarData.h"
#include "core/balancer/BalancerSettings.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "core/streams/StreamMem.h"
#include "tests/core/records/RecordBytes.h"

namespace {

using namespace k2200;
using recordtest::Bytes;

// The settings block at its offsets with distinct values in every field.
Bytes settings_image(uint32_t length = 316) {
    Bytes b;
    b.u32(length).u32(6).u32(1).u32(1).u32(7).u32(2).u8(9).f64(49.5).u8(8).u8(1);
    // The plain fields take 100 of the 316 bytes, which leaves 36 for each of the six units. The
    // first unit starts at 35, right behind the legacy byte at 34; the third ends at 143, and 26
    // bytes later, at 169, comes savedTime.
    b.unit(6, 4).unit(13, 4).unit(26, 4);
    b.f64(250.0).f64(120.0).u8(3).f64(2.5).u8(2).u64(0x01D9000000000000ull).u8(1).f64(95.0);
    // Behind the two units here lies angleAgainstRotation at 258; singlePlaneOption is at 303 and
    // the settingC word at 304, followed by settingD and equalWeights.
    b.unit(47, 4).unit(3, 4).u8(1).f64(25.0).unit(112, 4).u8(1).u32(4).u32(1).u32(4);
    return b;
}

// Returns what Read returns; the reason for a failure comes from the stream's lastResult, and the
// position shows how far Read moved through the block.
bool read(BalancerSettings& s, const std::vector<uint8_t>& bytes, ResultCode* code = nullptr,
          int64_t* position = nullptr) {
    StreamMem stream;
    stream.OpenReadOnly(bytes.data(), uint32_t(bytes.size()));
    const bool ok = s.Read(stream);
    if (code) *code = stream.lastResult;
    if (position) *position = stream.Tell();
    return ok;
}

// Takes the settings by non-const reference because Write stamps savedTime in the object as well
// as in the bytes.
std::vector<uint8_t> written(BalancerSettings& s) {
    std::vector<uint8_t> out;
    StreamMem stream;
    stream.OpenVector(&out);
    EXPECT_TRUE(s.Write(stream)) << stream.lastResult;
    return out;
}

TEST(BalancerSettings, DefaultsAndPlaneRules) {
    const BalancerSettings s;
    EXPECT_EQ(s.kind, 4u);
    EXPECT_EQ(s.mode, 2);
    EXPECT_EQ(s.settingA, 1u);
    EXPECT_EQ(s.settingCLegacy, 1);
    EXPECT_EQ(s.settingC, 1u);
    EXPECT_EQ(s.equalWeights, 3);
    EXPECT_TRUE(s.vibrationUnit.Is(kUnitMeterPerSecond, 5));
    EXPECT_TRUE(s.speedUnit.Is(kUnitRpm, 4));
    EXPECT_TRUE(s.massUnit.Is(kUnitGram, 4));
    EXPECT_TRUE(s.rotorMassUnit.Is(kUnitGram, 3));
    EXPECT_TRUE(s.radiusUnit.Is(kUnitMeter, 5));
    EXPECT_TRUE(s.unbalanceUnit.Is(kUnitGramMeter, 4));

    // Option 1 does not follow from the plane count: kind 6 has two planes and the option, kind 4
    // has one plane and lacks it.
    const struct {
        uint32_t kind;
        unsigned planes;
        bool option1;
    } kinds[] = {{0, 1, true}, {1, 1, true}, {2, 2, false}, {3, 2, false},
                 {4, 1, false}, {5, 2, false}, {6, 2, true}, {7, 2, false}};
    for (const auto& k : kinds) {
        BalancerSettings t;
        t.kind = k.kind;
        EXPECT_EQ(t.GetPlaneCount(), k.planes) << k.kind;
        EXPECT_EQ(t.HasOption1(), k.option1) << k.kind;
    }
}

TEST(BalancerSettings, EffectiveDetectionFallsBackOnTheGlobalDefault) {
    // The order is the settings' own detection, then the global one, then 3. A 0 counts as not set
    // at both levels, as the last check shows.
    BalancerDefaults globals{2};
    BalancerSettings s(&globals);
    EXPECT_EQ(s.EffectiveDetection(), 2);
    s.detection = 1;
    EXPECT_EQ(s.EffectiveDetection(), 1);
    BalancerSettings alone;
    EXPECT_EQ(alone.EffectiveDetection(), 3);
    globals.detection = 0;
    s.detection = 0;
    EXPECT_EQ(s.EffectiveDetection(), 3);
}

TEST(BalancerSettings, UnitSystems) {
    BalancerSettings s;
    // The user text must go when a unit system is chosen, or the old name would stay beside the
    // new unit.
    s.vibrationUnit.SetUser("xyz");
    s.SetUnitSystem(true);
    EXPECT_TRUE(s.vibrationUnit.Is(kUnitIps, 4));
    EXPECT_TRUE(s.vibrationUnit.UserText().empty());
    EXPECT_TRUE(s.massUnit.Is(kUnitOunce, 4));
    EXPECT_TRUE(s.rotorMassUnit.Is(kUnitPound, 4));
    EXPECT_TRUE(s.radiusUnit.Is(kUnitInch, 4));
    EXPECT_TRUE(s.unbalanceUnit.Is(kUnitOunceMeter, 4));
    EXPECT_TRUE(s.speedUnit.Is(kUnitRpm, 4));
    s.SetUnitSystem(false);
    EXPECT_EQ(s, BalancerSettings());

    // The unbalance unit is left out of the loop because it does not become kUnitNone like the
    // other five.
    s.ClearUnits();
    for (const Unit* u : {&s.vibrationUnit, &s.speedUnit, &s.massUnit, &s.rotorMassUnit, &s.radiusUnit})
        EXPECT_TRUE(u->Is(kUnitNone, 4));
    EXPECT_TRUE(s.unbalanceUnit.Is(kUnitGramMeter, 4));
}

TEST(BalancerSettings, WritesTheBlockAtItsOffsets) {
    BalancerSettings s;
    ASSERT_TRUE(read(s, settings_image().data));
    s.savedTime = 0;
    const std::vector<uint8_t> bytes = written(s);
    ASSERT_EQ(bytes.size(), 316u);
    EXPECT_NE(s.savedTime, 0);  // stamped with the local time
    Bytes expected = settings_image();
    uint64_t stamp = uint64_t(s.savedTime);
    // The time of the write cannot be known beforehand, so the stamp is taken from the object and
    // laid over the expected bytes, lowest byte first.
    for (int i = 0; i < 8; ++i) expected.data[169 + i] = uint8_t(stamp >> (8 * i));
    EXPECT_EQ(bytes, expected.data);
}

TEST(BalancerSettings, ReadsEveryField) {
    BalancerDefaults globals;
    BalancerSettings s(&globals);
    int64_t position = 0;
    ASSERT_TRUE(read(s, settings_image().data, nullptr, &position));
    EXPECT_EQ(position, 316);
    EXPECT_EQ(s.defaults, &globals);
    EXPECT_EQ(s.kind, 6u);
    EXPECT_EQ(s.mode, 1);
    EXPECT_EQ(s.option1, 1u);
    EXPECT_EQ(s.settingA, 7u);
    EXPECT_EQ(s.detection, 2u);
    EXPECT_EQ(s.settingB, 9);
    EXPECT_EQ(s.nominalSpeed, 49.5);
    EXPECT_EQ(s.plane1Positions, 8);
    EXPECT_TRUE(s.vibrationUnit.Is(kUnitIps, 4));
    EXPECT_TRUE(s.speedUnit.Is(kUnitHertz, 4));
    EXPECT_TRUE(s.massUnit.Is(kUnitOunce, 4));
    EXPECT_EQ(s.rotorMass, 250.0);
    EXPECT_EQ(s.radius1, 120.0);
    EXPECT_EQ(s.trialMassKept, 3);
    EXPECT_EQ(s.qualityGrade, 2.5);
    EXPECT_EQ(s.correctionMethod, 2);
    EXPECT_EQ(uint64_t(s.savedTime), 0x01D9000000000000ull);
    EXPECT_EQ(s.plane2Positions, 1);
    EXPECT_EQ(s.radius2, 95.0);
    EXPECT_TRUE(s.rotorMassUnit.Is(kUnitPound, 4));
    EXPECT_TRUE(s.radiusUnit.Is(kUnitInch, 4));
    EXPECT_TRUE(s.angleAgainstRotation);
    EXPECT_EQ(s.fixedSpeed, 25.0);
    EXPECT_TRUE(s.unbalanceUnit.Is(kUnitOunceMeter, 4));
    EXPECT_TRUE(s.singlePlaneOption);
    // The stored word is 4, so it is used as it stands and the legacy byte 1 stays in its own
    // field.
    EXPECT_EQ(s.settingC, 4u);
    EXPECT_EQ(s.settingCLegacy, 1);
    EXPECT_EQ(s.settingD, 1u);
    EXPECT_EQ(s.equalWeights, 4);
}

TEST(BalancerSettings, OutOfRangeWordsAndBooleans) {
    Bytes image = settings_image();
    // The words at 8 and 12 are mode and option1, where an unknown value reads as 0. The two
    // booleans below take any non-zero byte as true.
    image.put32(8, 7).put32(12, 5);
    image.data[258] = 2;
    image.data[303] = 9;
    BalancerSettings s;
    ASSERT_TRUE(read(s, image.data));
    EXPECT_EQ(s.mode, 0);
    EXPECT_EQ(s.option1, 0u);
    EXPECT_TRUE(s.angleAgainstRotation);
    EXPECT_TRUE(s.singlePlaneOption);

    // Out-of-range words in memory are written as 0.
    s.mode = 3;
    s.option1 = 2;
    const std::vector<uint8_t> bytes = written(s);
    // The OR is 0 only if all four bytes of the word are 0.
    EXPECT_EQ(bytes[8] | bytes[9] | bytes[10] | bytes[11], 0);
    EXPECT_EQ(bytes[12] | bytes[13] | bytes[14] | bytes[15], 0);
}

// A stored word of 0 or 1 means that settingC comes from the legacy byte, whose field then goes
// back to 1: word 0 with byte 5 gives settingC 5. From 2 upwards the word counts and the byte is
// kept.
TEST(BalancerSettings, LegacyWord) {
    const struct {
        uint32_t stored;
        uint8_t legacy;
        uint32_t settingC;
        uint8_t settingCLegacy;
    } cases[] = {{0, 5, 5, 1}, {1, 5, 5, 1}, {2, 5, 2, 5}, {7, 3, 7, 3}};
    for (const auto& c : cases) {
        Bytes image = settings_image();
        image.data[34] = c.legacy;
        image.put32(304, c.stored);
        BalancerSettings s;
        ASSERT_TRUE(read(s, image.data));
        EXPECT_EQ(s.settingC, c.settingC) << c.stored;
        EXPECT_EQ(s.settingCLegacy, c.settingCLegacy) << c.stored;
        // What was read is what a write and a read give.
        BalancerSettings back;
        ASSERT_TRUE(read(back, written(s)));
        EXPECT_EQ(back, s) << c.stored;
    }
}

// Every settingC survives a save, whatever legacy byte the settings hold.
TEST(BalancerSettings, LegacyWordSurvivesAWrite) {
    // A settingC of 0 or 1 has to go into the byte at 34, since a reader ignores such a word. With
    // settingC 0 and legacy 6 the byte is therefore 0; a 6 there would be read back as settingC 6.
    const struct {
        uint32_t settingC;
        uint8_t settingCLegacy;
        uint8_t byte;  // written at offset 34
    } cases[] = {{0, 1, 0}, {1, 1, 1}, {0, 6, 0}, {1, 0, 1}, {2, 1, 1}, {2, 9, 9}, {0xFFFFFFFF, 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.settingC << " " << int(c.settingCLegacy));
        BalancerSettings s;
        s.settingC = c.settingC;
        s.settingCLegacy = c.settingCLegacy;
        const std::vector<uint8_t> bytes = written(s);
        EXPECT_EQ(bytes[34], c.byte);
        BalancerSettings back;
        ASSERT_TRUE(read(back, bytes));
        EXPECT_EQ(back.settingC, c.settingC);
        EXPECT_EQ(back, s);
    }
}

TEST(BalancerSettings, ShorterAndLongerBlocks) {
    // An older block that ends before the units: the rest keeps its defaults.
    Bytes image = settings_image();
    // 35 bytes end just behind the legacy byte. The length word must be lowered too, or the data
    // would count as cut off.
    image.data.resize(35);
    image.put32(0, 35);
    BalancerDefaults globals;
    BalancerSettings s(&globals);
    // A value not in the short block: Read has to put it back to its default rather than leave 99.
    s.rotorMass = 99.0;
    ASSERT_TRUE(read(s, image.data));
    BalancerSettings expected(&globals);
    expected.kind = 6;
    expected.mode = 1;
    expected.option1 = 1;
    expected.settingA = 7;
    expected.detection = 2;
    expected.settingB = 9;
    expected.nominalSpeed = 49.5;
    expected.plane1Positions = 8;
    expected.settingC = 1;  // taken from the legacy byte
    EXPECT_EQ(s, expected);

    // A newer, longer block: the unknown tail is skipped.
    Bytes longer = settings_image(320);
    // Eight bytes follow the 316, but the length says 320. Only the first word belongs to the
    // block, so reading stops at 320 with the second word untouched.
    longer.u32(0xDEADBEEF).u32(0x12345678);
    int64_t position = 0;
    ASSERT_TRUE(read(s, longer.data, nullptr, &position));
    EXPECT_EQ(position, 320);
    EXPECT_EQ(s.equalWeights, 4);

    // Data that ends inside the block.
    Bytes cut = settings_image();
    // The length word still says 316, so 200 bytes are an error and not an older block.
    cut.data.resize(200);
    ResultCode code = 0;
    EXPECT_FALSE(read(s, cut.data, &code));
    EXPECT_EQ(code, RC_SIZE_MISMATCH);
}

TEST(BalancerSettings, EqualityIgnoresTheDefaultsPointer) {
    BalancerDefaults globals;
    BalancerSettings a(&globals), b;
    EXPECT_EQ(a, b);
    // NaN is unequal to itself under a plain ==, yet settings holding it in the same field must
    // compare equal.
    a.nominalSpeed = b.nominalSpeed = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(a, b);
    b.equalWeights = 4;
    EXPECT_NE(a, b);
    // Copying first removes the equalWeights difference, so the unit alone decides the next check.
    b = a;
    b.unbalanceUnit = kGmm;
    EXPECT_NE(a, b);
}

TEST(BalancerPolarData, PlanesAndModulus) {
    BalancerPolarData data;
    EXPECT_EQ(data.GetMaxModulus(), 0.0);
    data.Allocate(2, kMmPerS, 3);
    data.AddPoint(0, {3, 4});
    data.AddPoint(1, {-6, 8});
    // Its modulus of about 141 would beat the 10 from (-6, 8) if the point were not dropped.
    data.AddPoint(2, {100, 100});  // no such plane
    EXPECT_EQ(data.GetMaxModulus(), 10.0);
    EXPECT_EQ(data.planes[0].size(), 1u);
    EXPECT_EQ(data.planes[1].size(), 1u);
    EXPECT_EQ(data.detection, 3u);
    // A second Allocate discards the old points as well as changing the plane count and the unit.
    data.Allocate(1, kIps, 1);
    EXPECT_EQ(data.PlaneCount(), 1u);
    EXPECT_TRUE(data.planes[0].empty());
    EXPECT_EQ(data.unit, kIps);
}

} // namespace
