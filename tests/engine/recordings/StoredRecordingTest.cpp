// Recordings written into temporary folders with the tests' own frame writer,
// opened for replay: the play-position rules, head-first detection, working
// settings and their scales, and the preview's columns from the data and
// from the preview file.
#include <gtest/gtest.h>

#include <cstring>

#include "core/recordings/ProjectRecorder.h"
#include "engine/recordings/StoredRecording.h"
#include "platform/ByteOrder.h"
#include "tests/engine/sources/FrameWriter.h"
#include "tests/support/TempDir.h"

namespace {

using namespace enginetest;

// A group is 8 samples, so every sample number in the preview tests (32, 40, 339, 3200) rests on
// this value.
constexpr int kRecGroups = 4;  // 32 samples a block

// One AC and one DC channel are on, so a preview of these recordings has two channels. The
// sensitivity of 100 is the recorded value that the scale test doubles.
k2200::SignalSourceSetup small_setup(bool tacho = false) {
    k2200::SignalSourceSetup s;
    s.settings.fs = 8192;
    s.settings.acEnabled = {true, false, false, false};
    s.settings.dcEnabled = {false, true, false, false};
    s.settings.tachoEnabled = tacho;
    s.blockLength = kRecGroups;
    s.sensors[0].icp = false;
    s.sensors[0].sensitivity = 100.0f;
    return s;
}

// Block b: sample i of channel 0 has code b * 100 + i; preview entries of
// previewBlocks blocks: DC b, min b, max b + 1 (and the tacho 5).
void write_recording(const std::string& dir, const std::string& name, int blocks, int previewBlocks,
                     bool headFirst = false, bool tacho = false) {
    // The recorder is used in a fixed order: create, open, begin, then data and preview block by
    // block, then the tail. A failed ASSERT leaves only this helper, so the calling test goes on
    // with whatever was written.
    ASSERT_EQ(k2200::ProjectRecorder::CreateRecording(dir, name), 0);
    k2200::ProjectRecorder rec;
    ASSERT_EQ(rec.Open(dir, name), 0);
    const k2200::SignalSourceSetup setup = small_setup(tacho);
    ASSERT_EQ(rec.BeginRecording(setup, 130000000000000000, 0), 0);
    for (int b = 0; b < blocks; ++b) {
        std::array<std::vector<int32_t>, 4> codes;
        for (int i = 0; i < kRecGroups * 8; ++i) codes[0].push_back(b * 100 + i);
        // The counter in the head is one byte, so it wraps after block 255 in the 1500-block
        // recordings.
        const auto frame = make_frame(kRecGroups, {0, 1, 2, 3}, {true, false, false, false}, codes,
                                      {uint8_t(b % 10 == 0 ? 1 : 0)}, make_head(uint8_t(b), 0, {0, 0, 0, 0}),
                                      headFirst);
        ASSERT_TRUE(rec.WriteData(frame.data(), uint32_t(frame.size())));
        // With previewBlocks below blocks the preview file ends up with fewer entries than the
        // data has blocks.
        if (b < previewBlocks) {
            // The order of the values matters: tacho if on, DC, then the AC minimum and maximum.
            // Without tacho, block 7 gives 7, 7, 8 as twelve little-endian bytes.
            std::vector<float> entry;
            if (tacho) entry.push_back(5.0f);
            entry.push_back(float(b));
            entry.push_back(float(b));
            entry.push_back(float(b + 1));
            std::vector<uint8_t> bytes(entry.size() * 4);
            for (size_t i = 0; i < entry.size(); ++i) plat::store_le(bytes.data() + 4 * i, entry[i]);
            ASSERT_TRUE(rec.WritePreview(bytes.data(), uint32_t(bytes.size())));
        }
    }
    rec.WriteTail(k2200::RecordingTail());
}

class StoredRecordingTest : public ::testing::Test {
protected:
    void Make(int blocks, int previewBlocks, bool headFirst = false) {
        write_recording(dir.Path().string(), "rec", blocks, previewBlocks, headFirst);
    }
    // Plays from the current position and returns the block it starts at.
    int64_t Play(uint32_t preRoll) {
        // No block is consumed between start and stop, so the position read here is the start
        // itself, with the pre-roll already taken off.
        EXPECT_TRUE(rec.StartPlayback(preRoll));
        const int64_t at = rec.GetPosition();
        rec.StopPlayback();
        return at;
    }
    // Members are destroyed in reverse order, so rec goes before the folder that holds its files.
    testsupport::TempDir dir;
    StoredRecording rec;
};

TEST_F(StoredRecordingTest, WherePlaybackStarts) {
    Make(100, 100);
    ASSERT_TRUE(rec.Open(dir.Path().string(), "rec", false));
    EXPECT_EQ(rec.GetBlockCount(), 100u);
    EXPECT_TRUE(rec.IsAtStart());
    EXPECT_EQ(Play(0), 0);
    rec.SetPosition(40);
    EXPECT_EQ(Play(0), 40);
    rec.SetPosition(99);
    EXPECT_EQ(Play(0), 0) << "the last block counts as the end";
    // Positions are held within the recording: -5 becomes 0 and 500 becomes 99.
    rec.SetPosition(-5);
    EXPECT_EQ(rec.GetPosition(), 0);
    rec.SetPosition(500);
    EXPECT_EQ(rec.GetPosition(), 99);

    // The pre-roll moves the start back, 40 - 3 = 37, and is cut at block 0 when it reaches too
    // far, as 40 - 50 does. GetLastStart still gives 40, the position asked for and not the first
    // block played.
    rec.SetPosition(40);
    EXPECT_EQ(Play(3), 37);
    EXPECT_EQ(rec.GetLastStart(), 40);
    rec.SetPosition(40);
    EXPECT_EQ(Play(50), 0);
    EXPECT_EQ(rec.GetLastStart(), 40);

    // During a playback the position follows the blocks only.
    rec.SetPosition(40);
    ASSERT_TRUE(rec.StartPlayback(0));
    rec.SetPosition(10);
    EXPECT_EQ(rec.GetPosition(), 40);
    // 30 blocks from 40 leave the position at 70 and the last start at 40, two values that tell
    // the start modes apart.
    for (int i = 0; i < 30; ++i) rec.OnBlockConsumed();
    rec.StopPlayback();
    EXPECT_FALSE(rec.IsAtStart());
    // Stopped at 70 without a new position: the start mode decides.
    struct Case {
        int32_t mode;
        int64_t start;
    };
    // Mode 0 goes on from the stop, mode 2 returns to the last start and mode 1 goes to block 0.
    for (const Case c : {Case{0, 70}, Case{2, 40}, Case{1, 0}}) {
        rec.SetReplayMode(c.mode);
        EXPECT_EQ(Play(0), c.start) << c.mode;
        // The mode 0 pass has just started at 70, so without a new run from 40 the mode 2 pass
        // could not expect 40.
        if (c.mode == 0) {
            // Back to the state after the first playback for the next mode.
            rec.SetPosition(40);
            ASSERT_TRUE(rec.StartPlayback(0));
            for (int i = 0; i < 30; ++i) rec.OnBlockConsumed();
            rec.StopPlayback();
        }
    }
    rec.SetReplayMode(1);
    rec.SetPosition(55);
    EXPECT_EQ(Play(0), 55) << "a set position wins over the start mode";
    rec.SetPosition(99);
    ASSERT_TRUE(rec.StartPlayback(0));
    rec.StopPlayback();
    // Block 98 is not yet the end, so playback starts there; the first consumed block leads to 99
    // and the second back to 0.
    rec.SetPosition(98);
    ASSERT_TRUE(rec.StartPlayback(0));
    rec.OnBlockConsumed();
    rec.OnBlockConsumed();
    EXPECT_EQ(rec.GetPosition(), 0) << "wraps after the last block";
    rec.StopPlayback();
}

TEST_F(StoredRecordingTest, ReadsBlocksAndReportsTheEnd) {
    Make(3, 3);
    ASSERT_TRUE(rec.Open(dir.Path().string(), "rec", false));
    k2200::SignalSourceSetup setup;
    ASSERT_TRUE(rec.GetSetup(setup));
    std::vector<uint8_t> block(size_t(setup.GetBlockSize()));
    EXPECT_EQ(rec.GetStoredBlockSize(), int64_t(block.size()));
    EXPECT_EQ(rec.GetDataSize(), 3 * int64_t(block.size()));
    rec.SetPosition(1);
    ASSERT_TRUE(rec.StartPlayback(0));
    ASSERT_TRUE(rec.ReadBlock(block.data(), uint32_t(block.size())));
    // The 16-byte head closes the block and its byte 3 is the counter, hence size - 16 + 3 = size
    // - 13.
    EXPECT_EQ(block[block.size() - 13], 1) << "block 1's head";
    // Block 1 begins one block duration after the start of the recording; reading it does not move
    // the time on to block 2.
    EXPECT_EQ(rec.GetPlaybackTime(), 130000000000000000 + int64_t(rec.Project().GetBlockDuration()));
    ASSERT_TRUE(rec.ReadBlock(block.data(), uint32_t(block.size())));
    // The read that finds no block reports the end, not the one that takes the last block.
    EXPECT_FALSE(rec.IsFinished());
    EXPECT_FALSE(rec.ReadBlock(block.data(), uint32_t(block.size())));
    EXPECT_TRUE(rec.IsFinished());
    // Rewind goes to block 0, not to position 1 where this playback began.
    ASSERT_TRUE(rec.Rewind());
    ASSERT_TRUE(rec.ReadBlock(block.data(), uint32_t(block.size())));
    EXPECT_EQ(block[block.size() - 13], 0);
    rec.StopPlayback();
    // The folder matches by its full path and also by its last part alone.
    EXPECT_TRUE(rec.HasNames(dir.Path().string(), "rec"));
    EXPECT_TRUE(rec.HasNames(dir.Path().filename().string(), "rec"));
    EXPECT_FALSE(rec.HasNames(dir.Path().string(), "other"));
}

TEST_F(StoredRecordingTest, HeadFirstOnlyWhenTheHeadStandsOnlyAtTheStart) {
    Make(2, 2, true);
    ASSERT_TRUE(rec.Open(dir.Path().string(), "rec", false));
    EXPECT_TRUE(rec.IsHeadFirst());
    // Only the place of the head differs from the first recording, so nothing else can explain a
    // different answer.
    write_recording(dir.Path().string(), "tail", 2, 2, false);
    StoredRecording other;
    ASSERT_TRUE(other.Open(dir.Path().string(), "tail", false));
    EXPECT_FALSE(other.IsHeadFirst());
    EXPECT_FALSE(other.Open(dir.Path().string(), "missing", false));
}

TEST_F(StoredRecordingTest, WorkingSettingsAndScales) {
    Make(10, 10);
    ASSERT_TRUE(rec.Open(dir.Path().string(), "rec", true));
    rec.Preview().Wait();
    // Channels: DC 1, then AC 0; the first AC channel is selected.
    ASSERT_EQ(rec.Preview().GetChannelCount(), 2u);
    EXPECT_EQ(rec.GetSelectedIndex(), 1u);
    EXPECT_EQ(rec.GetSelectedChannel()->kind, PreviewChannel::kAc);
    // The selection does not wrap: next on the last channel and previous on the first leave it
    // where it is.
    rec.SelectNextChannel();
    EXPECT_EQ(rec.GetSelectedIndex(), 1u);
    rec.SelectPreviousChannel();
    rec.SelectPreviousChannel();
    EXPECT_EQ(rec.GetSelectedIndex(), 0u);

    // This is a copy, so the recording keeps its old sensitivity until SetSensor hands over the
    // new one.
    k2200::Sensor doubled = *rec.GetAcChannel(0);
    doubled.sensitivity *= 2;
    rec.SetSensor(0, &doubled);
    // AC channels run from 0 to 3; index 4 must change nothing.
    rec.SetSensor(4, &doubled);
    EXPECT_EQ(rec.GetAcChannel(4), nullptr);
    // The offset starts at 1 so that the 0 expected below proves it was written.
    double scale = 0, offset = 1;
    std::string unit;
    // Index 1 counts preview channels and means AC 0 here. The scale is the recorded sensitivity
    // over the working one, 100 / 200 = 0.5.
    ASSERT_TRUE(rec.GetChannelScale(1, scale, offset, unit));
    EXPECT_DOUBLE_EQ(scale, 0.5);
    EXPECT_EQ(offset, 0.0);
    // An index without a channel returns false but still fills in neutral values, so a caller
    // never keeps those of the channel before.
    EXPECT_FALSE(rec.GetChannelScale(5, scale, offset, unit));
    EXPECT_EQ(scale, 1.0);
    EXPECT_TRUE(unit.empty());
    k2200::SignalSourceSetup working;
    ASSERT_TRUE(rec.GetSetup(working));
    EXPECT_EQ(working.sensors[0].sensitivity, doubled.sensitivity);
    EXPECT_EQ(rec.Project().GetHeader().setup.sensors[0].sensitivity, 100.0f) << "the header keeps the recorded";
}

TEST_F(StoredRecordingTest, PreviewFromTheDataFile) {
    Make(100, 100);
    ASSERT_TRUE(rec.Open(dir.Path().string(), "rec", true));
    RecordingPreview& p = rec.Preview();
    p.Wait();
    EXPECT_FALSE(p.ReadsPreviewFile()) << "100 blocks are decoded";
    EXPECT_EQ(p.GetColumns(), 1000);
    EXPECT_EQ(p.GetTotalSamples(), 3200);
    EXPECT_EQ(p.GetProgress(), 1000) << "a finished range shows its last column too";
    const PreviewChannel* ac = rec.GetChannel(1);
    ASSERT_NE(ac, nullptr);
    // Column k holds samples 3.2 k ...: column 0 samples 0-3 of block 0.
    EXPECT_LT(ac->shownMin[0], ac->shownMax[0]);
    // The last column lies in block 99, where codes start at 9900, while column 0 ends at code 3.
    EXPECT_LT(ac->shownMax[0], ac->shownMin[999]);

    int64_t start = 500, end = 100;
    // An end before the start selects the whole recording, and the range really used is written
    // back into both arguments.
    p.SetRange(start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 3199);
    start = 40;
    end = 339;
    // 300 samples are fewer than 1000 columns, so each sample gets its own. Sample 339 falls in
    // block 10, which covers 320 to 351.
    p.SetRange(start, end);
    p.Wait();
    EXPECT_EQ(p.GetColumns(), 300);
    EXPECT_EQ(p.GetProgress(), 300) << "the range ends inside a block";
    EXPECT_EQ(p.ColumnOfSample(40), 0);
    EXPECT_EQ(p.ColumnOfSample(339), 299);
    EXPECT_EQ(p.ColumnOfSample(5000), 299);
    EXPECT_EQ(ac->shownMin[0], ac->shownMax[0]) << "one sample a column";
}

TEST_F(StoredRecordingTest, LongRangesReadThePreviewFile) {
    Make(1500, 1500);
    ASSERT_TRUE(rec.Open(dir.Path().string(), "rec", true));
    RecordingPreview& p = rec.Preview();
    p.Wait();
    EXPECT_TRUE(p.ReadsPreviewFile());
    EXPECT_EQ(p.GetProgress(), 1000);
    const PreviewChannel* ac = rec.GetChannel(1);
    const PreviewChannel* dc = rec.GetChannel(0);
    ASSERT_EQ(dc->kind, PreviewChannel::kDc);
    // Column 0 holds blocks 0 and 1 (1500 blocks over 1000 columns).
    EXPECT_EQ(ac->shownMin[0], 0.0);
    // The entries hold b + 1 as maximum, so blocks 0 and 1 give 1 and 2 and the column keeps the
    // larger.
    EXPECT_EQ(ac->shownMax[0], 2.0);
    EXPECT_EQ(dc->shownMax[999], 1499.0);
    EXPECT_EQ(p.BlockOfColumn(0), 0);
    // 999 * 1.5 = 1498.5 is cut to 1498, while column 1200 would give 1800 and is held at the last
    // block.
    EXPECT_EQ(p.BlockOfColumn(999), 1498);
    EXPECT_EQ(p.BlockOfColumn(1200), 1499);
    int64_t t1 = 0, t2 = 0, d = 0;
    // Sample 32 is the first of block 1, and 48 - 32 = 16 samples are half a block.
    p.GetTimes(32, 48, t1, t2, d);
    EXPECT_EQ(t1, int64_t(rec.Project().GetBlockDuration()));
    EXPECT_EQ(d, int64_t(rec.Project().GetBlockDuration()) / 2);

    write_recording(dir.Path().string(), "short", 1500, 1499);
    StoredRecording other;
    ASSERT_TRUE(other.Open(dir.Path().string(), "short", true));
    other.Preview().Wait();
    EXPECT_FALSE(other.Preview().ReadsPreviewFile()) << "one entry missing: decoded";
}

TEST_F(StoredRecordingTest, PreviewErrorsAndDescriptions) {
    RecordingPreview p;
    EXPECT_FALSE(p.Build(nullptr, false));
    EXPECT_EQ(p.GetErrorText(), "invalid arg");
    k2200::ProjectRecorder closed;
    EXPECT_FALSE(p.Build(&closed, false));
    EXPECT_EQ(p.GetErrorText(), "record not opened");
    // A recording without blocks still opens; only its preview reports the error.
    Make(0, 0);
    ASSERT_TRUE(rec.Open(dir.Path().string(), "rec", true));
    EXPECT_EQ(rec.Preview().GetErrorText(), "no data");
    PreviewChannel ch;
    // Both flags are set after this call; the texts are joined in a fixed order, and clearing a
    // flag drops its part.
    ch.Init(PreviewChannel::kAc, 0, 10, true, true);
    EXPECT_EQ(ch.GetDescription(), "ICP error, overload");
    ch.icpError = false;
    EXPECT_EQ(ch.GetDescription(), "overload");
    ch.overload = false;
    EXPECT_EQ(ch.GetDescription(), "");
}

} // namespace
