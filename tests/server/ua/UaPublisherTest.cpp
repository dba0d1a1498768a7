/*
 * Drives UaPublisher against an in-process OPC UA server and looks at the resulting nodes by name.
 * Variables are first added, which leaves them empty with BadWaitingForInitialData, and then
 * written through the publisher, which checks name, type and owner before a value lands. Client
 * writes take the other direction, through a node's onWrite callback into a handler given by the
 * test. The last test stands apart and compares the local to UTC conversion behind the source
 * timestamps with the platform's own.
 */
#include <gtest/gtest.h>

#include <thread>

#include "opcua/UaServer.h"
#include "server/data/ServerMeas.h"
#include "server/host/ServiceLog.h"
#include "server/ua/UaPublisher.h"
#include "tests/server/data/MeasFixtures.h"
#include "tests/opcua/UaTestClient.h"
#include "tests/server/ua/UaNodeProbe.h"
#include "tests/support/TempDir.h"

using namespace k2200::service;
using k2200::opcua::DataValue;
using k2200::opcua::NodeId;
using k2200::opcua::TypeId;

namespace {

// Member order matters: the publisher works on server and lock, so it is declared after them and
// destroyed before them. The directory comes first and therefore outlives everything that may
// write into it; TearDown has closed the log by then.
class UaPublisherTest : public ::testing::Test {
protected:
    void SetUp() override { ServiceLog::Instance().Open(dir.File("Pellion.log"), dir.File("opc.log")); }
    void TearDown() override { ServiceLog::Instance().Close(); }

    // A second call replaces the publisher, so a reference returned by an earlier call dangles
    // from then on. The server stays the same, and with it the address space that Find and Read
    // look at.
    UaPublisher& Make(UaNaming naming = {}) {
        publisher = std::make_unique<UaPublisher>(server, lock, naming);
        return *publisher;
    }
    const k2200::opcua::Node* Find(const std::string& name) const { return servertest::FindUaNode(server, name); }
    DataValue Read(const std::string& name) { return servertest::ReadUaNode(server, name); }
    std::string OpcLog() const { return testsupport::ReadFile(dir.File("opc.log")); }

    testsupport::TempDir dir;
    k2200::opcua::Server server{k2200::opcua::ServerConfig{}};
    std::recursive_mutex lock;
    std::unique_ptr<UaPublisher> publisher;
};

} // namespace

// Runs two namings in turn. The first has prefix P and rank -2 and gives Double variables, the
// standard's namespace 0 type 11; the second has no prefix and rank -1 and gives Float, type 10.
// The prefix is joined with a dash, and an empty one leaves no dash behind.
TEST_F(UaPublisherTest, MeasurementVariablesWithPrefixTypesAndFirstStatus) {
    CK58ServerMeas meas(servertest::MeasItem(4, k2200::DataType::Wideband), MeasClass::Double, nullptr);
    const std::string n = meas.GetName();
    UaPublisher& ua = Make({false, -2, "P", false});
    ua.CreateMeasNodes(meas);
    const auto* node = Find("P-" + n + "-value");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->dataType, k2200::opcua::ns0(11));
    EXPECT_EQ(node->browseName.name, "P-" + n + "-value");
    EXPECT_EQ(node->displayName.locale, "en_US");
    EXPECT_EQ(node->valueRank, -2);
    EXPECT_EQ(node->accessLevel, k2200::opcua::kAccessRead);
    // Not read yet: no number that a client could take for a reading.
    EXPECT_EQ(Read("P-" + n + "-value").status, UaStatus::BadWaitingForInitialData);
    EXPECT_TRUE(Read("P-" + n + "-value").value.empty());
    // This measurement has no limit set, and no percentage variable appears for it.
    EXPECT_EQ(Find("P-" + n + "-pct"), nullptr);
    EXPECT_NE(OpcLog().find("UA Meas:P-" + n + "-value dbl"), std::string::npos);

    CK58ServerMeas limited(servertest::MeasItem(5, k2200::DataType::Wideband), MeasClass::Double, nullptr);
    limited.SetLimit(4.0);
    limited.SetOpcName("Pump A");
    UaPublisher& flt = Make({true, -1, "", true});
    flt.CreateMeasNodes(limited);
    const std::string m = limited.GetName();
    // With limit 4.0 and an OPC name set, the measurement owns four variables. The OPC name stands
    // as a node name of its own, without a suffix such as -value.
    for (const std::string& name : {m + "-value", m + "-pct", m + "-lim", std::string("Pump A")}) {
        const auto* v = Find(name);
        ASSERT_NE(v, nullptr) << name;
        EXPECT_EQ(v->dataType, k2200::opcua::ns0(10)) << name;
        EXPECT_EQ(v->valueRank, -1);
        EXPECT_EQ(Read(name).status, UaStatus::BadWaitingForInitialData) << name;
        EXPECT_TRUE(Read(name).value.empty()) << name;
    }
    // The first reading brings the variable's type.
    flt.WriteMeasValue(limited, "value", 2.5, UaStatus::Good, LocalNow(), false);
    // The value was passed as the double 2.5 but is stored as Float, matching the data type
    // announced by the node. Before this write the variant was empty and carried no number.
    EXPECT_EQ(Read(m + "-value").value.type, TypeId::Float);
}

