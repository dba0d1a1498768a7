#include "engine/sources/SignalSourcePulsora.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/sources/PulsoraSync.h"
#include "settings/instrument/InstrumentStatus.h"
#include "settings/instrument/SourceSlot.h"
#include "settings/store/InstrumentGlobals.h"
#include "tests/peers/SimulatedPulsora.h"
#include "tests/support/AppLogCapture.h"

using testpeers::SimulatedPulsora;

namespace {

TEST(PulsoraHeadSearch, Table) {
    auto head = [](uint8_t counter, bool goodXor) {
        std::vector<uint8_t> h = {'Q', 'R', '7', counter, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        uint8_t x = 0;
        for (int i = 0; i < 15; ++i) x ^= h[i];
        h[15] = goodXor ? x : static_cast<uint8_t>(x + 1);
        return h;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> window;
        size_t position;
        bool mismatch;
    } cases[] = {
        {"head at 0", head(5, true), 0, false},
        {"bad xor still taken", head(5, false), 0, true},
        {"nothing", std::vector<uint8_t>(16, 0x11), 16, false},
        {"sign at 1", {}, 1, false},
        {"first two sign bytes at the end", {}, 14, false},
        {"first sign byte at the end", {}, 15, false},
        {"sign cut wrongly at the end", {}, 16, false},
    };
    cases[3].window = std::vector<uint8_t>(16, 0);
    cases[3].window[1] = 'Q';
    cases[3].window[2] = 'R';
    cases[3].window[3] = '7';
    cases[4].window = std::vector<uint8_t>(16, 0);
    cases[4].window[14] = 'Q';
    cases[4].window[15] = 'R';
    cases[5].window = std::vector<uint8_t>(16, 0);
    cases[5].window[15] = 'Q';
    cases[6].window = std::vector<uint8_t>(16, 0);
    cases[6].window[14] = 'Q';
    cases[6].window[15] = '7';
    for (const auto& c : cases) {
        const auto m = k2200::FindPulsoraHead(c.window.data(), c.window.size());
        EXPECT_EQ(m.position, c.position) << c.what;
        EXPECT_EQ(m.xorMismatch, c.mismatch) << c.what;
    }
    EXPECT_EQ(k2200::FindPulsoraHead(nullptr, 16).position, 16u);
}

struct SignalSourcePulsoraTest : ::testing::Test {
    testsupport::AppLogCapture log;
    std::shared_ptr<plat::FakeUsbDriver> driver = std::make_shared<plat::FakeUsbDriver>();
    SourceSlot slot;
    InstrumentStatus status;
    SignalSourcePulsora source;
    bool always = InstrumentGlobals::Global().alwaysAllChannels;

    void SetUp() override {
        plat::set_usb_serial_driver(driver);
        ASSERT_TRUE(source.Init(&slot));
        source.SetStatus(&status);
        InstrumentGlobals::Global().alwaysAllChannels = false;
    }
    void TearDown() override {
        source.Close();
        plat::set_usb_serial_driver(nullptr);
        InstrumentGlobals::Global().alwaysAllChannels = always;
    }
    static k2200::SignalSourceSettings Record(int32_t fs) {
        k2200::SignalSourceSettings r;
        r.fs = fs;
        r.acEnabled = {true, true, false, false};
        return r;
    }
};

TEST_F(SignalSourcePulsoraTest, MidFrameStartBadChecksumAndSilence) {
    auto device = std::make_shared<SimulatedPulsora>(2, 1024, 20000, 12);
    device->badChecksumFrame = 0;
    driver->Add(device);
    ASSERT_TRUE(source.Connect());
    EXPECT_EQ(driver->Link().baud, 3000000u);
    EXPECT_EQ(driver->Link().latencyMs, 2);
    ASSERT_TRUE(source.SetRecordSettings(Record(65536)));
    ASSERT_TRUE(source.Setup());
    ASSERT_EQ(source.GetSettings().GetBlockSize(), static_cast<int64_t>(device->FrameBytes()));
    ASSERT_TRUE(source.StartTransfer(0));

    std::vector<uint8_t> stream;
    uint8_t* data = nullptr;
    uint32_t length = 0;
    while (source.GetNextBlock(data, length)) {
        ASSERT_EQ(length, 31744u);
        stream.insert(stream.end(), data, data + length);
    }
    // Frames 1 to 11 follow the head of frame 0; only whole chunks came.
    const size_t available = 11 * device->FrameBytes();
    EXPECT_EQ(stream.size(), available / 31744 * 31744);
    std::vector<uint8_t> expected;
    for (uint64_t f = 1; f < 12; ++f) {
        const auto frame = device->Frame(f);
        expected.insert(expected.end(), frame.begin(), frame.end());
    }
    expected.resize(stream.size());
    EXPECT_TRUE(stream == expected);
    EXPECT_TRUE(log.Contains("SignalSourcePulsora xor = "));
    EXPECT_TRUE(log.Contains("total = " + std::to_string(device->FrameBytes() - 20000)));
    EXPECT_TRUE(log.Contains("PULSORA: reading ERROR (dwReturned = 0)"));
    EXPECT_TRUE(source.HasReadError());
    EXPECT_EQ(status.GetErrorCode(), 14);
    EXPECT_EQ(driver->CallsOf("SetLatency"), (std::vector<std::string>{"SetLatency(2)", "SetLatency(100)", "SetLatency(2)"}));
}

TEST_F(SignalSourcePulsoraTest, ASilentDeviceFailsTheSynchronisation) {
    driver->Add(std::make_shared<SimulatedPulsora>(2, 1024, 0, 0));
    ASSERT_TRUE(source.Connect());
    ASSERT_TRUE(source.SetRecordSettings(Record(65536)));
    ASSERT_TRUE(source.Setup());
    ASSERT_TRUE(source.StartTransfer(0));
    uint8_t* data = nullptr;
    uint32_t length = 0;
    EXPECT_FALSE(source.GetNextBlock(data, length));
    EXPECT_EQ(status.GetErrorCode(), 14);
    EXPECT_TRUE(log.Contains("PULSORA: reading ERROR (dwReturned = 0)"));
}

TEST_F(SignalSourcePulsoraTest, SetupRatesAndChannels) {
    k2200::SignalSourceSettings r = Record(40000);
    source.SetRecordSettings(r);
    try {
        source.Setup();
        ADD_FAILURE() << "no throw";
    } catch (const SignalSourceError& e) {
        EXPECT_EQ(e.Code(), 4);
    }
    EXPECT_TRUE(log.Contains("PULSORA setup error: incompatible fs (40000 Hz)"));

    r = Record(65536);
    r.dcEnabled[2] = true;
    source.SetRecordSettings(r);
    ASSERT_TRUE(source.Setup());
    EXPECT_TRUE(source.GetSettings().settings.acEnabled[2]);

    r = Record(65536);
    r.acEnabled = {false, false, false, false};
    source.SetRecordSettings(r);
    ASSERT_TRUE(source.Setup());
    EXPECT_EQ(source.GetSettings().settings.acEnabled, (std::array<bool, 4>{false, true, false, false}));

    InstrumentGlobals::Global().alwaysAllChannels = true;
    const bool fast = InstrumentGlobals::Global().fastMultipleChannels;
    InstrumentGlobals::Global().fastMultipleChannels = false;
    source.SetRecordSettings(Record(196608));
    ASSERT_TRUE(source.Setup());
    EXPECT_EQ(source.GetSettings().settings.acEnabled, (std::array<bool, 4>{true, true, false, false}));
    source.SetRecordSettings(Record(65536));
    ASSERT_TRUE(source.Setup());
    EXPECT_EQ(source.GetSettings().settings.acEnabled, (std::array<bool, 4>{true, true, true, true}));
    InstrumentGlobals::Global().fastMultipleChannels = fast;
}

TEST_F(SignalSourcePulsoraTest, ConnectFailures) {
    EXPECT_FALSE(source.Connect());
    EXPECT_TRUE(log.Contains("PULSORA: connect ERROR Cannot Open (Status = 2)"));
    driver->Add(std::make_shared<SimulatedPulsora>(2, 1024, 0, 1));
    driver->Fail(plat::FakeUsbCall::SetBaudRate, plat::kUsbInvalidBaudRate);
    EXPECT_FALSE(source.Connect());
    EXPECT_TRUE(log.Contains("PULSORA: connect ERROR FT_SetBaudRate = 7"));
    EXPECT_EQ(driver->OpenPorts(), 0);
}

} // namespace
