/*
 * Runs the online interface with recording regulators, button listeners and server makers, and
 * checks which cells each command reaches. The fixture puts its makers and a queue into
 * process-wide slots before each test body. Cells created by the interface then get a recording
 * regulator, and every such regulator writes into the one RegulatorCalls the fixture owns. A test
 * sends commands through the interface and reads the counts there, by item id. Because the slots
 * outlive a test, whatever a test or the fixture sets has to be put back at the end.
 */
#include "online/OnlineInterface.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>

#include "core/buffers/CellWrapper.h"
#include "core/buffers/DataBuffer.h"
#include "core/records/ProjectItem.h"
#include "online/OnlineCell.h"
#include "online/OnlineRegulator.h"
#include "online/VexelTreeContext.h"
#include "online/queue/OnlineQueue.h"
#include "engine/devices/Resetator.h"
#include "online/queue/OnlineQueueCfg.h"
#include "online/regulator/CellRegulator.h"
#include "online/server/OnlineServerFn.h"
#include "processing/speed/SpeedSource.h"
#include "system/threads/WorkerThread.h"
#include "tests/online/OnlineBufferFixture.h"
#include "tests/support/AppLogCapture.h"
#include "tests/support/Eventually.h"
#include "tests/support/TempDir.h"

namespace onlinetest {
namespace {

using k2200::OnlineInterface;

// What the regulators were asked, by item id.
struct RegulatorCalls {
    // Cells that share an item id add to the same entry, so a count here is per id and not per
    // cell. Reading an id that was never asked gives zero, because operator[] creates the entry.
    std::map<uint32_t, int> oneReading, readings;
    std::map<uint32_t, bool> allOn;
};

// Keeps no counts of its own. They live in the shared struct, so a test can read them without
// reaching the regulator that a cell uses.
class RecordingRegulator : public k2200::OnlineRegulator {
public:
    RecordingRegulator(RegulatorCalls& calls, uint32_t id) : calls_(calls), id_(id) {}
    // Answers with the running count for this id, so the first reading gives 1 and the second 2.
    // The cast to eight bits would wrap to 0 at the 256th.
    uint8_t OnReading() override { return static_cast<uint8_t>(++calls_.readings[id_]); }
    void OneReading() override { ++calls_.oneReading[id_]; }
    void AllReadings(bool on, plat::FileTime) override { calls_.allOn[id_] = on; }
    // An id that was never switched reads as off, since the map creates a missing entry as false.
    bool IsAllReadingsOn() override { return calls_.allOn[id_]; }

private:
    RegulatorCalls& calls_;
    uint32_t id_;
};

// Each regulator takes its id from the data's source buffer and a reference to the same calls, so
// the calls object must outlive every regulator made here.
class RecordingRegulatorMaker : public k2200::OnlineRegulatorMaker {
public:
    explicit RecordingRegulatorMaker(RegulatorCalls& calls) : calls_(calls) {}
    std::unique_ptr<k2200::OnlineRegulator> Create(k2200::OnlineData& data, k2200::Logger*, k2200::Logger*) override {
        return std::make_unique<RecordingRegulator>(calls_, data.Source()->ItemId());
    }

private:
    RegulatorCalls& calls_;
};

// Notes the last bits and the number of single reading presses. The timeout query answers with
// whatever the test put in active, 0 by default.
struct RecordingListener : SignalAnalysis::IOnlineCellCmdListener {
    int oneReading = 0;
    uint32_t bits = 0;
    uint32_t active = 0;
    void OnOneReadingButton() override { ++oneReading; }
    void OnAllReadingsButton(uint32_t b, plat::FileTime) override { bits = b; }
    uint32_t OnAllReadingsButtonTimeout() override { return active; }
};

// A server maker that fails a given number of times.
class CountingServerMaker : public k2200::OnlineServerMaker {
public:
    // With 1000 the first 1000 calls throw. With 0 the first call already succeeds, and later ones
    // do too, as the counter only falls.
    explicit CountingServerMaker(int failures) : failures_(failures) {}
    std::unique_ptr<k2200::OnlineServer> Create(const std::string& port, const std::map<uint32_t, k2200::OnlineCell*>&,
                                                k2200::IOnlineServerCmdsListener&) override {
        ++calls;
        // Call and port are noted before the throw, so failed tries count as well.
        ports.push_back(port);
        if (failures_-- > 0) throw std::runtime_error("port in use");
        return std::make_unique<k2200::OnlineServer>();
    }
    // Atomic because one test polls it from a second thread while StartServers is still calling
    // Create. The port list has no such protection and is read only after StartServers has
    // returned.
    std::atomic<int> calls{0};
    std::vector<std::string> ports;

private:
    std::atomic<int> failures_;
};

// Note the order: here online comes before the log level, while MakeBuffer takes it last. Bool and
// integer convert silently, so swapped arguments would still compile.
std::unique_ptr<k2200::DataBuffer> Buffer(uint32_t id, uint32_t controlButtons = 0, bool online = true,
                                          uint32_t logLevel = 0) {
    return MakeBuffer(id, k2200::DataType::Wideband, 0, controlButtons, logLevel, online);
}

class OnlineInterfaceTest : public ::testing::Test {
protected:
    // GoogleTest calls this before each test body, so an interface built there finds the makers,
    // the log folder and the queue already set. The paths lie in the test's own temporary folder.
    void SetUp() override {
        k2200::online_cell_config().logFolder = dir_.File("log");
        k2200::online_regulator_maker().Set(std::make_shared<RecordingRegulatorMaker>(calls_));
        k2200::CurrentOnlineQueue().Set(std::make_shared<k2200::OnlineQueue>(false, dir_.File("queue")));
    }
    // Runs before the fixture's members are destroyed. The regulator maker refers to calls_, so
    // leaving it in its slot would leave a dangling reference for the next user of the slot.
    void TearDown() override {
        k2200::online_regulator_maker().Set(nullptr);
        k2200::online_server_maker().Set(nullptr);
        k2200::CurrentOnlineQueue().Set(nullptr);
        k2200::online_cell_config() = k2200::OnlineCellConfig();
    }
    testsupport::AppLogCapture log_;
    testsupport::TempDir dir_;
    RegulatorCalls calls_;
};

TEST_F(OnlineInterfaceTest, CommandsReachCellsByIdOrAll) {
    OnlineInterface online("Set", false, false);
    // Two buffers carry id 2 on purpose, to show how a command treats cells with the same id.
    auto a = Buffer(1), b = Buffer(2), again = Buffer(2);
    ASSERT_TRUE(a && b && again);
    k2200::OnlineCell* first2 = online.CreateCell(b.get(), nullptr, "Set");
    online.CreateCell(a.get(), nullptr, "Set");
    k2200::OnlineCell* last2 = online.CreateCell(again.get(), nullptr, "Set");
    ASSERT_NE(first2, nullptr);
    ASSERT_NE(last2, nullptr);
    // A null buffer gives a null cell and a log line, and adds nothing: the count below stays at
    // the three real cells.
    EXPECT_EQ(online.CreateCell(nullptr, nullptr, "Set"), nullptr);
    EXPECT_TRUE(log_.Contains("OnlineInterface: error data"));
    EXPECT_EQ(online.CellCount(), 3u);

    // An empty id list addresses cells, not ids, so the two cells of id 2 bring its count to 2
    // while id 1 gets 1.
    online.OneReading({});  // every cell
    EXPECT_EQ(calls_.oneReading[1], 1);
    EXPECT_EQ(calls_.oneReading[2], 2);
    online.OneReading({2, 99});  // the last cell of id 2 only; 99 is unknown
    EXPECT_EQ(calls_.oneReading[2], 3);
    EXPECT_EQ(calls_.oneReading[1], 1);

    EXPECT_FALSE(online.IsAllReadingsOn());
    // Only id 1 is switched on, yet the interface as a whole reports on: one cell is enough. The
    // empty list then switches all of them off.
    online.AllReadings(true, {1}, ~0ull);
    EXPECT_TRUE(online.IsAllReadingsOn());
    online.AllReadings(false, {}, ~0ull);
    EXPECT_FALSE(online.IsAllReadingsOn());
}

TEST_F(OnlineInterfaceTest, ButtonsNeedAControlButton) {
    OnlineInterface online("Set", false, false);
    // The third argument of interest is the control button mask: 0x2 for cell 5, none for cell 6.
    auto withButton = Buffer(5, 0x2), without = Buffer(6, 0);
    RecordingListener l5, l6;
    online.CreateCell(withButton.get(), &l5, "Set");
    online.CreateCell(without.get(), &l6, "Set");
    // 0x3 & 0x2 is 0x2, so cell 5 takes a reading besides passing the bits to its listener. Cell 6
    // has mask 0, and its listener hears nothing.
    online.Button(0x3, {}, 1234);
    EXPECT_EQ(l5.bits, 0x3u);
    EXPECT_EQ(calls_.oneReading[5], 1) << "the bits share the control button";
    EXPECT_EQ(l6.bits, 0u);
    // 0x1 & 0x2 is 0, so no reading is taken and the count stays at 1, but the listener still
    // receives the new bits.
    online.Button(0x1, {5}, 1234);
    EXPECT_EQ(calls_.oneReading[5], 1);
    EXPECT_EQ(l5.bits, 0x1u);
    online.OneReadingButton({});
    EXPECT_EQ(l5.oneReading, 1);
    EXPECT_EQ(l6.oneReading, 0);
    EXPECT_EQ(online.GetButton(), 0);
    // The listener's 4 comes back as 1, so GetButton answers whether a button is active and does
    // not pass the listener's value on.
    l5.active = 4;
    EXPECT_EQ(online.GetButton(), 1);
}

TEST_F(OnlineInterfaceTest, SavedReadingsReachTheRegulator) {
    OnlineInterface online("Set", false, false);
    auto buffer = Buffer(7);
    auto offline = Buffer(8, 0, false);
    k2200::OnlineCell* cell = online.CreateCell(buffer.get(), nullptr, "Set");
    k2200::OnlineCell* plain = online.CreateCell(offline.get(), nullptr, "Set");
    ASSERT_TRUE(cell && plain);
    EXPECT_TRUE(cell->HasRegulator());
    EXPECT_FALSE(plain->HasRegulator()) << "not marked for online storage";
    EXPECT_FALSE(cell->HasTakenReading());
    k2200::MeasHeader h;
    h.itemId = 7;
    h.startTime = 133000000000000000;
    h.status = 0x10;
    // The record has to be in the buffer before SaveReadingResult is called, as that call moves it
    // into the cell's data and asks the regulator about it.
    ASSERT_TRUE(buffer->StoreRecord(h, false, false));
    EXPECT_EQ(cell->SaveReadingResult(), 1);
    EXPECT_TRUE(cell->HasTakenReading());
    EXPECT_EQ(calls_.readings[7], 1);
    {
        // Header and data are read under the data's lock, so both belong to the same reading. The
        // block releases it before the next call on a cell.
        std::lock_guard guard(cell->Data().Lock());
        EXPECT_EQ(cell->Data().Header().itemId, 7u);
        EXPECT_EQ(cell->Data().Header().startTime, h.startTime);
        EXPECT_EQ(cell->Data().Header().dataSize, cell->Data().Data().size());
    }
    // This cell has no regulator to ask, and nothing was stored in its buffer, so the result is 0.
    EXPECT_EQ(plain->SaveReadingResult(), 0);
}

TEST_F(OnlineInterfaceTest, RecordsCarryTheOpcNameNotTheUserName) {
    auto buffer = Buffer(9);
    // 49 characters of 3 bytes make 147 bytes, more than the 127 that a record name can hold.
    buffer->Item().SetName(std::string(49, '\x80'), 1252);  // the euro sign, 3 bytes in UTF-8
    k2200::OnlineData data(buffer.get());
    const std::string opcName = buffer->Item().GetAutoName();
    ASSERT_FALSE(opcName.empty());
    // The name is the automatic one, cut after 127 bytes. It begins with the item id padded to
    // three digits, so id 9 gives "009_".
    EXPECT_EQ(data.Name(), opcName.substr(0, 127));
    EXPECT_EQ(data.Name().substr(0, 4), "009_");
    EXPECT_THROW(k2200::OnlineData(nullptr), std::runtime_error);
}

TEST_F(OnlineInterfaceTest, CellLogsByLevel) {
    OnlineInterface online("Line", false, false);
    // Files appear with their first line: the cell log writes its heading at once.
    struct Case { uint32_t level; bool folder, cellLog; };
    // The order of the cases matters: the folder stays once it is made, so level 0, which expects
    // none, has to come first.
    for (const Case c : {Case{0, false, false}, Case{1, true, false}, Case{2, true, true}}) {
        // A separate id for each level keeps files left by an earlier case from matching the name
        // searched for below.
        const uint32_t id = 20 + c.level;
        auto buffer = Buffer(id, 0, true, c.level);
        ASSERT_NE(online.CreateCell(buffer.get(), nullptr, "Line"), nullptr);
        bool cellLog = false;
        EXPECT_EQ(std::filesystem::exists(dir_.File("log/_meas")), c.folder) << c.level;
        // For level 2 the id is 22 and the cell id 122, which gives "Line_id=00022_cellid=00122".
        const std::string base = "Line_id=000" + std::to_string(id) + "_cellid=00" + std::to_string(id + 100);
        std::error_code ec;
        // At level 0 the folder does not exist. The error code then ends the loop at once, where
        // the overload without it would throw.
        for (std::filesystem::directory_iterator it(dir_.File("log/_meas"), ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            if (name.rfind(base, 0) != 0) continue;
            // A summary file alone does not count as a cell log, so level 1 may write one and
            // still expect false.
            if (name.find("_summary") == std::string::npos) cellLog = true;
        }
        EXPECT_EQ(cellLog, c.cellLog) << c.level;
    }
}

TEST_F(OnlineInterfaceTest, SpeedAndConditionCommandsWithoutTargets) {
    OnlineInterface online("Set", false, false);
    auto source = std::make_shared<SignalAnalysis::ValueSpeedSource>();
    online.SetServerSpeedSources({{3, source}});
    // Only id 3 has a source. A speed for id 4 is dropped without an error, and the source stays
    // invalid until its own id is set.
    online.SetSpeed(4, 12.0);  // unknown id
    double speed = 0;
    uint8_t flag = 0;
    bool valid = false;
    source->GetSpeeds(false, &speed, &flag, 1, valid);
    EXPECT_FALSE(valid);
    online.SetSpeed(3, 12.5);
    source->GetSpeeds(false, &speed, &flag, 1, valid);
    EXPECT_TRUE(valid);
    EXPECT_DOUBLE_EQ(speed, 12.5);

    // The outputs start filled, so finding them empty proves that the calls clear them when no
    // value tree is set.
    std::vector<uint8_t> bytes{1, 2};
    std::string text = "x";
    online.GetVexelSerialized(bytes);
    EXPECT_TRUE(bytes.empty());
    bytes = {1};
    online.GetVexelCopied(bytes);
    EXPECT_TRUE(bytes.empty());
    online.GetVexelText(text, 0);
    EXPECT_TRUE(text.empty());
}

TEST_F(OnlineInterfaceTest, ConditionCommandsServeTheValueTree) {
    OnlineInterface online("Set", false, false);
    auto root = std::make_shared<k2200::VexelValueParentNode>(1, "Machine");
    root->AddChild(std::make_shared<k2200::VexelValueParentNode>(2, "Part"));
    k2200::VexelTreeContext context(root);
    online.SetConditionValues(&context);
    std::vector<uint8_t> serialized, copied;
    online.GetVexelSerialized(serialized);
    online.GetVexelCopied(copied);
    // One frame for the root and one for its child make two. The serialized and the copied form
    // hold the same bytes.
    EXPECT_EQ(serialized.size(), 2u * k2200::VexelValueNode::kFrameSize);
    EXPECT_EQ(serialized, copied);
    std::string text;
    online.GetVexelText(text, 1);
    EXPECT_NE(text.find("Machine"), std::string::npos) << text;
}

TEST_F(OnlineInterfaceTest, ServerRetriesEndWhenStopped) {
    // So many failures that StartServers can't succeed before it is told to stop.
    auto maker = std::make_shared<CountingServerMaker>(1000);
    k2200::online_server_maker().Set(maker);
    OnlineInterface online("Set", false, false);
    WorkerThread stopper;
    // StartServers keeps retrying on the test's own thread, so the stop has to come from another
    // one. It waits for the first try, so that the retries are really under way.
    stopper.Start([&] {
        EXPECT_TRUE(testsupport::Eventually([&] { return maker->calls >= 1; }));
        online.StopServerRetries();
    });
    EXPECT_FALSE(online.StartServers());
    stopper.Stop(uint32_t(testsupport::WaitBoundMs()));
    EXPECT_FALSE(online.HasServers());

    auto working = std::make_shared<CountingServerMaker>(0);
    k2200::online_server_maker().Set(working);
    OnlineInterface second("Set", false, false);
    EXPECT_TRUE(second.StartServers());
    // With no failures each port is tried once, in this order.
    EXPECT_EQ(working->ports, (std::vector<std::string>{"58161", "58163"}));
}

TEST_F(OnlineInterfaceTest, RegistrationInstallsTheInterfaceFactory) {
    // Replaces the regulator and server makers from SetUp with the real ones, which the casts
    // below confirm.
    k2200::register_online_factories();
    auto factory = SignalAnalysis::online_interface_factory().Get();
    ASSERT_NE(factory, nullptr);
    EXPECT_NE(SignalAnalysis::online_io_factory().Get(), nullptr);
    EXPECT_NE(resetator_factory().Get(), nullptr) << "the reset board of the watchdogs and the supervisor";
    // TearDown does not empty this slot, so the test does it here.
    resetator_factory().Set(nullptr);
    // "use queue" and "use opc" at 1 (the defaults): no interface.
    k2200::OnlineQueueCfg& cfg = k2200::online_queue_cfg();
    cfg.SetDefaults();
    // The regulator and the protocol servers are the online path's own.
    EXPECT_NE(dynamic_cast<k2200::CellRegulatorMaker*>(k2200::online_regulator_maker().Get().get()), nullptr);
    EXPECT_NE(dynamic_cast<k2200::OnlineServerTcpMaker*>(k2200::online_server_maker().Get().get()), nullptr);
    EXPECT_EQ(factory->Create(nullptr, true), nullptr);
    // "use opc" 2: an interface without a queue.
    cfg.useOpc = 2;
    // The queue from SetUp would hide the result. With the slot empty, the check after Create
    // shows that no queue was made.
    k2200::CurrentOnlineQueue().Set(nullptr);
    // The engine's option is the data-logger flag: an ordinary unit is online too.
    auto online = factory->Create(nullptr, false);
    ASSERT_NE(online, nullptr);
    EXPECT_NE(online->Cells(), nullptr);
    EXPECT_EQ(k2200::CurrentOnlineQueue().Get(), nullptr);
    online.reset();
    // "use queue" 2: both.
    cfg.useQueue = 2;
    k2200::online_run_settings().queueDirectory = dir_.File("q3");
    online = factory->Create(nullptr, false);
    ASSERT_NE(online, nullptr);
    EXPECT_NE(k2200::CurrentOnlineQueue().Get(), nullptr);
    online.reset();
    // The configuration, these two factories and the run settings are process-wide and not covered
    // by TearDown. Left as they are, they would reach later tests.
    cfg.SetDefaults();
    SignalAnalysis::online_interface_factory().Set(nullptr);
    SignalAnalysis::online_io_factory().Set(nullptr);
    k2200::online_run_settings() = k2200::OnlineRunSettings();
}

TEST_F(OnlineInterfaceTest, TheInterfaceMakesAndDropsTheCurrentQueue) {
    k2200::online_run_settings().queueDirectory = dir_.File("q2");
    // Empties the slot first, so that the queue found inside the block can only be the one the
    // constructor made. The end of the block destroys the interface, and the queue leaves the slot
    // with it.
    k2200::CurrentOnlineQueue().Set(nullptr);
    {
        OnlineInterface online("Set", true, true);
        EXPECT_NE(k2200::CurrentOnlineQueue().Get(), nullptr);
    }
    EXPECT_EQ(k2200::CurrentOnlineQueue().Get(), nullptr);
    k2200::online_run_settings() = k2200::OnlineRunSettings();
}

} // namespace
} // namespace onlinetest