TEST_F(UaPublisherTest, ADuplicateNameNeverWritesIntoTheOtherNode) {
    // Both measurements are built from the same item number and so get the same name; only the
    // object tells them apart.
    CK58ServerMeas first(servertest::MeasItem(4, k2200::DataType::Wideband), MeasClass::Double, nullptr);
    CK58ServerMeas second(servertest::MeasItem(4, k2200::DataType::Wideband), MeasClass::Double, nullptr);
    UaPublisher& ua = Make();
    ua.CreateMeasNodes(first);
    ua.CreateMeasNodes(second);
    EXPECT_NE(OpcLog().find("UA Meas:" + first.GetName() + "-value ERROR code :"), std::string::npos);
    // The write names an existing node, yet the publisher goes by the measurement object: the
    // second one's creation failed, so it has no node to write to. Looking the node up by name
    // alone would put 9.0 into the first one's variable.
    ua.WriteMeasValue(second, "value", 9.0, UaStatus::Good, LocalNow(), false);
    EXPECT_TRUE(Read(first.GetName() + "-value").value.empty()) << "the other's write went nowhere";
    ua.WriteMeasValue(first, "value", 7.0, UaStatus::Good, 0x01D0000000000000, false);
    const DataValue v = Read(first.GetName() + "-value");
    EXPECT_EQ(std::get<double>(v.value.values[0]), 7.0);
    EXPECT_EQ(v.status, UaStatus::Good);
    // WriteMeasValue takes local time, while the node's source timestamp is UTC as OPC UA
    // requires, so the expected stamp is the converted one.
    EXPECT_EQ(v.sourceTimestamp, LocalToUtc(0x01D0000000000000));
}

TEST_F(UaPublisherTest, ANameOverTheLimitIsRefusedAndLogged) {
    UaPublisher& ua = Make();
    // Item and key are joined by an underscore: 1021 bytes of x, the underscore and "k" make 1023,
    // the longest name accepted. The key "kk" makes 1024, which is refused and leaves no node.
    const std::string item(1023 - 2, 'x');
    EXPECT_TRUE(ua.Add(item, "k", StatusVariables::Type::Int32)); // 1023 bytes
    EXPECT_FALSE(ua.Add(item, "kk", StatusVariables::Type::Int32));
    EXPECT_EQ(Find(item + "_kk"), nullptr);
    EXPECT_NE(OpcLog().find("UA Status Meas name too long (1024 bytes)"), std::string::npos);
}

