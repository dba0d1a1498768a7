/*
 * Runs the measuring engine on generated sine signals, mostly directly and in the last test
 * through the bench link over a pseudo-terminal. The fixture writes the generator description,
 * makes it the instrument's source and gives the four channels a sensitivity of 1, so the expected
 * levels follow from the sine amplitudes. A test hands over a configuration, starts the engine and
 * polls the published values, because the work is done on other threads. The instrument and its
 * settings are shared by the whole process, so they are prepared before the engine starts and
 * released or restored after it is gone.
 */
#include "modules/calibration/KpEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <mutex>

#include "core/sensors/Sensor.h"
#include "engine/comm/CommDevFtdi.h"
#include "settings/instrument/Instrument.h"
#include "settings/instrument/SourceSlot.h"
#include "settings/paths/AppPaths.h"
#include "settings/store/InstrumentGlobals.h"
#include "tests/peers/SimulatedBench.h"
#include "tests/support/AppLogCapture.h"
#include "tests/support/Eventually.h"
#include "tests/support/TempDir.h"

using namespace calibration;
using testsupport::Eventually;

namespace {

// Channel 1 of the board carries a 100 mV sine at 128 Hz, channel 2 one of
// 30 mV at 32 Hz: whole periods in every measurement at 32768 Hz.
const char* const kGenerators = R"({
  "AC1": {"type":"sine","ampl":100,"freq":128},
  "AC2": {"type":"sine","ampl":30,"freq":32}
})";

// One board of four channels on a generator source, every sensor 1 mV per mV.
class KpEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        AppPaths::Init(dir.File("work"), dir.File("bin/prog"));
        std::filesystem::create_directories(AppPaths::GeneratorDir());
        testsupport::WriteFile(AppPaths::GeneratorDir() + "/bench.json", kGenerators);
        Instrument& instrument = Instrument::Global();
        // Clears whatever slots an earlier test left before the single board is set up.
        instrument.ReleaseSlots();
        instrument.InitCnt(1, 1);
        SourceSlot& slot = *instrument.GetSourceSlot(0);
        slot.kind = SourceSlot::kGenerator;
        slot.name = "bench.json";
        for (uint32_t c = 0; c < 4; ++c) {
            k2200::Sensor sensor;
            sensor.sensitivity = 1.0f;
            // On for every channel beforehand, so the tests that find a supply off afterwards
            // prove that the engine switched it off.
            sensor.icp = true;
            instrument.SetStoredAcChannel(c, &sensor);
            instrument.SetAcChannel(c, &sensor);
        }
        InstrumentGlobals::Global().remeasuring = false;
    }
    void TearDown() override {
        // Destroying the engine joins its threads. This has to come before the slots they measure
        // from are released.
        engine.reset();
        Instrument::Global().ReleaseSlots();
        InstrumentGlobals::Global().remeasuring = savedRemeasuring;
    }
    // Short lengths, so a run takes a fraction of a second.
    static k2200::KpConfig Config(uint32_t measCnt = 3) {
        k2200::KpConfig config(k2200::NewKpStamp());
        config.meas.proc.settlingLen = 4096;
        // 8192 samples at 32768 Hz are 0.25 s: 32 periods of the 128 Hz sine and 8 of the 32 Hz
        // one. Another length could cut a period and shift the level.
        config.meas.proc.measLen = 8192;
        config.meas.proc.measCnt = measCnt;
        return config;
    }
    KpValues Values() {
        // A copy goes in, so the engine can't alter what the next poll offers. The values stay in
        // a member between polls, and the two flags are not used.
        k2200::KpConfig config = seen;
        bool changed = false, fresh = false;
        engine->GetValues(config, latest, changed, fresh);
        return latest;
    }

    testsupport::AppLogCapture log;
    testsupport::TempDir dir;
    // Read while the fixture is constructed, which is before SetUp turns the setting off.
    bool savedRemeasuring = InstrumentGlobals::Global().remeasuring;
    std::unique_ptr<KpEngine> engine = std::make_unique<KpEngine>();
    k2200::KpConfig seen;
    KpValues latest;
};

TEST_F(KpEngineTest, SeriesOfThreeOnTheGenerator) {
    k2200::KpConfig config = Config();
    config.meas.board.icp = true;
    engine->SetConfig(config);
    ASSERT_TRUE(engine->Start());
    ASSERT_TRUE(Eventually([&] { return Values().levels.size() == 3; }));
    const KpValues v = Values();
    // The level is the effective value of the sine: 100 / sqrt(2) is about 70.71 mV.
    for (double level : v.levels) EXPECT_NEAR(level, 100 / std::sqrt(2.0), 0.05);
    for (double f : v.frequencies) EXPECT_NEAR(f, 128.0, 0.05);
    EXPECT_GE(v.time.size(), 8192u);
    EXPECT_TRUE(engine->IsRunning()) << "a finished series idles";
    EXPECT_TRUE(engine->IsOk());
    EXPECT_EQ(engine->PreparedBoard().fsc, 32768);
    // Only the bench channel's supply is on.
    Instrument& instrument = Instrument::Global();
    // The configuration asks for ICP on channel 0, so the other three, switched on in SetUp, must
    // now be off.
    for (uint32_t c = 0; c < 4; ++c) EXPECT_EQ(instrument.GetStoredAcChannel(c)->icp, c == 0) << c;
    engine->Stop();
    // Stop only makes the request; the thread ends some time later.
    ASSERT_TRUE(Eventually([&] { return !engine->IsThreadAlive(); }));
    // The three results came from one continuous run, with no new preparation of the device
    // between them.
    EXPECT_EQ(engine->DevicePreparations(), 1u);
}

