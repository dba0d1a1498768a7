/*
 * Drives the wireless signal source end to end against a simulated device on the loopback address.
 * A fixture starts a discovery pool, which the source asks for the device; the tests then go
 * through Connect, SetRecordSettings, Setup, StartTransfer and GetNextBlock in that order. Faults
 * switched on in the simulator bring about broken answers, stalls and lost links. Outcomes are
 * read from return values, the captured log and the status object handed to the source. Discovery
 * runs beside the test, so a successful connect is polled for with Eventually and not expected
 * from the first call.
 */
#include "engine/sources/wendle/SignalSourceWendle.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/sources/BoardDataDecoder.h"
#include "engine/sources/wendle/WendleDiscovery.h"
#include "settings/instrument/InstrumentStatus.h"
#include "settings/instrument/SourceSlot.h"
#include "settings/paths/AppPaths.h"
#include "settings/store/ModuleSettings.h"
#include "tests/peers/SimulatedWendle.h"
#include "tests/support/AppLogCapture.h"
#include "tests/support/Eventually.h"
#include "tests/support/TempDir.h"

using namespace k2200::wendle;
using namespace std::chrono_literals;

namespace {

using testsupport::Eventually;

// The serial decides whose sensor this is: a source for 4711 treats a slot channel holding serial
// 999 as not available.
k2200::Sensor device_sensor(uint32_t serial, uint32_t channel) {
    k2200::Sensor s;
    s.sourceType = k2200::Sensor::kSourceDevice;
    s.sourceSerial = serial;
    s.sourceChannel = channel;
    return s;
}

// The order of the members matters. They are destroyed from last to first, so the pool ends before
// the simulator it talks to, and the log capture outlives both. Sources get plain pointers to the
// pool, slot and status; they are locals of the tests and so are gone before the fixture.
struct SignalSourceWendleTest : ::testing::Test {
    testsupport::AppLogCapture log;
    testpeers::SimulatedWendle sim{testpeers::SimulatedWendle::ProcessConfig()};
    std::unique_ptr<WendleDiscovery> pool;
    SourceSlot slot;
    InstrumentStatus status;
    utils::WendleDeviceSettings deviceSettings;

    void SetUp() override {
        DiscoveryOptions o;
        o.port = sim.UdpPort();
        // Short waits, because some tests need several discovery passes.
        o.receiveTimeoutMs = 50;
        o.passPauseMs = 10;
        o.hotspotInterface = "sim0";
        o.commandKey = sim.GetConfig().commandKey;
        o.jsonKey = sim.GetConfig().jsonKey;
        o.listAdapters = [](std::vector<NetworkAdapter>& list) {
            list = {{"sim0", {{"127.0.0.1", "255.255.255.255"}}}};
            return 0;
        };
        // Replaced so that the outcome does not depend on the radio of the machine running the
        // tests.
        o.checkWifi = [](std::string&) { return 0; };
        pool = std::make_unique<WendleDiscovery>(o);
        pool->Start();
        // The source, the pool and the simulator must share the same keys, otherwise answers would
        // be refused for a wrong key.
        deviceSettings.commandKey = o.commandKey;
        deviceSettings.jsonKey = o.jsonKey;
        // The quote makes the tests cover escaping: the password has to arrive at the device
        // intact and must not show up in the log in its escaped form either.
        deviceSettings.password = "pa\"ss";
        *slot.GetAcChannel(0) = device_sensor(4711, 0);
        *slot.GetAcChannel(1) = device_sensor(4711, 2);
        *slot.GetAcChannel(2) = device_sensor(4711, 1);
        *slot.GetAcChannel(3) = device_sensor(999, 1);  // another device's sensor
    }

    // Gives a source that is initialised but not yet connected. EXPECT is used because a fatal
    // ASSERT cannot stand in a function that returns a value.
    std::unique_ptr<SignalSourceWendle> MakeSource() {
        auto source = std::make_unique<SignalSourceWendle>(4711, pool.get(), deviceSettings);
        EXPECT_TRUE(source->Init(&slot));
        source->SetStatus(&status);
        source->SetLinkTimeoutMs(1000);
        return source;
    }

