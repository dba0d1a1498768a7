/*
 * Pins how a sensor description passes between a Sensor, JSON and a named list. A single
 * description first goes out to JSON and back, then from a Sensor through a description into a
 * fresh Sensor. The list tests read hand-written JSON to see which entries survive, then write a
 * list and read it back. The last test covers the free functions for lists of numbers and
 * descriptions, where a default passed by the caller stands in for entries that cannot be read.
 */
#include "core/json/Json.h"
#include "tests/support/JsonText.h"
#include "core/sensors/Sensor.h"
#include "core/sensors/SensorDescription.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
using testsupport::parse;

using namespace k2200;


TEST(SensorDescription, JsonRoundTripAndDefaults) {
    const SensorDescription def;
    EXPECT_FALSE(def.icp);
    EXPECT_EQ(def.sensitivity, 1.0f);
    EXPECT_EQ(def.unit, kNoUnit);

    SensorDescription d;
    d.icp = true;
    d.sensitivity = 10.0f;
    d.offset = 2.0f;
    d.unit = kMmPerS;
    d.name = "Vel";
    d.sourceType = 1;
    d.sourceSerial = 8;
    d.sourceChannel = 0;
    d.sourceSensitivity = 1.5f;
    Json::Value json;
    d.ToJson(json);
    // The count catches a member that is written but never read back, which the comparison after
    // the round trip would miss.
    EXPECT_EQ(json.size(), 9u);
    EXPECT_EQ(json["offset"].asDouble(), 2.0);
    EXPECT_EQ(json["name"].asString(), "Vel");
    SensorDescription back;
    ASSERT_TRUE(back.FromJson(json));
    EXPECT_EQ(back, d);
    back.offset = 3.0f;
    EXPECT_NE(back, d);
}

TEST(SensorDescription, FromAndToSensor) {
    Sensor s(false, 25.0f, kMPerS2);
    s.name = "Acc";
    s.sourceType = 1;
    s.sourceSerial = 12;
    s.sourceChannel = 2;
    s.sourceSensitivity = 0.9f;
    s.angle = 15.0f;
    s.dcChannel = 1;
    SensorDescription d;
    // FromSensor must set the offset to 0 and not leave the earlier 5 behind.
    d.offset = 5.0f;
    d.FromSensor(s);
    EXPECT_EQ(d.offset, 0.0f);
    EXPECT_FALSE(d.icp);
    EXPECT_EQ(d.sensitivity, 25.0f);
    EXPECT_EQ(d.unit, kMPerS2);
    EXPECT_EQ(d.name, "Acc");
    EXPECT_EQ(d.sourceSerial, 12u);
    EXPECT_EQ(d.sourceChannel, 2u);
    EXPECT_EQ(d.sourceSensitivity, 0.9f);

    Sensor t;
    t.FromDescription(d);
    EXPECT_FALSE(t.icp);
    EXPECT_EQ(t.sensitivity, 25.0f);
    EXPECT_EQ(t.unit, kMPerS2);
    EXPECT_EQ(t.name, "Acc");
    EXPECT_EQ(t.sourceType, 1u);
    EXPECT_EQ(t.sourceSerial, 12u);
    EXPECT_EQ(t.sourceChannel, 2u);
    EXPECT_EQ(t.sourceSensitivity, 0.9f);
    EXPECT_EQ(t.angle, Sensor().angle);  // not in the description
    EXPECT_EQ(t.dcChannel, 255);
}