TEST_F(UaPublisherTest, StatusVariablesAddWriteRemove) {
    UaPublisher& ua = Make({false, -2, "G", false});
    ASSERT_TRUE(ua.Add("card1", "temp", StatusVariables::Type::Double));
    ASSERT_TRUE(ua.Add("card1", "ok", StatusVariables::Type::Boolean));
    ASSERT_TRUE(ua.Add("card1", "count", StatusVariables::Type::UInt32));
    ASSERT_TRUE(ua.Add("card1", "error", StatusVariables::Type::Int32));
    // The name is prefix, dash, item, underscore, key. The expected ids are the standard's
    // built-in types: 11 Double, 1 Boolean, 7 UInt32 and 6 Int32.
    EXPECT_EQ(Find("G-card1_temp")->dataType, k2200::opcua::ns0(11));
    EXPECT_EQ(Find("G-card1_ok")->dataType, k2200::opcua::ns0(1));
    EXPECT_EQ(Find("G-card1_count")->dataType, k2200::opcua::ns0(7));
    EXPECT_EQ(Find("G-card1_error")->dataType, k2200::opcua::ns0(6));
    EXPECT_EQ(Read("G-card1_temp").status, UaStatus::BadWaitingForInitialData);
    EXPECT_TRUE(Read("G-card1_temp").value.empty());
    EXPECT_NE(OpcLog().find("UA Status Meas:G-card1_temp Type: 10"), std::string::npos);

    // The explicit casts matter, because the type of the argument must match the type the variable
    // was added with; a plain 1 for a Double variable is refused below.
    EXPECT_TRUE(ua.Write("card1", "temp", double(41.5), UaStatus::Good, LocalNow()));
    EXPECT_TRUE(ua.Write("card1", "ok", bool(true), UaStatus::Good, LocalNow()));
    EXPECT_TRUE(ua.Write("card1", "count", uint32_t(7u), UaStatus::Good, LocalNow()));
    EXPECT_TRUE(ua.Write("card1", "error", int32_t(-3), UaStatus::BadSensorFailure, LocalNow()));
    EXPECT_EQ(std::get<double>(Read("G-card1_temp").value.values[0]), 41.5);
    EXPECT_EQ(std::get<bool>(Read("G-card1_ok").value.values[0]), true);
    EXPECT_EQ(std::get<uint32_t>(Read("G-card1_count").value.values[0]), 7u);
    // The caller's status is passed on as given, so a value can be written together with a bad
    // status.
    EXPECT_EQ(Read("G-card1_error").status, UaStatus::BadSensorFailure);
    // Another type, or a variable never added: nothing written.
    EXPECT_FALSE(ua.Write("card1", "temp", int32_t(1), UaStatus::Good, LocalNow()));
    EXPECT_FALSE(ua.Write("card2", "temp", double(1), UaStatus::Good, LocalNow()));

    ua.Remove("card1", "temp");
    EXPECT_EQ(Find("G-card1_temp"), nullptr);
    EXPECT_FALSE(ua.Write("card1", "temp", double(1), UaStatus::Good, LocalNow()));
    ua.Remove("card1", "temp"); // again: nothing
    // Removal also forgets the type: the same name comes back as UInt32 and takes a uint32_t,
    // although it was a Double before.
    ASSERT_TRUE(ua.Add("card1", "temp", StatusVariables::Type::UInt32));
    EXPECT_TRUE(ua.Write("card1", "temp", uint32_t(5u), UaStatus::Good, LocalNow()));
}