    // Two enabled channels at 65536 samples per second. The slot maps them to device channels 0
    // and 2, which is where those numbers in the expectations come from.
    static k2200::SignalSourceSettings Record() {
        k2200::SignalSourceSettings r;
        r.fs = 65536;
        r.acEnabled = {true, true, false, false};
        return r;
    }

    // Connect is repeated until discovery has found the device. The settings and Setup get one try
    // each, so that a failure there is not hidden by a retry.
    bool ConnectAndSetUp(SignalSourceWendle& source) {
        if (!Eventually([&] { return source.Connect(); })) return false;
        return source.SetRecordSettings(Record()) && source.Setup();
    }
};

TEST_F(SignalSourceWendleTest, DiscoveredSetUpScannedAndDecodedBack) {
    auto source = MakeSource();
    EXPECT_EQ(source->GetName(), "Wireless 4711");
    EXPECT_EQ(source->GetId(), "Wendle_4711");
    EXPECT_TRUE(source->IsAcChannelAvailable(2));
    EXPECT_FALSE(source->IsAcChannelAvailable(3));
    ASSERT_TRUE(ConnectAndSetUp(*source));
    EXPECT_EQ(source->ReconnectionCount(), 0);
    EXPECT_NE(source->FirstConnectTime(), 0);

    // Setup asks for the battery status (13), sends the configuration text (5) and the channel
    // configuration (2), and reads the text back (6). The battery answer carries the firmware
    // version, here 2015, which the configuration text contains, so it has to come first.
    EXPECT_EQ(sim.Commands(), (std::vector<uint32_t>{13, 5, 2, 6}));
    // The entry 5 behind the two enabled channels carries the digital signal that becomes the
    // tacho bits.
    EXPECT_EQ(sim.ChannelList(), (std::vector<uint32_t>{0, 2, 5}));
    EXPECT_EQ(sim.JsonText(), ConfigJsonText(2015, 4711, "pa\"ss"));
    EXPECT_EQ(sim.Password(), "pa\"ss");
    EXPECT_EQ(status.GetBatteryLevel(), 87);
    // The block length counts groups of eight sample times: 1024 groups hold 8192 samples a
    // channel.
    EXPECT_EQ(source->GetSettings().blockLength, 1024);
    EXPECT_TRUE(log.Contains("SignalSourceWendle Wendle 4711: cmdGetCfgToJsonDone: WiFiPowerSaving_rw disabled"));
    EXPECT_TRUE(log.Contains("\"Password_w\": \"********\","));
    // Searched for in the escaped form, since that is how the password would stand in logged JSON.
    for (const auto& line : log.Lines()) EXPECT_EQ(line.find("pa\\\"ss"), std::string::npos) << line;

    ASSERT_TRUE(source->StartTransfer(0));
    BoardDataDecoder decoder;
    ASSERT_TRUE(decoder.Init(source->GetSettings(), false, false, false));
    // The largest positive 24-bit code over the encoder's range of 13800, the factor from input
    // value to code.
    const double codesPerMv = 8388607.0 / 13800.0;
    const uint32_t channels[2] = {0, 2};
    for (uint32_t n = 0; n < 3; ++n) {
        uint8_t* block = nullptr;
        uint32_t length = 0;
        ASSERT_TRUE(source->GetNextBlock(block, length)) << n;
        // Two channels of 8 samples at 3 bytes and one tacho byte make 49 bytes a group; 1024
        // groups and the 16-byte head give 50192.
        ASSERT_EQ(length, (2 * 24 + 1) * 1024u + 16);
        // The head stands behind the samples. Its fourth byte is the frame counter, hence the
        // offset 16 - 3 = 13 from the end in the next check.
        EXPECT_EQ(BoardDataDecoder::CheckHead(block + length - 16), 0);
        EXPECT_EQ(block[length - 13], n);  // frame counter
        ASSERT_TRUE(decoder.DecodeFrame(block, length));
        for (uint32_t c = 0; c < 2; ++c) {
            // The same division of device factor by source range as in the channel plan. Samples
            // are divided by this scale before they are encoded, so the expected code is worked
            // out in the same way.
            const double entryScale =
                sim.GetConfig().factors[channels[c]] / SourceRange(channels[c]);
            const double* samples = decoder.GetSamples(c);
            // 97 leaves a remainder of 1 when divided by 8, so the checked samples move through
            // all eight positions of a group.
            for (uint32_t i = 0; i < 8192; i += 97) {
                // The time runs on across blocks, so a lost or repeated packet would shift the
                // signal and fail the comparison.
                const uint64_t t = uint64_t{n} * 8192 + i;
                const double expectedCode = testpeers::SimulatedWendle::Sample(channels[c], t) / entryScale * codesPerMv;
                // Dividing by the decoder's scale brings the sample back to codes; one code is
                // allowed for rounding.
                ASSERT_NEAR(samples[i] / decoder.GetScale(c), expectedCode, 1.0) << "block " << n << " channel " << c;
            }
        }
        for (uint32_t i = 0; i < 8192; ++i) {
            const uint64_t t = uint64_t{n} * 8192 + i;
            ASSERT_EQ(decoder.GetTachoBits()[i], testpeers::SimulatedWendle::Digital(t) > 0.0f ? 1 : 0) << i;
        }
    }
    source->StopTransfer();
    source->Close();
    // After the four setup commands come scan start (3) and, as the last one, scan stop (4). This
    // is polled because the stop may reach the simulator after Close has returned.
    ASSERT_TRUE(Eventually([&] {
        const auto c = sim.Commands();
        return c.size() >= 6 && c[4] == 3 && c.back() == 4;
    }));
    EXPECT_NE(source->LastDataTime(), 0);
}

TEST_F(SignalSourceWendleTest, NanSamplesBecomeZero) {
    sim.Faults().nanSamples = true;
    auto source = MakeSource();
    ASSERT_TRUE(ConnectAndSetUp(*source));
    ASSERT_TRUE(source->StartTransfer(0));
    uint8_t* block = nullptr;
    uint32_t length = 0;
    ASSERT_TRUE(source->GetNextBlock(block, length));
    // Sample time 3 of channel 0 (device channel 0) was NaN; time 1 was not.
    // Two channels: 6 bytes per sample time.
    EXPECT_EQ(block[18], 0);
    EXPECT_EQ(block[19], 0);
    EXPECT_EQ(block[20], 0);
    // A sample beside it that is not zero shows that the zeros stem from the NaN and not from an
    // empty block.
    EXPECT_NE(block[6] | block[7] | block[8], 0);
    source->Close();
}

TEST_F(SignalSourceWendleTest, ALostLinkResetsTheDeviceAndTheNextConnectCountsAReconnection) {
    auto source = MakeSource();
    ASSERT_TRUE(ConnectAndSetUp(*source));
    ASSERT_TRUE(source->StartTransfer(0));
    uint8_t* block = nullptr;
    uint32_t length = 0;
    ASSERT_TRUE(source->GetNextBlock(block, length));
    sim.DropConnection();
    // Data already received may still come out as blocks after the drop, so reading goes on until
    // the source reports the end.
    while (source->GetNextBlock(block, length)) {
    }
    EXPECT_TRUE(log.Contains("WendlePool: device 4711 reseted"));
    source->Close();
    ASSERT_TRUE(Eventually([&] { return source->Connect(); }));
    // Only connects after the first successful one count, so a single lost link gives 1.
    EXPECT_EQ(source->ReconnectionCount(), 1);
}

TEST_F(SignalSourceWendleTest, AStalledStreamEndsTheReading) {
    // One packet gets through before the stream stalls: the first block must arrive, and a later
    // read runs into the time-out.
    sim.Faults().stallAfter = 1;
    auto source = MakeSource();
    ASSERT_TRUE(ConnectAndSetUp(*source));
    // Lowered only after the setup, so that the setup's answers still had the full second.
    source->SetLinkTimeoutMs(150);
    ASSERT_TRUE(source->StartTransfer(0));
    uint8_t* block = nullptr;
    uint32_t length = 0;
    ASSERT_TRUE(source->GetNextBlock(block, length));
    // The link's short time-out ends the reading; a missed one would hang here.
    const auto start = std::chrono::steady_clock::now();
    while (source->GetNextBlock(block, length)) {
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, testsupport::WaitBound());
    EXPECT_TRUE(log.Contains("ReceivePacket data: error"));
    source->Close();
}

TEST_F(SignalSourceWendleTest, AnswerFaultsFailTheSetup) {
    // Each fault spoils the battery answer, the first one that Setup waits for. The expected code
    // 0x8d is the request code 13 with the top bit set, and 69 bytes is one more than the 68
    // allowed for this answer.
    const struct {
        const char* what;
        void (*set)(testpeers::WendleFaults&);
        const char* line;
    } cases[] = {
        {"wrong key", [](testpeers::WendleFaults& f) { f.answerWrongKey = true; }, "CheckPacket CMD_BATTERY_STATUS_DONE: wrong key 0x"},
        {"wrong code", [](testpeers::WendleFaults& f) { f.answerWrongCode = true; }, "wrong cmd 0x8e (expected 0x8d)"},
        {"short header", [](testpeers::WendleFaults& f) { f.shortHeader = true; }, "ReceivePacket CMD_BATTERY_STATUS_DONE: error"},
        {"huge length", [](testpeers::WendleFaults& f) { f.hugeLength = 69; }, "payload of 69 bytes is too long"},
    };
    for (const auto& c : cases) {
        log.Clear();
        // The simulator is shared by the cases, so the previous fault is cleared and each case
        // runs with its own fault alone.
        sim.Faults().answerWrongKey = false;
        sim.Faults().answerWrongCode = false;
        sim.Faults().shortHeader = false;
        sim.Faults().hugeLength = 0;
        c.set(sim.Faults());
        auto source = MakeSource();
        ASSERT_TRUE(Eventually([&] { return source->Connect(); })) << c.what;
        ASSERT_TRUE(source->SetRecordSettings(Record()));
        EXPECT_FALSE(source->Setup()) << c.what;
        EXPECT_TRUE(log.Contains(c.line)) << c.what;
        EXPECT_TRUE(log.Contains("WendlePool: device 4711 reseted")) << c.what;
        // Ends the spoiled link from the device's side too, so the next case starts on a new
        // connection.
        sim.DropConnection();
        source->Close();
    }
}

TEST_F(SignalSourceWendleTest, AnIgnoredPayloadKeepsTheLinkInStep) {
    // These 300 bytes follow an answer whose payload the source has no use for. They still have to
    // be read off the link, or the next header would be taken from the middle of them; the later
    // answer logged as ok shows that this works.
    sim.Faults().doneExtraPayload = 300;
    auto source = MakeSource();
    ASSERT_TRUE(ConnectAndSetUp(*source));
    EXPECT_TRUE(log.Contains("ReceivePacket CMD_GET_CFG_TO_JSON_DONE: ok"));
    source->Close();
}

TEST_F(SignalSourceWendleTest, RecordChecksAndRates) {
    auto source = MakeSource();
    // Each check starts again from a valid record and changes one setting, so the refusal can be
    // put down to that setting.
    k2200::SignalSourceSettings r = Record();
    r.dcEnabled[0] = true;
    EXPECT_FALSE(source->SetRecordSettings(r));
    r = Record();
    r.tachoEnabled = true;
    EXPECT_FALSE(source->SetRecordSettings(r));
    r = Record();
    r.acEnabled[3] = true;  // another device's sensor
    EXPECT_FALSE(source->SetRecordSettings(r));
    EXPECT_TRUE(source->IsSampleRateSupported(65536));
    EXPECT_TRUE(source->IsSampleRateSupported(131072));
    EXPECT_FALSE(source->IsSampleRateSupported(25600));
    // 196608 is 3 * 65536: being a multiple of a supported rate is not enough.
    EXPECT_FALSE(source->IsSampleRateSupported(196608));
}

TEST_F(SignalSourceWendleTest, WithoutKeysTheSourceRefusesWithOneLine) {
    // Must come before MakeSource, which hands the settings to the constructor. The pool keeps its
    // own key, so the refusal comes from the source.
    deviceSettings.commandKey.reset();
    auto source = MakeSource();
    EXPECT_FALSE(source->Connect());
    // The repeated call has to fail as well, but without a second log line; the count below checks
    // that.
    EXPECT_FALSE(source->Connect());
    int lines = 0;
    for (const auto& line : log.Lines()) lines += line.find("\"command_key\" is not set") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

TEST(SignalSourceWendleLines, BatteryTestDuration) {
    const plat::FileTime first = 130000000000000000;
    // 3725 seconds are 1 * 3600 + 2 * 60 + 5, which gives the 1h 2m 5s below.
    const std::string line = SignalSourceWendle::BatteryTestLine("Wendle 1", first, first + 3725 * plat::kTicksPerSecond, 2);
    EXPECT_NE(line.find("duration 1h 2m 5s, reconnections 2"), std::string::npos) << line;
    EXPECT_EQ(line.find("SignalSourceWendle Wendle 1: battery test: first connect "), 0u);
}

} // namespace

namespace {

// Silent before discovery starts: the pool's first pass runs as soon as it
// starts, and an answer to it would connect the device.
struct SilentWendleTest : SignalSourceWendleTest {
    void SetUp() override {
        sim.Faults().silent = true;
        SignalSourceWendleTest::SetUp();
    }
};

TEST_F(SilentWendleTest, ASilentDeviceShowsDeviceNotFoundAfterFivePasses) {
    auto source = MakeSource();
    // Reads the state out of the shared status object; the other outputs of GetState are not
    // needed here.
    auto phase = [&] {
        int32_t p = -1;
        uint32_t left = 0, start = 0;
        int64_t init = 0;
        status.GetState(p, left, start, init);
        return p;
    };
    EXPECT_FALSE(source->Connect());
    EXPECT_EQ(phase(), STATUS_STATE_CONNECTING);
    // Every poll calls Connect again. It must go on failing while the state changes from
    // connecting to not found.
    ASSERT_TRUE(Eventually([&] {
        EXPECT_FALSE(source->Connect());
        return phase() == STATUS_STATE_DEVICE_NOT_FOUND;
    }));
    EXPECT_TRUE(log.Contains("WendlePool: device 4711 not found"));
    // Destroying the source also takes its device out of the pool, so this has to happen while the
    // pool is alive.
    source.reset();
    EXPECT_TRUE(log.Contains("WendlePool: device 4711 remove"));
}

} // namespace


namespace {

TEST_F(SignalSourceWendleTest, TheDeviceLogGetsTheBatteryTestLineOnlyAfterAConnect) {
    testsupport::TempDir dir;
    std::filesystem::create_directories(dir.Path() / "bin");
    AppPaths::Init((dir.Path() / "work").string(), (dir.Path() / "bin" / "prog").string());
    std::filesystem::create_directories(AppPaths::LogDir());
    // A process-wide switch, set before the sources are made and turned off again below, so that
    // later tests in the same run do not write device logs.
    ModuleSettings::Global().log.logSulve = true;
    {
        // This source ends without a connect, so a log file for 4712 may exist but must not
        // contain the battery test line.
        auto never = std::make_unique<SignalSourceWendle>(4712, pool.get(), deviceSettings);
    }
    {
        // The inner scope matters: the source has to be gone before the files are read, since the
        // line is expected by the end of its life.
        auto source = MakeSource();
        ASSERT_TRUE(Eventually([&] { return source->Connect(); }));
    }
    ModuleSettings::Global().log.logSulve = false;
    std::string text;
    for (const auto& entry : std::filesystem::directory_iterator(AppPaths::LogDir())) {
        const std::string file = entry.path().filename().string();
        std::ifstream in(entry.path());
        std::stringstream content;
        content << in.rdbuf();
        // rfind with position 0 tests for a prefix: only files whose name starts with the serial
        // are collected.
        if (file.rfind("4711", 0) == 0) text += content.str();
        if (file.rfind("4712", 0) == 0) {
            EXPECT_EQ(content.str().find("battery test"), std::string::npos) << file;
        }
    }
    EXPECT_NE(text.find("4711"), std::string::npos);
    EXPECT_NE(text.find("SignalSourceWendle Wendle 4711: battery test: first connect "), std::string::npos) << text;
    EXPECT_NE(text.find("reconnections 0"), std::string::npos);
}

} // namespace
