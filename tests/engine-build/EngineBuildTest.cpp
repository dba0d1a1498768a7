/*
 * Exercises the engine program's own behaviour: the policy that changes shared code, its settings
 * key, log forwarding, default files, start-up arguments and shared-memory status blocks. Much of
 * the tested state is global to the process (InstrumentGlobals, online_queue_cfg, app_log), so
 * tests put it back before they end and install the policy through a scope object. Files go to a
 * temporary folder per test. Inner braces matter throughout: they end an object's life at a chosen
 * point, after which the test checks what it left behind or gave up.
 */
#include <gtest/gtest.h>
#include <json/value.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>

#include "core/files/Disks.h"
#include "core/json/Json.h"
#include "core/policy/EngineBuildPolicy.h"
#include "engine-build/EngineDefaults.h"
#include "engine-build/EngineLog.h"
#include "engine-build/KolvaneApp.h"
#include "engine-build/StatusBlockSinks.h"
#include "engine/boards/MultiplexerBoard.h"
#include "engine/devices/SourceFactory.h"
#include "engine/meas/MeasCountDown.h"
#include "engine/status/MeasEngineGuiUtils.h"
#include "engine/sources/SignalSource.h"
#include "online/MeasScript.h"
#include "online/VexelProject.h"
#include "online/SharedMemBlock.h"
#include "online/queue/OnlineQueue.h"
#include "online/queue/OnlineQueueCfg.h"
#include "online/server/OnlineServerFn.h"
#include "platform/ByteOrder.h"
#include "settings/instrument/SourceSlot.h"
#include "settings/store/InstrumentGlobals.h"
#include "settings/store/SettingsStore.h"
#include "system/config/Config.h"
#include "system/log/LogLineBuffer.h"
#include "system/utils/FilesAndPaths.h"
#include "tests/support/AppLogCapture.h"
#include "tests/support/EnginePolicyScope.h"
#include "tests/support/SharedObjects.h"
#include "tests/support/TempDir.h"

