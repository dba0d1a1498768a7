#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <future>
#include <map>

#include "core/buffers/ResultBuffers.h"
#include "core/json/Json.h"
#include "online/VexelProject.h"
#include "online/VexelTreeContext.h"
#include "opcua/UaServer.h"
#include "platform/Encoding.h"
#include "server/data/DataServer.h"
#include "server/host/ServiceLog.h"
#include "tests/peers/SimulatedEngineLink.h"
#include "tests/server/data/DataServerFixture.h"
#include "tests/server/ua/UaNodeProbe.h"
#include "tests/support/Eventually.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestData.h"

using namespace k2200::service;
using k2200::opcua::DataValue;
using k2200::opcua::NodeId;
using testpeers::SimulatedEngineLink;

namespace {

constexpr uint8_t kActual = 6, kSpeed = 12, kVexelCopied = 14, kVexelText = 15;

std::vector<uint8_t> double_bytes(double v) {
    std::vector<uint8_t> b(8);
    std::memcpy(b.data(), &v, 8);
    return b;
}

// A data server with its OPC UA side over a script of one measurement of each
// published class and one other, the committed Vexel tree and names files,
// against the simulated engine.
class DataServerUaTest : public servertest::DataServerFixture {
protected:
    void SetUp() override {
        DataServerFixture::SetUp();
        for (const char* f : {"script.vexel", "limits.json", "opcnames.json"})
            std::filesystem::copy_file(testsupport::TestDataPath(std::string("server/") + f), dir.File("Data/") + f);
    }
    void Make(std::function<void(CK58DataServer::Options&)> adjust = nullptr) {
        CK58DataServer::Options o = BaseOptions();
        CK58DataServer::Options::Ua ua;
        ua.host.port = 0;
        ua.host.updateRateMs = 50;
        ua.logSpeed = true;
        o.ua = ua;
        MakeWith(std::move(o), adjust);
    }
    DataValue Read(const std::string& name) {
        std::lock_guard<std::recursive_mutex> hold(server->Host()->Lock());
        return servertest::ReadUaNode(server->Host()->Server(), name);
    }
    bool Exists(const std::string& name) {
        std::lock_guard<std::recursive_mutex> hold(server->Host()->Lock());
        return server->Host()->Server().addressSpace().find(NodeId(1, name)) != nullptr;
    }
    double Number(const std::string& name) {
        const DataValue v = Read(name);
        if (v.value.values.empty()) return -1;
        if (const double* d = std::get_if<double>(&v.value.values[0])) return *d;
        if (const float* f = std::get_if<float>(&v.value.values[0])) return *f;
        if (const uint32_t* u = std::get_if<uint32_t>(&v.value.values[0])) return *u;
        return -1;
    }
    void ServeWideband(double value, uint32_t status = 0, int64_t time = SimulatedEngineLink::kReadingTime) {
        engine.SetActual(1, SimulatedEngineLink::ActualBlock(Name(1), status,
                                                             servertest::CellBlock(k2200::DataType::Wideband),
                                                             double_bytes(value), time));
    }
    // The point's first condition values, to which a test adds its own.
    static SimulatedEngineLink::VexelValues FirstVexel() {
        SimulatedEngineLink::VexelValues v;
        v.velocity = 3.25;
        v.unbalanceLive = 1.5;
        return v;
    }
    // How often the service has asked the engine for command.
    template <class Command>
    size_t Asked(Command command) {
        size_t count = 0;
        for (const auto& r : engine.Requests()) count += r.command == command;
        return count;
    }
    // A client's write of a speed input's variable, taken at once.
    void WriteSpeed(const std::string& variable, float value) {
        std::lock_guard<std::recursive_mutex> hold(server->Host()->Lock());
        const k2200::opcua::Node* node = server->Host()->Server().addressSpace().find(NodeId(1, variable));
        ASSERT_NE(node, nullptr) << variable;
        DataValue dv;
        dv.hasValue = true;
        dv.value = k2200::opcua::Variant::scalar(k2200::opcua::TypeId::Float, value);
        EXPECT_EQ(node->onWrite(NodeId(1, variable), dv, nullptr), 0u);
    }
    // The SPEED requests the engine got since the request numbered from: input and Hz.
    std::vector<std::pair<int32_t, float>> Speeds(size_t from) {
        std::vector<std::pair<int32_t, float>> speeds;
        const auto requests = engine.Requests();
        for (size_t k = from; k < requests.size(); ++k) {
            if (requests[k].command != kSpeed) continue;
            float hz = 0.0f;
            std::memcpy(&hz, &requests[k].p2, 4);
            speeds.emplace_back(requests[k].p1, hz);
        }
        return speeds;
    }
    // Until the update thread has gone through n more cycles (a speed
    // waiting goes out between two).
    void Cycles(size_t n) {
        const size_t target = Asked(kVexelCopied) + n;
        ASSERT_TRUE(testsupport::Eventually([&] { return Asked(kVexelCopied) >= target; }));
    }
    // The same condition values for the point (9) and its machine (7).
    void ServeVexel(const SimulatedEngineLink::VexelValues& v) {
        std::vector<uint8_t> copied = SimulatedEngineLink::VexelCopiedFrame(9, v);
        const std::vector<uint8_t> machine = SimulatedEngineLink::VexelCopiedFrame(7, v);
        copied.insert(copied.end(), machine.begin(), machine.end());
        engine.SetPayload(kVexelCopied, copied);
    }
};

// A machine (10) whose part (20) holds two points, 100 and 101; 101 is not
// measured ("stop_meas").
constexpr const char* kTwoPointTree = R"({"type": "root", "id": 0, "name": "Two", "subitems": [
  {"type": "machine", "id": 10, "name": "Machine", "subitems": [
    {"type": "machine_part", "id": 20, "name": "Drive", "subitems": [
      {"type": "point", "id": 100, "name": "Drive end", "channel": 0},
      {"type": "point", "id": 101, "name": "Free end", "channel": 1, "stop_meas": true}]}]}]})";

// The copied form of frames of items, in order.
std::vector<uint8_t> vexel_frames(const std::vector<std::pair<int32_t, SimulatedEngineLink::VexelValues>>& items) {
    std::vector<uint8_t> copied;
    for (const auto& [id, values] : items) {
        const std::vector<uint8_t> frame = SimulatedEngineLink::VexelCopiedFrame(id, values);
        copied.insert(copied.end(), frame.begin(), frame.end());
    }
    return copied;
}

} // namespace

