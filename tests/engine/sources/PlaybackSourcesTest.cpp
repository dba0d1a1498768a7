// The recording and WAV sources against played objects held in memory.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/sources/SignalSourcePlayback.h"
#include "settings/instrument/InstrumentStatus.h"
#include "settings/instrument/SourceSlot.h"
#include "settings/store/InstrumentGlobals.h"
#include "tests/engine/sources/FakePlayback.h"
#include "tests/support/AppLogCapture.h"

using enginetest::FakePlaybackRecording;
using enginetest::FakePlaybackWav;

namespace {

// Sources are locals of the test bodies, so they are destroyed before the slot, the status and the
// log they work with.
class PlaybackTest : public ::testing::Test {
protected:
    ~PlaybackTest() override { InstrumentGlobals::Global().currentTimeInRecords = currentTime_; }
    FakePlaybackRecording* AddRecording() {
        auto r = std::make_unique<FakePlaybackRecording>();
        // Taken before the move, because the slot owns the recording from then on. Use the pointer
        // only while this recording is still the slot's.
        FakePlaybackRecording* raw = r.get();
        slot.SetRecording(std::move(r));
        return raw;
    }
    // The first byte of each block delivered until the source ends (at most max).
    static std::vector<int> Deliver(SignalSource& src, int max) {
        std::vector<int> out;
        for (int i = 0; i < max; ++i) {
            uint8_t* data = nullptr;
            uint32_t length = 0;
            // False ends the collection without saying why, so the tests look at IsFinished or
            // HasReadError afterwards.
            if (!src.GetNextBlock(data, length))
                break;
            out.push_back(data[0]);
        }
        return out;
    }

    testsupport::AppLogCapture log;
    SourceSlot slot;
    InstrumentStatus status;
    // Read when the fixture is built, before the test body can change the global; the destructor
    // writes it back.
    bool currentTime_ = InstrumentGlobals::Global().currentTimeInRecords;
};

TEST_F(PlaybackTest, RecordingDeliversEveryBlockThenEnds) {
    FakePlaybackRecording* rec = AddRecording();
    SignalSourceRec src;
    ASSERT_TRUE(src.Init(&slot));
    src.SetStatus(&status);
    EXPECT_EQ(src.GetKind(), "played");
    EXPECT_EQ(src.SourceName(), "Rec");
    ASSERT_TRUE(src.Connect());
    ASSERT_TRUE(src.StartTransfer(0));
    // Asking for ten blocks where three exist shows that the source ends the delivery, not the
    // limit.
    EXPECT_EQ(Deliver(src, 10), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(src.IsFinished());
    EXPECT_FALSE(src.HasReadError());
    // Every delivered block has been reported back to the recording by the time the source has
    // ended.
    EXPECT_EQ(rec->consumed, 3);
    src.Close();
    EXPECT_EQ(rec->calls.Last(), "stop");
}

TEST_F(PlaybackTest, RecordingLoopsAndSkips) {
    FakePlaybackRecording* rec = AddRecording();
    rec->storedPosition = 2;
    SignalSourceRec src;
    ASSERT_TRUE(src.Init(&slot));
    src.loop = 1;
    ASSERT_TRUE(src.StartTransfer(1));
    // The reading thread may already have looped: its rewinds follow the start.
    std::vector<std::string> calls = rec->calls.All();
    std::erase(calls, "rewind");
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), "start 1");
    // Stored position 2 less skip 1 gives block 1, so the bytes start at 2. After block 3 the
    // source rewinds and goes on with 1, twice within six blocks.
    EXPECT_EQ(Deliver(src, 6), (std::vector<int>{2, 3, 1, 2, 3, 1}));
    src.StopTransfer();
    src.Close();

    // A skip beyond the stored position starts at the first block.
    SignalSourceRec again;
    ASSERT_TRUE(again.Init(&slot));
    ASSERT_TRUE(again.StartTransfer(9));
    EXPECT_EQ(Deliver(again, 1), (std::vector<int>{1}));
    again.StopTransfer();
}