namespace enginebuildtest {
namespace {

using namespace k2200;

using PolicyScope = testsupport::EnginePolicyScope;

// A reading with 100 seconds to go, nothing elapsed and none completed, so the count-down has
// every reason to take it when the minimums are 1. A refusal in the engine pass is then due to the
// policy.
struct FixedReading : SignalAnalysis::CountDownReading {
    double TotalSeconds() const override { return 100.0; }
    double FirstSeconds() const override { return 100.0; }
    double PerReadingSeconds() const override { return 100.0; }
    int32_t CompletedReadings() const override { return 0; }
    double ElapsedSeconds() const override { return 0.0; }
    void EnableCountDown() override {}
};

// Each place of the shared code, with the engine's policy and without one
// (the instrument program).
TEST(EngineBuildPolicy, EachPlaceFollowsThePolicyOnlyWhenInstalled) {
    testsupport::AppLogCapture log;
    testsupport::TempDir dir;
    // Each check is written against the loop variable, so one body states both outcomes: with
    // engine false the shared code keeps its instrument behaviour, with true the policy decides.
    for (const bool engine : {false, true}) {
        SCOPED_TRACE(engine ? "engine" : "instrument");
        PolicyScope scope(engine);
        bool flash = false;
        // The function captures flash by reference, so setting the variable further down changes
        // the policy's answer without installing it again.
        scope.policy.discAllowed = [&flash] { return flash; };

        // The data disc: the engine never stands in its own folder for a disc.
        set_instrument_disc_folder("");
        set_data_disc_fallback(dir.File("fallback"));
        EXPECT_EQ(get_data_disc_path().empty(), engine);
        set_instrument_disc_folder(dir.Path().string());
        EXPECT_EQ(get_data_disc_path(), engine ? "" : dir.Path().string()) << "use flash off";
        flash = true;
        EXPECT_EQ(get_data_disc_path(), dir.Path().string()) << "use flash on, disc present";
        set_instrument_disc_folder("");
        set_data_disc_fallback("");

        // The count-down takes no reading in the engine.
        SignalAnalysis::MeasCountDown countDown;
        countDown.SetMinimums(1, 1);
        FixedReading reading;
        countDown.Consider(&reading);
        EXPECT_EQ(countDown.Reference() != nullptr, !engine);

        // An ICP error never stops the engine's devices.
        InstrumentGlobals::Global().stopIfIcpError = true;
        EXPECT_EQ(StatusDisplayEnv::Default().stopIfIcpError(), !engine);
        InstrumentGlobals::Global().stopIfIcpError = false;

        // A wireless slot gets no source in the engine.
        SourceSlot slot;
        EXPECT_EQ(make_signal_source(slot, true, 7) != nullptr, !engine);

        // Texts naming the instrument disc keep the product word in the engine.
        EXPECT_EQ(utils::ToNextGenerationName("QR7_DISC"), engine ? "QR7_DISC" : "QR8_DISC");

        // The queue keeps no reading in memory only in the engine.
        online_queue_cfg().SetDefaults();
        online_queue_cfg().memoryPackets = 3;
        // Each pass has a folder of its own, so packet files of the first cannot be picked up by
        // the queue of the second.
        OnlineQueue queue(false, dir.File(engine ? "queue_e" : "queue_i"));
        EXPECT_EQ(queue.MemoryPacketCount(), engine ? 0u : 3u);
    }
    online_queue_cfg().SetDefaults();
}

// "always disable wd" is the engine's own key: loaded as off when missing,
// written back by the engine, and neither read nor written by the instrument.
TEST(EngineBuildSettings, AlwaysDisableWatchdogRoundTrip) {
    testsupport::AppLogCapture log;
    testsupport::TempDir dir;
    const std::string file = dir.File("QR7.cfg");
    {
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the store opens the file. The watchdog key is left out deliberately, as both
        // passes depend on it being missing at first.
        std::ofstream(file) << "[globals]\r\nuse flash=0\r\n";
    }
    SettingsStore store;
    store.Open(file, dir.File("Profiles"));
    InstrumentGlobals& g = InstrumentGlobals::Global();
    {
        PolicyScope scope(false);
        // Switched on before the instrument saves, so the key's absence from the file shows that
        // it is not written even when the value is set.
        g.alwaysDisableWd = true;
        store.LoadAll(true);
        store.SaveAll();
        EXPECT_EQ(Tools::Config(file).FindValue("ONLINE", "always disable wd"), nullptr);
    }
    {
        PolicyScope scope(true);
        store.LoadAll(true);
        EXPECT_FALSE(g.alwaysDisableWd) << "missing key: off";
        store.SaveAll();
        EXPECT_EQ(Tools::Config(file).GetValue("ONLINE", "always disable wd", ""), "off");
        g.alwaysDisableWd = true;
        store.SaveAll();
        // Memory is set to the opposite of what was saved; the true found after loading can
        // therefore come only from the file.
        g.alwaysDisableWd = false;
        store.LoadAll(false);
        EXPECT_TRUE(g.alwaysDisableWd);
    }
    // The globals are one shared object, so they are returned to their defaults for the tests that
    // follow.
    g = InstrumentGlobals();
}

TEST(EngineLog, TheLogRequestGivesQueuedLinesOnce) {
    testsupport::TempDir dir;
    {
        // While an EngineLog lives, it supplies the log source and line sink; its end removes
        // both, as checked after the second block. The flag decides whether lines are queued at
        // all, yet the source is present with either value.
        EngineLog engineLog(false);
        app_log().Open(dir.File("off.log"), 1000, 2, true, "L");
        app_log().Log(0, "not forwarded");
        std::vector<uint8_t> out;
        ASSERT_TRUE(online_log_source().Get());
        online_log_source().Get()->RecentLines(out);
        EXPECT_TRUE(out.empty()) << "with use sending logs off nothing is queued";
    }
    {
        EngineLog engineLog(true);
        app_log().Open(dir.File("on.log"), 1000, 2, true, "L");
        app_log().Log(0, "first line");
        // A second logger, open at the same time and writing to its own file, shows that the queue
        // takes the application log's lines and not those of every Logger.
        Logger cellLog;
        cellLog.Open(dir.File("cell.log"), 1000, 2, false, "C");
        cellLog.Log(0, "not forwarded");
        std::vector<uint8_t> out;
        online_log_source().Get()->RecentLines(out);
        const std::string text(out.begin(), out.end());
        // rfind with position 0 can match only at the start, so this tests that the text begins
        // with the log's letter.
        EXPECT_EQ(text.rfind("L;", 0), 0u) << text;
        EXPECT_NE(text.find(";first line"), std::string::npos);
        EXPECT_EQ(text.find("not forwarded"), std::string::npos);
        out.clear();
        // Fetching empties the queue, so a repeated request with nothing logged in between returns
        // no bytes.
        online_log_source().Get()->RecentLines(out);
        EXPECT_TRUE(out.empty()) << "each line is given once";
    }
    EXPECT_FALSE(online_log_source().Get());
    EXPECT_EQ(log_line_sink(), nullptr);
    app_log().Open("", 0, 0);
}

TEST(EngineDefaults, WrittenOnceAndNeverOverExistingFiles) {
    testsupport::AppLogCapture log;
    testsupport::TempDir dir;
    const EngineDefaultFiles files{dir.File("data/QR7.cfg"), dir.File("data")};
    // The data folder is not made by the test, so the first write starts from nothing and the
    // files checked below all come from it.
    ASSERT_EQ(write_engine_defaults(files), RC_OK);
    MeasScript script;
    ASSERT_EQ(script.LoadFile(dir.File("data/script.k58")), RC_OK);
    EXPECT_EQ(script.GetChannelCount(), 1u);
    // An ASSERT, because the lines below index both entries and would read past the end of a
    // shorter list.
    ASSERT_EQ(script.Meases.size(), 2u);
    EXPECT_EQ(script.Meases[0].Item.Cell().typeParam.type, DataType::Wideband);
    EXPECT_EQ(script.Meases[1].Item.Cell().typeParam.type, DataType::Spec);
    const Tools::Config online(dir.File("data/online.cfg"));
    EXPECT_EQ(online.GetValue("Queue", "use queue", ""), "2");
    EXPECT_EQ(Tools::Config(files.settingsFile).GetValue("SIGNAL SOURCE 0", "type", ""), "2");
    EXPECT_TRUE(std::ifstream(dir.File("data/demo/machine.txt")).good());
    const std::string vexel = testsupport::ReadFile(dir.File("data/script.vexel"));
    EXPECT_NE(vexel.find("\"machine_part\""), std::string::npos);

    // A second write keeps what is there.
    testsupport::WriteFile(dir.File("data/script.vexel"), "{}");
    testsupport::WriteFile(files.settingsFile, "[globals]\r\n");
    ASSERT_EQ(write_engine_defaults(files), RC_OK);
    EXPECT_EQ(testsupport::ReadFile(dir.File("data/script.vexel")), "{}");
    EXPECT_EQ(testsupport::ReadFile(files.settingsFile), "[globals]\r\n");
}

// The default work enables the AC channels its measurements and condition
// points read, and those are the demo source's one signal channel: any other
// would be synthesised, decoded and filtered for a silent input.
TEST(EngineDefaults, EveryEnabledChannelIsMeasuredAndCarriesTheDemoSignal) {
    testsupport::AppLogCapture log;
    testsupport::TempDir dir;
    ASSERT_EQ(write_engine_defaults({dir.File("data/QR7.cfg"), dir.File("data")}), RC_OK);
    MeasScript script;
    ASSERT_EQ(script.LoadFile(dir.File("data/script.k58")), RC_OK);
    std::set<uint32_t> enabled, measured;
    // Channels are numbered across cards, four to a card: card 1, input 2 becomes 4 * 1 + 2 = 6.
    // This has to match the numbering GetChannel1 returns, or the two sets could not be compared.
    for (size_t c = 0; c < script.Cards.size(); ++c)
        for (uint32_t k = 0; k < 4; ++k)
            if (script.Cards[c].AcUsed[k] == 1) enabled.insert(uint32_t(4 * c + k));
    Json::Value vexel;
    json_parse(testsupport::ReadFile(dir.File("data/script.vexel")), vexel);
    ASSERT_TRUE(vexel.isObject());
    VexelProjectDescription description;
    VexelProjectReader(description).Read(vexel);
    // The list holds pointers into script.Meases and description.items, so neither vector may grow
    // or be reloaded while it is in use.
    std::vector<const k2200_item*> items;
    for (const ScriptMeas& m : script.Meases) items.push_back(&m.Item);
    for (const k2200_item& point : description.items) items.push_back(&point);
    ASSERT_EQ(items.size(), 3u) << "overall, spectrum and the drive end's point";
    for (const k2200_item* item : items) {
        uint8_t channel = 0;
        ASSERT_TRUE(item->Cell().typeParam.GetChannel1(channel));
        measured.insert(channel);
    }
    // Comparing whole sets catches both errors: a channel enabled but read by nothing, and one
    // read but not enabled.
    EXPECT_EQ(enabled, measured);
    EXPECT_EQ(enabled, std::set<uint32_t>{0});
}

// Readings nobody fetches fill the default work's queue only up to its small
// bound; the newest are dropped beyond it.
TEST(EngineDefaults, TheDefaultQueueStaysSmallWithNobodyReading) {
    testsupport::AppLogCapture log;
    testsupport::TempDir dir;
    ASSERT_EQ(write_engine_defaults({dir.File("data/QR7.cfg"), dir.File("data")}), RC_OK);
    // With the policy installed no packets stay in memory, whatever the configuration asks for, so
    // the size measured below is that of the files.
    PolicyScope policy(true);  // as in the engine: file packets only
    online_queue_cfg().LoadOnlineCfg(dir.File("data/online.cfg"));
    // The limit comes to 8,800,000 bytes. The loop offers 400 * 50,000 = 20,000,000, so more than
    // half has to be refused for the test to pass.
    const uint64_t bound = 8'000'000 + 8 * 100'000;
    {
        OnlineQueue queue(false, dir.File("data/queue"));
        const std::vector<uint8_t> block(50'000, 0x5A);
        for (int i = 0; i < 400; ++i) queue.Push(block);  // 20 MB
        EXPECT_LE(queue.GetSize(), bound);
    }
    // Counted after the queue object is gone, so whatever its end writes or leaves is included.
    uint64_t bytes = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.File("data/queue")))
        bytes += std::filesystem::file_size(entry.path());
    // Guards the upper limit against passing merely because nothing was stored.
    EXPECT_GT(bytes, 0u);
    EXPECT_LE(bytes, bound) << "the queue folder";
    EXPECT_TRUE(log.Contains("OnlineQueue: memory lost"));
    online_queue_cfg().SetDefaults();
}

TEST(KolvaneStartup, ArgumentsAndTheFreshBootWait) {
    KolvaneCommandLine cmd;
    // Options are accepted with a dash or a slash, as /shm shows, and the ports value is split at
    // its comma into two texts. The last argument matches no option and is passed over.
    const char* argv[] = {"kolvane", "-workdir:/w", "-lockdir:/l", "/shm:p-", "-ports:0,0", "-proj:x", "-service:4321",
                          "stray"};
    cmd.ParseArguments(8, argv);
    EXPECT_EQ(cmd.servicePid, 4321);
    EXPECT_EQ(cmd.workdir, "/w");
    EXPECT_EQ(cmd.lockDir, "/l");
    EXPECT_EQ(cmd.shmPrefix, "p-");
    EXPECT_EQ(cmd.firstPort, "0");
    EXPECT_EQ(cmd.secondPort, "0");
    EXPECT_EQ(cmd.project, "x");
    KolvaneCommandLine root;
    // The --root form differs from -workdir: in taking its value from the next argument.
    const char* rootArgv[] = {"kolvane", "--root", "/srv/unit"};
    root.ParseArguments(3, rootArgv);
    EXPECT_EQ(root.workdir, "/srv/unit");
    EXPECT_EQ(root.servicePid, 0);
    // A service id is a whole positive number or none.
    for (const char* bad : {"-service:", "-service:12x", "-service:-5", "-service:0", "-service:99999999999"}) {
        KolvaneCommandLine c;
        const char* badArgv[] = {"kolvane", bad};
        c.ParseArguments(2, badArgv);
        EXPECT_EQ(c.servicePid, 0) << bad;
    }

    // The wait is a fixed 8000 ms, not the time left: an uptime of 29999 still gets it in full,
    // while 30000 gets none.
    struct Case {
        uint64_t uptime;
        uint32_t sleep;
    } cases[] = {{0, 8000}, {29999, 8000}, {30000, 0}, {86'400'000, 0}};
    for (const Case& c : cases) EXPECT_EQ(KolvaneApp::UptimeSleepMs(c.uptime), c.sleep) << c.uptime;
}

// Gives each test its own prefix for shared object names, so that its blocks do not meet those of
// another program. The status blocks are uninstalled first, while the prefix their names were
// built with is still in force.
class StatusBlocks : public ::testing::Test {
protected:
    void SetUp() override { shared.emplace("engine-build-"); }
    void TearDown() override {
        uninstall_status_blocks();
        shared.reset();
    }
    // Reads a block the way an outside reader would. Read may change length, so the comparison
    // with size must come after it, which the order of && ensures. When opening fails the bytes
    // stay zero and valid turns false.
    static std::vector<uint8_t> ReadBlock(const std::string& name, int32_t size, bool& valid) {
        SharedMemBlock block(name);
        std::vector<uint8_t> bytes(size_t(size), 0);
        int32_t length = size;
        valid = block.Open(SharedMemBlock::kModeRead, false) && block.Read(bytes.data(), length) && length == size;
        return bytes;
    }
    std::optional<testsupport::SharedPrefixScope> shared;
};

TEST_F(StatusBlocks, CardAndMultiplexerBlocksAreGroupOnlyAndGivenUp) {
    install_status_blocks();
    {
        // The block exists as long as this status object does; the number 3 given to Init ends its
        // name. Its layout starts with the 4-byte total length, followed by an 8-byte time at
        // offset 4.
        InstrumentStatus status;
        status.Init(false, 3, "Card", "1");
        bool valid = false;
        const std::vector<uint8_t> card = ReadBlock("K5800_CARD3", 33, valid);
        ASSERT_TRUE(valid);
        EXPECT_EQ(plat::load_le<int32_t>(card.data()), 33);
        EXPECT_NE(plat::load_le<int64_t>(card.data() + 4), 0) << "the time of the write";
        struct stat info {};
        // On Linux a POSIX shared memory object appears as a file under /dev/shm, so stat can read
        // its rights. The mask removes the file type bits; 0660 lets owner and group read and
        // write and gives others nothing.
        ASSERT_EQ(::stat(("/dev/shm" + SharedMemBlock::DataObjectName("K5800_CARD3")).c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0660u);
    }
    // Starts as true so that the false expected below must have been set by ReadBlock.
    bool valid = true;
    ReadBlock("K5800_CARD3", 33, valid);
    EXPECT_FALSE(valid) << "the card's status went: its block is marked not valid";

    {
        utils::SerialPortSettings settings;
        settings.port = 99;
        MultiplexerBoard board(settings);
        const std::vector<uint8_t> mux = ReadBlock("K5800_MULTIPLEXER", 16, valid);
        ASSERT_TRUE(valid);
        // The sixteen bytes are four little-endian 32-bit numbers: 2, 1, 0 and 0. The second is
        // the status that changes after the failed switch, the fourth the position.
        EXPECT_EQ(mux, (std::vector<uint8_t>{2, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
        const uint8_t icp[4] = {1, 1, 0, 0};
        board.Switch(5, 1, icp);  // no port: the link's error reaches the block
        const std::vector<uint8_t> after = ReadBlock("K5800_MULTIPLEXER", 16, valid);
        EXPECT_EQ(plat::load_le<int32_t>(after.data() + 4), board.GetStatusRecord()[1]);
        EXPECT_EQ(plat::load_le<int32_t>(after.data() + 12), 0) << "no position set with success";
    }
    // The board's life ended with the braces above, and its block must then be refused just as the
    // card's was.
    ReadBlock("K5800_MULTIPLEXER", 16, valid);
    EXPECT_FALSE(valid);
}

} // namespace
} // namespace enginebuildtest
