/*
 * Feeds hand-built frames to a DcLogger and checks what comes out: sample blocks, head codes, DC
 * log files and trigger bytes. Bytes go through AppendBytes until a frame is complete, then
 * ProcessFrame turns it into the data the getters show. Setup takes in the source's settings and
 * the configuration files under a temporary folder, so a test changes those first and calls Setup
 * again after each change.
 */
#include "engine/devices/DcLogger.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "settings/instrument/InstrumentStatus.h"
#include "system/utils/UtilsError.h"
#include "tests/engine/sources/FrameWriter.h"
#include "tests/engine/sources/TestSource.h"
#include "tests/support/AppLogCapture.h"
#include "tests/support/TempDir.h"

namespace {

using enginetest::make_frame;
using enginetest::make_head;

// A board-like source whose settings the test shapes.
class BoardLikeSource : public enginetest::TestSource {
public:
    BoardLikeSource() {
        settings.blockLength = kGroups;
        settings.settings.fs = 65536;
        settings.settings.acEnabled = {true, false, false, false};
    }
    k2200::SignalSourceSetup& Settings() { return settings; }
    bool SupportsLinearization() const override { return true; }
    bool HasDcChannels() const override { return dcChannels; }
    // Holds for each channel number, so the canceller test counts four cancellers although only
    // channel 0 is enabled for AC.
    bool NeedsDcCanceller(uint32_t) const override { return true; }

    static constexpr int kGroups = 16;
    bool dcChannels = true;
};

class DcLoggerTest : public ::testing::Test {
protected:
    DcLoggerTest() {
        places.profileFile = dir.File("profile.cfg");
        places.scriptExFile = dir.File("scriptEx.cfg");
        places.logDir = dir.File("log");
        places.sensorsDir = dir.File("sensors");
        std::filesystem::create_directories(places.sensorsDir);
    }

