/*
 * Runs the data server and its client commands against a simulated engine and checks the answers,
 * the requests sent and the service log. A test puts its files in the temporary root first,
 * because the server reads them when it is built and then asks the engine for readings. Time is a
 * counter moved by hand, so refresh intervals are met to the millisecond without waiting. The
 * command tests move the server into a slot that the registered handlers look in. The tests of the
 * id list and the committed script work without a server.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>

#include "core/cells/DataCellTypeParam.h"
#include "core/streams/StreamMem.h"
#include "online/MeasScript.h"
#include "platform/Encoding.h"
#include "server/commands/CommandContext.h"
#include "server/commands/CommandTable.h"
#include "server/data/DataServer.h"
#include "server/host/ServiceLog.h"
#include "tests/peers/SimulatedEngineLink.h"
#include "tests/server/commands/CommandClient.h"
#include "tests/server/data/DataServerFixture.h"
#include "tests/support/TestData.h"
#include "tests/support/TempDir.h"

using namespace k2200::service;
using testpeers::SimulatedEngineLink;

namespace {

// Command numbers on the engine link, not the codes clients send: a client's 19 reaches the engine
// as 6.
constexpr uint8_t kActual = 6, kCopiedCommand = 14, kTextCommand = 15;

// Little-endian whatever the host's byte order: 10000 (0x2710) gives 10 27 00 00 in hex. The cast
// to unsigned lets negative values such as -1 be shifted bit by bit.
std::string le32s(int32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[i] = char(uint32_t(v) >> (8 * i));
    return s;
}

// Does not check the length, so the caller has to know that four bytes exist at the offset.
int32_t le32_at(const std::vector<uint8_t>& data, size_t at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t(data[at + i]) << (8 * i);
    return int32_t(v);
}

// Names travel in fixed fields of 128 bytes: "x" becomes one letter and 127 zeros. A name of 128
// bytes or more would fill the field and leave no zero byte at its end.
std::string name_field(const std::string& name) {
    std::string f = name;
    f.resize(128, '\0');
    return f;
}

// Counts refreshes in the test's own variable, since the server owns the model. Its record has
// five bytes, so it can't be mistaken for the four zero bytes a server without a status model
// gives.
class FakeStatus : public UnitStatusModel {
public:
    explicit FakeStatus(std::atomic<int>& refreshes) : refreshes_(refreshes) {}
    void Refresh() override { ++refreshes_; }
    void EngineAway() override {}
    std::vector<uint8_t> Record() override { return {1, 0, 0, 0, 42}; }

private:
    std::atomic<int>& refreshes_;
};

// The data server without an OPC UA side, on a clock of the test's own.
class DataServerTest : public servertest::DataServerFixture {
protected:
    // The adjustment runs after the defaults set here, so a test can put the vexel file back or
    // change another option.
    void Make(std::function<void(CK58DataServer::Options&)> adjust = nullptr) {
        CK58DataServer::Options o = BaseOptions();
        o.vexelFile.clear();
        // The clock refers to this fixture, so the server has to be gone before the counter is.
        // Members of this class are destroyed before the base's server, and the reset in TearDown
        // keeps that order right.
        o.ticks = [this] { return now.load(); };
        MakeWith(std::move(o), adjust);
    }
    // Counts since the engine started, the requests of the build included. Tests that look at a
    // later step take the count before it and compare.
    size_t ActualRequests(int32_t id) {
        size_t n = 0;
        for (const auto& r : engine.Requests()) n += r.command == kActual && r.p1 == id;
        return n;
    }
    // Needs a built server, because the name in the block comes from its list. The build itself
    // therefore gets no reading, and the value arrives with the next fetch that is due.
    void ServeWideband(double value) {
        std::vector<uint8_t> payload(8);
        std::memcpy(payload.data(), &value, 8);
        engine.SetActual(1, SimulatedEngineLink::ActualBlock(Name(1), 0, servertest::CellBlock(k2200::DataType::Wideband), payload));
    }

    // Stands still until a test adds to it, which lets a test stop one millisecond short of a
    // limit and then reach it.
    std::atomic<uint32_t> now{10'000};
};

} // namespace

TEST_F(DataServerTest, BuildsTheModelWithLimitsAndAlternativeNames) {
    // The name is made from the item itself, because the two files need it before there is a
    // server to ask. It has to come out equal to the server's key, or neither the limit nor the
    // alternative name would be found.
    k2200::k2200_item first = servertest::MeasItem(1, k2200::DataType::Wideband);
    char text[256] = {};
    first.MakeAutoName(text, sizeof text, true);
    const std::string name = text;
    testsupport::WriteFile(dir.File("Data/limits.json"),
                           plat::utf8_to_utf16le_bytes("[{\"LINE\":\"" + name + "\",\"LIM\":7.1,\"UNIT\":\"mm/s\"}]"));
    testsupport::WriteFile(dir.File("Data/opcnames.json"),
                           plat::utf8_to_utf16le_bytes("[{\"ORIG\":\"" + name + "\",\"NEW\":\"001_Pump\"}]"));
    // With this option the leading number and its underscore are dropped from the alternative
    // name: "001_Pump" becomes "Pump".
    Make([](CK58DataServer::Options& o) { o.removeIdAlterNames = true; });
    std::map<std::string, CK58ServerMeas*> all;
    ASSERT_TRUE(server->CopyMeasList(all));
    ASSERT_EQ(all.size(), 5u);
    CK58ServerMeas* meas = server->FindMeas(name);
    ASSERT_NE(meas, nullptr);
    EXPECT_EQ(meas->Class(), MeasClass::Double);
    EXPECT_DOUBLE_EQ(meas->Limit(), 7.1);
    EXPECT_EQ(meas->OpcName(), "Pump");
    EXPECT_EQ(server->FindMeas(Name(5))->Class(), MeasClass::Generic);
    EXPECT_EQ(server->FindMeas(Name(2))->Class(), MeasClass::OrdA);
    EXPECT_EQ(server->FindMeas("nothing"), nullptr);
    // The build asked the engine once for each; it had no data for them.
    for (int32_t id = 1; id <= 5; ++id) EXPECT_EQ(ActualRequests(id), 1u) << id;
    std::vector<uint8_t> record;
    ASSERT_TRUE(meas->GetReading(record));
    // A record exists even though the engine gave no data. Bit 23 of the number at byte 65 is set
    // then, which is the top bit of byte 67.
    EXPECT_EQ(le32_at(record, 4 + 61) & 0x800000, 0x800000);

    // CopyMeasList replaces existing keys and keeps the others.
    std::map<std::string, CK58ServerMeas*> mine{{name, nullptr}, {"zz", nullptr}};
    server->CopyMeasList(mine);
    // Two keys before, five from the server, one of them shared: 2 + 5 - 1 = 6. The shared key's
    // null pointer is replaced.
    EXPECT_EQ(mine.size(), 6u);
    EXPECT_EQ(mine[name], meas);
}

TEST_F(DataServerTest, WithoutFilesTheModelIsEmptyAndStatusGlobalInvalid) {
    // SetUp has already copied the script, so it has to go before the build.
    std::filesystem::remove(dir.File("Data/script.k58"));
    Make();
    std::map<std::string, CK58ServerMeas*> all;
    server->CopyMeasList(all);
    EXPECT_TRUE(all.empty());
    EXPECT_EQ(server->GetStatusRecord(), std::vector<uint8_t>(4, 0));
    // Refresh and stop are called with no status model and no measurements, and have to get
    // through without either.
    server->RefreshStatus();
    server->Stop();
    EXPECT_FALSE(server->Running());
}

TEST_F(DataServerTest, StatusModelRefreshesAtMostOnceASecond) {
    std::atomic<int> refreshes{0};
    Make([&](CK58DataServer::Options& o) {
        o.statusMaker = [&refreshes](StatusVariables&) { return std::make_unique<FakeStatus>(refreshes); };
    });
    for (int i = 0; i < 5; ++i) server->RefreshStatus();
    // The first call refreshes at once, at 10000. The other four come at the same tick and do
    // nothing.
    EXPECT_EQ(refreshes.load(), 1);
    now += 999;
    server->RefreshStatus();
    EXPECT_EQ(refreshes.load(), 1);
    // The limit includes its end: 10999 is still too early, 11000 is exactly 1000 after the last
    // refresh and is due.
    now += 1;
    server->RefreshStatus();
    EXPECT_EQ(refreshes.load(), 2);
    EXPECT_EQ(server->GetStatusRecord().size(), 5u);
}

TEST_F(DataServerTest, AtMostOneEngineRequestPerMeasurementPer500Ms) {
    Make();
    ServeWideband(2.5);
    // The build asked for the readings at 10000, so they are due again only from 10500.
    now += 500;
    std::map<std::string, CK58ServerMeas*> all;
    server->CopyMeasList(all);
    const size_t before = ActualRequests(1);
    // Having asked counts, not having got a reading. Without that, a measurement with no data
    // would be asked for again on each of the twenty refreshes.
    const size_t beforeNoData = ActualRequests(2);  // the engine has no reading for it
    int error = 0;
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(server->RefreshReadings(all, error));
    EXPECT_EQ(ActualRequests(1), before + 1);
    EXPECT_EQ(ActualRequests(2), beforeNoData + 1);
    // 10500 + 499 = 10999, one short of the interval. The next step to 11000 allows one more
    // request.
    now += 499;
    for (int i = 0; i < 20; ++i) server->RefreshReadings(all, error);
    EXPECT_EQ(ActualRequests(1), before + 1);
    now += 1;
    server->RefreshReadings(all, error);
    EXPECT_EQ(ActualRequests(1), before + 2);
    CK58ServerMeas* meas = server->FindMeas(Name(1));
    double value = 0;
    k2200::MeasHeader header;
    std::vector<uint8_t> payload;
    ASSERT_TRUE(meas->CopyReading(header, payload));
    // Stops the test before the copy below would read past a shorter payload.
    ASSERT_EQ(payload.size(), 8u);
    std::memcpy(&value, payload.data(), 8);
    EXPECT_EQ(value, 2.5);
}

TEST_F(DataServerTest, AnswersForAnotherNameOrBrokenBlocks) {
    Make();
    CK58ServerMeas* meas = server->FindMeas(Name(1));
    int error = 0;
    // A well-formed block counts as answered even when it carries another measurement's name. A
    // block that ends after its 128-byte name field, or whose name can't be decoded, makes the
    // fetch fail.
    const struct {
        const char* what;
        std::vector<uint8_t> answer;
        bool ok;
    } cases[] = {
        {"another measurement's name", SimulatedEngineLink::ActualBlock("999_Other", 0, servertest::CellBlock(k2200::DataType::Wideband), {}), true},
        {"only a name field", std::vector<uint8_t>(128, 'a'), false},
        {"name not UTF-8", SimulatedEngineLink::ActualBlock("\xFF\xFE", 0, servertest::CellBlock(k2200::DataType::Wideband), {}), false},
    };
    for (const auto& c : cases) {
        now += 500;
        engine.SetActual(1, c.answer);
        EXPECT_EQ(server->FetchMeas(*meas, error), c.ok) << c.what;
    }
    const std::string log = testsupport::ReadFile(dir.File("Data/Pellion.log"));
    // The two searches can't hit the same text, as the "!" stands between the dash and "len" in
    // the first. It belongs to the block of exactly 128 bytes.
    EXPECT_NE(log.find("Err decoding bytes - !len 128"), std::string::npos);
    EXPECT_NE(log.find("Err decoding bytes - len "), std::string::npos);
    // A link failure stops the refresh with the link's error.
    engine.SetFault(SimulatedEngineLink::Fault::BadSign);
    now += 500;
    std::map<std::string, CK58ServerMeas*> all;
    server->CopyMeasList(all);
    EXPECT_FALSE(server->RefreshReadings(all, error));
    EXPECT_EQ(error, kLinkSign);
}

// ---- the engine-data commands ----

class EngineDataCommandsTest : public DataServerTest {
protected:
    // The context gets the address of the slot, not of a server. Handlers can so be registered
    // while the slot is empty, and a server put in later is found when a command runs.
    void SetUp() override {
        DataServerTest::SetUp();
        CommandContext context;
        context.dataServer = &slot;
        RegisterEngineDataCommands(table, context);
    }
    // The server lives in the slot here, so the base's reset would not reach it. It has to go
    // first, while the log is still open and the clock still exists.
    void TearDown() override {
        slot.server.reset();
        DataServerTest::TearDown();
    }
    // Leaves the fixture's own server pointer empty. Afterwards the server is reached through the
    // slot, and Name() must not be called.
    void Install() {
        Make();
        slot.server = std::move(server);
    }
    // The flag is separate from the answer: it turns false when a command ends the connection, as
    // a name that is not UTF-8 does.
    CommandAnswer Run(int32_t code, const std::string& data = {}) {
        return servertest::RunCommand(table, code, data, &ok);
    }
    std::string Log() { return testsupport::ReadFile(dir.File("Data/Pellion.log")); }
    std::vector<SimulatedEngineLink::Request> Sent(uint8_t command) {
        std::vector<SimulatedEngineLink::Request> out;
        for (const auto& r : engine.Requests())
            if (r.command == command) out.push_back(r);
        return out;
    }

    DataServerSlot slot;
    CommandTable table;
    bool ok = false;
};

TEST_F(EngineDataCommandsTest, WithoutADataServerEveryCommandAnswers6) {
    // Command 19 gets a full name field and 30 a four-byte id, forms they take when a server is
    // there, so it is the empty slot that decides the result.
    const struct {
        int32_t code;
        std::string data;
        const char* line;
    } cases[] = {
        {7, "", nullptr},
        {17, "", "C0001: Get Meas List - meas engine not running"},
        {19, name_field("x"), "C0001: Not running"},
        {29, "", "C0001: Not running"},
        {30, le32s(3), "C0001: Not running"},
        {31, std::string(1, '\1'), "C0001: Not running"},
        {32, "", "C0001: Not running"},
        {34, "", "C0001: Not running"},
        {38, "", nullptr},
        {39, std::string(1, '\0'), "C0001: Not running"},
        {40, "", nullptr},
        {41, "", nullptr},
        {42, "", nullptr},
        {43, "", nullptr},
    };
    for (const auto& c : cases) {
        const CommandAnswer a = Run(c.code, c.data);
        EXPECT_EQ(a.result, kResultEngineUnavailable) << c.code;
        EXPECT_TRUE(a.data.empty()) << c.code;
    }
    const std::string log = Log();
    EXPECT_NE(log.find("C0001: Get Meas List - meas engine not running"), std::string::npos);
    EXPECT_NE(log.find("C0001: Not running"), std::string::npos);
}

TEST_F(EngineDataCommandsTest, MeasurementListAndCurrentReadings) {
    Install();
    auto* server = dynamic_cast<CK58DataServer*>(slot.server.get());
    // Does the work of Name(1) on the slot's server, since the fixture's pointer was emptied by
    // Install.
    const std::string server_name1 = [&] {
        std::map<std::string, CK58ServerMeas*> all;
        server->CopyMeasList(all);
        for (const auto& [name, meas] : all)
            if (meas->GetId() == 1) return name;
        return std::string();
    }();
    CommandAnswer a = Run(17);
    ASSERT_EQ(a.result, kResultDone);
    EXPECT_EQ(le32_at(a.data, 0), 5);

    // A count of -1 marks rows that must return no data at all. A length that is no multiple of
    // 128 fails, while an unknown name is left out and the command still succeeds. Names are not
    // merged, so one sent twice gives two entries.
    const struct {
        const char* what;
        std::string data;
        int32_t result;
        int32_t count;
    } cases[] = {
        {"no data", "", kResultFailed, -1},
        {"130 bytes", std::string(130, 'a'), kResultFailed, -1},
        {"unknown name", name_field("nobody"), kResultDone, 0},
        {"one known, one unknown", name_field(server_name1) + name_field("nobody"), kResultDone, 1},
        {"one name twice", name_field(server_name1) + name_field(server_name1), kResultDone, 2},
        {"no zero byte", std::string(128, 'a'), kResultDone, 0},
    };
    for (const auto& c : cases) {
        a = Run(19, c.data);
        EXPECT_EQ(a.result, c.result) << c.what;
        if (c.count >= 0) {
            ASSERT_GE(a.data.size(), 4u) << c.what;
            EXPECT_EQ(le32_at(a.data, 0), c.count) << c.what;
        } else {
            EXPECT_TRUE(a.data.empty()) << c.what;
        }
    }
    a = Run(19, name_field(server_name1));
    // The count (4), the name field (128), the record's length (4) and the record (139) make 275
    // bytes.
    ASSERT_EQ(a.data.size(), 4u + 128 + 4 + 139);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(a.data.data() + 4)), server_name1);
    EXPECT_EQ(le32_at(a.data, 4 + 128), 139);
    EXPECT_NE(Log().find("C0001: Wrong size 130"), std::string::npos);
    Run(19, name_field("\xFF\xFE"));
    EXPECT_FALSE(ok) << "a name that is not UTF-8 ends the connection";

    // Stale readings are fetched, fresh ones not; a fetch failure answers 2 without entries.
    const size_t before = Sent(kActual).size();
    Run(19, name_field(server_name1));
    // The build asked at 10000 and the clock has not moved, so the reading is still fresh and no
    // request goes out.
    EXPECT_EQ(Sent(kActual).size(), before);
    now += 500;
    engine.SetFault(SimulatedEngineLink::Fault::BadSign);
    a = Run(19, name_field(server_name1));
    EXPECT_EQ(a.result, kResultFailed);
    EXPECT_TRUE(a.data.empty());
    EXPECT_NE(Log().find("C0001: Get Act Data -> err 6"), std::string::npos);
}

TEST_F(EngineDataCommandsTest, QueueLogAndStatusCommands) {
    Install();
    // Payloads and values are set by engine command: 1 hands out a queue packet, 2 clears it, 4
    // gives the engine's log and 5 the two queue sizes.
    engine.SetPayload(1, {1, 2, 3});
    engine.SetPayload(4, {'e', 'n', 'g'});
    engine.SetAnswerValue(2, 1);
    engine.SetAnswerValue(5, 17, 23);
    CommandAnswer a = Run(7);
    EXPECT_EQ(a.result, kResultDone);
    EXPECT_EQ(a.data, std::vector<uint8_t>(4, 0));
    // Before a packet is out the engine refuses the Clear: not confirmed.
    a = Run(30, le32s(9));
    EXPECT_EQ(a.result, kResultFailed);
    EXPECT_TRUE(a.data.empty());
    a = Run(29);
    EXPECT_EQ(a.result, kResultDone);
    EXPECT_EQ(a.data, (std::vector<uint8_t>{1, 2, 3}));
    // Two ids make eight bytes where four are expected. The refusal leaves the packet out, so the
    // correct Clear that follows still succeeds.
    EXPECT_EQ(Run(30, le32s(9) + le32s(9)).result, kResultFailed);
    a = Run(30, le32s(9));
    EXPECT_EQ(a.result, kResultDone);
    EXPECT_EQ(a.data, std::vector<uint8_t>{1});
    EXPECT_EQ(Sent(2).back().p1, 9);
    a = Run(34);
    ASSERT_EQ(a.data.size(), 8u);
    EXPECT_EQ(le32_at(a.data, 0), 17);
    EXPECT_EQ(le32_at(a.data, 4), 23);

    WriteLog("a service line");
    a = Run(32);
    ASSERT_EQ(a.result, kResultDone);
    const std::string first(a.data.begin(), a.data.end());
    // The engine's log bytes come first and the service's own lines after them.
    EXPECT_EQ(first.substr(0, 3), "eng");
    EXPECT_NE(first.find("a service line"), std::string::npos);
    EXPECT_EQ(first.back(), '\n');
    a = Run(32);
    const std::string second(a.data.begin(), a.data.end());
    EXPECT_EQ(second.find("a service line"), std::string::npos) << "lines are handed out once";
    const std::string log = Log();
    // The two eights differ: "err 8" is the error of the Clear sent too early, "wrong size 8" the
    // byte count of two ids.
    for (const char* line : {"C0001: Clear Queue -> err 8", "C0001: Get Queue -> sz 3", "C0001: Clear Queue - wrong size 8",
                             "C0001: Clear Queue OK more data 1", "C0001: GetQueueDataSize 17 - OK",
                             "C0001: Get Log -> sz 3"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
}

TEST_F(EngineDataCommandsTest, SavingCommandsAndStates) {
    Install();
    // A lone start byte is enough for 31, but two or four bytes break off inside the duration and
    // fail. A list with one unknown id is refused whole: 1 and 8 together send nothing, though 1
    // exists.
    const struct {
        int32_t code;
        std::string data;
        int32_t result;
        uint8_t command;  // the engine request expected, 0 none
        std::vector<int32_t> ids;
    } cases[] = {
        {31, std::string(1, '\1'), kResultDone, 3, {}},
        {31, std::string(2, '\1'), kResultFailed, 0, {}},
        {31, std::string(4, '\1'), kResultFailed, 0, {}},
        {31, std::string(1, '\1') + le32s(60) + le32s(10000) + le32s(5), kResultDone, 3, {}},
        {31, std::string(1, '\1') + le32s(60) + le32s(2) + le32s(3) + le32s(4) + le32s(5), kResultDone, 3, {3, 4, 5}},
        {39, std::string(1, '\0') + le32s(0) + le32s(1) + le32s(4), kResultDone, 8, {4}},
        {41, le32s(1) + le32s(5) + "xy", kResultDone, 10, {5}},
        {42, "", kResultDone, 8, {}},
        {43, le32s(2) + le32s(1) + le32s(2), kResultDone, 11, {1, 2}},
        // An id the data server does not list: the engine would do nothing
        // for it and answer as if it had.
        {41, le32s(1) + le32s(8), kResultEngineUnavailable, 0, {}},
        {41, le32s(2) + le32s(1) + le32s(8), kResultEngineUnavailable, 0, {}},
        {42, le32s(1) + le32s(6), kResultEngineUnavailable, 0, {}},
        {43, le32s(1) + le32s(-1), kResultEngineUnavailable, 0, {}},
        {31, std::string(1, '\1') + le32s(60) + le32s(1) + le32s(9), kResultEngineUnavailable, 0, {}},
        {39, std::string(1, '\0') + le32s(0) + le32s(1) + le32s(0), kResultEngineUnavailable, 0, {}},
    };
    for (const auto& c : cases) {
        // Counts requests of every command, so an equal count afterwards proves that the link was
        // not used.
        const size_t before = engine.Requests().size();
        const CommandAnswer a = Run(c.code, c.data);
        EXPECT_EQ(a.result, c.result) << c.code << " " << c.data.size();
        const auto sent = engine.Requests();
        if (c.command == 0) {
            EXPECT_EQ(sent.size(), before);
            continue;
        }
        ASSERT_GT(sent.size(), before);
        EXPECT_EQ(sent.back().command, c.command);
        std::vector<int32_t> ids;
        // The request's payload is the bare ids, four bytes each, with no count in front.
        for (size_t at = 0; at + 4 <= sent.back().payload.size(); at += 4) ids.push_back(le32_at(sent.back().payload, at));
        EXPECT_EQ(ids, c.ids) << c.code;
    }
    EXPECT_NE(Log().find("C0001: Saving Manual Data - 1 - 0 [sec], 0 ids"), std::string::npos);
    EXPECT_NE(Log().find("C0001: Saving Manual Data - wrong size 2"), std::string::npos);
    EXPECT_NE(Log().find("C0001: Saving All Data One reading - unknown id 8"), std::string::npos);

    // Engine answer 1 is state 1 (result 0), 0 is state 2 (result 2); other values result 1.
    for (const auto& [engineValue, result] : std::vector<std::pair<int32_t, int32_t>>{{1, 0}, {0, 2}, {5, 1}}) {
        // Both values are set alike, so one expected result serves for commands 38 and 40.
        engine.SetAnswerValue(7, engineValue);
        engine.SetAnswerValue(9, engineValue);
        EXPECT_EQ(Run(38).result, result) << engineValue;
        EXPECT_EQ(Run(40).result, result) << engineValue;
    }
}

TEST(SavingIdsTest, IdListLayout) {
    auto bytes = [](const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); };
    // With a start byte the duration is at bytes 1 to 4, the count at 5 to 8 and ids follow from
    // 9; without it the count comes first and ids from 4. The count only has to be below 10000 and
    // does not say how many ids are read: 9999 before a single id gives that id, 0 before 4 and 5
    // gives both. Up to three bytes left at the end are dropped, and parts that are absent stay 0.
    const struct {
        std::string data;
        bool withStart;
        uint8_t start;
        uint32_t duration;
        std::vector<int32_t> ids;
    } cases[] = {
        {"", true, 0, 0, {}},
        {std::string(1, '\2'), true, 2, 0, {}},
        {std::string(1, '\1') + le32s(30), true, 1, 30, {}},
        {std::string(1, '\1') + le32s(30) + le32s(9999) + le32s(1), true, 1, 30, {1}},
        {std::string(1, '\1') + le32s(30) + le32s(10000) + le32s(1), true, 1, 30, {}},
        {le32s(0) + le32s(4) + le32s(5) + "abc", false, 0, 0, {4, 5}},
        {"abc", false, 0, 0, {}},
    };
    for (const auto& c : cases) {
        const auto data = bytes(c.data);
        // For the empty row the pointer may be null, so the length has to be looked at before a
        // byte is read.
        const SavingIds s = ReadSavingIds(data.data(), data.size(), c.withStart);
        EXPECT_EQ(s.start, c.start);
        EXPECT_EQ(s.duration, c.duration);
        EXPECT_EQ(s.ids, c.ids) << c.data.size();
    }
}

// The engine's copied condition values name an item the service does not
// know: the read fails there and nothing of it goes on (no advisor texts are
// asked for); the same values without it are taken.
TEST_F(DataServerTest, CopiedValuesOfAnUnknownItemFailTheVexelRead) {
    std::filesystem::copy_file(testsupport::TestDataPath("server/script.vexel"), dir.File("Data/script.vexel"));
    // The base settings clear the vexel file, and this puts it back. The copy above has to come
    // first, as the build reads it.
    Make([this](CK58DataServer::Options& o) { o.vexelFile = dir.File("Data/script.vexel"); });
    ASSERT_NE(server->Vexel(), nullptr);
    const VexelItem* machine = nullptr;
    for (const auto& m : server->Vexel()->machines)
        if (m->id == 7) machine = m.get();
    ASSERT_NE(machine, nullptr);
    // The advisor text is ready from the start. An empty text after the first fetch therefore
    // means that it was not asked for, not that the engine had none.
    engine.SetPayload(kTextCommand, {'o', 'k'});
    SimulatedEngineLink::VexelValues v;
    v.speedHz = 24.5;
    std::vector<uint8_t> copied = SimulatedEngineLink::VexelCopiedFrame(9, v);
    const std::vector<uint8_t> stranger = SimulatedEngineLink::VexelCopiedFrame(4242, v);
    // The known item 9 comes first and the unknown 4242 after it, so the read fails with a good
    // frame already behind it.
    copied.insert(copied.end(), stranger.begin(), stranger.end());
    engine.SetPayload(kCopiedCommand, copied);
    EXPECT_FALSE(server->FetchVexelValues());
    EXPECT_EQ(machine->advisorText, "");

    // Id 0, the project's own node, is read and dropped.
    copied = SimulatedEngineLink::VexelCopiedFrame(9, v);
    const std::vector<uint8_t> project = SimulatedEngineLink::VexelCopiedFrame(0, v);
    copied.insert(copied.end(), project.begin(), project.end());
    engine.SetPayload(kCopiedCommand, copied);
    EXPECT_TRUE(server->FetchVexelValues());
    EXPECT_EQ(machine->advisorText, "ok");
}

TEST_F(DataServerTest, UndecodableBlocksAreKeptWhenAsked) {
    const std::string folder = dir.File("Data/QR7log/");
    std::filesystem::create_directories(folder);
    Make([&](CK58DataServer::Options& o) { o.badBinaryFolder = folder; });
    CK58ServerMeas* meas = server->FindMeas(Name(1));
    const std::vector<uint8_t> bad =
        SimulatedEngineLink::ActualBlock("\xFF\xFE", 0, servertest::CellBlock(k2200::DataType::Wideband), {});
    int error = 0;
    // The same block is sent twice. If the second dump took the first one's name, one file would
    // be left and the count below would show it.
    for (int i = 0; i < 2; ++i) {
        now += 500;
        engine.SetActual(1, bad);
        EXPECT_FALSE(server->FetchMeas(*meas, error));
    }
    std::vector<std::string> dumps;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        dumps.push_back(entry.path().filename().string());
        EXPECT_EQ(testsupport::ReadFile(entry.path().string()), std::string(bad.begin(), bad.end()));
    }
    ASSERT_EQ(dumps.size(), 2u) << "each dump has a file of its own";
    // A search from the end that may only start at 0 is a test for the prefix.
    for (const std::string& name : dumps) EXPECT_EQ(name.rfind("blockerr_", 0), 0u) << name;
}

// The committed engine script of the service's fixtures is the script writer's
// own output (K2200_RECORD_SNAPSHOTS=1 writes it anew).
TEST(DataServerFixtures, TheEngineScriptIsTheWritersOutput) {
    const std::vector<uint8_t> bytes = servertest::DemoScriptBytes();
    const std::string path = testsupport::TestDataPath("server/script.k58");
    // With the variable set to any value the file is rewritten before it is compared, so the
    // comparison tells something only in a run without it.
    if (std::getenv("K2200_RECORD_SNAPSHOTS")) testsupport::WriteFile(path, std::string(bytes.begin(), bytes.end()));
    EXPECT_EQ(testsupport::ReadFile(path), std::string(bytes.begin(), bytes.end()));
    k2200::MeasScript script;
    ASSERT_EQ(script.LoadFile(path), 0);
    ASSERT_EQ(script.Meases.size(), 5u);
    // In script order, which is also ids 1 to 5. Other tests rely on this: 1 is the wideband
    // value, 2 is OrdA, 5 is generic, and ids outside 1 to 5 are unknown.
    const k2200::service::MeasClass classes[] = {k2200::service::MeasClass::Double, k2200::service::MeasClass::OrdA,
                                                 k2200::service::MeasClass::APS, k2200::service::MeasClass::Korim,
                                                 k2200::service::MeasClass::Generic};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(k2200::service::MeasClassForType(int32_t(script.Meases[i].Item.Cell().typeParam.type)), classes[i]) << i;
}
