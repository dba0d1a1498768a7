/*
 * Runs the configuration commands straight from a command table, with no command server started,
 * over a unit folder in a temporary directory. The fixture's context has watchdog, power and
 * process-end hooks that only append to strings, so a test can read back which effects took place
 * and in what order. A test puts files in place, runs a command by its number, then checks the
 * answer and what the command left in the folders, the events and the log. The log grows through a
 * whole test, while the events are cleared between steps.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "online/MeasScript.h"
#include "server/commands/CommandContext.h"
#include "server/commands/CommandTable.h"
#include "server/host/ServiceLog.h"
#include "server/host/ServicePaths.h"
#include "server/host/ServiceSettings.h"
#include "system/process/SystemPower.h"
#include "tests/server/commands/CommandClient.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestData.h"

using namespace k2200::service;

namespace {

// Each override appends its letter, and the comma operator then makes the return value true, so a
// power command sees success while the machine keeps running.
class RecordingPower : public utils::SystemPower {
public:
    bool Shutdown() override { return calls += "S", true; }
    bool Reboot() override { return calls += "R", true; }
    bool LogOff() override { return calls += "L", true; }
    std::string calls;
};

// Goes through a file because the tests need a script's saved bytes. A failed save is reported but
// does not end the test, as EXPECT_EQ only records it.
std::string script_bytes(const std::string& name, uint32_t meases) {
    k2200::MeasScript script;
    script.SetCounts(1, meases);
    script.ProjectName = name;
    testsupport::TempDir dir;
    EXPECT_EQ(script.SaveVerified(dir.File("s.k58")), 0);
    return testsupport::ReadFile(dir.File("s.k58"));
}

// The configuration commands against a recording watchdog.
class ConfigCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = std::filesystem::canonical(dir.Path()).string();
        std::filesystem::create_directories(dir.Path() / "Data" / "queue");
        std::filesystem::create_directories(dir.Path() / "Regulator");
        testsupport::WriteFile(dir.File("Data/Pellion.ini"), "[General]\nRestartOnConfig=0\n");
        paths = ServicePaths::ForRoot(root);
        settings = std::make_unique<ServiceSettings>(paths.settingsFile);
        ServiceLog::Instance().Open(dir.File("Data/Pellion.log"), dir.File("Data/opc.log"));
        CommandContext context;
        context.paths = &paths;
        context.settings = settings.get();
        context.startWatchdog = [this] { events += "start;"; running = true; return true; };
        context.stopWatchdog = [this] { events += "stop;"; running = false; };
        context.watchdogRunning = [this] { return running; };
        context.power = power;
        context.endProcess = [this](int code) { events += "exit" + std::to_string(code) + ";"; };
        RegisterConfigCommands(table, context);
    }
    void TearDown() override { ServiceLog::Instance().Close(); }

    CommandAnswer Run(int32_t code, const std::string& data) { return servertest::RunCommand(table, code, data); }
    std::string Log() { return testsupport::ReadFile(dir.File("Data/Pellion.log")); }
    // One file in each folder, so that a later check can tell a command that cleared them from one
    // that left them alone.
    void Leftovers() {
        testsupport::WriteFile(dir.File("Regulator/state.bin"), "r");
        testsupport::WriteFile(dir.File("Data/queue/q.bin"), "q");
    }
    // is_empty throws when a path is missing, so the folders themselves must survive the clearing.
    bool FoldersEmpty() {
        return std::filesystem::is_empty(dir.Path() / "Regulator") && std::filesystem::is_empty(dir.Path() / "Data" / "queue");
    }

    testsupport::TempDir dir;
    std::string root;
    ServicePaths paths;
    std::unique_ptr<ServiceSettings> settings;
    std::shared_ptr<RecordingPower> power = std::make_shared<RecordingPower>();
    std::string events;
    bool running = true;
    CommandTable table;
};

} // namespace

TEST_F(ConfigCommandsTest, CfgRestartsOnlyWhenTheScriptChanged) {
    const std::string a = script_bytes("Plant", 2);
    const struct {
        const char* what;
        std::string old;  // empty: no script before
        std::string now;
        bool restart;
        const char* line;
    } cases[] = {
        {"equal", a, a, false, "C0001: Meas engine restart is not necessary"},
        {"another name", a, script_bytes("Other", 2), true, "C0001: projects difference : 'different project names'  - restart data collection"},
        {"more measurements", a, script_bytes("Plant", 3), true, "different number of measurements"},
        {"no old script", "", a, true, "C0001: can't compare old & new config - restart data collection"},
        {"no data", a, "", true, "C0001: can't compare old & new config - restart data collection"},
    };
    // Equal bytes expect no restart; another name, 3 measurements instead of 2, or an empty side
    // that leaves nothing to compare each expect one.
    for (const auto& c : cases) {
        // The previous case left its new script here; without the removal, "no old script" would
        // find one to compare with.
        std::filesystem::remove(paths.engineScript);
        if (!c.old.empty()) testsupport::WriteFile(paths.engineScript, c.old);
        Leftovers();
        events.clear();
        running = true;
        EXPECT_EQ(Run(6, c.now).result, kResultDone) << c.what;
        // The new bytes are stored in every case, even when they are equal to the old ones or
        // empty.
        EXPECT_EQ(testsupport::ReadFile(paths.engineScript), c.now) << c.what;
        EXPECT_EQ(events, c.restart ? "stop;start;" : "") << c.what;
        // The folders are emptied just when the engine is restarted; with equal scripts the
        // leftovers must remain.
        EXPECT_EQ(FoldersEmpty(), c.restart) << c.what;
        EXPECT_TRUE(running) << c.what;
        EXPECT_NE(Log().find(c.line), std::string::npos) << c.what;
        if (!c.old.empty()) {
            EXPECT_EQ(testsupport::ReadFile(paths.tempScript), c.old) << "the comparison copy";
        }
    }
}

TEST_F(ConfigCommandsTest, CfgWithRestartOnConfigAndAFailedWrite) {
    const std::string a = script_bytes("Plant", 1);
    testsupport::WriteFile(paths.engineScript, a);
    // The settings object was built in SetUp from a file with the value 0, so the restart below
    // comes only if the command sees the changed file.
    testsupport::WriteFile(dir.File("Data/Pellion.ini"), "[General]\nRestartOnConfig=1\n");
    events.clear();
    EXPECT_EQ(Run(6, a).result, kResultDone);
    EXPECT_EQ(events, "stop;start;");
    // With the setting on, the restart does not depend on a comparison: identical scripts restart
    // too, and the log shows that none was begun.
    EXPECT_EQ(Log().find("comparing old&new config"), std::string::npos);

    // A script that cannot be written keeps the old one and answers 2.
    std::filesystem::remove(paths.engineScript);
    // A folder with an entry in it takes the script's place, so no file can be written or renamed
    // onto that path, whatever rights the test runs with.
    std::filesystem::create_directories(paths.engineScript + "/x");
    events.clear();
    EXPECT_EQ(Run(6, "new").result, kResultFailed);
    EXPECT_EQ(events, "");
    EXPECT_NE(Log().find("C0001: err writing cfg file"), std::string::npos);
}

TEST_F(ConfigCommandsTest, VexelRegulatorQueueAndPower) {
    events.clear();
    EXPECT_EQ(Run(35, "{\"type\":\"root\"}").result, kResultDone);
    EXPECT_EQ(testsupport::ReadFile(paths.vexelScript), "{\"type\":\"root\"}");
    EXPECT_EQ(events, "stop;start;");

    Leftovers();
    events.clear();
    EXPECT_EQ(Run(24, "").result, kResultDone);
    EXPECT_EQ(events, "stop;start;");
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path() / "Regulator"));
    EXPECT_FALSE(std::filesystem::is_empty(dir.Path() / "Data" / "queue"));

    Leftovers();
    events.clear();
    EXPECT_EQ(Run(33, "").result, kResultDone);
    EXPECT_EQ(events, "stop;") << "the watchdog stays stopped";
    EXPECT_TRUE(FoldersEmpty());

    // Command 33 left the running flag false, yet both power commands are still expected to call
    // the stop hook.
    for (const auto& [code, call] : std::vector<std::pair<int32_t, std::string>>{{1, "R"}, {2, "S"}}) {
        events.clear();
        power->calls.clear();
        CommandAnswer a = Run(code, "");
        EXPECT_EQ(a.result, kResultDone);
        EXPECT_EQ(events, "") << "nothing happens before the answer is sent";
        ASSERT_TRUE(a.afterSend);
        // The test plays the sender: running the command only returns this hook, and the effects
        // start when it is called.
        a.afterSend();
        EXPECT_EQ(events, "stop;exit0;");
        EXPECT_EQ(power->calls, call);
    }
    EXPECT_NE(Log().find("C0001: CMD Reboot"), std::string::npos);
    EXPECT_NE(Log().find("C0001: CMD Shutdown"), std::string::npos);
}

TEST_F(ConfigCommandsTest, ChannelConfigurationOfTheEngineScript) {
    k2200::MeasScript script;
    script.SetCounts(2, 1);
    k2200::ScriptCard card;
    card.TachoUsed = 1;
    card.AcUsed = {1, 0, 2, 1}; // a flag counts only when it is 1
    card.DcUsed = {0, 1, 0, 0};
    k2200::TachoSettings& tacho = card.Settings.tacho;
    tacho.pulsesPerRevolution = 2.2; // written after rounding to single precision
    tacho.threshold = 0.5f;
    tacho.edge = 1;
    tacho.lowestSpeed = 1.5;
    // Index 1 is in use as a DC channel and not as an AC one, since AcUsed[1] is 0 and DcUsed[1]
    // is 1.
    card.Settings.sensors[1].icp = false;
    card.Settings.sensors[1].sensitivity = 10.2f;
    card.Settings.sensors[1].unit = k2200::kMV;
    card.Settings.channels[1].offset = -250.0f;
    card.Settings.channels[1].sensitivity = 4.0f;
    script.SetCard(0, card);
    ASSERT_EQ(script.SaveVerified(paths.engineScript), 0);
    const CommandAnswer a = Run(44, "");
    EXPECT_EQ(a.result, 0);
    const std::string text(a.data.begin(), a.data.end());
    // The whole text is compared, so key order, spacing and number formatting count too.
    EXPECT_EQ(text, testsupport::ReadFile(testsupport::TestDataPath("server/channel_configuration.json")));
    EXPECT_NE(Log().find("C0001: Get quesselscript channels"), std::string::npos);

    // With a first count of 0 the command still succeeds and answers the text null, unlike a
    // damaged or missing script, which gives 2.
    script.SetCounts(0, 1);
    ASSERT_EQ(script.SaveVerified(paths.engineScript), 0);
    const CommandAnswer none = Run(44, "");
    EXPECT_EQ(none.result, 0);
    EXPECT_EQ(std::string(none.data.begin(), none.data.end()), "null");

    testsupport::WriteFile(paths.engineScript, "damaged");
    EXPECT_EQ(Run(44, "").result, 2);
    std::filesystem::remove(paths.engineScript);
    const CommandAnswer missing = Run(44, "");
    EXPECT_EQ(missing.result, 2);
    EXPECT_TRUE(missing.data.empty());
}
