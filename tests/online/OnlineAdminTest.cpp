#include "online/OnlineAdmin.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/devices/Resetator.h"
#include "engine/devices/SourceFactory.h"
#include "engine/meas/ProcessorFactory.h"
#include "online/AliveProgram.h"
#include "online/OnlineEngineMeasurement.h"
#include "online/queue/OnlineQueue.h"
#include "online/queue/OnlineQueueCfg.h"
#include "settings/instrument/DeviceIdentity.h"
#include "settings/instrument/Instrument.h"
#include "settings/instrument/SourceSlot.h"
#include "settings/store/SettingsStore.h"
#include "system/config/Config.h"
#include "system/utils/UtilsError.h"
#include "tests/engine/devices/FeedSource.h"
#include "tests/processing/processors/ProcessorFakes.h"
#include "tests/support/AppLogCapture.h"
#include "tests/support/Eventually.h"
#include "platform/ByteOrder.h"
#include "system/threads/WorkerThread.h"
#include "tests/online/OnlineBufferFixture.h"
#include "tests/online/SharedBlockFixture.h"
#include "tests/support/TempDir.h"

namespace onlinetest {
namespace {

using k2200::OnlineAdmin;
using k2200::SharedMemBlock;

struct FakeMeasurement : OnlineAdmin::Measurement {
    std::shared_ptr<std::atomic<int>> stops = std::make_shared<std::atomic<int>>(0);
    std::atomic<bool> running{false};
    bool startOk = true;
    bool prepareOk = true;
    bool Prepare(std::vector<std::string>& errors) override {
        if (!prepareOk) errors.push_back("no script");
        return prepareOk;
    }
    bool Start(std::vector<std::string>& errors) override {
        if (!startOk) errors.push_back("no script");
        running = startOk;
        return startOk;
    }
    int32_t CardCount() override { return 3; }
    void Stop() override {
        ++*stops;
        running = false;
    }
    bool IsRunning() override { return running; }
};

// The reset board as the supervisor sees it: scripted ready answers; the
// third exchange writes the stop request, as the service would.
struct BoardRecord {
    std::vector<bool> answers;
    std::atomic<int> readyCalls{0};
    int armed = 0;
    int disarmed = 0;
    std::string stopBlockName;
    int32_t stopAt = -1;
};

class FakeBoard : public Resetator {
public:
    explicit FakeBoard(std::shared_ptr<BoardRecord> r) : r_(std::move(r)) {}
    bool MayReset(int32_t) override { return true; }
    bool OpenToReset(int32_t) override { return true; }
    bool ResetBoard(int32_t) override { return true; }
    void Close() override {}
    void MarkReset(int32_t) override {}
    void BoardBack(int32_t) override {}
    uint32_t GetHoldTime() const override { return 0; }
    bool IsUsed() const override { return true; }
    bool ArmWatchdog() override { return ++r_->armed > 0; }
    bool DisableWatchdog() override { return ++r_->disarmed > 0; }
    bool SendReady(bool) override {
        const int call = r_->readyCalls++;
        if (call == r_->stopAt) {
            SharedMemBlock stop(r_->stopBlockName);
            const int32_t one = 1;
            stop.Create(4);
            stop.Write(&one, 4);
        }
        return call < static_cast<int>(r_->answers.size()) && r_->answers[static_cast<size_t>(call)];
    }
    std::string GetLastAnswer() const override { return "RDY;"; }
    int32_t GetLineState() const override { return kLineError; }

private:
    std::shared_ptr<BoardRecord> r_;
};

class FakeBoardFactory : public ResetatorFactory {
public:
    explicit FakeBoardFactory(std::shared_ptr<BoardRecord> r) : r_(std::move(r)) {}
    std::unique_ptr<Resetator> Create(const std::string&) override { return std::make_unique<FakeBoard>(r_); }

private:
    std::shared_ptr<BoardRecord> r_;
};

class OnlineAdminTest : public SharedBlockTest {
protected:
    void SetUp() override {
        SharedBlockTest::SetUp();
        for (const char* n : {OnlineAdmin::kWatchdogBlock, OnlineAdmin::kStopBlock, OnlineAdmin::kGlobalBlock,
                              k2200::OnlineQueueState::kBlock})
            Keep(n);
    }
    void TearDown() override {
        resetator_factory().Set(nullptr);
        SharedBlockTest::TearDown();
    }
    OnlineAdmin::Settings Fast() const {
        OnlineAdmin::Settings s;
        s.logFolder = dir_.Path().string();
        s.roundMs = 100;
        s.reportSpacingMs = 0;
        return s;
    }
    // The dots of the alive log: one a line.
    long AliveDots() const {
        std::string all;
        for (const auto& e : std::filesystem::directory_iterator(dir_.Path()))
            if (e.path().filename().string().rfind("alive", 0) == 0) all += testsupport::ReadFile(e.path().string());
        return long(std::count(all.begin(), all.end(), '.'));
    }
    std::string ReadyLog() const {
        std::string all;
        for (const auto& e : std::filesystem::directory_iterator(dir_.Path()))
            if (e.path().filename().string().rfind("rdy", 0) == 0) {
                std::ifstream in(e.path());
                all += std::string(std::istreambuf_iterator<char>(in), {});
            }
        return all;
    }
    testsupport::TempDir dir_;
};

// The service in a process of its own: watches the heartbeat change, reads
// the card count, then asks the engine to stop with 2.
int ServiceProcess(int32_t cards = 3) {
    SharedMemBlock watchdog(OnlineAdmin::kWatchdogBlock), global(OnlineAdmin::kGlobalBlock),
        stop(OnlineAdmin::kStopBlock);
    auto beat = [&]() -> uint64_t {
        if (!watchdog.ReopenForRead()) return 0;
        uint8_t b[8];
        int32_t length = 8;
        return watchdog.Read(b, length) && length == 8 ? plat::load_le<uint64_t>(b) : 0;
    };
    uint64_t first = 0;
    if (!testsupport::Eventually([&] { return (first = beat()) != 0; })) return 1;
    uint64_t next = first;
    if (!testsupport::Eventually([&] { return (next = beat()) != first; }) || next <= first) return 2;
    uint8_t g[8] = {};
    int32_t length = 8;
    if (!global.ReopenForRead() || !global.Read(g, length) || length != 8) return 3;
    if (plat::load_le<int32_t>(g) != 8 || plat::load_le<int32_t>(g + 4) != cards) return 4;
    const int32_t zero = 0, two = 2;
    if (!stop.Create(4) || !stop.Write(&zero, 4) || !stop.Release()) return 5;
    ::usleep(300000);  // the engine sees a released block and goes on
    if (!stop.Create(4) || !stop.Write(&two, 4)) return 6;
    return 0;
}

TEST_F(OnlineAdminTest, ServiceProcessSeesTheHeartbeatAndStopsTheEngine) {
    const pid_t service = ::fork();
    ASSERT_GE(service, 0);
    if (service == 0) ::_exit(ServiceProcess());
    auto measurement = std::make_unique<FakeMeasurement>();
    auto stops = measurement->stops;
    {
        OnlineAdmin admin(std::move(measurement), Fast());
        admin.Run();
        EXPECT_EQ(admin.StopRequest(), 2);
        EXPECT_NE(admin.Heartbeat(), 0);
        SharedMemBlock global(OnlineAdmin::kGlobalBlock);
        EXPECT_EQ(global.IsValid(), 0) << "released when the run ended";
    }
    int status = 0;
    ASSERT_EQ(::waitpid(service, &status, 0), service);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(*stops, 1);
    SharedMemBlock watchdog(OnlineAdmin::kWatchdogBlock);
    EXPECT_EQ(watchdog.IsValid(), 0);
}

TEST_F(OnlineAdminTest, StopPollWithoutAStopBlockSkipsQuietly) {
    OnlineAdmin admin(nullptr, Fast());
    EXPECT_EQ(admin.WaitStopRequest(50), 0);
    EXPECT_FALSE(admin.StartMeas());
    SharedMemBlock global(OnlineAdmin::kGlobalBlock);
    EXPECT_EQ(global.IsValid(), 1);
    EXPECT_EQ(global.GetDataLength(), 0) << "no record without a running set";
}

// With "log alive" the run starts the alive program and writes "alive.log"
// until the stop request; the program ends with the supervisor.
TEST_F(OnlineAdminTest, LogAliveRunsTheAliveProgramAndItsLog) {
    testsupport::AppLogCapture log;
    const std::string program = dir_.File("tovrand");
    // It runs until the supervisor ends it.
    std::ofstream(program) << "#!/bin/sh\nexec sleep " << 2 * testsupport::WaitBound().count() / 1000 << "\n";
    ::chmod(program.c_str(), 0700);
    OnlineAdmin::Settings settings = Fast();
    settings.logAlive = true;
    settings.aliveProgram = program;
    settings.aliveLineMs = 20;
    pid_t alive = -1;
    {
        OnlineAdmin admin(std::make_unique<FakeMeasurement>(), settings);
        WorkerThread service;
        service.Start([&] {
            // The stop request once the alive log has its lines.
            testsupport::Eventually([&] { return !service.ShouldRun() || AliveDots() >= 3; });
            if (!service.ShouldRun()) return;
            SharedMemBlock stop(OnlineAdmin::kStopBlock);
            const int32_t request = 2;
            if (stop.Create(4)) stop.Write(&request, 4);
        });
        admin.Run();
        ASSERT_NE(admin.Alive(), nullptr);
        alive = admin.Alive()->ChildPid();
        EXPECT_GT(alive, 0);
        EXPECT_TRUE(admin.Alive()->RecordedRunning());
    }
    EXPECT_FALSE(k2200::read_process_stamp(alive)) << "the child is reaped with the supervisor";
    for (const char* line : {"Starting Tovrand...", "Tovrand started.", "AliveLoop started", "AliveLoop finished"})
        EXPECT_TRUE(log.Contains(line)) << line;
    EXPECT_GE(AliveDots(), 3);
}

// The card count is published once the set has buffers, whether or not it starts.
TEST_F(OnlineAdminTest, GlobalRecordOnceTheSetHasBuffers) {
    for (const bool prepared : {false, true}) {
        SCOPED_TRACE(prepared);
        auto measurement = std::make_unique<FakeMeasurement>();
        measurement->prepareOk = prepared;
        measurement->startOk = false;
        OnlineAdmin admin(std::move(measurement), Fast());
        EXPECT_FALSE(admin.StartMeas());
        SharedMemBlock global(OnlineAdmin::kGlobalBlock);
        ASSERT_TRUE(global.ReopenForRead());
        uint8_t bytes[8] = {};
        int32_t length = 8;
        ASSERT_TRUE(global.Read(bytes, length));
        if (!prepared) {
            EXPECT_EQ(length, 0);
            continue;
        }
        ASSERT_EQ(length, 8);
        EXPECT_EQ(plat::load_le<int32_t>(bytes), 8);
        EXPECT_EQ(plat::load_le<int32_t>(bytes + 4), 3);
    }
}

// The queue's state for the service: from the start of a run an empty block
// (what an earlier engine left is not this one's, and zeros would read as an
// empty queue while its files may hold readings), zeros once measuring runs
// without a queue, then what the current queue holds and dropped; given up
// when the run ends.
TEST_F(OnlineAdminTest, QueueStateRecordFollowsTheCurrentQueue) {
    const auto read = [] {
        SharedMemBlock block(k2200::OnlineQueueState::kBlock);
        std::array<uint8_t, k2200::OnlineQueueState::kSize> bytes{};
        int32_t length = int32_t(bytes.size());
        k2200::OnlineQueueState state;
        state.packetsTotal = 99;  // no record: stays
        if (block.ReopenForRead() && block.Read(bytes.data(), length))
            k2200::OnlineQueueState::FromBytes(bytes.data(), size_t(length), state);
        return state;
    };
    {
        SharedMemBlock left(k2200::OnlineQueueState::kBlock);
        k2200::OnlineQueueState earlier;
        earlier.droppedReadings = 5;
        const auto bytes = earlier.ToBytes();
        ASSERT_TRUE(left.Create(k2200::OnlineQueueState::kSize) && left.Write(bytes.data(), int32_t(bytes.size())));
    }
    k2200::online_queue_cfg().filePackets = 1;
    k2200::online_queue_cfg().memoryPackets = 0;
    k2200::online_queue_cfg().optimalPacket = 10;
    const auto length = [] {
        SharedMemBlock block(k2200::OnlineQueueState::kBlock);
        return block.Open(SharedMemBlock::kModeRead, false) ? block.GetDataLength() : -1;
    };
    {
        // A run whose measurement cannot be prepared never knows its queue.
        auto measurement = std::make_unique<FakeMeasurement>();
        measurement->prepareOk = false;
        OnlineAdmin admin(std::move(measurement), Fast());
        EXPECT_FALSE(admin.StartMeas());
        EXPECT_EQ(length(), 0) << "not the record the engine before left, nor zeros";
        admin.WriteQueueState();
        EXPECT_EQ(length(), 0);
        EXPECT_EQ(read().packetsTotal, 99u);
    }
    {
        OnlineAdmin admin(std::make_unique<FakeMeasurement>(), Fast());
        ASSERT_TRUE(admin.StartMeas());
        EXPECT_EQ(length(), k2200::OnlineQueueState::kSize);
        EXPECT_EQ(read().ToBytes(), k2200::OnlineQueueState().ToBytes()) << "measuring without a queue";
        auto queue = std::make_shared<k2200::OnlineQueue>(false, dir_.File("queue"));
        k2200::CurrentOnlineQueue().Set(queue);
        std::vector<uint8_t> reading(20, 1);
        reading[0] = 16;
        reading[1] = reading[2] = reading[3] = 0;
        queue->Push(reading);
        queue->Push(reading);  // no packet left
        // Written once the queue's reporting worker lets go of it.
        k2200::OnlineQueueState state;
        EXPECT_TRUE(testsupport::Eventually([&] {
            admin.WriteQueueState();
            return (state = read()).packetsTotal == 1;
        }));
        EXPECT_EQ(state.packetsTotal, 1u);
        EXPECT_EQ(state.heldBytes, 20u);
        EXPECT_EQ(state.droppedReadings, 1u);
        EXPECT_TRUE(state.dropping);
        EXPECT_NE(state.since, 0);
        SharedMemBlock stop(OnlineAdmin::kStopBlock);
        const int32_t request = 2;
        ASSERT_TRUE(stop.Create(4) && stop.Write(&request, 4));
        admin.Run();
    }
    k2200::CurrentOnlineQueue().Set(nullptr);
    k2200::online_queue_cfg().SetDefaults();
    SharedMemBlock block(k2200::OnlineQueueState::kBlock);
    EXPECT_EQ(block.IsValid(), 0) << "released when the run ended";
}

TEST_F(OnlineAdminTest, ReadyExchangeLogsLoadAndStopOneDisarmsTheBoard) {
    auto record = std::make_shared<BoardRecord>();
    record->answers = {false, true, true};
    record->stopAt = 2;
    record->stopBlockName = OnlineAdmin::kStopBlock;
    resetator_factory().Set(std::make_shared<FakeBoardFactory>(record));
    {
        OnlineAdmin admin(std::make_unique<FakeMeasurement>(), Fast());
        admin.Run();
        EXPECT_EQ(admin.StopRequest(), 1);
    }
    EXPECT_EQ(record->armed, 1);
    EXPECT_EQ(record->disarmed, 1);
    EXPECT_EQ(record->readyCalls.load(), 3);
    const std::string log = ReadyLog();
    EXPECT_NE(log.find("COM ERRORtotal memory load: "), std::string::npos) << log;
    EXPECT_NE(log.find("RDY;total memory load: "), std::string::npos) << log;
    EXPECT_NE(log.find("cpu usage: "), std::string::npos);
}

TEST_F(OnlineAdminTest, TwoFailedReadyExchangesGiveTheBoardUp) {
    auto record = std::make_shared<BoardRecord>();
    resetator_factory().Set(std::make_shared<FakeBoardFactory>(record));
    OnlineAdmin admin(std::make_unique<FakeMeasurement>(), Fast());
    WorkerThread service;
    service.Start([&] {
        // The two exchanges, then a few rounds in which no third one comes.
        testsupport::Eventually([&] { return !service.ShouldRun() || record->readyCalls >= 2; });
        if (!service.ShouldRun()) return;
        testsupport::HoldsThroughout([&] { return record->readyCalls == 2; }, std::chrono::milliseconds(500));
        SharedMemBlock stop(OnlineAdmin::kStopBlock);
        const int32_t three = 3;
        stop.Create(4);
        stop.Write(&three, 4);
    });
    admin.Run();
    service.Stop(uint32_t(testsupport::WaitBoundMs()));
    EXPECT_EQ(admin.StopRequest(), 3);
    EXPECT_EQ(record->readyCalls.load(), 2);
}

TEST(SystemLoad, ReadsProcFiguresAndComputesTheLoad) {
    testsupport::TempDir proc;
    testsupport::WriteFile(proc.File("stat"), "cpu  100 20 30 800 50 0 0 0 0 0\ncpu0 1 2 3 4\n");
    testsupport::WriteFile(proc.File("meminfo"), "MemTotal:       1000 kB\nMemFree: 100 kB\nMemAvailable:    250 kB\n");
    k2200::CpuTimes a;
    ASSERT_TRUE(k2200::read_cpu_times(a, proc.Path().string()));
    EXPECT_EQ(a.user, 120u);
    EXPECT_EQ(a.idle, 850u);
    EXPECT_EQ(a.kernel, 880u);
    int32_t memory = 0;
    ASSERT_TRUE(k2200::read_memory_load(memory, proc.Path().string()));
    EXPECT_EQ(memory, 75);
    k2200::CpuTimes b = a;
    b.user += 30;
    b.idle += 60;
    b.kernel += 70;  // 10 busy kernel ticks and the 60 idle ones
    double load = 0;
    ASSERT_TRUE(k2200::cpu_load_percent(a, b, load));
    EXPECT_DOUBLE_EQ(load, 40.0);
    EXPECT_FALSE(k2200::cpu_load_percent(k2200::CpuTimes{}, b, load));
    testsupport::WriteFile(proc.File("meminfo"), "MemTotal: 0 kB\n");
    EXPECT_FALSE(k2200::read_memory_load(memory, proc.Path().string()));
}

// The script of a unit: a binary input as condition, a second condition
// whose type takes none, and two measurements, one naming the binary
// condition, one a condition that does not exist.
class FixtureScriptLoader : public k2200::OnlineScriptLoader {
public:
    bool Load(k2200::OnlineScriptSlot& slot, bool applyChannels) override {
        applied = applyChannels;
        k2200::ScriptCondition binary;
        binary.item.id = 50;
        binary.item.SetName("door", 65001);
        binary.item.Cell().typeParam.SetType(k2200::DataType::BinaryInput, 0, true);
        binary.value.name = "door open";
        binary.value.word = 2;
        k2200::ScriptCondition refused;
        refused.item = proctest::MakeTimeItem(60);
        slot.script.Conditions = {binary, refused};
        k2200::ScriptMeas first, second;
        first.Item = proctest::MakeTimeItem(1);
        first.Item.Cell().conditionCellId = 50;
        second.Item = proctest::MakeTimeItem(2);
        second.Item.Cell().conditionCellId = 77;
        slot.script.Meases = {first, second};
        slot.setName = "Unit";
        return true;
    }
    bool applied = false;
};

// The board's source: endless frames, so the set keeps measuring.
class FeedMaker : public ::SignalSourceMaker {
public:
    std::unique_ptr<SignalSource> Make(SourceSlot&, bool, uint32_t) override {
        auto source = std::make_unique<enginetest::FeedSource>();
        source->Endless(1000000);
        return source;
    }
};

class BlockProcessors : public SignalAnalysis::ProcessorFactory {
public:
    std::unique_ptr<SignalAnalysis::DataProcessor> Create(const k2200::DataBuffer*, bool) override {
        auto p = std::make_unique<proctest::BlockProcessor>();
        p->blocks = 50;
        return p;
    }
    bool Initialise(SignalAnalysis::DataProcessor& p, k2200::DataBuffer* buffer, int* code, Errors& errors,
                    Errors* warnings, std::shared_ptr<SignalAnalysis::ProcessorNaming>) override {
        return p.Init(buffer, 0, code, errors, warnings, rig.naming);
    }
    proctest::Rig rig;
};

// The supervisor over the real engine: the service in its own process sees
// the heartbeat and the card count and stops the measuring set.
TEST_F(OnlineAdminTest, SupervisesTheEngineUntilTheServiceStopsIt) {
    const std::string settingsFile = (dir_.Path() / "main.cfg").string();
    const pid_t service = ::fork();
    ASSERT_GE(service, 0);
    if (service == 0) ::_exit(ServiceProcess(1));
    testsupport::AppLogCapture log;
    auto loader = std::make_shared<FixtureScriptLoader>();
    k2200::online_script_loader().Set(loader);
    ::signal_source_maker().Set(std::make_shared<FeedMaker>());
    {
        Instrument instrument;
        instrument.InitCnt(1, 1);
        // The machine's diameter becomes the slot's run value at the start.
        instrument.slots[0]->settings.quantity.Set(120.0, k2200::kMm);
        instrument.slots[0]->runValue = RunValue{7.0, true};
        auto measurement = std::make_unique<k2200::OnlineEngineMeasurement>(instrument);
        measurement->SetProcessorFactory(std::make_shared<BlockProcessors>());
        SettingsStore store;
        store.Open(settingsFile, dir_.Path().string());
        measurement->SetSettingsFolder(dir_.Path().string(), &store);
        k2200::OnlineEngineMeasurement* set = measurement.get();
        OnlineAdmin admin(std::move(measurement), Fast());
        ASSERT_TRUE(admin.StartMeas());
        EXPECT_TRUE(loader->applied);
        EXPECT_EQ(instrument.slots[0]->runValue.value, 120.0);
        EXPECT_FALSE(instrument.slots[0]->runValue.flag);
        EXPECT_TRUE(set->IsRunning());
        ASSERT_EQ(set->ConditionBuffers().size(), 1u);
        ASSERT_EQ(set->DataBuffers().size(), 2u);
        k2200::DataBuffer* first = set->DataBuffers()[0].get();
        EXPECT_TRUE(testsupport::Eventually([&] { return RecordCount(*first) > 0; }))
            << "the engine measures the script's buffers";
        admin.MeasLoop();
        EXPECT_EQ(admin.StopRequest(), 2);
        EXPECT_FALSE(set->IsRunning());
    }
    int status = 0;
    ASSERT_EQ(::waitpid(service, &status, 0), service);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    ::signal_source_maker().Set(nullptr);
    k2200::online_script_loader().Set(nullptr);

    // The start left the unit's identity and every setting behind.
    DeviceIdentity identity;
    ASSERT_EQ(identity.Load((dir_.Path() / "info").string()), k2200::RC_OK);
    EXPECT_EQ(identity.Boards, 1u);
    EXPECT_FALSE(identity.Type.empty());
    const Tools::Config saved(settingsFile);
    EXPECT_NE(saved.FindValue("LOG", "loglevel"), nullptr);
    // The online configuration was written back with every key in force.
    const Tools::Config online((dir_.Path() / "online.cfg").string());
    EXPECT_EQ(online.GetValue("Queue", "use queue", ""), "1");
    EXPECT_EQ(online.GetValue("Regulator", "min interval [sec]", ""), "0");

    const std::string door = "name: door, opcname: ";
    for (const std::string& line :
         {std::string("Condition door open: 0, 1.79769e+308, 2"), std::string("Meas interval: 0"),
          std::string("Condition name: "),  // the refused one, by its description
          std::string("\nunacceptable data type"), std::string("Condition valid: condition(") + door,
          std::string("could not find condition id 77"), std::string("Databuffs created succesfuly (2 meases)."),
          std::string("Meas loop started."), std::string("Meas engine stopping..."),
          std::string("Meas loop stopped")})
        EXPECT_TRUE(log.Contains(line)) << line;
}

// A data folder that cannot take the identity file stops the start with
// the error the start-up shows; the set measures nothing.
TEST_F(OnlineAdminTest, AnIdentityFileThatCannotBeWrittenStopsTheStart) {
    testsupport::AppLogCapture log;
    k2200::online_script_loader().Set(std::make_shared<FixtureScriptLoader>());
    const std::string notAFolder = (dir_.Path() / "plain").string();
    testsupport::WriteFile(notAFolder, "x");
    Instrument instrument;
    instrument.InitCnt(1, 1);
    auto measurement = std::make_unique<k2200::OnlineEngineMeasurement>(instrument);
    SettingsStore store;
    measurement->SetSettingsFolder(notAFolder, &store);
    k2200::OnlineEngineMeasurement* set = measurement.get();
    OnlineAdmin admin(std::move(measurement), Fast());
    std::vector<std::string> messages;
    try {
        admin.StartMeas();
        ADD_FAILURE() << "the start went on";
    } catch (const utils::UtilsError& error) {
        messages.assign(error.Messages().begin(), error.Messages().end());
    }
    k2200::online_script_loader().Set(nullptr);
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ(messages[0], "Error while writing info file");
    EXPECT_NE(messages[1].find("info"), std::string::npos) << "the cause names the file";
    EXPECT_TRUE(set->DataBuffers().empty());
}

} // namespace
} // namespace onlinetest