    static void WriteText(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

    // One frame (one block) of channel 0 codes and tacho bytes.
    std::vector<uint8_t> Frame(uint8_t number, const std::vector<int32_t>& codes = {},
                               const std::vector<uint8_t>& tacho = {}) {
        return make_frame(BoardLikeSource::kGroups, {0, 1, 2, 3}, {true, false, false, false},
                          {codes, {}, {}, {}}, tacho, make_head(number, 0, {0, 0, 0, 0}));
    }
    // Feeds the bytes and processes every frame that completes.
    int Feed(const std::vector<uint8_t>& bytes) {
        const uint8_t* data = bytes.data();
        uint32_t length = static_cast<uint32_t>(bytes.size());
        int frames = 0;
        // Each completed frame is processed before more bytes are appended. The loop ends on the
        // first false, which also comes when no bytes remain, and a partial frame is not counted.
        while (logger.AppendBytes(data, length)) {
            logger.ProcessFrame();
            ++frames;
        }
        return frames;
    }

    testsupport::TempDir dir;
    testsupport::AppLogCapture log;
    DataPathPlaces places;
    BoardLikeSource source;
    DcLogger logger;
};

TEST_F(DcLoggerTest, CollectsFramesFromPiecesOfAnySize) {
    logger.Setup(source, {}, places);
    const std::vector<uint8_t> frame = Frame(0);
    ASSERT_EQ(frame.size(), static_cast<size_t>(source.Settings().GetBlockSize()));
    const uint8_t* data = frame.data();
    uint32_t length = 10;
    EXPECT_FALSE(logger.AppendBytes(data, length));
    EXPECT_EQ(length, 10u);  // all taken, nothing moved
    data += 10;
    length = static_cast<uint32_t>(frame.size()) - 10;
    EXPECT_TRUE(logger.AppendBytes(data, length));
    EXPECT_EQ(length, 0u);
    EXPECT_FALSE(logger.AppendBytes(data, length));
    EXPECT_EQ(logger.SamplesPerBlock(), 8 * BoardLikeSource::kGroups);
    EXPECT_EQ(logger.SamplingFrequency(), 65536);
}

TEST_F(DcLoggerTest, FrameHeadsAndTheirSequence) {
    logger.Setup(source, {}, places);
    uint8_t expected = 0;
    bool started = false;
    auto check = [&](std::vector<uint8_t> frame) {
        const uint8_t* data = frame.data();
        uint32_t length = static_cast<uint32_t>(frame.size());
        EXPECT_TRUE(logger.AppendBytes(data, length));
        return logger.CheckFrameHead(true, expected, started);
    };
    EXPECT_EQ(check(Frame(254)), 0);  // the first frame is always accepted
    EXPECT_EQ(check(Frame(255)), 0);
    EXPECT_EQ(check(Frame(0)), 0);    // 255 is followed by 0
    // After 0 the next number is 1, so 2 breaks the sequence and gives code 3. The damaged frames
    // below give 1 for the sign and 2 for the checksum.
    EXPECT_EQ(check(Frame(2)), 3);
    auto badSign = Frame(1);
    // The head is the last 16 bytes of the frame, so size - 16 is its first byte.
    badSign[badSign.size() - 16] = 'X';
    EXPECT_EQ(check(badSign), 1);
    auto badSum = Frame(1);
    badSum.back() ^= 0x55;
    EXPECT_EQ(check(badSum), 2);
    EXPECT_TRUE(IsFrameHeadValid(Frame(9).data() + (Frame(9).size() - 16)));
}

TEST_F(DcLoggerTest, DcLogOfThisBoardsChannels) {
    WriteText(places.profileFile, "[LOG DC]\nchannels=0,1,9\n");
    DcValueSource first, second;
    first.value = 12.34f;
    second.value = -0.4f;
    logger.Setup(source, {}, places);
    logger.SetDcSource(0, &first);
    logger.SetDcSource(1, &second);
    // Index 9 is dropped because it is not a channel of this slot. Channels count from 0 here and
    // from 1 in the file name, so 0 and 1 become 01 and 02.
    EXPECT_EQ(logger.LoggedChannels(), (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(logger.DcLogPath(), places.logDir + "/dc_ch01&02.log");
    EXPECT_EQ(Feed(Frame(0)), 1);
    EXPECT_EQ(Feed(Frame(1)), 1);
    const std::string text = testsupport::ReadFile(places.logDir + "/dc_ch01&02_(1).log");
    // Two lines (every block: "interval sec" 0), each "<stamp>;     12.3;     -0.4;".
    size_t lines = 0;
    for (size_t at = text.find(";     12.3;     -0.4;"); at != std::string::npos;
         at = text.find(";     12.3;     -0.4;", at + 1))
        ++lines;
    EXPECT_EQ(lines, 2u) << "[" << text << "]";
    // The getter keeps the unrounded value. The literal needs its f: 12.34 as a float, widened to
    // double, differs from the double 12.34.
    EXPECT_DOUBLE_EQ(logger.DcValues()[0], 12.34f);

    // The device of the second board logs nothing of this list.
    DcLogger other;
    places.slotIndex = 1;
    other.Setup(source, {}, places);
    EXPECT_TRUE(other.LoggedChannels().empty());
    EXPECT_TRUE(other.DcLogPath().empty());
}

TEST_F(DcLoggerTest, ScriptExWinsAndBadItemsAreLogged) {
    WriteText(places.profileFile, "[LOG DC]\nchannels=2\n");
    logger.Setup(source, {}, places);
    EXPECT_EQ(logger.LoggedChannels(), (std::vector<uint32_t>{2}));
    // The profile still says 2, so the result shows that the list in this file replaces it instead
    // of being merged. The gap and the x are skipped, and the 3 after them still counts.
    WriteText(places.scriptExFile, "[LOG DC]\nchannels=1,,x,3\n");
    logger.Setup(source, {}, places);
    EXPECT_EQ(logger.LoggedChannels(), (std::vector<uint32_t>{1, 3}));
    EXPECT_TRUE(log.Contains("Error while parsing 1,,x,3 / x"));
    EXPECT_EQ(logger.DcLogPath(), places.logDir + "/dc_ch02&04.log");
    // No DC channels at the source, or no slot: no DC log.
    source.dcChannels = false;
    // The script file still lists 1 and 3; the source's answer alone empties the list.
    logger.Setup(source, {}, places);
    EXPECT_TRUE(logger.LoggedChannels().empty());
}

TEST_F(DcLoggerTest, LinesPerIntervalAndHistory) {
    // 25600 Hz with 2048 samples per block: 12 blocks per second (12.5 truncated).
    source.Settings().blockLength = 256;
    source.Settings().settings.fs = 25600;
    WriteText(places.profileFile, "[LOG DC]\nchannels=0\ninterval sec=10\n");
    logger.Setup(source, {}, places);
    // 12 whole blocks per second times 10 s gives 120 blocks per line. 360 lines of 10 s each
    // cover 3600 s, the history used when the file names none.
    EXPECT_EQ(logger.BlocksPerLine(), 120u);
    EXPECT_EQ(logger.DcLogMaxLines(), 360u);
    WriteText(places.profileFile, "[LOG DC]\nchannels=0\nhistory sec=100\n");
    logger.Setup(source, {}, places);
    // Without an interval the value is 0 and a line is written for every block, so 100 s of
    // history need 100 * 12 = 1200 lines.
    EXPECT_EQ(logger.BlocksPerLine(), 0u);
    EXPECT_EQ(logger.DcLogMaxLines(), 1200u);
}

// The sensor name becomes a file name in the sensors folder: one plain entry only.
TEST_F(DcLoggerTest, LinearisationFilesAndUnsafeSensorNames) {
    // Joined to the sensors folder, this name would reach outside.lin one level up, which the next
    // line creates with content that is no filter. Setup must not throw over it, and the log line
    // shows that the name was refused.
    source.Settings().sensors[0].name = "../outside";
    WriteText(dir.File("outside.lin"), "not a filter");
    EXPECT_NO_THROW(logger.Setup(source, {}, places));
    EXPECT_FALSE(logger.HasLinearisation(0));
    EXPECT_TRUE(log.Contains("refused for linearisation: ../outside"));

    source.Settings().sensors[0].name = "accel";  // no file: runs unfiltered
    logger.Setup(source, {}, places);
    EXPECT_FALSE(logger.HasLinearisation(0));
    EXPECT_EQ(logger.GetSettlingSeconds(), 0);

    // A missing file is tolerated, but a present one that fails to load is not. The exception
    // lists the outer step first and the cause after it.
    WriteText(places.sensorsDir + "/accel.lin", "garbage");
    try {
        logger.Setup(source, {}, places);
        FAIL() << "a linearisation file that cannot be loaded must fail the set-up";
    } catch (const utils::UtilsError& error) {
        EXPECT_EQ(error.Messages().front(), "Err starting lin");
        EXPECT_EQ(error.Messages().at(1), "Err initializing iir");
    }
}

TEST_F(DcLoggerTest, DcCancellersAndTheirSettling) {
    places.useDcCanceller = true;
    logger.Setup(source, {}, places);
    EXPECT_EQ(logger.CancellerCount(), 4u);
    EXPECT_EQ(logger.GetSettlingSeconds(), 2);
    // A constant input decays towards 0 through the canceller.
    const std::vector<int32_t> codes(8 * BoardLikeSource::kGroups, 100000);
    // Three blocks of 128 samples at 65536 Hz last about 6 ms, far short of the 2 s settling, so
    // the check asks only that the level has dropped below the input.
    for (int i = 0; i < 3; ++i) Feed(Frame(static_cast<uint8_t>(i), codes));
    const double* samples = logger.ChannelSamples(0);
    ASSERT_NE(samples, nullptr);
    EXPECT_LT(std::abs(samples[0]), 100000 * k2200::SignalSourceSetup::kCodeScale);
}

TEST_F(DcLoggerTest, TriggerBytesPerMode) {
    // Channel 0: a square wave of period 32 samples around 0.
    std::vector<int32_t> codes(8 * BoardLikeSource::kGroups);
    // Sixteen samples up and sixteen down make four periods in the block of 128.
    for (size_t i = 0; i < codes.size(); ++i) codes[i] = (i / 16) % 2 ? -200000 : 200000;
    std::vector<uint8_t> tacho(BoardLikeSource::kGroups, 0);
    // One tacho byte serves eight samples, so byte 3 covers samples 24 to 31; index 24 is the one
    // compared by itself below.
    tacho[3] = 0x01;
    const int n = 8 * BoardLikeSource::kGroups;

    DeviceTriggerOptions external;
    external.externalTrigger = true;
    logger.Setup(source, external, places);
    Feed(Frame(0, codes, tacho));
    EXPECT_EQ(logger.TriggerBytes()[24], logger.RawTachoBits()[24]);
    EXPECT_EQ(std::vector<uint8_t>(logger.TriggerBytes(), logger.TriggerBytes() + n),
              std::vector<uint8_t>(logger.RawTachoBits(), logger.RawTachoBits() + n));

    DeviceTriggerOptions amplitude;
    amplitude.amplitudeTrigger = true;
    amplitude.level = 1.0;  // the wave is about +-3.3 in the sensor unit
    logger.Setup(source, amplitude, places);
    Feed(Frame(0, codes, tacho));
    ASSERT_NE(logger.ChannelSamples(0), nullptr);
    int crossings = 0;
    for (int s = 0; s < n; ++s) crossings += logger.TriggerBytes()[s];
    EXPECT_GT(crossings, 0);

    // With the amplitude tacho as well, the trigger is the tacho's pulses.
    amplitude.useAmplitudeTacho = true;
    amplitude.hysteresis = 0.5;
    logger.Setup(source, amplitude, places);
    for (int i = 0; i < 3; ++i) Feed(Frame(static_cast<uint8_t>(i), codes, tacho));
    EXPECT_EQ(std::vector<uint8_t>(logger.TriggerBytes(), logger.TriggerBytes() + n),
              std::vector<uint8_t>(logger.TachoPulses(), logger.TachoPulses() + n));
    int pulses = 0;
    for (int s = 0; s < n; ++s) pulses += logger.TachoPulses()[s];
    EXPECT_GT(pulses, 0);

    DeviceTriggerOptions none;
    logger.Setup(source, none, places);
    Feed(Frame(0, codes, tacho));
    // The frame still holds a tacho bit and a wave, so zeros prove that neither becomes a trigger
    // unasked.
    for (int s = 0; s < n; ++s) EXPECT_EQ(logger.TriggerBytes()[s], 0);
}

} // namespace