TEST(SensorList, ReadKeepsLaterDuplicatesAndDropsUnnamed) {
    SensorList list;
    list["stale"] = SensorDescription();
    // Reading replaces the whole list, so "stale" goes. Of the six entries the empty name, the
    // missing name and the bare 7 are skipped, and the second "A" overwrites the first, which
    // leaves two.
    ASSERT_TRUE(list.FromJson(parse(R"({"sensors": [
        {"name": "A", "sensitivity": 1},
        {"name": "", "sensitivity": 5},
        {"sensitivity": 6},
        7,
        {"name": "B", "icp": true},
        {"name": "A", "sensitivity": 2}
    ]})")));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.at("A").sensitivity, 2.0f);
    EXPECT_TRUE(list.at("B").icp);
    EXPECT_EQ(list.at("B").sensitivity, 1.0f);  // read over the default
    EXPECT_EQ(list.count("stale"), 0u);

    // A root that is not an object is refused and leaves the two entries alone, while an object
    // without "sensors" counts as an empty list.
    EXPECT_FALSE(list.FromJson(Json::Value(Json::arrayValue)));
    EXPECT_EQ(list.size(), 2u);
    ASSERT_TRUE(list.FromJson(parse("{}")));
    EXPECT_TRUE(list.empty());
}

TEST(SensorList, WritesInByteOrderOfNames) {
    SensorList list;
    // Upper case (0x41, 0x42) sorts before lower case (0x61, 0x62). The name starting with byte
    // 0xC3 comes last, so bytes must compare as unsigned; as signed values it would come first.
    for (const char* name : {"b", "B", "a", "\xC3\xA4", "A"}) {
        SensorDescription d;
        d.name = name;
        list[name] = d;
    }
    Json::Value json(Json::objectValue);
    list.ToJson(json);
    const Json::Value& sensors = json["sensors"];
    ASSERT_TRUE(sensors.isArray());
    std::vector<std::string> names;
    for (const Json::Value& s : sensors) names.push_back(s["name"].asString());
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "a", "b", "\xC3\xA4"}));

    SensorList back;
    ASSERT_TRUE(back.FromJson(json));
    EXPECT_EQ(back, list);
}

TEST(SensorJsonLists, UintAndDescriptionLists) {
    Json::Value v = parse(R"({"sns": [1, 2, "x", -4, 4294967295], "descs": [{"name": "A"}, 3, {"offset": 1.5}]})");
    // The 99 must disappear. "x" and -4 do not fit a uint32_t and become the default 7 in their
    // places, while 4294967295 is the largest value that still fits.
    std::vector<uint32_t> sns = {99};
    ASSERT_TRUE(json_get_uint_list(v, "sns", sns, 7));
    EXPECT_EQ(sns, (std::vector<uint32_t>{1, 2, 7, 7, 4294967295u}));
    std::vector<uint32_t> kept = {5};
    EXPECT_FALSE(json_get_uint_list(v, "missing", kept, 0));
    EXPECT_FALSE(json_get_uint_list(v, "descs", kept, 0) && kept.size() != 3);
    EXPECT_FALSE(json_get_uint_list(Json::Value(3), "sns", kept, 0));

    Json::Value out(Json::objectValue);
    json_set_uint_list(out, "sns", {3, 1, 2});
    std::vector<uint32_t> back;
    ASSERT_TRUE(json_get_uint_list(out, "sns", back, 0));
    EXPECT_EQ(back, (std::vector<uint32_t>{3, 1, 2}));

    SensorDescription def;
    // 9 differs from the built-in sensitivity of 1, so it shows where gaps are filled from: entry
    // 0 takes only its missing members from def, and the bare 3 becomes def as a whole.
    def.sensitivity = 9.0f;
    std::vector<SensorDescription> descs;
    ASSERT_TRUE(json_get_description_list(v, "descs", descs, def));
    ASSERT_EQ(descs.size(), 3u);
    EXPECT_EQ(descs[0].name, "A");
    EXPECT_EQ(descs[0].sensitivity, 9.0f);
    EXPECT_EQ(descs[1], def);
    EXPECT_EQ(descs[2].offset, 1.5f);

    json_set_description_list(out, "descs", descs);
    std::vector<SensorDescription> again;
    // Read with a plain default this time: the sensitivities of 9 return only if they were written
    // out.
    ASSERT_TRUE(json_get_description_list(out, "descs", again, SensorDescription()));
    EXPECT_EQ(again, descs);
}

} // namespace
