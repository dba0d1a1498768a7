#include "engine/sources/SignalSourceMic.h"

#include <gtest/gtest.h>

#include <chrono>

#include "platform/audio/FakeAudioCapture.h"
#include "settings/instrument/InstrumentStatus.h"
#include "settings/instrument/SourceSlot.h"
#include "tests/support/AppLogCapture.h"
#include "tests/support/WaitBound.h"

namespace {

// The test's own frames: channel c at sample time t, 3 bytes each.
std::vector<uint8_t> frames(uint32_t channels, uint32_t first, uint32_t count) {
    std::vector<uint8_t> out;
    for (uint32_t t = first; t < first + count; ++t)
        for (uint32_t c = 0; c < channels; ++c) {
            const uint32_t code = (t * 131 + c * 7777) & 0xFFFFFF;
            out.push_back(static_cast<uint8_t>(code));
            out.push_back(static_cast<uint8_t>(code >> 8));
            out.push_back(static_cast<uint8_t>(code >> 16));
        }
    return out;
}

struct SignalSourceMicTest : ::testing::Test {
    testsupport::AppLogCapture log;
    std::shared_ptr<plat::FakeAudioDriver> driver = std::make_shared<plat::FakeAudioDriver>();
    SourceSlot slot;
    InstrumentStatus status;
    SignalSourceMic source;

    void SetUp() override {
        plat::set_audio_capture_driver(driver);
        slot.deviceId = 0;
        ASSERT_TRUE(source.Init(&slot));
        source.SetStatus(&status);
        source.SetStallTimeoutMs(80);
    }
    void TearDown() override {
        source.StopTransfer();
        source.Close();
        plat::set_audio_capture_driver(nullptr);
    }
    void Start(std::array<bool, 4> ac) {
        k2200::SignalSourceSettings r;
        r.acEnabled = ac;
        ASSERT_TRUE(source.SetRecordSettings(r));
        ASSERT_TRUE(source.Setup());
        ASSERT_TRUE(source.StartTransfer(0));
    }
};

TEST_F(SignalSourceMicTest, FramesArriveUnchangedWithTachoAndDcZeroThenAStallEndsTheReading) {
    driver->Push(frames(2, 0, 3 * 8192 + 100));  // three buffers and part of a fourth
    Start({true, false, true, false});
    uint8_t* block = nullptr;
    uint32_t length = 0;
    for (uint32_t n = 0; n < 3; ++n) {
        ASSERT_TRUE(source.GetNextBlock(block, length)) << n;
        ASSERT_EQ(length, (2 * 24 + 1) * 1024u + 16);
        const std::vector<uint8_t> expected = frames(2, n * 8192, 8192);
        for (uint32_t g = 0; g < 1024; ++g) {
            ASSERT_TRUE(std::equal(expected.begin() + g * 48, expected.begin() + (g + 1) * 48, block + g * 49)) << g;
            ASSERT_EQ(block[g * 49 + 48], 0) << "tacho byte of group " << g;
        }
        const uint8_t* head = block + length - 16;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(head), 3), "QR7");
        EXPECT_EQ(head[3], n);
        uint8_t x = 0;
        for (int i = 0; i < 15; ++i) x ^= head[i];
        EXPECT_EQ(head[15], x);
        for (int i = 4; i < 15; ++i) EXPECT_EQ(head[i], 0);
    }
    // The part of a fourth buffer never becomes a block.
    EXPECT_FALSE(source.GetNextBlock(block, length));
    EXPECT_EQ(status.GetErrorCode(), 14);
    EXPECT_TRUE(source.HasReadError());
    EXPECT_EQ(driver->OpenedDevice(), 0);
    EXPECT_EQ(driver->OpenedFormat().channels, 2u);
    EXPECT_EQ(driver->OpenedFormat().channelMask, 0x11u);
    EXPECT_EQ(driver->OpenedFormat().rate, 65536u);
    EXPECT_TRUE(driver->Closed());
}

TEST_F(SignalSourceMicTest, AStopDeliversTheQueuedBlocksWithoutAnError) {
    // A wait long enough that the buffer pushed after the stop comes in time.
    source.SetStallTimeoutMs(static_cast<uint32_t>(testsupport::WaitBoundMs()));
    driver->Push(frames(1, 0, 2 * 8192));
    Start({true, false, false, false});
    uint8_t* block = nullptr;
    uint32_t length = 0;
    ASSERT_TRUE(source.GetNextBlock(block, length));
    source.StopTransfer();
    driver->Push(frames(1, 0, 8192));  // a buffer completing after the stop
    int more = 0;
    while (source.GetNextBlock(block, length)) ++more;
    EXPECT_LE(more, 1);
    EXPECT_FALSE(source.HasReadError());
    EXPECT_TRUE(driver->Closed());
    EXPECT_TRUE(log.Contains("stop transfer"));
}

TEST_F(SignalSourceMicTest, AVanishedCardEndsTheReadingWithError14) {
    driver->Push(frames(1, 0, 8192));
    Start({false, true, false, false});
    uint8_t* block = nullptr;
    uint32_t length = 0;
    ASSERT_TRUE(source.GetNextBlock(block, length));
    driver->Vanish();
    EXPECT_FALSE(source.GetNextBlock(block, length));
    EXPECT_EQ(status.GetErrorCode(), 14);
    EXPECT_TRUE(log.Contains("Mic error: reading data (Input/output error)"));
}

TEST_F(SignalSourceMicTest, AnUnknownDeviceGivesNoData) {
    slot.deviceId = 7;
    Start({true, false, false, false});
    uint8_t* block = nullptr;
    uint32_t length = 0;
    EXPECT_FALSE(source.GetNextBlock(block, length));
    EXPECT_TRUE(log.Contains("Mic error: open (No such device)"));
    EXPECT_EQ(driver->Opens(), 0);
}

TEST_F(SignalSourceMicTest, RatesAndAnswers) {
    for (int32_t rate : {65536, 32768, 16384, 1}) EXPECT_TRUE(source.IsSampleRateSupported(rate)) << rate;
    for (int32_t rate : {48000, 65535, 131072, 0, -2}) EXPECT_FALSE(source.IsSampleRateSupported(rate)) << rate;
    EXPECT_EQ(source.GetKind(), "SOUND CARD");
    EXPECT_TRUE(source.IsBlockLenSupported(65536));
    EXPECT_FALSE(source.IsBlockLenSupported(32768));
    EXPECT_EQ(source.GetSettings().GetFs(), 65536);
    SignalSourceMic lonely;
    EXPECT_FALSE(lonely.Setup());
    EXPECT_EQ(source.StallTimeoutMs(), 80u);
    SignalSourceMic defaults;
    EXPECT_EQ(defaults.StallTimeoutMs(), 500u);
}

} // namespace