TEST_F(KpEngineTest, DefaultConfigurationMeasuresFiveTimes) {
    // 65536 settling samples, then five results over 32768 samples each.
    engine->SetConfig(k2200::KpConfig(k2200::NewKpStamp()));
    ASSERT_TRUE(engine->Start());
    // This takes 65536 + 5 * 32768 = 229376 samples, 7 s of signal. The generator delivers faster
    // than real time, so the wait is shorter.
    ASSERT_TRUE(Eventually([&] { return Values().levels.size() == 5; }));
    // Reaching five does not prove that the series ended there, so the count is watched a little
    // longer for a sixth result.
    EXPECT_TRUE(testsupport::HoldsThroughout([&] { return Values().levels.size() == 5; }, std::chrono::milliseconds(100)))
        << "no further results";
    const KpValues v = Values();
    EXPECT_EQ(v.time.size(), 32768u) << "whole blocks of 1024";
    EXPECT_EQ(engine->ChannelOnBoard(), 0);
    EXPECT_EQ(engine->PreparedBoard().fsc, 32768);
    for (double f : v.frequencies) EXPECT_NEAR(f, 128.0, 0.01);
    for (uint32_t c = 0; c < 4; ++c) EXPECT_FALSE(Instrument::Global().GetStoredAcChannel(c)->icp) << c;
}

TEST_F(KpEngineTest, ChangesReinitialiseOrRestart) {
    engine->SetConfig(Config(1));
    ASSERT_TRUE(engine->Start());
    ASSERT_TRUE(Eventually([&] { return Values().levels.size() == 1; }));
    EXPECT_EQ(engine->ProcessingPreparations(), 1u);

    // The output unit and the count: the processor only.
    k2200::KpConfig config = Config(2);
    config.output.unit = "V";
    engine->SetConfig(config);
    // The first series had one result, so a count of two can only come from the new configuration.
    ASSERT_TRUE(Eventually([&] { return Values().levels.size() == 2; }));
    // 100 mV is 0.1 V, so the level is about 0.0707.
    EXPECT_NEAR(Values().levels[0], 0.1 / std::sqrt(2.0), 1e-4) << "in volts";
    EXPECT_EQ(engine->DevicePreparations(), 1u);
    // The processor was set up a second time while the device kept running. A change that also
    // prepared the device would lose this distinction.
    EXPECT_EQ(engine->ProcessingPreparations(), 2u);

    // Another channel: the device is prepared again.
    config = Config(2);
    config.meas.board.channel = 1;
    engine->SetConfig(config);
    ASSERT_TRUE(Eventually([&] { return Values().levels.size() == 2; }));
    // Channel 1 carries the 30 mV sine: 30 / sqrt(2) is about 21.21 mV.
    EXPECT_NEAR(Values().levels[1], 30 / std::sqrt(2.0), 0.05);
    EXPECT_NEAR(Values().frequencies[1], 32.0, 0.05);
    EXPECT_EQ(engine->DevicePreparations(), 2u);
    EXPECT_EQ(engine->ChannelOnBoard(), 1);
    EXPECT_TRUE(log.Contains("restart requested"));
    EXPECT_TRUE(engine->IsOk());
}

TEST_F(KpEngineTest, NoResultsWithCountZero) {
    engine->SetConfig(Config(0));
    ASSERT_TRUE(engine->Start());
    // Waits until processing is set up; otherwise the empty lists below would prove nothing more
    // than a slow start.
    ASSERT_TRUE(Eventually([&] { return engine->ProcessingPreparations() == 1; }));
    // Blocks go by (the generator is not paced) without anything published.
    EXPECT_TRUE(testsupport::HoldsThroughout(
        [&] {
            const KpValues v = Values();
            return v.levels.empty() && v.time.empty();
        },
        std::chrono::milliseconds(200)));
}

