#include <cstring>

#include <gtest/gtest.h>

#include "core/units/DbReference.h"
#include "core/units/Unit.h"

namespace k2200 {
namespace {

TEST(UnitText, WideAndNarrowTextsWithPrefixes) {
    struct Case {
        Unit unit;
        const char* wide;
        const char* narrow;
    };
    const Case cases[] = {
        {kMPerS2, "m/s²", "m/s^2"},
        {kUm, "µm", "\xB5m"},
        {kMmPerS, "mm/s", "mm/s"},
        {kDegC, "°C", "\xB0" "C"},
        {kKPa, "kPa", "kPa"},
        {Unit(kUnitGram, 11), "dag", "Dg"},
        {Unit(kUnitNewtonMeter, 4), "N⋅m", "Nm"},
        {Unit(kUnitMeter, 13), "?m", "?m"},
        {kNoUnit, "", ""},
        {kInvalidUnit, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.unit.ToText(), c.wide);
        EXPECT_EQ(c.unit.ToCString(), c.wide);
        EXPECT_EQ(c.unit.ToString(), c.narrow);
    }
}

TEST(UnitText, UserUnits) {
    Unit u;
    u.SetUserNarrow("abc", 0);
    EXPECT_EQ(u.id, kUnitUser);
    EXPECT_EQ(u.prefix, kNoPrefix);
    EXPECT_EQ(u.ToString(), "abc");
    EXPECT_EQ(u.ToString().size(), 3u);
    EXPECT_EQ(u.ToText(), "abc");

    // Narrow text in code page 1252 shows as UTF-8; the narrow form is the bytes.
    u.SetUserNarrow("\xB0" "Bx", 1252);
    EXPECT_EQ(u.ToText(), "°Bx");
    EXPECT_EQ(u.ToString(), "\xB0" "Bx");

    u.SetUser("°Bé");
    EXPECT_EQ(u.codePage, 0u);
    EXPECT_EQ(u.ToString(), "\xB0" "B\xE9");
    EXPECT_EQ(u.ToText(), "°Bé");
    // A character the ANSI page lacks becomes '?'.
    u.SetUser("a€b✓");
    EXPECT_EQ(u.ToText(), "a€b?");

    // Null leaves the unit as it was.
    const Unit before = u;
    u.SetUserNarrow(nullptr, 65001);
    EXPECT_EQ(u, before);
}

TEST(UnitText, UserTextsKeepAtMost19BytesAndWholeCharacters) {
    Unit u;
    u.SetUserNarrow("abcdefghijklmnopqrstuvwxyz", 1252);
    EXPECT_EQ(u.ToString(), "abcdefghijklmnopqrs");
    // A shorter text afterwards leaves no trace of the longer one.
    u.SetUserNarrow("xy", 1252);
    EXPECT_EQ(std::string(u.userText, sizeof u.userText), std::string("xy") + std::string(18, '\0'));

    // 18 ASCII bytes and a two-byte character: the character does not fit.
    const std::string longText = std::string(18, 'a') + "é";
    u.SetUserNarrow(longText.c_str(), 65001);
    EXPECT_EQ(u.ToString(), std::string(18, 'a'));
    EXPECT_EQ(u.ToText(), std::string(18, 'a'));

    // SetUser stores single-byte ANSI text: 19 characters fit, whatever their UTF-8 length.
    u.SetUser(std::string(18, 'a') + "éé");
    EXPECT_EQ(u.ToText(), std::string(18, 'a') + "é");

    const Unit found = find_unit_by_text(std::string(17, 'b') + "µµ", {});
    EXPECT_EQ(found.ToString(), std::string(17, 'b') + "µ");
    EXPECT_EQ(found.ToText(), std::string(17, 'b') + "µ");
    const Unit emoji = find_unit_by_text("ab😀😀😀😀😀", {});
    EXPECT_EQ(emoji.ToText(), "ab😀😀😀😀");
}

TEST(UnitText, FindUnitByText) {
    const Unit candidates[] = {kMm, kUm, kMPerS2, kDegC};
    EXPECT_EQ(find_unit_by_text("µm", candidates), kUm);
    EXPECT_EQ(find_unit_by_text("m/s²", candidates), kMPerS2);
    EXPECT_EQ(find_unit_by_text("°C", candidates), kDegC);
    const Unit user = find_unit_by_text("m/s^2", candidates);
    EXPECT_TRUE(user.IsUser());
    EXPECT_EQ(user.prefix, kNoPrefix);
    EXPECT_EQ(user.codePage, 65001u);
    EXPECT_EQ(user.ToText(), "m/s^2");
}

TEST(UnitCompare, UserUnitsCompareTextAndCodePage) {
    Unit a, b;
    a.SetUserNarrow("rpm", 1252);
    b.SetUserNarrow("rpm", 65001);
    EXPECT_NE(a, b);
    b.SetUserNarrow("rpm", 1252);
    b.prefix = 5;
    EXPECT_EQ(a, b);
    EXPECT_NE(kMm, kUm);
    EXPECT_EQ(kMm, Unit(kUnitMeter, 5));
    // The record size and any user bytes of other units do not count.
    Unit c = kMm;
    c.size = 36;
    std::strcpy(c.userText, "junk");
    EXPECT_EQ(c, kMm);
}

class DbReferences : public ::testing::Test {
protected:
    void SetUp() override { db_reference_table().clear(); }
    void TearDown() override { db_reference_table().clear(); }
};

TEST_F(DbReferences, TableThenConfiguredSymbolThenConfiguredText) {
    EXPECT_DOUBLE_EQ(db_reference(kUm), 1e-12 / 1e-6);
    EXPECT_DOUBLE_EQ(db_reference(kMPerS2), 1e-6);
    EXPECT_DOUBLE_EQ(db_reference(kPa), 2e-5);
    EXPECT_DOUBLE_EQ(db_reference(kHz), 1.0);
    db_reference_table()["m"] = 2e-12;
    EXPECT_DOUBLE_EQ(db_reference(kUm), 2e-12 / 1e-6);
    db_reference_table()["µm"] = 2e-6;
    EXPECT_DOUBLE_EQ(db_reference(kUm), 2e-6);
    EXPECT_DOUBLE_EQ(table_db_reference(kUm), 1e-6);
    // Entries of 0 or less are ignored.
    db_reference_table()["µm"] = 0.0;
    db_reference_table()["m"] = -1.0;
    EXPECT_DOUBLE_EQ(db_reference(kUm), 1e-6);
    // The display symbol is the key, not the narrow one.
    db_reference_table()["m/s²"] = 5e-6;
    EXPECT_DOUBLE_EQ(db_reference(kMPerS2), 5e-6);
}

} // namespace
} // namespace k2200