TEST_F(DataServerUaTest, PublishesTheModelTheTreeAndTheEnginesValues) {
    Make();
    const std::string n = Name(1);
    ASSERT_FALSE(n.empty());
    // The fixture's limit and alternative name belong to the first measurement.
    EXPECT_TRUE(Exists(n + "-value"));
    EXPECT_TRUE(Exists(n + "-lim"));
    EXPECT_TRUE(Exists("Pump south"));
    EXPECT_TRUE(Exists(Name(2) + "-value-phase_10"));
    EXPECT_TRUE(Exists(Name(3) + "-value-ampl"));
    EXPECT_TRUE(Exists(Name(4) + "-otherRms"));
    EXPECT_FALSE(Exists(Name(5) + "-value"));
    EXPECT_TRUE(Exists("Vexel\\Pumpe S\xC3\xBC" "d\\Lager A"));
    EXPECT_TRUE(Exists("VexelItem_9-Bearing-Live"));
    EXPECT_EQ(Read(n + "-value").status, UaStatus::BadWaitingForInitialData);

    ServeWideband(2.0);
    SimulatedEngineLink::VexelValues v = FirstVexel();
    v.speedHz = 24.5;
    v.semaphore = 2;
    ServeVexel(v);
    const std::string advice = "Lager pr\xC3\xBC" "fen";
    engine.SetPayload(kVexelText, std::vector<uint8_t>(advice.begin(), advice.end()));
    ASSERT_TRUE(testsupport::Eventually([&] { return Number(n + "-value") == 2.0; }));
    EXPECT_EQ(Read(n + "-value").status, UaStatus::Good);
    EXPECT_EQ(Number(n + "-lim"), 7.1);
    EXPECT_NEAR(Number(n + "-pct"), 2.0 * 100 / 7.1, 1e-9);
    EXPECT_EQ(Number("Pump south"), 2.0);
    ASSERT_TRUE(testsupport::Eventually([&] { return Number("VexelItem_9-speed_hz") == 24.5; }));
    EXPECT_EQ(Number("VexelItem_9-vel_mms"), 3.25);
    EXPECT_EQ(Number("VexelItem_9-Unbalance-Live"), 1.5);
    ASSERT_TRUE(testsupport::Eventually([&] {
        const DataValue t = Read("VexelItem_7-advisor_text");
        return !t.value.values.empty() && std::get<std::string>(t.value.values[0]) == advice;
    }));

    // A reading that changes is seen on the next cycle.
    ServeWideband(4.5);
    ASSERT_TRUE(testsupport::Eventually([&] { return Number(n + "-value") == 4.5; }));
    ServeWideband(4.5, 0x40000);
    ASSERT_TRUE(testsupport::Eventually([&] { return Read(n + "-value").status == UaStatus::GoodNoData; }));
    EXPECT_EQ(Number(n + "-value"), 0.0);
}

// Every cycle fetches the engine's values again; those that stay the same
// leave their nodes as they were (only the server timestamp moves), so the
// cycle converts and stores nothing and no client hears of them.
TEST_F(DataServerUaTest, EngineValuesThatStayTheSameAreNotWrittenAgain) {
    Make();
    const std::string n = Name(1);
    ServeWideband(2.0);
    SimulatedEngineLink::VexelValues v = FirstVexel();
    v.speedHz = 24.5;
    v.time = 133'000'000'000'000'000; // the values' own time, as the engine keeps it
    ServeVexel(v);
    ASSERT_TRUE(testsupport::Eventually([&] { return Number("VexelItem_9-vel_mms") == 3.25; }));
    auto wait_fetches = [&](size_t more) {
        const size_t target = Asked(kVexelCopied) + more;
        ASSERT_TRUE(testsupport::Eventually([&] { return Asked(kVexelCopied) >= target; }));
    };
    auto version = [&](const std::string& name) {
        std::lock_guard<std::recursive_mutex> hold(server->Host()->Lock());
        return server->Host()->Server().addressSpace().find(NodeId(1, name))->version;
    };
    wait_fetches(2);
    const std::string watched[] = {n + "-value", "Pump south", "VexelItem_9-vel_mms", "VexelItem_9-speed_hz",
                                   "VexelItem_9-Semaphore", "VexelItem_9-Unbalance-Live",
                                   "VexelItem_9-Bearing-H-min", "VexelItem_7-acc_g", "VexelItem_7-advisor_text"};
    std::map<std::string, uint64_t> before;
    for (const std::string& name : watched) before[name] = version(name);
    const uint64_t writes = server->Publisher()->ChangedWrites();
    const DataValue stored = Read("VexelItem_9-vel_mms");
    const size_t fetched = Asked(kVexelCopied);
    wait_fetches(3);
    for (const std::string& name : watched) EXPECT_EQ(version(name), before[name]) << name;
    // Nor does the advisor text's time: that of the readings it is built from.
    EXPECT_EQ(server->Publisher()->ChangedWrites() - writes, 0u);
    EXPECT_GE(Asked(kVexelCopied) - fetched, 3u);
    const DataValue now = Read("VexelItem_9-vel_mms");
    EXPECT_EQ(now.value, stored.value);
    EXPECT_EQ(now.sourceTimestamp, stored.sourceTimestamp);
    EXPECT_GT(now.serverTimestamp, stored.serverTimestamp) << "the value stands, as of now";

    // A value that changes is written and only its node moves.
    v.velocity = 7.5;
    ServeVexel(v);
    ASSERT_TRUE(testsupport::Eventually([&] { return Number("VexelItem_9-vel_mms") == 7.5; }));
    EXPECT_GT(version("VexelItem_9-vel_mms"), before["VexelItem_9-vel_mms"]);
    EXPECT_EQ(version("VexelItem_9-Unbalance-Live"), before["VexelItem_9-Unbalance-Live"]);
    EXPECT_EQ(version(n + "-value"), before[n + "-value"]);
}