TEST_F(UaPublisherTest, VexelObjectsVariablesAndSpeedInputs) {
    UaPublisher& ua = Make({false, -2, "P", false});
    std::string root, machine;
    // Without a parent the given name is not used: the object is called Vexel and its node name
    // comes back in root, to be passed as the parent of the next level.
    ASSERT_TRUE(ua.AddObjectNode(nullptr, "ignored", "Project", root));
    EXPECT_EQ(root, "Vexel");
    const auto* r = Find("Vexel");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->description.text, "Project");
    EXPECT_EQ(r->description.locale, "en-US");
    bool underRoot = false;
    // Node 84 of namespace 0 is the standard's Root folder; the object must be referenced from
    // there, or a client browsing from the top would not find it.
    for (const auto& ref : server.addressSpace().find(k2200::opcua::ns0(84))->references)
        underRoot |= ref.target == NodeId(1, "Vexel");
    EXPECT_TRUE(underRoot);
    ASSERT_TRUE(ua.AddObjectNode(&root, "Pump \xC3\xA9", "Part", machine));
    // A child's node name is its parent's name, a backslash and its own name, with the UTF-8 bytes
    // kept.
    EXPECT_EQ(machine, "Vexel\\Pump \xC3\xA9");
    // Only the addresses of these two serve, as owner identities; a write to a variable is
    // accepted just from the address it was added with.
    int owner = 0, other = 0;
    ASSERT_TRUE(ua.AddVexelVariable(&owner, machine, "VexelItem_7", "vel_mms", VexelValueType::Float));
    const auto* v = Find("VexelItem_7-vel_mms"); // no global prefix on Vexel names
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->browseName.name, "vel_mms");
    EXPECT_EQ(v->description.text, "VexelItem_7-vel_mms");
    EXPECT_EQ(Read("VexelItem_7-vel_mms").status, UaStatus::BadWaitingForInitialData);
    EXPECT_TRUE(Read("VexelItem_7-vel_mms").value.empty());
    EXPECT_FALSE(ua.WriteVexelFloat(&other, "VexelItem_7-vel_mms", 2, UaStatus::Good, LocalNow()));
    EXPECT_TRUE(ua.WriteVexelFloat(&owner, "VexelItem_7-vel_mms", 2.5, UaStatus::Good, LocalNow()));
    EXPECT_EQ(std::get<float>(Read("VexelItem_7-vel_mms").value.values[0]), 2.5f);

    std::vector<float> written;
    int empty = 0;
    // The handler gets a pointer to the float, or null when the client writes an empty value.
    // Returning true becomes status 0, Good, for the client.
    ASSERT_TRUE(ua.AddSpeedInputVariable(root, "speed1", [&](const float* value) {
        if (value) written.push_back(*value);
        else ++empty;
        return true;
    }));
    const auto* s = Find("speed1");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->accessLevel, k2200::opcua::kAccessRead | k2200::opcua::kAccessWrite);
    EXPECT_EQ(s->dataType, k2200::opcua::ns0(10));
    ASSERT_TRUE(s->onWrite);
    DataValue dv;
    dv.hasValue = true;
    dv.value = k2200::opcua::Variant::scalar(TypeId::Float, 12.5f);
    EXPECT_EQ(s->onWrite(NodeId(1, "speed1"), dv, nullptr), 0u);
    dv.value = k2200::opcua::Variant();
    EXPECT_EQ(s->onWrite(NodeId(1, "speed1"), dv, nullptr), 0u);
    // The empty write reached the handler as null, so it raised the counter and left the list with
    // its single number.
    EXPECT_EQ(written, std::vector<float>{12.5f});
    EXPECT_EQ(empty, 1);
}

