#include "online/VexelProject.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <functional>

#include "core/cells/CellMembers.h"
#include "core/params/SpeedSourceParam.h"
#include "tests/support/AppLogCapture.h"
#include "tests/support/JsonText.h"

namespace onlinetest {
namespace {

using namespace k2200;
using testsupport::parse;

const char* kProject = R"({
  "id": 1, "name": "Plant \u00e9", "type": "root",
  "sensors": {"3": {"name": "acc"}, "x": {"name": "bad"}, "07": {"name": "seven"}, "300": {"name": "far"}},
  "tachos": {"1": {"ppr": 2.0}, "64": {"ppr": 3.0}},
  "subitems": [
    {"id": 10, "name": "Pump", "type": "machine", "subitems": [
      {"id": 20, "name": "Motor", "type": "machine_part", "subitems": [
        {"id": 100, "name": "NDE", "type": "point", "minimum_speed": 20, "maximum_speed": 40,
         "machine_severity": {"type": 1, "multiplier": 1.0},
         "subitems": [{"id": 999, "type": "point"}]}
      ]},
      {"id": 101, "name": "Direct", "type": "point"}
    ]},
    {"id": 11, "name": "Fan", "type": "machine", "stop_meas": true, "subitems": [
      {"id": 102, "name": "P", "type": "point", "speed_source": {"type": "nonsense"}}
    ]}
  ]
})";

TEST(VexelProjectReader, TreeItemsAndMachineIds) {
    VexelProjectDescription d;
    VexelProjectReader(d).Read(parse(kProject));
    EXPECT_EQ(d.projectName, "Plant \xC3\xA9");
    ASSERT_EQ(d.items.size(), 3u);
    const k2200_item& nde = d.items[0];
    EXPECT_EQ(nde.id, 100u);
    EXPECT_EQ(nde.cellId, 100u);
    EXPECT_EQ(nde.codePage, 65001u);
    EXPECT_EQ(std::string(nde.name), "NDE");
    ASSERT_NE(nde.Cell().typeParam.GetVexelPointParams(), nullptr);
    const VexelPointParams& p = *nde.Cell().typeParam.GetVexelPointParams();
    EXPECT_EQ(p.machine_id, 10u);
    EXPECT_EQ(p.machine_part_id, 20u);
    EXPECT_NEAR(p.machine_severity.warning, 0.66, 1e-12) << "automatic limits for 20-40 Hz";
    EXPECT_NEAR(p.machine_severity.ref100, 1.32, 1e-12);
    EXPECT_TRUE(nde.Cell().valid);

    const VexelPointParams& direct = *d.items[1].Cell().typeParam.GetVexelPointParams();
    EXPECT_EQ(direct.machine_id, 10u);
    EXPECT_EQ(direct.machine_part_id, 20u) << "ids are not restored when a subtree ends";
    EXPECT_FALSE(d.items[2].Cell().valid) << "measuring stopped on its machine";
    EXPECT_EQ(d.items[2].Cell().speedSource, nullptr);

    ASSERT_EQ(d.root.children.size(), 2u);
    const VexelNodeDescription& pump = d.root.children[0];
    EXPECT_EQ(pump.id, 10);
    ASSERT_EQ(pump.children.size(), 2u);
    ASSERT_EQ(pump.children[0].children.size(), 1u);
    const VexelNodeDescription& point = pump.children[0].children[0];
    EXPECT_TRUE(point.isPoint);
    EXPECT_EQ(point.id, 100);
    EXPECT_TRUE(point.children.empty()) << "a point's subitems are not read";
    EXPECT_TRUE(d.root.children[1].stopMeasuring);
    EXPECT_TRUE(d.root.children[1].children[0].stopMeasuring);
}

TEST(VexelProjectReader, PointDirectlyUnderAMachine) {
    VexelProjectDescription d;
    VexelProjectReader(d).Read(parse(R"({"type": "root", "subitems": [{"type": "machine", "id": 5,
                                          "subitems": [{"type": "point", "id": 6}]}]})"));
    ASSERT_EQ(d.items.size(), 1u);
    EXPECT_EQ(d.items[0].Cell().typeParam.GetVexelPointParams()->machine_part_id, 5u);
}