TEST_F(DataServerUaTest, WhileTheEngineIsAwayItsValuesReadNoCommunicationThenGoodAgain) {
    Make();
    const std::string n = Name(1);
    ServeWideband(2.0);
    SimulatedEngineLink::VexelValues v = FirstVexel();
    ServeVexel(v);
    const std::string advice = "ok";
    engine.SetPayload(kVexelText, std::vector<uint8_t>(advice.begin(), advice.end()));
    ASSERT_TRUE(testsupport::Eventually([&] {
        return Number(n + "-value") == 2.0 && Number("VexelItem_9-vel_mms") == 3.25 &&
               Read("VexelItem_7-advisor_text").status == UaStatus::Good;
    }));
    // The engine is gone: its links fail.
    engine.SetFault(SimulatedEngineLink::Fault::Close);
    server->EngineAway();
    for (const std::string& name :
         {n + "-value", n + "-lim", n + "-pct", std::string("Pump south"), std::string("VexelItem_9-vel_mms"),
          std::string("VexelItem_9-Unbalance-Live"),
          std::string("VexelItem_9-Bearing-H-min"), std::string("VexelItem_7-vel_mms")}) {
        const DataValue d = Read(name);
        EXPECT_EQ(d.status, UaStatus::BadNoCommunication) << name;
        EXPECT_EQ(Number(name), 0.0) << name;
    }
    // Those never read (the engine had no value for them) stay without a number.
    for (const std::string& name : {Name(2) + "-value-ampl_10", Name(3) + "-value-phase", Name(4) + "-bearingRms",
                                    std::string("VexelItem_7-acc_g")}) {
        const DataValue d = Read(name);
        EXPECT_EQ(d.status, UaStatus::BadNoCommunication) << name;
        EXPECT_TRUE(d.value.empty()) << name;
    }
    EXPECT_EQ(Read("VexelItem_9-Semaphore").status, UaStatus::BadNoCommunication);
    EXPECT_EQ(Read("VexelItem_9-vel_band_min_hz").status, UaStatus::Good) << "the tree file's band stands";
    EXPECT_EQ(Number("VexelItem_9-vel_band_min_hz"), 2.0);
    const DataValue text = Read("VexelItem_7-advisor_text");
    EXPECT_EQ(text.status, UaStatus::BadNoCommunication);
    EXPECT_EQ(std::get<std::string>(text.value.values.at(0)), "");
    // Back with new readings.
    engine.SetFault(SimulatedEngineLink::Fault::None);
    ServeWideband(3.5);
    v.velocity = 4.75;
    ServeVexel(v);
    ASSERT_TRUE(testsupport::Eventually([&] {
        return Read(n + "-value").status == UaStatus::Good && Read("VexelItem_9-vel_mms").status == UaStatus::Good;
    }));
    EXPECT_EQ(Number(n + "-value"), 3.5);
    EXPECT_EQ(Number("Pump south"), 3.5);
    EXPECT_EQ(Number("VexelItem_9-vel_mms"), 4.75);
    EXPECT_EQ(Read("VexelItem_7-advisor_text").status, UaStatus::Good);
}

TEST_F(DataServerUaTest, CopiedValuesOfAnotherProjectReadBadWithOneLogLineNeverTheirLastValues) {
    Make();
    const std::string n = Name(1);
    ServeWideband(2.0);
    SimulatedEngineLink::VexelValues v = FirstVexel();
    ServeVexel(v);
    ASSERT_TRUE(testsupport::Eventually(
        [&] { return Number(n + "-value") == 2.0 && Number("VexelItem_9-vel_mms") == 3.25; }));
    const std::string vexelNames[] = {"VexelItem_9-vel_mms", "VexelItem_9-Unbalance-Live", "VexelItem_9-Semaphore",
                                      "VexelItem_9-Bearing-H-min", "VexelItem_7-vel_mms", "VexelItem_7-advisor_text"};
    // A record of an item this tree does not hold, after one it does.
    std::vector<uint8_t> copied = SimulatedEngineLink::VexelCopiedFrame(9, v);
    const std::vector<uint8_t> unknown = SimulatedEngineLink::VexelCopiedFrame(4242, v);
    copied.insert(copied.end(), unknown.begin(), unknown.end());
    engine.SetPayload(kVexelCopied, copied);
    ASSERT_TRUE(testsupport::Eventually([&] {
        for (const std::string& name : vexelNames)
            if (Read(name).status != UaStatus::BadConfigurationError) return false;
        return true;
    }));
    // Several cycles later: still bad, and said once.
    const size_t asked = Asked(kVexelCopied);
    ASSERT_TRUE(testsupport::Eventually([&] { return Asked(kVexelCopied) >= asked + 3; }));
    for (const std::string& name : vexelNames) {
        EXPECT_EQ(Read(name).status, UaStatus::BadConfigurationError) << name;
        if (name.find("advisor") == std::string::npos && name.find("Semaphore") == std::string::npos) {
            EXPECT_EQ(Number(name), 0.0) << name;
        }
    }
    EXPECT_EQ(Read("VexelItem_9-vel_band_min_hz").status, UaStatus::Good) << "the tree file's band stands";
    EXPECT_EQ(Read(n + "-value").status, UaStatus::Good) << "the measurements are not the tree's";
    const auto count = [&](const std::string& text) {
        const std::string log = testsupport::ReadFile(dir.File("Data/Pellion.log"));
        size_t found = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++found;
        return found;
    };
    EXPECT_EQ(count("Vexel values not read: the engine sends items that the service's tree does not hold"), 1u);
    // The engine's project matches again.
    v.velocity = 5.5;
    ServeVexel(v);
    ASSERT_TRUE(testsupport::Eventually([&] { return Number("VexelItem_9-vel_mms") == 5.5; }));
    EXPECT_EQ(Read("VexelItem_9-vel_mms").status, UaStatus::Good);
    EXPECT_EQ(count("Vexel values read again"), 1u);
}