// ua/scalarRank 0 announces "one or more dimensions", yet every value is a
// scalar: the variables exist, the service's writes land, and a client's
// scalar write reaches the speed input.
TEST(UaPublisherRank, AnnouncedRankZeroStillTakesScalars) {
    testsupport::TempDir dir;
    ServiceLog::Instance().Open(dir.File("Pellion.log"), dir.File("opc.log"));
    k2200::opcua::test::Harness h;
    std::recursive_mutex lock;
    UaPublisher ua(*h.server, lock, {false, 0, "", false});
    CK58ServerMeas meas(servertest::MeasItem(4, k2200::DataType::Wideband), MeasClass::Double, nullptr);
    ua.CreateMeasNodes(meas);
    const std::string value = meas.GetName() + "-value";
    const auto* node = servertest::FindUaNode(*h.server, value);
    ASSERT_NE(node, nullptr) << "the variable is added";
    EXPECT_EQ(node->valueRank, 0);
    ua.WriteMeasValue(meas, "value", 7.0, UaStatus::Good, LocalNow(), false);
    const DataValue read = servertest::ReadUaNode(*h.server, value);
    // Exactly one element: the announced rank of 0 changes neither the shape of the stored value
    // nor whether the write is accepted.
    ASSERT_EQ(read.value.values.size(), 1u);
    EXPECT_EQ(std::get<double>(read.value.values[0]), 7.0);

    std::string root;
    ASSERT_TRUE(ua.AddObjectNode(nullptr, "ignored", "Project", root));
    std::vector<float> written;
    ASSERT_TRUE(ua.AddSpeedInputVariable(root, "speed1", [&](const float* v) {
        if (v) written.push_back(*v);
        return true;
    }));
    h.connect();
    // A Write request in the standard's binary form: one entry with the node, attribute 13
    // (Value), no index range and the data value. It passes the server's own checks of type and
    // rank, which a direct call of onWrite would skip.
    const auto answer = h.call(673, [](k2200::opcua::UaWriter& w) {
        DataValue d;
        d.hasValue = true;
        d.value = k2200::opcua::Variant::scalar(TypeId::Float, 12.5f);
        w.i32(1), w.nodeId(NodeId(1, "speed1")), w.u32(13), w.nullString(), w.dataValue(d);
    });
    EXPECT_EQ(answer.fields().u32Array().at(0), k2200::opcua::Status::Good);
    EXPECT_EQ(written, std::vector<float>{12.5f});
    ServiceLog::Instance().Close();
}

// Source times: each conversion equals the platform's, sub-second parts kept,
// on both sides of a change to summer time and back within one second.
TEST(UaPublisherTimes, LocalTimesBecomeUtcAsThePlatformConvertsThem) {
    const char* old = getenv("TZ");
    // Copied because setenv may invalidate the pointer from getenv; afterwards old is only
    // compared with null.
    const std::string saved = old ? old : "";
    // One hour ahead of UTC in winter and two in summer, changing on the last Sunday of March at
    // 02:00, so winter below is the last second before the change.
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    tzset();
    constexpr plat::FileTime kSecond = 10'000'000;
    plat::FileTime winter = 0, summer = 0;
    ASSERT_TRUE(plat::systemtime_to_filetime({2026, 3, 0, 29, 1, 59, 59, 0}, winter));  // local, before the change
    ASSERT_TRUE(plat::systemtime_to_filetime({2026, 7, 0, 15, 12, 0, 0, 0}, summer));
    // FILETIME counts 100 ns steps, so winter + kSecond - 1 is the last step before the change.
    // The order jumps between the two halves of the year and back into the same second, so an
    // offset kept from the previous call would show as a wrong result.
    for (const plat::FileTime local : {winter, winter + 1234, winter + kSecond - 1, summer, summer + 5678, summer,
                                       winter + 1, summer - kSecond, summer - kSecond + 9}) {
        plat::FileTime expected = 0;
        ASSERT_TRUE(plat::local_to_utc(local, expected));
        EXPECT_EQ(LocalToUtc(local), expected) << local;
    }
    EXPECT_EQ(LocalToUtc(-5), -5) << "unconvertible: unchanged";
    plat::FileTime expectedNow = 0;
    const plat::FileTime before = plat::filetime_now();
    ASSERT_TRUE(plat::utc_to_local(before, expectedNow));
    // A fresh thread: this thread's conversions of the same second, made
    // under the zone earlier tests ran in, are held per thread.
    plat::FileTime now = 0;
    std::thread([&now] { now = LocalNow(); }).join();
    // The clock is read first for the expected value and then in the thread, so the difference
    // cannot be negative while the clock runs forward; the minute leaves room for a slow machine.
    EXPECT_GE(now - expectedNow, 0);
    EXPECT_LT(now - expectedNow, 60 * kSecond);
    // An unset TZ differs from an empty one, so it is removed again rather than set to an empty
    // string. tzset then makes the C library take up the restored zone for later tests.
    if (old) setenv("TZ", saved.c_str(), 1);
    else unsetenv("TZ");
    tzset();
}