TEST_F(PlaybackTest, ReadFailingAfterRewindIsAReadError) {
    FakePlaybackRecording* rec = AddRecording();
    // It is the rewind that reports failure here. The fake could still deliver from block 0, so a
    // source that ignored the result would return more than three blocks.
    rec->rewindResult = false;
    SignalSourceRec src;
    ASSERT_TRUE(src.Init(&slot));
    src.loop = 1;
    ASSERT_TRUE(src.StartTransfer(0));
    EXPECT_EQ(Deliver(src, 10), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(src.HasReadError());
}

TEST_F(PlaybackTest, RecordingTimes) {
    FakePlaybackRecording* rec = AddRecording();
    SignalSourceRec src;
    ASSERT_TRUE(src.Init(&slot));
    plat::FileTime first, second;
    int32_t firstBias, secondBias;
    // With the setting off, the first time and bias are the recording's own; with it on, both
    // pairs must be the same.
    InstrumentGlobals::Global().currentTimeInRecords = false;
    src.GetTimes(first, firstBias, second, secondBias);
    EXPECT_EQ(first, rec->startTime);
    EXPECT_EQ(firstBias, -60);
    EXPECT_GT(second, first);
    InstrumentGlobals::Global().currentTimeInRecords = true;
    src.GetTimes(first, firstBias, second, secondBias);
    EXPECT_EQ(first, second);
    EXPECT_EQ(firstBias, secondBias);
}

TEST_F(PlaybackTest, RatesAndChannels) {
    FakePlaybackRecording* rec = AddRecording();
    rec->setup = enginetest::SmallSetup(196608);
    SignalSourceRec src;
    ASSERT_TRUE(src.Init(&slot));
    // The recording runs at 196608 Hz, and these rates are that divided by 1, 2, 3 and 6.
    for (int32_t rate : {196608, 98304, 65536, 32768})
        EXPECT_TRUE(src.IsSampleRateSupported(rate)) << rate;
    // 48000 does not divide 196608 evenly, 393216 lies above it, and 0 and -1 must be refused
    // without being used as divisors.
    for (int32_t rate : {48000, 393216, 0, -1})
        EXPECT_FALSE(src.IsSampleRateSupported(rate)) << rate;
    // The block length asked about here equals the sample rate, 196608, and is not the setup's 16
    // groups.
    EXPECT_TRUE(src.IsBlockLenSupported(196608));
    EXPECT_FALSE(src.IsBlockLenSupported(65536));
    EXPECT_EQ(src.GetBlockLen(), 196608u);
    EXPECT_TRUE(src.IsAcChannelAvailable(0));
    EXPECT_FALSE(src.IsAcChannelAvailable(1));
    // Channel 1 exists but was not recorded, while 7 is beyond the four channels; both count as
    // not available.
    EXPECT_FALSE(src.IsAcChannelAvailable(7));
    EXPECT_TRUE(src.IsTachoAvailable(0));
    EXPECT_FALSE(src.IsTachoAvailable(1));

    k2200::SignalSourceSettings ask;
    ask.fs = 65536;
    ask.acEnabled = {true, false, false, false};
    // A lower rate with the recorded channel can be served. Adding channel 1 below cannot, since
    // the recording holds no data for it.
    EXPECT_TRUE(src.SetRecordSettings(ask));
    ask.acEnabled[1] = true;
    EXPECT_FALSE(src.SetRecordSettings(ask));
    EXPECT_FALSE(IsDecimationRatio(65536, 196608));
}

TEST_F(PlaybackTest, StoredSizesAreNotTrusted) {
    struct Case {
        const char* what;
        void (*spoil)(FakePlaybackRecording&);
    };
    // One channel gives 24 bytes a group and the tacho one more, so 16 groups and a 16-byte head
    // make 416 bytes. 417 is one too many, and 100 bytes of data cannot hold one block. 32769 is
    // just above 2^15.
    const Case cases[] = {
        {"stored block size unusable", [](FakePlaybackRecording& r) { r.storedBlockSize = -1; }},
        {"stored size other than the formula", [](FakePlaybackRecording& r) { r.storedBlockSize = 417; }},
        {"block beyond the data file", [](FakePlaybackRecording& r) { r.dataSize = 100; }},
        {"block length 0", [](FakePlaybackRecording& r) { r.setup.blockLength = 0; }},
        {"block length above 2^15", [](FakePlaybackRecording& r) { r.setup.blockLength = 32769; }},
        {"head length 8", [](FakePlaybackRecording& r) { r.setup.headLength = 8; }},
    };
    for (const Case& c : cases) {
        // Status and log are shared by all cases, so both are cleared or an earlier refusal would
        // satisfy the checks.
        status.ClearError();
        log.Clear();
        FakePlaybackRecording* rec = AddRecording();
        c.spoil(*rec);
        SignalSourceRec src;
        // The status has to be set before Init here, because Init itself reports the refusal.
        src.SetStatus(&status);
        EXPECT_FALSE(src.Init(&slot)) << c.what;
        EXPECT_EQ(status.GetErrorCode(), 20) << c.what;
        EXPECT_TRUE(log.Contains("refused (20)")) << c.what;
        EXPECT_FALSE(src.Connect());
        // The sizes are judged before any block is read.
        EXPECT_EQ(rec->reads, 0);
    }
}

TEST_F(PlaybackTest, StartFailuresAndMissingObjects) {
    FakePlaybackRecording* rec = AddRecording();
    rec->startResult = false;
    SignalSourceRec src;
    ASSERT_TRUE(src.Init(&slot));
    src.SetStatus(&status);
    EXPECT_FALSE(src.StartTransfer(0));
    EXPECT_EQ(status.GetErrorCode(), 10);

    status.ClearError();
    SourceSlot empty;
    // The slot has a null WAV object, so Init fails and Connect reports code 1, where a failed
    // start above gives 10.
    empty.SetWav(nullptr);
    SignalSourceWav wav;
    wav.SetStatus(&status);
    EXPECT_FALSE(wav.Init(&empty));
    EXPECT_FALSE(wav.Connect());
    EXPECT_EQ(status.GetErrorCode(), 1);
}

TEST_F(PlaybackTest, WavStartsAtTheDataWhateverTheSkip) {
    auto fake = std::make_shared<FakePlaybackWav>();
    fake->name = "tone.wav";
    fake->sensors[0].name = "from the file";
    // Neither this position nor the skip of 5 below may matter: delivery starts at block 0, with
    // byte 1.
    fake->position = 2;
    slot.SetWav(fake);
    SignalSourceWav src;
    ASSERT_TRUE(src.Init(&slot));
    src.SetStatus(&status);
    EXPECT_EQ(src.GetKind(), "tone.wav");
    EXPECT_EQ(src.SourceName(), "Wav");
    EXPECT_EQ(src.GetSettings().sensors[0].name, "from the file");
    EXPECT_FALSE(src.IsHeadFirst());
    ASSERT_TRUE(src.StartTransfer(5));
    EXPECT_EQ(Deliver(src, 10), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(src.IsFinished());
    plat::FileTime first, second;
    int32_t firstBias, secondBias;
    src.GetTimes(first, firstBias, second, secondBias);
    EXPECT_EQ(first, fake->stamp);
    EXPECT_EQ(firstBias, 120);
}

} // namespace
