/*
 * Follows the tree file from JSON text to published OPC UA nodes. ParseVexelTree and LoadVexelTree
 * build machines, parts and points; VexelDestinations maps each item's id to its value record,
 * which the engine's copied bytes are read into; PublishVexelTree creates the nodes and
 * UpdateVexelTree writes the records to them. The tests cover each stage and the joints between
 * them, such as names that just fit and readings not yet taken. The records live inside the tree,
 * so a tree must outlive the map made from it.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <set>

#include <json/json.h>

#include "core/buffers/VexelValueNode.h"
#include "core/json/Json.h"
#include "core/streams/StreamMem.h"
#include "online/VexelProject.h"
#include "online/VexelTreeContext.h"
#include "opcua/UaServer.h"
#include "server/data/VexelTree.h"
#include "server/host/ServiceHost.h"
#include "server/host/ServiceLog.h"
#include "server/ua/UaPublisher.h"
#include "tests/online/OnlineBufferFixture.h"
#include "tests/server/ua/UaNodeProbe.h"
#include "tests/support/TempDir.h"

using namespace k2200::service;
using k2200::opcua::DataValue;
using k2200::opcua::NodeId;

namespace {

// Fails the test when the text is not parsed, but not when it is valid JSON without a usable root:
// ParseVexelTree then succeeds and leaves the tree null. Callers therefore check the returned
// pointer.
std::unique_ptr<VexelTree> parse(const std::string& text) {
    std::unique_ptr<VexelTree> tree;
    std::string error;
    EXPECT_TRUE(ParseVexelTree(text, tree, error)) << error;
    return tree;
}

// Mixes valid entries with ones to be skipped. Of the speed inputs, "x" is no number, "8" has no
// name and "9" has a fractional id, while " -7" still passes as a number. Of the items, a machine
// inside a machine, a part directly below the root, a numeric name and an id given as text are
// dropped.
const char* const kTree = R"({
  "type": "root", "uniqueueprefix": "U",
  "speed_input": { "inputs": {
      "1": { "name": "a", "opcNode": "speedA", "id": 3, "k": 2, "q": 1 },
      "2": { "name": "b", "opcNode": "speedB", "id": 4 },
      "x": { "name": "c", "opcNode": "speedC", "id": 5 },
      " -7": { "name": "d", "opcNode": "speedD", "id": 6, "k": 1 },
      "8": { "opcNode": "speedE", "id": 7 },
      "9": { "name": "f", "opcNode": "speedF", "id": 1.5 } } },
  "subitems": [
    { "type": "machine", "name": "Pumpe \u00c4", "id": 7, "subitems": [
        { "type": "part", "name": "Motor", "id": 8, "subitems": [
            { "type": "point", "name": "P1", "id": 9, "vel_spec": {},
              "subitems": [ { "type": "part", "name": "inside point", "id": 10 } ] } ] },
        { "type": "point", "name": "P2", "id": 11, "vel_spec": { "fmin": 2, "fmax": 500 } },
        { "type": "machine", "name": "nested", "id": 12 },
        { "type": "point", "name": 5, "id": 13 },
        { "type": "point", "name": "bad id", "id": "14" } ] },
    { "type": "part", "name": "not at root", "id": 15 },
    { "type": "machine", "name": "M2", "id": 16 } ] })";

} // namespace

TEST(VexelTree, ParsesItemsAndSpeedInputs) {
    const std::unique_ptr<VexelTree> tree = parse(kTree);
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->uniquePrefix, "U");
    // The part directly below the root is not taken as a machine. The ASSERTs on sizes here and
    // below guard the indexing that follows them.
    ASSERT_EQ(tree->machines.size(), 2u);
    const VexelItem& m = *tree->machines[0];
    EXPECT_EQ(m.name, "Pumpe \xC3\x84"); // UTF-8 kept as it is
    ASSERT_EQ(m.children.size(), 2u);     // nested machine and items with bad keys skipped
    const VexelItem& motor = *m.children[0];
    EXPECT_EQ(motor.kind, VexelItem::Kind::Part);
    ASSERT_EQ(motor.children.size(), 1u);
    const VexelItem& p1 = *motor.children[0];
    EXPECT_TRUE(p1.children.empty()); // a part inside a point is ignored
    // The velocity band of P1 is an empty object: its presence turns the band on, and the missing
    // limits fall back to 10 and 1000 Hz. P2 gives both limits itself.
    EXPECT_TRUE(p1.hasVelocityBand);
    EXPECT_EQ(p1.bandMinHz, 10.0f);
    EXPECT_EQ(p1.bandMaxHz, 1000.0f);
    EXPECT_EQ(m.children[1]->bandMinHz, 2.0f);
    EXPECT_EQ(m.children[1]->bandMaxHz, 500.0f);
    EXPECT_EQ(tree->machines[1]->name, "M2");

    std::vector<int32_t> ids;
    for (const auto& [id, input] : tree->speedInputs) ids.push_back(id);
    // The map is keyed by each input's own id, not by the key it has in the file, so " -7" shows
    // up as 6.
    EXPECT_EQ(ids, (std::vector<int32_t>{3, 4, 6}));
    // The written number is scaled by k and shifted by q: 12.5 * 2 + 1 = 26.
    EXPECT_EQ(tree->speedInputs.at(3).Hz(12.5f), 26.0);
    // An input without k gets factor 0, not 1.
    EXPECT_EQ(tree->speedInputs.at(4).factor, 0.0);
    EXPECT_EQ(VexelNodeName(*tree, m), "U_VexelItem_7");
    // An empty prefix also drops the underscore that would follow it.
    tree->uniquePrefix.clear();
    EXPECT_EQ(VexelNodeName(*tree, m), "VexelItem_7");
}

TEST(VexelTree, TheEnginesDefaultTreeGivesItsPointUnderTheMachinePart) {
    // The engine writes and reads the same file; it names a machine part
    // "machine_part", and the point below it is published.
    testsupport::TempDir dir;
    ASSERT_EQ(WriteDefaults(dir.Path().string()), 0);
    std::unique_ptr<VexelTree> tree;
    ASSERT_TRUE(LoadVexelTree(dir.File("Data/script.vexel"), tree));
    ASSERT_TRUE(tree);
    ASSERT_EQ(tree->machines.size(), 1u);
    const VexelItem& machine = *tree->machines[0];
    ASSERT_EQ(machine.children.size(), 1u);
    const VexelItem& part = *machine.children[0];
    EXPECT_EQ(part.kind, VexelItem::Kind::Part);
    EXPECT_EQ(part.id, 20);
    ASSERT_EQ(part.children.size(), 1u);
    EXPECT_EQ(part.children[0]->kind, VexelItem::Kind::Point);
    EXPECT_EQ(part.children[0]->id, 100);
    const std::map<int32_t, k2200::VexelNodeValues*> destinations = VexelDestinations(*tree);
    // Every level has a destination, not just the point: the engine sends records for the machine
    // and the part as well.
    for (const int32_t id : {10, 20, 100}) EXPECT_NE(destinations.count(id), 0u) << id;
}

// The engine builds its value tree from the same default file and copies every
// node of it; the service reads the whole copy into its own items.
TEST(VexelTree, TheEnginesCopyOfTheDefaultTreeReadsWhole) {
    testsupport::TempDir dir;
    ASSERT_EQ(WriteDefaults(dir.Path().string()), 0);
    const std::string text = testsupport::ReadFile(dir.File("Data/script.vexel"));
    Json::Value json;
    k2200::json_parse(text, json);
    // The reader fills the description it was constructed with, and the engine's tree is then
    // built from that description's root.
    k2200::VexelProjectDescription description;
    k2200::VexelProjectReader(description).Read(json);
    // The only buffer with data belongs to point 100; the lookup answers null for other ids. It
    // hands out a raw pointer, and driveEnd is declared before the engine, so it outlives it.
    auto driveEnd = onlinetest::ConditionPoint(100, 3.5);
    auto lookup = [&](uint32_t id) -> k2200::DataBuffer* { return id == 100 ? driveEnd.get() : nullptr; };
    k2200::VexelTreeContext engine(k2200::CreateVexelValueNode(description.root, lookup));
    std::vector<uint8_t> copied;
    engine.CopyTo(copied);
    // Checked first because the loop below steps through the bytes in units of 2256; with another
    // frame size it would read ids from the wrong places.
    ASSERT_EQ(copied.size(), 4u * 2256u) << "project, machine, part and the point";

    std::unique_ptr<VexelTree> tree;
    ASSERT_TRUE(LoadVexelTree(dir.File("Data/script.vexel"), tree));
    const std::map<int32_t, k2200::VexelNodeValues*> destinations = VexelDestinations(*tree);
    k2200::StreamMem stream;
    ASSERT_TRUE(stream.OpenReadOnly(copied.data(), uint32_t(copied.size())));
    // With Fail an id missing from the map makes the read fail. The project's frame has id 0,
    // which the map holds with a null pointer, so it counts as known although no item takes its
    // values.
    EXPECT_TRUE(k2200::ReadCopiedValues(stream, destinations, k2200::UnknownCopiedId::Fail));
    // Each frame (sign, id, record, sign) went into the item of its id.
    std::set<int32_t> ids;
    // For the second frame, at is 2256: its id lies at byte 2260 and its record starts at 2264.
    // The condition keeps a cut last frame from being read.
    for (size_t at = 0; at + 2256 <= copied.size(); at += 2256) {
        int32_t id = 0;
        // memcpy reads the id from the byte buffer without relying on alignment or breaking
        // aliasing rules.
        std::memcpy(&id, copied.data() + at + 4, 4);
        ids.insert(id);
        // The project has no item, and its destination is null, so there is no record to write
        // back and compare.
        if (id == 0) continue;
        ASSERT_EQ(destinations.count(id), 1u) << id;
        std::vector<uint8_t> record(k2200::VexelNodeValues::kBlockSize);
        k2200::StreamMem out;
        ASSERT_TRUE(out.Open(record.data(), uint32_t(record.size())));
        // Each record is written back out of the item and compared byte for byte with the engine's
        // frame, so a field that was skipped, swapped or rounded on reading shows up.
        ASSERT_TRUE(destinations.at(id)->WriteBlock(out)) << id;
        EXPECT_TRUE(std::equal(record.begin(), record.end(), copied.begin() + std::ptrdiff_t(at + 8))) << id;
    }
    // Four frames and four different ids: none came twice and none was left out.
    EXPECT_EQ(ids, (std::set<int32_t>{0, 10, 20, 100}));
}

TEST(VexelTree, RootsThatGiveNoTree) {
    // These texts are all valid JSON, so parse reports no failure for them and returns null. The
    // nested roots show that one misplaced root discards the whole tree, unlike the bad items in
    // kTree, which are skipped one by one.
    for (const char* text : {R"({"type": "machine", "subitems": []})", "[1, 2]", R"({"subitems": []})",
                             // Not one tree: a "root" below the top, however deep.
                             R"({"type":"root","subitems":[{"type":"machine","subitems":[{"type":"root"}]}]})",
                             R"({"type":"root","subitems":[{"type":"machine","name":"M","id":1,"subitems":[
                                 {"type":"part","name":"P","id":2,"subitems":[{"type":"root"}]}]}]})"})
        EXPECT_FALSE(parse(text)) << text;
    std::unique_ptr<VexelTree> tree;
    std::string error;
    // Text that is no JSON is the other outcome: the call itself returns false and gives an error
    // text.
    EXPECT_FALSE(ParseVexelTree("{ not json", tree, error));
    EXPECT_FALSE(error.empty());
    // The later input of the same engine number stays.
    const auto same = parse(R"({"type":"root","speed_input":{"inputs":{
        "1":{"name":"a","opcNode":"first","id":2},"2":{"name":"b","opcNode":"second","id":2}}}})");
    ASSERT_TRUE(same);
    EXPECT_EQ(same->speedInputs.at(2).opcNode, "second");
}

// A missing file and a truncated one both return false. The same path is then rewritten with a
// good tree and loads, so an earlier failure does not stick to it.
TEST(VexelTree, AFileThatDoesNotParseIsLogged) {
    testsupport::TempDir dir;
    ServiceLog::Instance().Open(dir.File("Pellion.log"), dir.File("opc.log"));
    std::unique_ptr<VexelTree> tree;
    EXPECT_FALSE(LoadVexelTree(dir.File("missing.vexel"), tree));
    testsupport::WriteFile(dir.File("script.vexel"), "{ \"type\": ");
    EXPECT_FALSE(LoadVexelTree(dir.File("script.vexel"), tree));
    testsupport::WriteFile(dir.File("script.vexel"), kTree);
    EXPECT_TRUE(LoadVexelTree(dir.File("script.vexel"), tree));
    EXPECT_TRUE(tree);
    ServiceLog::Instance().Close();
    EXPECT_NE(testsupport::ReadFile(dir.File("Pellion.log")).find("Reading vexel tree error : "), std::string::npos);
}

namespace {

// Holds the log, the server and the lock but no publisher. Each test makes its own as a local,
// which is destroyed before the server and the lock it works on.
class VexelPublishTest : public ::testing::Test {
protected:
    void SetUp() override { ServiceLog::Instance().Open(dir.File("Pellion.log"), dir.File("opc.log")); }
    void TearDown() override { ServiceLog::Instance().Close(); }
    const k2200::opcua::Node* Find(const std::string& name) const { return servertest::FindUaNode(server, name); }
    DataValue Read(const std::string& name) { return servertest::ReadUaNode(server, name); }
    testsupport::TempDir dir;
    k2200::opcua::Server server{k2200::opcua::ServerConfig{}};
    std::recursive_mutex lock;
};

} // namespace

TEST_F(VexelPublishTest, TheNameCheckRefusesExactlyTheTreesThePublisherWouldCut) {
    // The longest object of machine 7 is its "Machine Condition" defect,
    // "Vexel\<name>\Machine Condition"; its longest variable name is
    // "<prefix>_VexelItem_7-Machine Condition-FastChange-semaphore".
    struct Case {
        size_t nameBytes, prefixBytes;
        bool fits;
    };
    // The limit is 1023 bytes. For the object, "Vexel\" has 6 bytes and "\Machine Condition" 18,
    // so a name of 999 just fits and 1000 does not. For the variable, everything after the prefix,
    // from "_VexelItem_7" on, has 51 bytes, so a prefix of 972 just fits and 973 does not.
    const Case cases[] = {{999, 0, true}, {1000, 0, false}, {4, 972, true}, {4, 973, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.nameBytes) + " " + std::to_string(c.prefixBytes));
        Json::Value root;
        root["type"] = "root";
        // A length of 0 leaves the key out, so these rows also cover a tree without any prefix.
        if (c.prefixBytes) root["uniqueueprefix"] = std::string(c.prefixBytes, 'u');
        Json::Value machine;
        machine["type"] = "machine";
        machine["name"] = std::string(c.nameBytes, 'n');
        machine["id"] = 7;
        root["subitems"].append(machine);
        std::string text;
        k2200::json_to_string(root, text);
        const auto tree = parse(text);
        ASSERT_TRUE(tree);
        // An empty answer means that every name fits; otherwise it names the item and its level,
        // where 1 is a machine directly below the root.
        const std::string why = VexelTreeNameTooLong(*tree);
        EXPECT_EQ(why.empty(), c.fits) << why;
        if (!c.fits) {
            EXPECT_NE(why.find("item 7 at level 1 would name"), std::string::npos) << why;
        }

        // A new server for each row, because three of the rows share names with another one and
        // nodes left from it would hide a refusal.
        k2200::opcua::Server fresh{k2200::opcua::ServerConfig{}};
        UaPublisher ua(fresh, lock, {false, -2, "", false});
        PublishVexelTree(*tree, ua, false, nullptr);
        const std::string prefix = (c.prefixBytes ? std::string(c.prefixBytes, 'u') + "_" : std::string()) + "VexelItem_7";
        // Both of the longest names must exist. In the second row the object's name is the one too
        // long, in the last row the variable's, so each half of the condition is needed.
        const bool whole = servertest::FindUaNode(fresh, "Vexel\\" + machine["name"].asString() + "\\Machine Condition") &&
                           servertest::FindUaNode(fresh, prefix + "-Machine Condition-FastChange-semaphore");
        // Ties the check to the publisher: if the limit or the way names are built changes in just
        // one of the two, a row fails here or above.
        EXPECT_EQ(whole, c.fits);
    }
}

TEST_F(VexelPublishTest, ObjectsVariablesAndValues) {
    // The flag adds diagnostic variables such as Status-head, the averages' counters and
    // acc_status. The usual variables, here Warning, must exist in both runs.
    for (const bool additInfo : {false, true}) {
        k2200::opcua::Server fresh{k2200::opcua::ServerConfig{}};
        UaPublisher ua(fresh, lock, {false, -2, "P", false});
        std::unique_ptr<VexelTree> tree = parse(kTree);
        PublishVexelTree(*tree, ua, additInfo, nullptr);
        const auto* warning = servertest::FindUaNode(fresh, "U_VexelItem_9-Unbalance-Warning");
        ASSERT_NE(warning, nullptr);
        EXPECT_EQ(warning->browseName.name, "Warning");
        EXPECT_EQ(servertest::FindUaNode(fresh, "U_VexelItem_9-Unbalance-Status-head") != nullptr, additInfo);
        // Averages belong to a defect, so no counter sits directly on the item, whatever the flag
        // says.
        EXPECT_EQ(servertest::FindUaNode(fresh, "U_VexelItem_9-H-cnt") != nullptr, false);
        EXPECT_EQ(servertest::FindUaNode(fresh, "U_VexelItem_9-Bearing-H-cnt") != nullptr, additInfo);
        EXPECT_EQ(servertest::FindUaNode(fresh, "U_VexelItem_9-acc_status") != nullptr, additInfo);
    }
    // From here on the fixture's server is used, so that Find and Read see the nodes.
    UaPublisher ua(server, lock, {false, -2, "", false});
    std::unique_ptr<VexelTree> tree = parse(kTree);
    std::vector<std::pair<int32_t, float>> speeds;
    // The callback gets the input as parsed and the client's raw number, or null for an empty
    // write; the conversion to Hz is left to the callback.
    PublishVexelTree(*tree, ua, false, [&](const VexelSpeedInput& input, const float* v) {
        if (v) speeds.emplace_back(input.inputId, float(input.Hz(*v)));
        return true;
    });
    const auto* motor = Find("Vexel\\Pumpe \xC3\x84\\Motor");
    ASSERT_NE(motor, nullptr);
    EXPECT_EQ(motor->description.text, "Part");
    EXPECT_NE(Find("Vexel\\Pumpe \xC3\x84\\Motor\\P1\\Bearing"), nullptr);
    EXPECT_EQ(Find("Vexel\\Pumpe \xC3\x84\\Motor\\P1")->description.text, "Point");
    EXPECT_NE(Find("U_VexelItem_7-advisor_text"), nullptr);
    // The advisor text exists for the machine and not for its points.
    EXPECT_EQ(Find("U_VexelItem_9-advisor_text"), nullptr);
    // The band comes from the file, so it has its value and status right after publishing, before
    // any update.
    EXPECT_EQ(std::get<float>(Read("U_VexelItem_9-vel_band_max_hz").value.values[0]), 1000.0f);
    EXPECT_EQ(Read("U_VexelItem_9-vel_band_max_hz").status, UaStatus::Good);
    EXPECT_EQ(std::get<float>(Read("U_VexelItem_11-vel_band_min_hz").value.values[0]), 2.0f);
    // Motor is a part without a band. Its band variables still exist, and they read GoodNoData
    // instead of waiting for a reading that would not fill them.
    EXPECT_EQ(Read("U_VexelItem_8-vel_band_min_hz").status, UaStatus::GoodNoData);

    const auto* speed = Find("speedA");
    ASSERT_NE(speed, nullptr);
    DataValue dv;
    dv.hasValue = true;
    dv.value = k2200::opcua::Variant::scalar(k2200::opcua::TypeId::Float, 12.5f);
    // Called as the server would for a client's write; input 3 turns 12.5 into 26 Hz.
    speed->onWrite(NodeId(1, "speedA"), dv, nullptr);
    EXPECT_EQ(speeds, (std::vector<std::pair<int32_t, float>>{{3, 26.0f}}));

    // Values as the engine copied them.
    VexelItem& p1 = *tree->machines[0]->children[0]->children[0];
    p1.values.speed.value = 24.5;
    p1.values.speed.status = 0;
    // NaN with status 0: the update is expected to publish it as 0.0 with status Good, so that no
    // NaN reaches a client.
    p1.values.values[0].value = NAN;
    p1.values.values[0].status = 0;
    // The opposite case: there is a usable number, but the non-zero status makes it GoodNoData.
    p1.values.values[1].value = 0.25;
    p1.values.values[1].status = 0x2000;
    p1.values.max_semaphore = 2;
    // The records of the defects are found by position; index 2 belongs to the names with
    // Unbalance, index 0 to Machine Condition.
    k2200::VexelPointValues& unbalance = p1.values.points[2];
    // DBL_MAX does not fit into a float and arrives as infinity, whereas the NaN minimum on the
    // next line arrives as 0.
    unbalance.live.live = DBL_MAX;
    unbalance.live.minimum = NAN;
    unbalance.live.status = 5;
    unbalance.severity.warning = 3.5;
    unbalance.avg1.avg = 1.25;
    unbalance.point_id = 42;
    tree->machines[0]->advisorText = "check bearing";
    // Local FILETIMEs of the values taken; the others were never taken.
    const plat::FileTime taken = 133'485'408'000'000'000;
    p1.values.speed.time = p1.values.values[0].time = p1.values.values[1].time = unbalance.live.time = taken;
    // The machine's text stands on a reading of the machine's own (its acceleration).
    tree->machines[0]->values.values[1] = {28, 0.5, 0, 0, taken};
    UpdateVexelTree(*tree, ua, false);
    // These have no reading time, so the update leaves them empty and waiting, although other
    // variables of the same items are written.
    for (const char* never : {"U_VexelItem_9-Bearing-Live", "U_VexelItem_9-acc_g_processed", "U_VexelItem_7-vel_mms"}) {
        EXPECT_EQ(Read(never).status, UaStatus::BadWaitingForInitialData) << never;
        EXPECT_TRUE(Read(never).value.empty()) << never;
    }
    EXPECT_EQ(std::get<float>(Read("U_VexelItem_9-speed_hz").value.values[0]), 24.5f);
    EXPECT_EQ(std::get<float>(Read("U_VexelItem_9-vel_mms").value.values[0]), 0.0f);
    EXPECT_EQ(Read("U_VexelItem_9-vel_mms").status, UaStatus::Good);
    EXPECT_EQ(Read("U_VexelItem_9-acc_g").status, UaStatus::GoodNoData);
    EXPECT_EQ(std::get<uint32_t>(Read("U_VexelItem_9-Semaphore").value.values[0]), 2u);
    EXPECT_TRUE(std::isinf(std::get<float>(Read("U_VexelItem_9-Unbalance-Live").value.values[0])));
    EXPECT_EQ(std::get<float>(Read("U_VexelItem_9-Unbalance-Live-min").value.values[0]), 0.0f);
    EXPECT_EQ(std::get<float>(Read("U_VexelItem_9-Unbalance-Warning").value.values[0]), 3.5f);
    EXPECT_EQ(std::get<float>(Read("U_VexelItem_9-Unbalance-H").value.values[0]), 1.25f);
    // An average over an interval not filled yet is not settled; once filled it is.
    for (const char* name : {"U_VexelItem_9-Unbalance-H", "U_VexelItem_9-Unbalance-H-min", "U_VexelItem_9-Unbalance-H-max"})
        EXPECT_EQ(Read(name).status, UaStatus::UncertainInitialValue) << name;
    // Setting the field alone changes nothing in the server; the next UpdateVexelTree carries it
    // over and turns the status to Good.
    unbalance.avg1.completed = true;
    // Not available and without a value: no reading, whatever its time.
    p1.values.values[2].time = taken;
    UpdateVexelTree(*tree, ua, false);
    EXPECT_EQ(Read("U_VexelItem_9-Unbalance-H").status, UaStatus::Good);
    EXPECT_EQ(Read("U_VexelItem_9-acc_g_processed").status, UaStatus::BadWaitingForInitialData);
    EXPECT_TRUE(Read("U_VexelItem_9-acc_g_processed").value.empty());
    EXPECT_EQ(std::get<uint32_t>(Read("U_VexelItem_9-Unbalance-PointId").value.values[0]), 42u);
    EXPECT_EQ(std::get<uint32_t>(Read("U_VexelItem_9-Unbalance-Status").value.values[0]), 5u);
    // The defect has no speed of its own set here; the variable shows the item's running speed of
    // 24.5.
    EXPECT_EQ(std::get<float>(Read("U_VexelItem_9-Unbalance-SpeedHz").value.values[0]), 24.5f);
    EXPECT_EQ(std::get<std::string>(Read("U_VexelItem_7-advisor_text").value.values[0]), "check bearing");
    EXPECT_EQ(Read("U_VexelItem_7-advisor_text").status, UaStatus::Good);

    const auto destinations = VexelDestinations(*tree);
    // The map points at the record inside the tree, not at a copy, which is how values read from
    // the engine reach the next update. Id 0 is present with null.
    EXPECT_EQ(destinations.at(9), &p1.values);
    EXPECT_EQ(destinations.at(0), nullptr);
}

// What the engine computes for an item stands on the item's measured
// quantities: a new engine copies every item's record before its first
// reading (times, nothing measured), and that reads as not read yet; a
// reading that gives a defect no value (too slow) reads GoodNoData for it;
// and a record from before a stall's mark is not published after it.
TEST_F(VexelPublishTest, ConditionValuesReadTheStateOfTheReadingBehindThem) {
    UaPublisher ua(server, lock, {false, -2, "", false});
    std::unique_ptr<VexelTree> tree = parse(kTree);
    PublishVexelTree(*tree, ua, false, nullptr);
    VexelItem& machine = *tree->machines[0];
    VexelItem& part = *machine.children[0];
    VexelItem& p1 = *part.children[0];
    VexelItem& p2 = *machine.children[1];
    VexelItem* items[] = {&machine, &part, &p1, &p2};
    // The names are built here rather than listed by the publisher, so a variable that gets lost
    // or renamed fails the lookup below. Each defect contributes 30 names: 14 single ones and 4
    // for each of the 4 averages.
    std::vector<std::string> computed; // every variable of the items but their measured quantities
    for (const VexelItem* item : items) {
        const std::string prefix = "U_VexelItem_" + std::to_string(item->id) + "-";
        computed.push_back(prefix + "Semaphore");
        if (item == &machine) computed.push_back(prefix + "advisor_text");
        for (const char* defect : kVexelDefectNames) {
            for (const char* s : {"Status", "PointId", "SpeedHz", "Warning", "Danger", "Reference", "Semaphore", "Live",
                                  "Live-min", "Live-max", "FastChange", "FastChange-warning", "FastChange-danger",
                                  "FastChange-semaphore"})
                computed.push_back(prefix + defect + "-" + s);
            for (const char* a : {"H", "D", "W", "M"})
                for (const char* s : {"", "-min", "-max", "-semaphoreStatus"})
                    computed.push_back(prefix + defect + "-" + a + s);
        }
    }
    for (const std::string& name : computed) ASSERT_NE(Find(name), nullptr) << name;

    // As the engine's output sends them: no value is 0.0 in a point's live
    // value, DBL_MAX in a measured quantity.
    const plat::FileTime started = 133'485'408'000'000'000, taken = started + 10'000'000;
    // Builds a record with time t throughout. With measured false it has times but no reading;
    // with measured true, velocity and acceleration get values, and of the defects only the first
    // one does.
    auto record = [](plat::FileTime t, bool measured) {
        k2200::VexelNodeValues r;
        r.speed.time = t;
        for (k2200::VexelTimedValue& v : r.values) v.time = t;
        if (measured) {
            r.values[0] = {28, 36.75, 0, 0, t};
            r.values[1] = {28, 0.125, 0, 0, t};
            r.speed.status = 0x80; // too slow for a running speed
        }
        // Threshold and point id are set in either case, so a non-zero field alone must not be
        // taken as proof of a reading.
        for (size_t i = 0; i < r.points.size(); ++i) {
            k2200::VexelPointValues& p = r.points[i];
            p.point_id = 100;
            p.severity.warning = 33.3;
            p.live.time = t;
            p.live.live = p.live.minimum = p.live.maximum = 0.0;
            // The first reading gives the machine condition alone a value.
            if (measured) p.live.status = i == 0 ? 0 : 0x80;
            if (measured && i == 0) {
                p.live.valid = true;
                p.live.live = 12.25;
                p.live.semaphore_status = 1;
            }
        }
        return r;
    };
    // Each item gets its own copy, so changing one record later leaves the others as they are.
    for (VexelItem* item : items) item->values = record(started, false);
    machine.advisorText = "Machine Name: Pumpe";
    // The records have times and the machine has a text, yet the update must leave every computed
    // variable waiting, because no measured quantity has a value.
    UpdateVexelTree(*tree, ua, false);
    for (const std::string& name : computed) {
        EXPECT_EQ(Read(name).status, UaStatus::BadWaitingForInitialData) << "before the first reading: " << name;
        EXPECT_TRUE(Read(name).value.empty()) << name;
    }
    for (const char* name : {"U_VexelItem_9-vel_mms", "U_VexelItem_9-acc_g", "U_VexelItem_9-speed_hz"})
        EXPECT_EQ(Read(name).status, UaStatus::BadWaitingForInitialData) << name;
    EXPECT_EQ(Read("U_VexelItem_9-vel_band_min_hz").status, UaStatus::Good) << "the file's band";

    // The first reading: the point and its part measured, the machine and its
    // other point not yet.
    p1.values = part.values = record(taken, true);
    UpdateVexelTree(*tree, ua, false);
    struct Expect {
        const char* name;
        uint32_t status;
        double value;
    };
    // After the reading, a defect without a value reads GoodNoData for its live values, while its
    // Status, Warning and PointId read Good: they say something even then. The item's Semaphore is
    // 0, the record's own maximum that record() leaves alone, not the defect's 1. Items 7 and 11
    // still hold the unmeasured record and go on waiting.
    const Expect first[] = {
        {"U_VexelItem_9-vel_mms", UaStatus::Good, 36.75},
        {"U_VexelItem_9-speed_hz", UaStatus::GoodNoData, 0.0},
        {"U_VexelItem_9-Machine Condition-Live", UaStatus::Good, 12.25},
        {"U_VexelItem_9-Machine Condition-Semaphore", UaStatus::Good, 1},
        {"U_VexelItem_9-Unbalance-Status", UaStatus::Good, 0x80},
        {"U_VexelItem_9-Unbalance-Live", UaStatus::GoodNoData, 0.0},
        {"U_VexelItem_9-Unbalance-Live-max", UaStatus::GoodNoData, 0.0},
        {"U_VexelItem_9-Unbalance-Semaphore", UaStatus::GoodNoData, 0},
        {"U_VexelItem_9-Unbalance-Warning", UaStatus::Good, 33.3},
        {"U_VexelItem_9-Unbalance-PointId", UaStatus::Good, 100},
        {"U_VexelItem_9-Semaphore", UaStatus::Good, 0},
        {"U_VexelItem_8-Semaphore", UaStatus::Good, 0},
        {"U_VexelItem_7-Semaphore", UaStatus::BadWaitingForInitialData, -1},
        {"U_VexelItem_7-advisor_text", UaStatus::BadWaitingForInitialData, -1},
        {"U_VexelItem_11-Unbalance-Status", UaStatus::BadWaitingForInitialData, -1},
    };
    // Makes Float and UInt32 variables comparable in one table. An empty value gives -1, which the
    // rows for waiting variables expect, and another type gives -2, which no row expects.
    auto number = [&](const std::string& name) -> double {
        const DataValue v = Read(name);
        if (v.value.values.empty()) return -1;
        if (const float* f = std::get_if<float>(&v.value.values[0])) return *f;
        if (const uint32_t* u = std::get_if<uint32_t>(&v.value.values[0])) return *u;
        return -2;
    };
    for (const Expect& e : first) {
        EXPECT_EQ(Read(e.name).status, e.status) << e.name;
        // The tolerance is needed because 33.3 has no exact float form; the error from storing it
        // as float stays below 2e-6.
        EXPECT_NEAR(number(e.name), e.value, 1e-5) << e.name;
    }
    // A reading with no defect of a value: the item's state is none as well.
    for (k2200::VexelPointValues& p : p1.values.points) {
        p.live.valid = false;
        p.live.live = 0.0;
        p.live.status = 0x80;
    }
    UpdateVexelTree(*tree, ua, false);
    // The velocity is still measured, so the item does not fall back to waiting: there was a
    // reading, but it gave no state.
    EXPECT_EQ(Read("U_VexelItem_9-Semaphore").status, UaStatus::GoodNoData);
    EXPECT_EQ(Read("U_VexelItem_9-Machine Condition-Live").status, UaStatus::GoodNoData);

    // A value taken before the floor (published after a stall, of a reading
    // from before it) carries the floor as its time; one after it its own.
    p1.values.values[0].value = 40.5;
    // One second after the reading's own time. The later of the two becomes the source timestamp,
    // so 40.5 is still published but stamped with the floor.
    const plat::FileTime floor = taken + 10'000'000;
    UpdateVexelTree(*tree, ua, false, floor);
    EXPECT_EQ(number("U_VexelItem_9-vel_mms"), 40.5);
    EXPECT_EQ(Read("U_VexelItem_9-vel_mms").sourceTimestamp, LocalToUtc(floor)) << "as of the floor";
    // A floor one step before the reading has no effect, and the timestamp goes back to the
    // reading's own time.
    UpdateVexelTree(*tree, ua, false, taken - 1);
    EXPECT_EQ(Read("U_VexelItem_9-vel_mms").sourceTimestamp, LocalToUtc(taken)) << "its own time";
}