// The engine's own value tree over its condition buffers, copied as it
// serves it: point 100 measured, point 101 never ("stop_meas": its buffer
// keeps the record of the start, times and the last run's averages, nothing
// measured). The machine and its part show the measured point's speed and
// values, Good; only the point never measured waits for its first reading.
TEST_F(DataServerUaTest, APointNeverMeasuredLeavesItsMachineTheValuesOfTheMeasuredOne) {
    testsupport::WriteFile(dir.File("Data/script.vexel"), kTwoPointTree);
    Make();
    const std::string text = kTwoPointTree;
    Json::Value json;
    std::string error;
    ASSERT_TRUE(k2200::json_parse_text(error, text.data(), text.data() + text.size(), json)) << error;
    k2200::VexelProjectDescription project;
    ASSERT_TRUE(k2200::VexelProjectReader(project).Read(json));
    std::map<uint32_t, std::unique_ptr<k2200::FinalBuffer<k2200::DataBufferVexel>>> buffers;
    for (const k2200::k2200_item& item : project.items) {
        auto buffer = std::make_unique<k2200::FinalBuffer<k2200::DataBufferVexel>>();
        buffer->SetItem(item);
        buffers[item.id] = std::move(buffer);
    }
    ASSERT_EQ(buffers.size(), 2u);
    // After the variables' first samples, which no reading goes behind.
    const plat::FileTime started = LocalNow(), taken = started + 50'000'000;
    for (auto& [id, buffer] : buffers) {
        k2200::VexelNodeValues& r = buffer->nodeValues;
        for (k2200::VexelPointValues& p : r.points) {
            p.used = true;
            p.live.time = id == 100 ? taken : started;
            p.avg1 = {57, true, started - 36'000'000'000, started, 10, 2.5, 2.0, 3.0, 10, 0};
        }
        if (id == 100) {
            r.speed = {28, 24.5, 0, 0, 0};
            r.values[0] = {28, 622.86, 0, 0, 0};
            r.values[1] = {28, 1.25, 0, 0, 0};
            r.values[2] = {28, 0.75, 0, 0, 0};
            for (size_t i = 0; i < r.points.size(); ++i) {
                r.points[i].live.valid = true;
                r.points[i].live.status = 0;
                r.points[i].live.live = r.points[i].live.minimum = r.points[i].live.maximum = 10.0 + double(i);
            }
        }
        r.SetIds(int32_t(id));
        r.Evaluate();
    }
    k2200::VexelTreeContext engineTree(k2200::CreateVexelValueNode(project.root, [&](uint32_t id) {
        const auto it = buffers.find(id);
        return it == buffers.end() ? nullptr : static_cast<k2200::DataBuffer*>(it->second.get());
    }));
    ASSERT_TRUE(engineTree.Root());
    std::vector<uint8_t> copied;
    engineTree.CopyTo(copied);
    engine.SetPayload(kVexelCopied, copied);
    const std::string report = engineTree.ReportText(10);
    engine.SetPayload(kVexelText, std::vector<uint8_t>(report.begin(), report.end()));

    ASSERT_TRUE(testsupport::Eventually([&] {
        return Read("VexelItem_100-vel_mms").status == UaStatus::Good &&
               Read("VexelItem_10-advisor_text").status == UaStatus::Good;
    }));
    for (const char* item : {"VexelItem_10", "VexelItem_20", "VexelItem_100"}) {
        const std::string p = std::string(item) + "-";
        SCOPED_TRACE(item);
        for (const std::string& speed : {p + "speed_hz", p + "Machine Condition-SpeedHz", p + "Bearing-SpeedHz",
                                         p + "Unbalance-SpeedHz", p + "Looseness-SpeedHz", p + "Misalignment-SpeedHz",
                                         p + "Other-SpeedHz"}) {
            EXPECT_EQ(Read(speed).status, UaStatus::Good) << speed;
            EXPECT_EQ(Number(speed), 24.5) << speed;
            EXPECT_EQ(Read(speed).sourceTimestamp, LocalToUtc(taken)) << speed;
        }
        EXPECT_EQ(Read(p + "vel_mms").status, UaStatus::Good);
        EXPECT_NEAR(Number(p + "vel_mms"), 622.86, 1e-3);
        EXPECT_EQ(Read(p + "acc_g").status, UaStatus::Good);
        EXPECT_EQ(Read(p + "Machine Condition-Status").status, UaStatus::Good);
        EXPECT_EQ(Number(p + "Machine Condition-Status"), 0.0) << "no \"not available\" of the point never measured";
        EXPECT_EQ(Read(p + "Unbalance-Live").status, UaStatus::Good);
        EXPECT_EQ(Number(p + "Unbalance-Live"), Number("VexelItem_100-Unbalance-Live"));
    }
    for (const char* waiting : {"VexelItem_101-speed_hz", "VexelItem_101-vel_mms", "VexelItem_101-Bearing-SpeedHz",
                                "VexelItem_101-Semaphore"})
        EXPECT_EQ(Read(waiting).status, UaStatus::BadWaitingForInitialData) << waiting;
}

// A machine's condition report is built from the readings of its points:
// its text carries the time of the newest of them, not that of its fetch,
// so it stands while they stand and moves with a newer reading; after a
// stall it reads again as of the engine's answer, as the values it is built
// from do.
TEST_F(DataServerUaTest, TheAdvisorTextCarriesTheTimeOfTheNewestReadingItIsBuiltFrom) {
    testsupport::WriteFile(dir.File("Data/script.vexel"), kTwoPointTree);
    Make();
    const std::string advisor = "VexelItem_10-advisor_text";
    // After the variables' first samples, which no reading goes behind.
    // (Before the stall's answer below: a few milliseconds apart.)
    const plat::FileTime older = LocalNow() + 10'000, newer = older + 20'000;
    SimulatedEngineLink::VexelValues first = FirstVexel(), second = FirstVexel();
    first.velocity = 5.0;
    first.time = older;
    second.velocity = 3.0;
    second.time = newer;
    // The part and the machine show the larger velocity, with its time.
    engine.SetPayload(kVexelCopied, vexel_frames({{100, first}, {101, second}, {20, first}, {10, first}}));
    const std::string text = "Machine Name: Machine";
    engine.SetPayload(kVexelText, std::vector<uint8_t>(text.begin(), text.end()));
    ASSERT_TRUE(testsupport::Eventually([&] { return Read(advisor).status == UaStatus::Good; }));
    EXPECT_EQ(std::get<std::string>(Read(advisor).value.values.at(0)), text);
    EXPECT_EQ(Read(advisor).sourceTimestamp, LocalToUtc(newer)) << "the newest reading of its points";
    EXPECT_EQ(Read("VexelItem_10-vel_mms").sourceTimestamp, LocalToUtc(older));
    const DataValue stood = Read(advisor);
    const size_t asked = Asked(kVexelCopied);
    ASSERT_TRUE(testsupport::Eventually([&] { return Asked(kVexelCopied) >= asked + 3; }));
    EXPECT_EQ(Read(advisor).sourceTimestamp, stood.sourceTimestamp) << "fetched again, the same report";

    // A newer reading of the other point: the text is of it now.
    const plat::FileTime newest = newer + 10'000;
    first.time = newest;
    engine.SetPayload(kVexelCopied, vexel_frames({{100, first}, {101, second}, {20, first}, {10, first}}));
    ASSERT_TRUE(testsupport::Eventually([&] { return Read(advisor).sourceTimestamp == LocalToUtc(newest); }));
    EXPECT_EQ(Read(advisor).status, UaStatus::Good);

    // After a stall the engine gives the same readings: as of its answer.
    server->EngineStalled();
    const DataValue bad = Read(advisor);
    EXPECT_EQ(bad.status, UaStatus::BadNoCommunication);
    const int64_t answering = LocalToUtc(LocalNow());
    server->EngineAnswers();
    const int64_t answered = LocalToUtc(LocalNow());
    ASSERT_TRUE(testsupport::Eventually([&] { return Read(advisor).status == UaStatus::Good; }));
    const DataValue again = Read(advisor);
    EXPECT_GE(again.sourceTimestamp, bad.sourceTimestamp);
    EXPECT_GE(again.sourceTimestamp, answering);
    EXPECT_LE(again.sourceTimestamp, answered);
    ASSERT_TRUE(testsupport::Eventually([&] { return Read("VexelItem_10-vel_mms").status == UaStatus::Good; }));
    EXPECT_EQ(Read("VexelItem_10-vel_mms").sourceTimestamp, again.sourceTimestamp) << "as its machine's values";
}

// After a stall the engine first gives what it held when it stopped: the
// last reading the service saw, or one it took after that and before it
// stopped. Either reads again, as of the moment the engine answered, never
// behind its sample without communication; a value never read waits for its
// first reading; a newer reading keeps its own time. The machine's record
// stays the one from before the stall (a blocked measurement) while its
// point gets new readings.
TEST_F(DataServerUaTest, AfterAStallEveryValueReadsAgainAsOfTheEnginesAnswer) {
    Make();
    const std::string n = Name(1);
    ServeWideband(2.0);
    SimulatedEngineLink::VexelValues v = FirstVexel();
    ServeVexel(v);
    ASSERT_TRUE(testsupport::Eventually([&] {
        return Number(n + "-value") == 2.0 && Number("VexelItem_7-vel_mms") == 3.25 &&
               Read("VexelItem_7-Semaphore").status == UaStatus::GoodNoData;
    }));
    const std::string held[] = {n + "-value", "VexelItem_7-vel_mms", "VexelItem_7-Semaphore",
                                "VexelItem_7-Unbalance-Live"};
    struct Case {
        const char* name;
        double value;        // what the engine holds for the measurement
        double velocity;     // and for the machine
        int64_t time;        // when it took them
    } cases[] = {
        {"the reading published last", 2.0, 3.25, SimulatedEngineLink::kReadingTime},
        {"a reading never published", 2.5, 3.5, SimulatedEngineLink::kReadingTime + 10'000'000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server->EngineStalled();
        std::map<std::string, DataValue> bad;
        for (const std::string& name : held) {
            bad[name] = Read(name);
            EXPECT_EQ(bad[name].status, UaStatus::BadNoCommunication) << name;
        }
        const DataValue badNeverRead = Read("VexelItem_7-acc_g");
        EXPECT_EQ(badNeverRead.status, UaStatus::BadNoCommunication);
        ServeWideband(c.value, 0, c.time);
        SimulatedEngineLink::VexelValues machine = v;
        machine.velocity = c.velocity;
        machine.time = c.time;
        SimulatedEngineLink::VexelValues point = machine;
        point.velocity = c.velocity + 1.0;
        point.time = LocalNow() + 10'000'000; // its new reading, of after the stall
        std::vector<uint8_t> copied = SimulatedEngineLink::VexelCopiedFrame(9, point);
        const std::vector<uint8_t> m = SimulatedEngineLink::VexelCopiedFrame(7, machine);
        copied.insert(copied.end(), m.begin(), m.end());
        engine.SetPayload(kVexelCopied, copied);

        const int64_t answering = LocalToUtc(LocalNow());
        server->EngineAnswers();
        const int64_t answered = LocalToUtc(LocalNow());
        const size_t before = engine.Requests().size();
        // The measurement too is asked again (at most every 500 ms), then a few cycles pass.
        ASSERT_TRUE(testsupport::Eventually([&] {
            size_t copied = 0;
            bool actual = false;
            const auto requests = engine.Requests();
            for (size_t k = before; k < requests.size(); ++k) {
                actual = actual || (requests[k].command == kActual && requests[k].p1 == 1);
                copied += actual && requests[k].command == kVexelCopied;
            }
            return copied >= 3;
        }));
        for (const std::string& name : held) {
            const DataValue d = Read(name);
            EXPECT_EQ(d.status & 0xC0000000u, 0u) << name << " reads " << std::hex << d.status;
            EXPECT_GE(d.sourceTimestamp, bad[name].sourceTimestamp) << name;
            EXPECT_GE(d.sourceTimestamp, answering) << name << ": as of the engine's answer";
            EXPECT_LE(d.sourceTimestamp, answered) << name;
        }
        EXPECT_EQ(Number(n + "-value"), c.value);
        EXPECT_EQ(Number("VexelItem_7-vel_mms"), c.velocity);
        EXPECT_EQ(Number("VexelItem_9-vel_mms"), c.velocity + 1.0);
        EXPECT_EQ(Read("VexelItem_9-vel_mms").sourceTimestamp, LocalToUtc(point.time)) << "a new reading's own time";
        const DataValue waiting = Read("VexelItem_7-acc_g");
        EXPECT_EQ(waiting.status, UaStatus::BadWaitingForInitialData);
        EXPECT_GE(waiting.sourceTimestamp, badNeverRead.sourceTimestamp);
        EXPECT_GE(waiting.sourceTimestamp, answering);
    }
}

// After the engine went away its values wait for the next engine's readings
// as of that engine's start, which the watchdog tells before it starts it:
// its first readings, taken after, keep their own times (an engine that
// stood and was ended as hung too). Without that word (an engine found
// running) a reading older than the waiting sample is stamped just after it.
// Either way no value goes back in source time.
TEST_F(DataServerUaTest, AfterTheEngineWentAwayNoSourceTimeGoesBack) {
    // Written before any client could read: the first reading keeps its own
    // time behind the variable's first sample.
    Make();
    const std::string n = Name(1);
    server.reset();
    engine.SetActual(1, SimulatedEngineLink::ActualBlock(n, 0, servertest::CellBlock(k2200::DataType::Wideband),
                                                         double_bytes(2.0)));
    Make();
    EXPECT_EQ(Read(n + "-value").sourceTimestamp, LocalToUtc(SimulatedEngineLink::kReadingTime));
    SimulatedEngineLink::VexelValues v = FirstVexel();
    ServeVexel(v);
    ASSERT_TRUE(testsupport::Eventually([&] { return Number("VexelItem_9-vel_mms") == 3.25; }));
    const std::string names[] = {n + "-value", "VexelItem_9-vel_mms", "VexelItem_9-Unbalance-Live"};
    int64_t later = SimulatedEngineLink::kReadingTime;
    const struct {
        const char* name;
        bool stood; // the engine that went had stood first
        bool told;
    } cases[] = {
        {"the new engine's start told", false, true},
        {"the new engine's start told after a stall", true, true},
        {"an engine found running", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bool told = c.told;
        if (c.stood) server->EngineStalled();
        engine.SetFault(SimulatedEngineLink::Fault::Close);
        server->EngineAway();
        std::map<std::string, DataValue> bad;
        for (const std::string& name : names) bad[name] = Read(name);
        if (told) server->EngineStarting();
        // The new engine's first readings: after its start, or (found
        // running) taken before the service marked the values.
        // (A millisecond after the start: one in the start's own 100 ns tick
        // would be stamped just after its waiting sample.)
        const int64_t taken = told ? LocalNow() + 10'000 : (later += 10'000'000);
        // The watchdog's word that the stall is over comes once the new
        // engine runs, after its first readings.
        if (c.stood) server->EngineAnswers();
        ServeWideband(0.0, 0, 0);
        SimulatedEngineLink::VexelValues none = v;
        none.time = 0;
        ServeVexel(none);
        engine.SetFault(SimulatedEngineLink::Fault::None);
        std::map<std::string, DataValue> waiting;
        ASSERT_TRUE(testsupport::Eventually([&] {
            for (const std::string& name : names)
                if (Read(name).status != UaStatus::BadWaitingForInitialData) return false;
            return true;
        }));
        for (const std::string& name : names) {
            waiting[name] = Read(name);
            EXPECT_GE(waiting[name].sourceTimestamp, bad[name].sourceTimestamp) << name;
        }
        ServeWideband(3.0, 0, taken);
        SimulatedEngineLink::VexelValues read = v;
        read.velocity = 4.5;
        read.time = taken;
        ServeVexel(read);
        ASSERT_TRUE(testsupport::Eventually(
            [&] { return Number(n + "-value") == 3.0 && Number("VexelItem_9-vel_mms") == 4.5; }));
        for (const std::string& name : names) {
            const DataValue d = Read(name);
            EXPECT_EQ(d.status & 0xC0000000u, 0u) << name << " reads " << std::hex << d.status;
            EXPECT_GT(d.sourceTimestamp, bad[name].sourceTimestamp) << name;
            EXPECT_GE(d.sourceTimestamp, waiting[name].sourceTimestamp) << name;
            if (told) {
                EXPECT_EQ(d.sourceTimestamp, LocalToUtc(taken)) << name << ": its own time";
            }
        }
    }
}

TEST_F(DataServerUaTest, AReadingAskedForBeforeTheEngineWentAwayIsNotPublishedAfterIt) {
    std::atomic<uint32_t> now{1000};
    Make([&](CK58DataServer::Options& o) {
        o.ticks = [&now] { return now.load(); };
        o.ua->host.updateRateMs = 3'600'000;
    });
    const std::string n = Name(1);
    auto asked = [&](uint8_t command, int32_t p1, size_t from) {
        const auto requests = engine.Requests();
        for (size_t i = from; i < requests.size(); ++i)
            if (requests[i].command == command && (command != 6 || requests[i].p1 == p1)) return true;
        return false;
    };
    // The update thread's first cycle ends with the Vexel values; then it waits an hour.
    ASSERT_TRUE(testsupport::Eventually([&] { return asked(kVexelCopied, 0, 0); }));
    ServeWideband(7.0);
    engine.SetFault(SimulatedEngineLink::Fault::HoldActual);
    now += 3'600'000; // every reading is old now
    CK58ServerMeas* meas = server->FindMeas(n);
    ASSERT_NE(meas, nullptr);
    const size_t before = engine.Requests().size();
    auto fetch = std::async(std::launch::async, [&] {
        int error = 0;
        return server->FetchMeas(*meas, error);
    });
    ASSERT_TRUE(testsupport::Eventually([&] { return asked(6, int32_t(meas->GetId()), before); }));
    // The engine goes while its answer is on the way.
    server->EngineAway();
    engine.SetFault(SimulatedEngineLink::Fault::None);
    EXPECT_TRUE(fetch.get());
    EXPECT_EQ(Read(n + "-value").status, UaStatus::BadNoCommunication) << "the answer of the engine that went";
    // A reading asked for afterwards is published.
    now += 3'600'000;
    int error = 0;
    EXPECT_TRUE(server->FetchMeas(*meas, error));
    EXPECT_EQ(Read(n + "-value").status, UaStatus::Good);
    EXPECT_EQ(Number(n + "-value"), 7.0);
}

TEST_F(DataServerUaTest, TheFilesItWasBuiltFromTellAChangedConfiguration) {
    Make();
    EXPECT_FALSE(server->ConfigurationChanged());
    const std::string limits = testsupport::ReadFile(dir.File("Data/limits.json"));
    struct Case {
        const char* name;
        std::function<void()> change;
        bool changed;
    } cases[] = {
        {"same bytes written again", [&] { testsupport::WriteFile(dir.File("Data/limits.json"), limits); }, false},
        {"limits changed", [&] { testsupport::WriteFile(dir.File("Data/limits.json"), limits + " "); }, true},
        {"limits back", [&] { testsupport::WriteFile(dir.File("Data/limits.json"), limits); }, false},
        {"names file emptied", [&] { testsupport::WriteFile(dir.File("Data/opcnames.json"), ""); }, true},
        {"names file gone", [&] { std::filesystem::remove(dir.File("Data/opcnames.json")); }, true},
    };
    for (const Case& c : cases) {
        c.change();
        EXPECT_EQ(server->ConfigurationChanged(), c.changed) << c.name;
    }
    Make();
    EXPECT_FALSE(server->ConfigurationChanged()) << "a new build takes the files as they are";
    const std::string script = testsupport::ReadFile(dir.File("Data/script.k58"));
    testsupport::WriteFile(dir.File("Data/script.k58"), script.substr(0, script.size() - 1));
    EXPECT_TRUE(server->ConfigurationChanged()) << "the engine script";
}

TEST_F(DataServerUaTest, ASpeedInputWriteReachesTheEngineFromTheUpdateThread) {
    Make();
    const k2200::opcua::Node* node = nullptr;
    {
        std::lock_guard<std::recursive_mutex> hold(server->Host()->Lock());
        node = server->Host()->Server().addressSpace().find(NodeId(1, "speed_pump"));
        ASSERT_NE(node, nullptr);
        DataValue dv;
        dv.hasValue = true;
        dv.value = k2200::opcua::Variant::scalar(k2200::opcua::TypeId::Float, 12.5f);
        // The write returns at once: the engine is asked later, without the UA lock.
        EXPECT_EQ(node->onWrite(NodeId(1, "speed_pump"), dv, nullptr), 0u);
    }
    ASSERT_TRUE(testsupport::Eventually([&] {
        for (const auto& r : engine.Requests())
            if (r.command == kSpeed) return true;
        return false;
    }));
    for (const auto& r : engine.Requests()) {
        if (r.command != kSpeed) continue;
        EXPECT_EQ(r.p1, 2);
        float hz;
        std::memcpy(&hz, &r.p2, 4);
        EXPECT_EQ(hz, 26.0f);
    }
    server.reset();
    const std::string log = testsupport::ReadFile(dir.File("Data/opc.log"));
    EXPECT_NE(log.find("UA Speed input (2) - 26 Hz"), std::string::npos);
    EXPECT_NE(log.find("Set speed id 2 value 26 Hz - return 1/0 "), std::string::npos);
}

// A speed written while the engine's heartbeat stands (the link asks it
// nothing) reaches it once it answers again: the latest value written, once,
// never an older one after it. The data server may be told of the stall
// only later than the link (the watchdog's mark waits for a command).
TEST_F(DataServerUaTest, ASpeedWrittenWhileTheEngineStandsReachesItOnceItAnswers) {
    for (const bool told : {true, false}) {
        SCOPED_TRACE(told ? "the data server told of the stall" : "only the link held");
        std::atomic<bool> standing{true};
        const std::string opcLog = dir.File("Data/opc.log");
        const size_t logFrom = testsupport::ReadFile(opcLog).size();
        const size_t from = engine.Requests().size();
        Make([&](CK58DataServer::Options& o) { o.link.engineStalled = &standing; });
        if (told) server->EngineStalled();
        auto write = [&](float value) { WriteSpeed("speed_pump", value); };
        const auto speeds = [&] {
            std::vector<float> hz;
            for (const auto& [input, speed] : Speeds(from)) {
                EXPECT_EQ(input, 2);
                hz.push_back(speed);
            }
            return hz;
        };
        const auto logged = [&](const std::string& text) {
            return testsupport::ReadFile(opcLog).find(text, logFrom) != std::string::npos;
        };
        write(12.5f);
        // The update thread has been at it: without a mark, its send was refused.
        if (!told) {
            ASSERT_TRUE(testsupport::Eventually([&] { return logged("value 26 Hz - return 0/13"); }));
        }
        write(15.0f);
        EXPECT_TRUE(speeds().empty()) << "a standing engine is asked nothing";
        standing = false;
        server->EngineAnswers();
        ASSERT_TRUE(testsupport::Eventually([&] { return !speeds().empty(); }));
        // Written again and taken: the engine has what the variable shows.
        write(20.0f);
        ASSERT_TRUE(testsupport::Eventually([&] { return speeds().size() >= 2; }));
        EXPECT_EQ(speeds(), (std::vector<float>{31.0f, 41.0f})) << "the latest value, once";
        server.reset();
        EXPECT_TRUE(logged("Set speed id 2 value 31 Hz - return 1/0 "));
        EXPECT_FALSE(logged("value 26 Hz - return 1/0")) << "the older value never goes";
    }
}

// Each input's latest speed that the engine took reaches every new engine
// (after a crash, the watchdog's end of a hung engine, any restart) once it
// answers, once: the engine starts without the speeds clients wrote. The
// same engine after a stall keeps its speeds and gets only those written
// meanwhile; a speed an engine refused goes to none again; one written while
// the engine is away takes the place of the one taken before.
TEST_F(DataServerUaTest, TheSpeedsAnEngineTookReachEveryNewEngineOnceItAnswers) {
    testsupport::WriteFile(dir.File("Data/script.vexel"), R"({"type": "root", "name": "Inputs",
      "speed_input": {"inputs": {
        "1": {"name": "Pump", "opcNode": "speed_pump", "id": 2, "k": 2.0, "q": 1.0},
        "2": {"name": "Fan", "opcNode": "speed_fan", "id": 3, "k": 1.0}}},
      "subitems": [{"type": "machine", "name": "Pump", "id": 7, "subitems": [{"type": "point", "name": "A", "id": 9}]}]})");
    // Held, the link fails every exchange at once and nothing reaches the engine.
    std::atomic<bool> held{false};
    Make([&](CK58DataServer::Options& o) { o.link.engineStalled = &held; });
    using Speed = std::vector<std::pair<int32_t, float>>;
    const std::string opcLog = dir.File("Data/opc.log");
    const auto logged = [&](const std::string& text, size_t logFrom) {
        return testsupport::ReadFile(opcLog).find(text, logFrom) != std::string::npos;
    };
    size_t from = engine.Requests().size();
    WriteSpeed("speed_pump", 12.5f);
    WriteSpeed("speed_fan", 3.0f);
    ASSERT_TRUE(testsupport::Eventually([&] { return Speeds(from).size() >= 2; }));
    EXPECT_EQ(Speeds(from), (Speed{{2, 26.0f}, {3, 3.0f}}));
    // The engine's end and a new engine's start, as the watchdog tells them
    // (after a stall it says the new one answers): the speeds wait until
    // the new engine answers, which the requests from then on reach.
    const auto newEngine = [&](bool stood) {
        held = true;
        const size_t logFrom = testsupport::ReadFile(opcLog).size();
        server->EngineAway();
        server->EngineStarting();
        if (stood) server->EngineAnswers();
        ASSERT_TRUE(testsupport::Eventually([&] { return logged(" Hz - return 0/13", logFrom); }));
        from = engine.Requests().size();
        held = false;
    };
    // Those requests, once count came and a few cycles passed.
    const auto speeds = [&](size_t count) {
        EXPECT_TRUE(testsupport::Eventually([&] { return Speeds(from).size() >= count; }));
        Cycles(3);
        return Speeds(from);
    };
    {
        SCOPED_TRACE("a new engine");
        newEngine(false);
        EXPECT_EQ(speeds(2), (Speed{{2, 26.0f}, {3, 3.0f}})) << "each input's latest, once";
    }
    {
        SCOPED_TRACE("a stall, the same engine answering");
        from = engine.Requests().size();
        held = true;
        server->EngineStalled();
        WriteSpeed("speed_fan", 4.0f);
        held = false;
        server->EngineAnswers();
        EXPECT_EQ(speeds(1), (Speed{{3, 4.0f}})) << "what was written meanwhile alone";
    }
    {
        SCOPED_TRACE("a speed the engine refuses");
        from = engine.Requests().size();
        const size_t logFrom = testsupport::ReadFile(opcLog).size();
        engine.SetFault(SimulatedEngineLink::Fault::AnswerCode);
        WriteSpeed("speed_pump", 15.0f);
        ASSERT_TRUE(testsupport::Eventually([&] { return logged("Set speed id 2 value 31 Hz - return 0/8", logFrom); }));
        engine.SetFault(SimulatedEngineLink::Fault::None);
        EXPECT_EQ(speeds(1), (Speed{{2, 31.0f}})) << "refused once, not sent again";
        newEngine(false);
        EXPECT_EQ(speeds(2), (Speed{{2, 26.0f}, {3, 4.0f}})) << "the new engine gets what the last one took";
    }
    {
        SCOPED_TRACE("written during a stall, the engine then ended as hung");
        held = true;
        server->EngineStalled();
        WriteSpeed("speed_pump", 20.0f);
        newEngine(true);
        EXPECT_EQ(speeds(2), (Speed{{3, 4.0f}, {2, 41.0f}})) << "the one written takes the place of the one taken";
        newEngine(false);
        EXPECT_EQ(speeds(2), (Speed{{2, 41.0f}, {3, 4.0f}}));
    }
    // The engine goes while a speed is on its way to it: taken or not, the
    // next engine gets it.
    for (const bool took : {true, false}) {
        SCOPED_TRACE(took ? "the engine that went took the speed under way" : "the speed under way not taken");
        const float fan = took ? 5.0f : 6.0f;
        from = engine.Requests().size();
        const size_t logFrom = testsupport::ReadFile(opcLog).size();
        engine.SetFault(SimulatedEngineLink::Fault::HoldSpeed);
        WriteSpeed("speed_fan", fan);
        ASSERT_TRUE(testsupport::Eventually([&] { return Speeds(from).size() == 1; })) << "its answer waits";
        server->EngineAway();
        server->EngineStarting();
        if (!took) {
            // The exchange under way ends unanswered.
            held = true;
            ASSERT_TRUE(testsupport::Eventually([&] { return logged(" Hz - return 0/13", logFrom); }));
        }
        from = engine.Requests().size();
        engine.SetFault(SimulatedEngineLink::Fault::None);
        held = false;
        EXPECT_EQ(speeds(2), (Speed{{2, 41.0f}, {3, fan}}));
    }
}

// An engine that takes a request and never answers: the update thread waits
// in the exchange without the UA lock, and Stop ends that wait instead of
// sitting out the link's time-out on the caller's thread.
TEST_F(DataServerUaTest, AStalledEngineDoesNotStallTheServerOrItsStop) {
    // A time-out far beyond the wait below: only the stop can end the exchange.
    Make([](CK58DataServer::Options& o) { o.link.timeoutMs = uint32_t(2 * testsupport::WaitBoundMs()); });
    ServeWideband(1.0);
    const size_t before = engine.Requests().size();
    engine.SetFault(SimulatedEngineLink::Fault::Stall);
    // The next request is the one left unanswered.
    ASSERT_TRUE(testsupport::Eventually([&] { return engine.Requests().size() > before; }));
    std::recursive_mutex& uaLock = server->Host()->Lock();
    ASSERT_TRUE(uaLock.try_lock()) << "the waiting thread holds no UA lock";
    uaLock.unlock();
    auto stopped = std::async(std::launch::async, [this] { server->Stop(); });
    // The bound only ends a broken run; a working stop returns at once.
    ASSERT_EQ(stopped.wait_for(testsupport::WaitBound()), std::future_status::ready) << "Stop waited on the engine";
}

TEST_F(DataServerUaTest, StatusVariablesThroughTheDataServer) {
    struct Recorder : UnitStatusModel {
        explicit Recorder(StatusVariables& v) : vars(v) {
            added = vars.Add("K5800_CARD1", "temperature", StatusVariables::Type::Double);
        }
        ~Recorder() override { vars.Remove("K5800_CARD1", "temperature"); }
        void Refresh() override { vars.Write("K5800_CARD1", "temperature", 41.5, UaStatus::Good, 0); }
        void EngineAway() override {}
        std::vector<uint8_t> Record() override { return {}; }
        StatusVariables& vars;
        bool added = false;
    };
    Recorder* model = nullptr;
    Make([&](CK58DataServer::Options& o) {
        o.ua->naming.globPrefix = "Q";
        o.statusMaker = [&model](StatusVariables& v) {
            auto m = std::make_unique<Recorder>(v);
            model = m.get();
            return m;
        };
    });
    ASSERT_TRUE(model && model->added);
    EXPECT_EQ(Read("Q-K5800_CARD1_temperature").status, UaStatus::BadWaitingForInitialData);
    server->RefreshStatus();
    EXPECT_EQ(Number("Q-K5800_CARD1_temperature"), 41.5);

    // Without an OPC UA side the writes fail and nothing breaks.
    server.reset();
    CK58DataServer::Options o;
    o.dataFolder = dir.File("Data");
    bool added = true;
    o.statusMaker = [&added](StatusVariables& v) {
        added = v.Add("x", "y", StatusVariables::Type::Int32);
        return std::unique_ptr<UnitStatusModel>();
    };
    o.link.commandPort = engine.CommandPort();
    o.link.dataPort = engine.DataPort();
    server = std::make_unique<CK58DataServer>(std::move(o));
    EXPECT_FALSE(added);
}

TEST_F(DataServerUaTest, WithoutAnyFileTheServerStillStarts) {
    for (const char* f : {"script.k58", "script.vexel", "limits.json", "opcnames.json"})
        std::filesystem::remove(dir.File("Data/") + f);
    Make();
    std::map<std::string, CK58ServerMeas*> all;
    server->CopyMeasList(all);
    EXPECT_TRUE(all.empty());
    EXPECT_EQ(server->Vexel(), nullptr);
    EXPECT_FALSE(Exists("Vexel"));
    ASSERT_TRUE(testsupport::Eventually([&] { return server->Host()->Port() != 0; }));
    server->Stop();
    server->Stop(); // again: joins nothing
    server.reset();
    const std::string log = testsupport::ReadFile(dir.File("Data/opc.log"));
    EXPECT_NE(log.find("UA startup :0"), std::string::npos);
    size_t stops = 0;
    for (size_t at = log.find("UA stopped"); at != std::string::npos; at = log.find("UA stopped", at + 1)) ++stops;
    EXPECT_EQ(stops, 3u) << "each Stop and the destructor log it";
}