TEST_F(KpEngineTest, ErrorsStopTheRunAndTheFirstTextStays) {
    // Each case spoils one field of a good configuration. Channels count from 0, so 4 is the first
    // one beyond the board's four.
    struct Case {
        void (*edit)(k2200::KpConfig&);
        const char* text;
    } cases[] = {
        {[](k2200::KpConfig& c) { c.meas.board.channel = 4; }, "error get modul"},
        {[](k2200::KpConfig& c) { c.output.unit = "furlong"; }, "Error unit relation"},
        {[](k2200::KpConfig& c) { c.meas.sensor.sensitivity = 0; }, "Error sensitivity (0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // An engine keeps its first error text, so each case needs a new one.
        engine = std::make_unique<KpEngine>();
        k2200::KpConfig config = Config();
        c.edit(config);
        engine->SetConfig(config);
        ASSERT_TRUE(engine->Start());
        // Nobody calls Stop here: the error alone has to end the thread.
        ASSERT_TRUE(Eventually([&] { return !engine->IsThreadAlive(); }));
        EXPECT_FALSE(engine->IsOk());
        EXPECT_EQ(engine->GetErrorText(), c.text);
        EXPECT_TRUE(log.Contains(std::string("KpEngine error: ") + c.text));
        engine->ReportError("later");
        EXPECT_EQ(engine->GetErrorText(), c.text) << "the first text stays";
    }
}

TEST_F(KpEngineTest, ASourceThatCannotStartGivesNothingUntilStopped) {
    // The file does not exist. The name must be changed before Start, when the source has not been
    // opened yet.
    Instrument::Global().GetSourceSlot(0)->name = "missing.json";
    engine->SetConfig(Config());
    ASSERT_TRUE(engine->Start());
    // The failure shows in the log and not through the engine's state, so the log is what the test
    // waits for.
    ASSERT_TRUE(Eventually([&] { return log.Contains("Error while loading generator file"); }));
    EXPECT_TRUE(Values().levels.empty());
    // The engine does not give up by itself in this case, unlike with a bad configuration, and
    // needs the request to end.
    engine->Stop();
    ASSERT_TRUE(Eventually([&] { return !engine->IsThreadAlive(); }));
}

TEST_F(KpEngineTest, DeletedWhileMeasuring) {
    engine->SetConfig(Config(1));
    ASSERT_TRUE(engine->Start());
    ASSERT_TRUE(Eventually([&] { return Values().levels.size() == 1; }));
    engine.reset();  // joins its threads
    // Getting here is the result: a thread that did not end would leave the test hanging in the
    // reset.
    SUCCEED();
}

// The bench at the far end of a pseudo-terminal drives the real engine
// through the link: configuration, start, values, stop.
TEST_F(KpEngineTest, WholeRunOverThePseudoTerminal) {
    benchtest::SimulatedBench bench;
    CommDevFtdi device;
    // The link keeps plain pointers. The device is declared before it and the engine belongs to
    // the fixture, so both outlive the link.
    KpThread link(&device, engine.get(), [] { return std::string("QR7 #7"); });
    k2200::KpConnection connection;
    connection.descriptor = bench.Terminal();
    OpenBenchPort(device, link, connection, 100, 500);
    ASSERT_TRUE(link.IsOk()) << link.GetErrorText();
    ASSERT_TRUE(link.Start());

    // A reply is a status, then a colon and the payload if there is one, then a semicolon: here
    // status 1 with payload 3. Commands without a payload are answered by "1;".
    EXPECT_EQ(bench.Command("v;"), "1:3;");
    EXPECT_EQ(bench.Command(benchtest::SetConfigurationCommand({{"meas.proc.settlingLen", "4096"},
                                                                 {"meas.proc.measLen", "8192"},
                                                                 {"meas.proc.measCnt", "2"},
                                                                 {"output.unit", "mV"}})),
              "1;");
    // Starts the measurement with the configuration just set; the lower-case "x;" further down
    // stops it.
    EXPECT_EQ(bench.Command("X;"), "1;");
    std::vector<double> levels, frequencies;
    ASSERT_TRUE(Eventually([&] {
        benchtest::BenchReply reply;
        // Until the first result is out, the reply has no payload. That is no error, so the poll
        // simply goes on.
        if (!benchtest::ParseReply(bench.Command("g;"), reply) || reply.status != '1' || reply.payload.empty())
            return false;
        // The lists are filled in the enclosing scope, so the last reply remains for the checks
        // after the wait.
        EXPECT_TRUE(benchtest::ParseValueLists(reply.payload, levels, frequencies)) << reply.payload;
        return levels.size() == 2;
    }));
    for (double level : levels) EXPECT_NEAR(level, 100 / std::sqrt(2.0), 0.05);
    for (double f : frequencies) EXPECT_NEAR(f, 128.0, 0.05);
    EXPECT_EQ(bench.Command("x;"), "1;");
    // The one stop command must end both the link and the engine; the test never calls Stop on
    // either.
    ASSERT_TRUE(Eventually([&] { return !link.IsThreadAlive() && !engine->IsThreadAlive(); }));
    EXPECT_TRUE(link.IsOk());
    EXPECT_TRUE(engine->IsOk());
    link.Join();
}

} // namespace
