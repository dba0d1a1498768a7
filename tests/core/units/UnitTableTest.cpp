/*
 * Pins the contents and lookup rules of the unit and prefix tables. The early tests read rows
 * through get_unit_row and prefixes by index; the later ones check what is built on those tables:
 * Unit queries, system matching, the older numeric codes and the lists of units offered for a
 * quantity. Much is checked against literal ids, positions and orders, so reordering the table or
 * a list breaks tests here even when every unit still converts correctly. The tests share no
 * fixture and call the library functions directly.
 */
#include <algorithm>
#include <set>
#include <stdexcept>

#include <gtest/gtest.h>

#include "core/units/Unit.h"
#include "core/units/UnitTable.h"

namespace k2200 {
namespace {

// A base unit is the one its quantity's other units are scaled against, so factor 1 and offset 0
// must be exact; hence EXPECT_EQ on doubles instead of a tolerance.
TEST(UnitTable, BaseUnitsHaveFactorOneAndNoOffset) {
    const std::pair<uint32_t, uint32_t> bases[] = {
        {kQuantityLength, kUnitMeter},          {kQuantityVelocity, kUnitMeterPerSecond},
        {kQuantityAcceleration, kUnitMeterPerSecond2}, {kQuantityTemperature, kUnitKelvin},
        {kQuantityVoltage, kUnitVolt},          {kQuantityFrequency, kUnitHertz},
        {kQuantityMass, kUnitGram},             {kQuantityTime, kUnitSecond},
        {kQuantityPressure, kUnitPascal},       {kQuantityForce, kUnitNewton},
        {kQuantityPower, kUnitWatt},            {kQuantityCurrent, kUnitAmpere},
        {kQuantityAngle, kUnitDegree},          {kQuantityRatio, kUnitPercent},
        {kQuantityArea, kUnitSquareMeter},      {kQuantityVolume, kUnitCubicMeter},
        {kQuantityTorque, kUnitNewtonMeter},    {kQuantityEnergy, kUnitJoule},
        {kQuantityRevolutions, kUnitOtPerSecond}, {kQuantityUnbalance, kUnitGramMeter},
        {kQuantityMagneticFlux, kUnitTesla},
    };
    for (const auto& [quantity, id] : bases) {
        const UnitRow& row = get_unit_row(id);
        EXPECT_EQ(row.quantity, quantity) << id;
        EXPECT_EQ(row.factor, 1.0) << id;
        EXPECT_EQ(row.offset, 0.0) << id;
    }
}

TEST(UnitTable, RowsReachableByTimeStayInTheTable) {
    // The derivative and integral fields are themselves row ids, so a value of kUnitCount or more
    // would leave the table when followed. The prefixes field is a zero-terminated string of
    // prefix letters, and each letter must be one prefix_index knows, since an unknown one throws.
    for (uint32_t id = 0; id < kUnitCount; ++id) {
        const UnitRow& row = get_unit_row(id);
        EXPECT_LT(row.derivative, kUnitCount);
        EXPECT_LT(row.integral, kUnitCount);
        EXPECT_LE(row.system, 2u);
        EXPECT_GT(row.dbReference, 0.0);
        for (const char* p = row.prefixes; *p; ++p) EXPECT_NO_THROW(prefix_index(*p)) << id;
    }
}

TEST(UnitTable, IdsBeyondTheTableReadRowZero) {
    // Comparing addresses shows that the very same row is returned, not a copy with equal values.
    // Id 117 still reads its own row and 118 already falls back, which fixes the boundary;
    // 0xFFFFFFFF covers the largest 32-bit id.
    EXPECT_EQ(&get_unit_row(118), &get_unit_row(0));
    EXPECT_EQ(&get_unit_row(0xFFFFFFFF), &get_unit_row(0));
    EXPECT_EQ(get_unit_row(117).quantity, kQuantityMagneticFlux);
}

TEST(UnitTable, PresentationOrderWalksEveryRowOnce) {
    const auto order = unit_presentation_order();
    ASSERT_EQ(order.size(), kUnitCount);
    // The set drops duplicates. With kUnitCount distinct unsigned ids and a largest one of
    // kUnitCount - 1, the order must be a permutation of the whole table, with no gap and no
    // repeat.
    std::set<uint32_t> seen(order.begin(), order.end());
    EXPECT_EQ(seen.size(), kUnitCount);
    EXPECT_EQ(*seen.rbegin(), kUnitCount - 1);
    // A few fixed places: metric masses first, liter before the imperial volumes.
    EXPECT_EQ(order[18], 45u);
    EXPECT_EQ(order[20], 18u);
    EXPECT_EQ(order[61], 57u);
    EXPECT_EQ(order[62], 74u);
    EXPECT_EQ(order[104], 101u);
    EXPECT_EQ(order[105], 100u);
}

TEST(Prefixes, TableAndOutOfRange) {
    std::string letters;
    for (uint32_t i = 0; i < kPrefixCount; ++i) letters += prefix_letter(i);
    // The position in this string is the prefix index: T is 0, k is 3, the blank is 4, m is 5 and
    // h is 12. Micro is the single byte B5 here, whereas prefix_symbol gives it as UTF-8 text, and
    // deca is D here but "da" as a symbol.
    EXPECT_EQ(letters, "TGMk m\xB5npdcDh");
    for (uint32_t i = 0; i < kPrefixCount; ++i) EXPECT_EQ(prefix_index(prefix_letter(i)), i);
    EXPECT_EQ(prefix_factor(0), 1e12);
    EXPECT_EQ(prefix_factor(kNoPrefix), 1.0);
    EXPECT_EQ(prefix_factor(6), 1e-6);
    EXPECT_EQ(prefix_factor(11), 10.0);
    EXPECT_STREQ(prefix_symbol(11), "da");
    EXPECT_STREQ(prefix_symbol(6), "µ");
    EXPECT_STREQ(prefix_name(5), "mili");
    // Index 13 is the first past the table. Lookups by index answer with a question mark or a
    // neutral factor of 1, so a bad prefix leaves a value unscaled; the lookup by letter throws
    // instead.
    EXPECT_EQ(prefix_letter(13), '?');
    EXPECT_EQ(prefix_factor(13), 1.0);
    EXPECT_STREQ(prefix_symbol(99), "?");
    EXPECT_STREQ(prefix_name(99), "?");
}

TEST(Prefixes, UnknownLetterThrowsOutOfRange) {
    try {
        prefix_index('x');
        FAIL() << "no exception";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "invalid map<K, T> key");
    }
}

TEST(UnitNames, EnglishUntilASectionReplacesThem) {
    // The names are taken by reference from lists shared by the process, so these expectations
    // hold only while no other test has left replaced names behind.
    auto& names = unit_names();
    EXPECT_EQ(names[kUnitMeter], "meter");
    EXPECT_EQ(names[kUnitHertz], "Hertz");
    EXPECT_EQ(names[kUnitTesla], "tesla");
    for (uint32_t id : {0u, 1u, 16u, 17u}) EXPECT_TRUE(names[id].empty()) << id;
    auto& prefixes = prefix_names();
    EXPECT_EQ(prefixes[3], "kilo");
    EXPECT_EQ(prefixes[6], "micro");
    EXPECT_TRUE(prefixes[kNoPrefix].empty());
    // The table's own names never change.
    EXPECT_STREQ(get_unit_row(kUnitOtPerSecond).name, "ot/s");
}

TEST(UnitRecord, QueriesReadTheRow) {
    EXPECT_TRUE(kNoUnit.IsNone());
    EXPECT_TRUE(kUserUnit.IsUser());
    EXPECT_TRUE(kMm.Is(kUnitMeter, 5));
    EXPECT_TRUE(kMV.IsLengthOrVoltage());
    EXPECT_TRUE(kUm.IsLengthOrVoltage());
    EXPECT_FALSE(kMPerS.IsLengthOrVoltage());
    EXPECT_TRUE(kRPM.IsFrequency());
    EXPECT_TRUE(kIps.IsVelocity());
    EXPECT_FALSE(kInvalidUnit.IsFrequency());
    EXPECT_EQ(kInvalidUnit.QuantityClass(), kQuantityNone);
    EXPECT_DOUBLE_EQ(kKPa.PrefixFactor(), 1000.0);
    // A default unit carries a record size of 36 and one made from id and prefix carries 0.
    // Comparison ignores the size, so the two kinds can still be equal.
    EXPECT_EQ(Unit().size, 36u);
    EXPECT_EQ(Unit(5, 5).size, 0u);
}

TEST(UnitRecord, Systems) {
    EXPECT_TRUE(kMeter.BelongsToSystem(kSystemMetric));
    EXPECT_FALSE(kMeter.BelongsToSystem(kSystemImperial));
    EXPECT_TRUE(kMeter.BelongsToSystem(kSystemBoth));
    EXPECT_TRUE(kG.BelongsToSystem(kSystemImperial));
    // The two checks disagree about the invalid unit on purpose of the caller's choice: the member
    // accepts it, unit_in_system rejects it. The filter below leaves it out as well.
    EXPECT_TRUE(kInvalidUnit.BelongsToSystem(kSystemImperial));
    EXPECT_FALSE(unit_in_system(kInvalidUnit, kSystemImperial));
    EXPECT_TRUE(unit_in_system(kInch, kSystemImperial));
    // System 2 matches either of the others, in both argument positions; 0 and 1 do not match each
    // other.
    EXPECT_TRUE(systems_compatible(2, 0));
    EXPECT_TRUE(systems_compatible(1, 2));
    EXPECT_FALSE(systems_compatible(0, 1));

    const Unit units[] = {kMeter, kInch, kG, kInvalidUnit};
    std::vector<Unit> out;
    filter_units_by_system(out, units, kSystemImperial);
    EXPECT_EQ(out, (std::vector<Unit>{kInch, kG}));
    // Emptying the vector keeps the count below independent of whether the filter appends or
    // replaces. Three of the four units remain, the invalid one being dropped.
    out.clear();
    filter_units_by_system(out, units, kSystemBoth);
    EXPECT_EQ(out.size(), 3u);
}

TEST(UnitRecord, OldCodesAndFrequencyUnits) {
    EXPECT_EQ(old_unit_code(kIps), 7u);
    EXPECT_EQ(old_unit_code(kInvalidUnit), 0u);
    // Code 14 belongs to Hz and several later rows: the first in id order wins.
    EXPECT_EQ(unit_from_old_code(14, 4), kHz);
    // The second argument is the prefix index and is carried into the result: code 1 with prefix 6
    // gives micrometers.
    EXPECT_EQ(unit_from_old_code(1, 6), kUm);
    EXPECT_EQ(unit_from_old_code(9999, 5), Unit());
    // These numbers are not the old codes above: 14 is RPM here but Hz there.
    EXPECT_EQ(frequency_unit(13), kHz);
    EXPECT_EQ(frequency_unit(14), kRPM);
    EXPECT_TRUE(frequency_unit(24).IsNone());
}

TEST(UnitLists, UnitsOfClassFollowSystemsAndPrefixes) {
    auto texts = [](uint32_t quantity, uint32_t system) {
        std::vector<Unit> units;
        units_of_class(units, quantity, system);
        std::vector<std::string> out;
        for (const Unit& u : units) out.push_back(u.ToText());
        return out;
    };
    using V = std::vector<std::string>;
    // Prefixed forms of one unit come in ascending size, with the plain unit in its place between
    // dm and km. The result for both systems is the metric list followed by the imperial one.
    EXPECT_EQ(texts(kQuantityLength, kSystemMetric), (V{"nm", "µm", "mm", "cm", "dm", "m", "km"}));
    EXPECT_EQ(texts(kQuantityLength, kSystemImperial), (V{"in", "mil", "ft", "yd", "mi"}));
    EXPECT_EQ(texts(kQuantityLength, kSystemBoth),
              (V{"nm", "µm", "mm", "cm", "dm", "m", "km", "in", "mil", "ft", "yd", "mi"}));
    EXPECT_EQ(texts(kQuantityFrequency, kSystemBoth), (V{"Hz", "RPM", "RPS", "CPM", "CPS"}));
    EXPECT_EQ(texts(kQuantityMass, kSystemMetric),
              (V{"mg", "cg", "dg", "g", "dag", "hg", "kg", "t"}));
}

TEST(UnitLists, FixedListsByKind) {
    EXPECT_EQ(units_for_kind(5).size(), 5u);
    EXPECT_EQ(units_for_kind(4)[1], kMA);
    EXPECT_EQ(units_for_kind(6)[4], kMW);
    EXPECT_EQ(units_for_kind(8).size(), 9u);
    EXPECT_EQ(units_for_kind(9)[8], kMPerMin);
    // Kinds 3 and 10, just outside those read above, give an empty list and no error.
    EXPECT_TRUE(units_for_kind(3).empty());
    EXPECT_TRUE(units_for_kind(10).empty());
}

} // namespace
} // namespace k2200
