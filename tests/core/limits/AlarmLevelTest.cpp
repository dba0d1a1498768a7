// Alarm levels read from the "alarms" array, and the zones a check answers.
#include "core/limits/AlarmLevel.h"
#include "core/limits/AlarmZone.h"

#include <cfloat>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "core/limits/AlarmParams.h"
#include "tests/support/JsonText.h"

namespace {

using namespace k2200;
using testsupport::parse;

// Each test starts and ends with the reference colour unset.
class AlarmLevels : public ::testing::Test {
protected:
    void SetUp() override { set_graph_reference_color(0); }
    void TearDown() override { set_graph_reference_color(0); }
    AlarmLevelTable table;
};

TEST_F(AlarmLevels, DefaultListInSeverityOrder) {
    Json::Value alarms;
    Ex::MakeDefaultAlarmLevels(alarms);
    const struct {
        uint32_t id;
        const char* name;
        uint32_t color;
    } cases[] = {
        {1, "Ok", 0x009900},       // green
        {2, "Warning", 0x00F0FF},  // yellow
        {3, "Alert", 0x0099FF},    // orange
        {4, "Danger", 0x0000FF},   // red: the low byte is red
    };
    for (const auto& c : cases) {
        const AlarmLevel& level = table.Get(c.id, alarms);
        EXPECT_EQ(level.GetName(), c.name);
        EXPECT_EQ(level.GetSeverity(), c.id);
        EXPECT_EQ(level.GetColor(), c.color) << c.name;
    }
    EXPECT_EQ(table.Size(), 4u);  // all read on the first miss
}

TEST_F(AlarmLevels, ColourTexts) {
    set_graph_reference_color(0x123456);
    const struct {
        const char* entry;
        uint32_t color;
    } cases[] = {
        {R"({"id": 1, "color": "#0000FF"})", 0x0000FF},
        {R"({"id": 1, "color": "#ff8000"})", 0xFF8000},
        {R"({"id": 1, "color": "#12zz"})", 0x12},      // reading stops at the first non-digit
        {R"({"id": 1, "color": "#"})", 0x123456},      // too short
        {R"({"id": 1, "color": "0000FF"})", 0x123456}, // no "#"
        {R"({"id": 1, "color": "#zz"})", 0x123456},    // no digit at all
        {R"({"id": 1, "color": 255})", 0x123456},
        {R"({"id": 1})", 0x123456},
    };
    for (const auto& c : cases) {
        table.Clear();
        const Json::Value alarms = parse((std::string("[") + c.entry + "]").c_str());
        EXPECT_EQ(table.Get(1, alarms).GetColor(), c.color) << c.entry;
    }
}

TEST_F(AlarmLevels, ReferenceColourIsReadWhenTheLevelIsMade) {
    const Json::Value alarms = parse(R"([{"id": 1}])");
    EXPECT_EQ(table.Get(1, alarms).GetColor(), 0u);  // black before the profile is loaded
    set_graph_reference_color(0xC0C0C0);
    EXPECT_EQ(table.Get(1, alarms).GetColor(), 0u);  // held: not read again
    table.Clear();
    EXPECT_EQ(table.Get(1, alarms).GetColor(), 0xC0C0C0u);
}

TEST_F(AlarmLevels, EntriesThatAreSkippedOrDefaulted) {
    const Json::Value alarms = parse(R"([
        {"id": -1, "name": "negative"}, {"id": 1.5, "name": "fraction"}, {"id": "5"},
        {"id": 4294967296}, 7, null, [1], {"name": "no id"},
        {"id": 3.0, "name": 12, "severity": -2},
        {"id": 4, "name": "Pump", "severity": 2.5},
        {"id": 4294967295, "name": "Max", "severity": 4294967295}
    ])");
    EXPECT_EQ(table.Get(3, alarms).GetName(), "");
    EXPECT_EQ(table.Get(3, alarms).GetSeverity(), 0u);
    EXPECT_EQ(table.Get(4, alarms).GetSeverity(), 0u);
    EXPECT_EQ(table.Get(4294967295u, alarms).GetSeverity(), 4294967295u);
    EXPECT_EQ(table.Size(), 3u);
    EXPECT_THROW(table.Get(5, alarms), std::out_of_range);
    EXPECT_THROW(table.Get(0, alarms), std::out_of_range);
}

TEST_F(AlarmLevels, LaterEntryOfAnIdWins) {
    const Json::Value alarms = parse(R"([
        {"id": 2, "name": "first", "severity": 1, "color": "#000001"},
        {"id": 2, "name": "second", "severity": 9, "color": "#000002"}])");
    const AlarmLevel& level = table.Get(2, alarms);
    EXPECT_EQ(level.GetName(), "second");
    EXPECT_EQ(level.GetSeverity(), 9u);
    EXPECT_EQ(level.GetColor(), 2u);
    // Misses read the array again; the level of id 2 stays the same object.
    for (int i = 0; i < 10; ++i) EXPECT_THROW(table.Get(3, alarms), std::out_of_range);
    EXPECT_EQ(&table.Get(2, alarms), &level);
}

TEST_F(AlarmLevels, MissReadsTheArrayAgain) {
    Json::Value alarms = parse(R"([{"id": 1, "name": "Ok"}])");
    try {
        table.Get(7, alarms);
        FAIL() << "id 7 is not defined";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "invalid map<K, T> key");
    }
    EXPECT_EQ(table.Size(), 1u);  // the miss read id 1

    alarms.append(parse(R"({"id": 7, "name": "Late"})"));
    EXPECT_EQ(table.Get(7, alarms).GetName(), "Late");
    // A held id is answered from the table, whatever the array says now.
    EXPECT_EQ(table.Get(7, parse("[]")).GetName(), "Late");

    for (const char* notArray : {"null", "{\"id\": 9}", "\"x\"", "3"})
        EXPECT_THROW(table.Get(9, parse(notArray)), std::out_of_range) << notArray;
}

TEST_F(AlarmLevels, ReferencesToReplacedLevelsStayValid) {
    Json::Value alarms = parse(R"([{"id": 1, "name": "Ok"}, {"id": 2, "name": "Warning"}])");
    const AlarmLevel& ok = table.Get(1, alarms);
    const AlarmLevel& warning = table.Get(2, alarms);

    // Id 2 changes, id 3 appears; asking for 3 reads the array again.
    alarms[1]["name"] = "Caution";
    alarms.append(parse(R"({"id": 3, "name": "Alert"})"));
    EXPECT_EQ(table.Get(3, alarms).GetName(), "Alert");
    EXPECT_EQ(table.Get(2, alarms).GetName(), "Caution");
    EXPECT_EQ(warning.GetName(), "Warning");  // the old level is still alive
    // An unchanged entry keeps its level: re-reading makes no copies.
    EXPECT_EQ(&table.Get(1, alarms), &ok);

    for (int i = 0; i < 100; ++i) EXPECT_THROW(table.Get(50, alarms), std::out_of_range);
    EXPECT_EQ(&table.Get(1, alarms), &ok);

    table.Clear();
    EXPECT_EQ(table.Size(), 0u);
    EXPECT_EQ(table.Find(1), nullptr);
    EXPECT_EQ(table.Get(1, alarms).GetName(), "Ok");  // read again after Clear
}

TEST(AlarmZones, RangeTexts) {
    const AlarmLevel level("Ok", 1, 0x009900);
    const struct {
        double lower;
        double upper;
        const char* text;
    } cases[] = {
        {-DBL_MAX, 4.5, "< 4.5"},
        {4.5, 7.1, "> 4.5, < 7.1"},
        {7.1, DBL_MAX, "> 7.1"},
        {-DBL_MAX, DBL_MAX, ""},
        {1.5005, 3.001, "> 1.5, < 3"},  // three significant digits
        {0.0001234, 12345.0, "> 123e-6, < 12345"},  // whole numbers are not cut
    };
    for (const auto& c : cases) {
        const AlarmZone zone(&level, c.lower, c.upper, "label", u'A');
        EXPECT_EQ(zone.GetRangeText(), c.text) << c.lower << " " << c.upper;
        EXPECT_EQ(zone.GetLevel(), &level);
        EXPECT_EQ(zone.GetLabel(), "label");
        EXPECT_EQ(zone.GetLetter(), u'A');
        EXPECT_FALSE(zone.IsEmpty());
    }

    const AlarmZone empty;
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_EQ(empty.GetLevel(), nullptr);
    EXPECT_EQ(empty.GetRangeText(), "");
    EXPECT_EQ(empty.GetLabel(), "");
    EXPECT_EQ(empty.GetLetter(), 0);
}

} // namespace