TEST(VexelProjectReader, NumberedMapsSkipWhatTheScriptCannotHold) {
    testsupport::AppLogCapture log;
    VexelProjectDescription d;
    VexelProjectReader(d).Read(parse(kProject));
    ASSERT_EQ(d.sensors.size(), 2u);
    EXPECT_EQ(d.sensors.at(3).name, "acc");
    EXPECT_EQ(d.sensors.at(7).name, "seven");
    ASSERT_EQ(d.tachos.size(), 1u);
    EXPECT_EQ(d.tachos.at(1).pulsesPerRevolution, 2.0);
    EXPECT_TRUE(log.Contains("sensor 300 skipped"));
    EXPECT_TRUE(log.Contains("tacho 64 skipped"));

    // A file without sensors keeps the map as it was.
    VexelProjectReader(d).Read(parse(R"({"type": "root", "name": "x"})"));
    EXPECT_EQ(d.sensors.size(), 2u);
}

TEST(VexelProjectReader, LongNamesAreCutOnACharacter) {
    struct Case { std::string name; size_t bytes; };
    const Case cases[] = {
        {std::string(60, 'a'), 49},
        {std::string(47, 'a') + "\xC3\xA9\xC3\xA9", 49},  // 47 + 2 fits exactly
        {std::string(48, 'a') + "\xC3\xA9", 48},           // the second byte would be the 50th
        {std::string(47, 'a') + "\xE2\x82\xAC", 47},
    };
    for (const Case& c : cases) {
        Json::Value point;
        point["type"] = "point";
        point["name"] = c.name;
        VexelProjectDescription d;
        VexelProjectReader(d).Read(point);
        ASSERT_EQ(d.items.size(), 1u);
        EXPECT_EQ(std::string(d.items[0].name).size(), c.bytes) << c.name;
    }
}

TEST(VexelProjectReader, WrongTypesKeepDefaults) {
    VexelProjectDescription d;
    VexelProjectReader(d).Read(parse(R"({"type": "root", "id": "7", "name": 5, "subitems": {"a": 1},
                                          "sensors": [1, 2]})"));
    EXPECT_EQ(d.root.id, 0);
    EXPECT_TRUE(d.root.name.empty());
    EXPECT_TRUE(d.root.children.empty());
    VexelProjectDescription none;
    VexelProjectReader(none).Read(parse(R"({"type": "machine", "subitems": [{"type": "point", "id": 4}]})"));
    EXPECT_EQ(none.items.size(), 1u) << "points become items without a root";
    EXPECT_TRUE(none.root.children.empty());
}

// "root" makes the root only at the top: below it the file is not one tree
// and is refused (a second root would clear the nodes being filled).
TEST(VexelProjectReader, ARootBelowTheTopIsRefused) {
    struct Case { const char* text; bool accepted; size_t points; };
    const Case cases[] = {
        {R"({"type":"root","subitems":[{"type":"machine","subitems":[{"type":"root"},{"type":"point"}]}]})", false, 0},
        {R"({"type":"machine","subitems":[{"type":"root","subitems":[{"type":"point","id":3}]}]})", false, 0},
        {R"({"type":"root","subitems":[{"type":"point","subitems":[{"type":"root"}]}]})", true, 1},
        // Siblings after deep subtrees keep their places.
        {R"({"type":"root","subitems":[{"subitems":[{"subitems":[{"type":"point","id":1}]},{"type":"point","id":2}]},
            {"type":"point","id":3},{"subitems":[{"subitems":[{"type":"point","id":4}]}]}]})", true, 4},
    };
    for (const Case& c : cases) {
        VexelProjectDescription d;
        EXPECT_EQ(VexelProjectReader(d).Read(parse(c.text)), c.accepted) << c.text;
        if (!c.accepted) continue;
        ASSERT_EQ(d.items.size(), c.points) << c.text;
        std::vector<int32_t> pointIds;
        std::function<void(const VexelNodeDescription&)> walk = [&](const VexelNodeDescription& node) {
            if (node.isPoint) pointIds.push_back(node.id);
            for (const VexelNodeDescription& child : node.children) walk(child);
        };
        walk(d.root);
        ASSERT_EQ(pointIds.size(), c.points) << c.text;
        for (size_t i = 0; i < pointIds.size(); ++i) EXPECT_EQ(uint32_t(pointIds[i]), d.items[i].id) << c.text;
    }
}

} // namespace
} // namespace onlinetest
