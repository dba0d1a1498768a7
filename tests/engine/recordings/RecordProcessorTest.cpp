// The recorder's writer over a real decoder fed with board frames of the
// tests' own writer, into a real recording in a temporary folder: the block
// layout, counters, preview entries, triggers with their history, record
// length, restart marks, tail flags and write failures.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "core/buffers/ResultBuffers.h"
#include "core/recordings/ProjectRecorder.h"
#include "core/recordings/SampleEncoder.h"
#include "engine/recordings/RecordProcessor.h"
#include "engine/sources/BoardDataDecoder.h"
#include "tests/engine/AllocationProbe.h"
#include "tests/engine/sources/DecoderFixture.h"
#include "tests/engine/sources/FrameWriter.h"
#include "tests/support/AppLogCapture.h"
#include "tests/support/TempDir.h"

namespace {

using namespace enginetest;
namespace fs = std::filesystem;

constexpr int kGroups = 4;  // 32 samples per block
constexpr int32_t kFs = 8192;

// Holds plain pointers to the fixture's decoder and head; it owns neither, and the fixture has to
// set the head anew for each frame.
class Input final : public RecordInput {
public:
    const BoardDataDecoder* Decoder() const override { return decoder; }
    const uint8_t* LastHead() const override { return head; }
    const BoardDataDecoder* decoder = nullptr;
    const uint8_t* head = nullptr;
};

// A frame is decoded by the real decoder, the writer fetches the result and the head through the
// input, and its blocks go to the bound recorder. Tests change record or source first, then call
// Init and Bind, then feed blocks.
class RecordProcessorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Only channels 0 and 2 are on, so a group holds two 3-byte codes per sample.
        setup = make_setup(kFs, kGroups, {true, false, true, false});
        setup.settings.dcEnabled = {true, false, false, false};
        setup.settings.tachoEnabled = true;
        // The writer's Init depends on the decoder, so the decoder has to be set up first.
        ASSERT_TRUE(decoder.Init(setup, false, true, false));
        input.decoder = &decoder;
        writer.SetInput(&input);
        source = setup.settings;
        ASSERT_EQ(k2200::ProjectRecorder::CreateRecording(dir.Path().string(), "rec"), 0);
        ASSERT_EQ(recorder.Open(dir.Path().string(), "rec"), 0);
    }

    // Block b: channel 0 a ramp from b * 1000, channel 2 its negative, a
    // tacho pulse in group 0 sample 1 when pulse is set.
    std::vector<uint8_t> Frame(int b, bool pulse = false, uint8_t icp = 0) {
        std::array<std::vector<int32_t>, 4> codes;
        for (int i = 0; i < kGroups * 8; ++i) {
            codes[0].push_back(b * 1000 + i * 7);
            // The extra -1 makes the two channels differ in more than sign: for block 1 they start
            // at 1000 and -1001.
            codes[2].push_back(-(b * 1000 + i * 7) - 1);
        }
        // Kept in a member because the input points to it after this function has returned.
        head = make_head(uint8_t(b), icp, {0x0100, 0, 0, 0});
        input.head = head.data();
        return make_frame(kGroups, {0, 1, 2, 3}, {true, false, true, false}, codes,
                          {uint8_t(pulse ? 2 : 0)}, head);
    }
    // Decoding comes before writing, since the writer takes the samples from the decoder. 32
    // samples at 8192 Hz last 39062.5 ticks of 100 ns, cut to 39062 for the time stamps.
    void Block(int b, bool pulse = false, uint8_t icp = 0) {
        const auto f = Frame(b, pulse, icp);
        ASSERT_TRUE(decoder.DecodeFrame(f.data(), f.size()));
        writer.Write(plat::FileTime(130000000000000000) + b * 39062, 0);
    }
    std::string Data() { return testsupport::ReadFile((dir.Path() / "rec" / "data").string()); }
    std::string Preview() { return testsupport::ReadFile((dir.Path() / "rec" / "preview").string()); }
    // Uses record and source as they stand at the call; later changes need another Init.
    bool Init() { return writer.Init(&buffer, nullptr, record, source); }

    testsupport::TempDir dir;
    k2200::SignalSourceSetup setup;
    k2200::SignalSourceSettings source;
    k2200::RecordSettings record;
    BoardDataDecoder decoder;
    Input input;
    std::array<uint8_t, 16> head{};
    k2200::FinalBuffer<k2200::DataBufferRecord> buffer;
    k2200::ProjectRecorder recorder;
    // Declared last and so destroyed first, while the input, buffer and recorder it was given
    // still exist.
    RecordProcessor writer;
};

TEST_F(RecordProcessorTest, BlocksKeepTheBoardLayout) {
    ASSERT_TRUE(Init());
    writer.Bind(&recorder);
    // Four groups of 49 bytes and the head: 212 bytes.
    const uint32_t blockSize = kGroups * (2 * 24 + 1) + 16;
    EXPECT_EQ(writer.GetSetup().GetBlockSize(), blockSize);
    // One tacho value, one DC value and a minimum and maximum for each of two channels: six
    // floats, 24 bytes.
    EXPECT_EQ(writer.GetPreviewEntrySize(), (1u + 1 + 4) * 4);
    std::vector<std::vector<uint8_t>> frames;
    for (int b = 0; b < 3; ++b) {
        frames.push_back(Frame(b, b == 1));
        ASSERT_TRUE(decoder.DecodeFrame(frames.back().data(), frames.back().size()));
        writer.Write(plat::FileTime(130000000000000000) + b * 39062, 0);
    }
    // The files are read only after Close, when nothing more will be written to them.
    writer.Close();
    const std::string data = Data();
    ASSERT_EQ(data.size(), 3 * blockSize);
    for (int b = 0; b < 3; ++b) {
        const uint8_t* out = reinterpret_cast<const uint8_t*>(data.data()) + b * blockSize;
        const uint8_t* in = frames[size_t(b)].data();
        // Codes survive within one step (value / scale is truncated).
        for (int g = 0; g < kGroups; ++g)
            for (int s = 0; s < 8; ++s)
                for (int c = 0; c < 2; ++c) {
                    // Example: group 1, sample 2, second channel is 49 + 12 + 3 = byte 64.
                    const size_t at = size_t(g) * 49 + size_t(s) * 6 + size_t(c) * 3;
                    const int32_t want = k2200::decode_pcm_code(in + at, 3);
                    EXPECT_NEAR(k2200::decode_pcm_code(out + at, 3), want, 1) << b << " " << g << " " << s;
                }
        // The tacho byte follows the 48 sample bytes of its group and has to pass unchanged.
        for (int g = 0; g < kGroups; ++g) EXPECT_EQ(out[g * 49 + 48], in[g * 49 + 48]);
        const uint8_t* h = out + blockSize - 16;
        EXPECT_EQ(std::memcmp(h, "QR7", 3), 0);
        EXPECT_EQ(h[3], b);
        // Bytes 4 to 14 come from the module's head; the letters, the counter and the checksum are
        // compared on their own.
        EXPECT_EQ(std::memcmp(h + 4, in + blockSize - 12, 11), 0) << "the module's head";
        // The last byte of a head is the XOR of the 15 before it.
        uint8_t x = 0;
        for (int i = 0; i < 15; ++i) x ^= h[i];
        EXPECT_EQ(h[15], x);
    }
    // Preview: tacho, DC 0, min and max of channels 0 and 2.
    const std::string preview = Preview();
    ASSERT_EQ(preview.size(), 3u * 24);
    float v[6];
    // The second entry belongs to block 1, whose ramp runs from 1000 to 1217 codes; channel 2 has
    // its minimum of -1218 where channel 0 has its maximum.
    std::memcpy(v, preview.data() + 24, 24);
    EXPECT_FLOAT_EQ(v[1], float(decoder.GetDcValue(0)));
    EXPECT_FLOAT_EQ(v[2], float(1000 * decoder.GetScale(0)));
    EXPECT_FLOAT_EQ(v[3], float((1000 + 31 * 7) * decoder.GetScale(0)));
    EXPECT_FLOAT_EQ(v[4], float((-(1000 + 31 * 7) - 1) * decoder.GetScale(2)));
    // The buffer shows the block.
    EXPECT_EQ(buffer.acChannels[2].used, 1);
    EXPECT_EQ(buffer.acChannels[1].used, 0);
    EXPECT_EQ(buffer.acChannels[0].samples.size(), 32u);
}

// The block step runs on the module's thread once per block: after the first
// block (which may prepare) it allocates nothing, while writing and while a
// trigger is awaited with its history.
TEST_F(RecordProcessorTest, TheBlockStepAllocatesNothing) {
    struct Case {
        const char* name;  // also the recording's name
        k2200::QR7_RecorderTrigger trigger;
    };
    for (const Case& c : {Case{"free", k2200::QR7_RecorderTrigger::Freerun},
                          Case{"awaiting", k2200::QR7_RecorderTrigger::External}}) {
        // Each case has its own writer and recording, so that the first block of the second case
        // counts as a first block again.
        RecordProcessor step;
        step.SetInput(&input);
        record.triggerMode = c.trigger;
        // The length is in minutes, 600000000 ticks each. The added 1e-9 is 0.6 ticks and keeps
        // float rounding from making the time a little shorter than three blocks.
        record.pretrigger = float(3 * 39062) / 600000000.0f + 1e-9f;
        ASSERT_TRUE(step.Init(&buffer, nullptr, record, source)) << c.name;
        k2200::ProjectRecorder own;
        ASSERT_EQ(k2200::ProjectRecorder::CreateRecording(dir.Path().string(), c.name), 0);
        ASSERT_EQ(own.Open(dir.Path().string(), c.name), 0);
        step.Bind(&own);
        std::vector<std::vector<uint8_t>> frames;
        // Building all frames first leaves the input at the last head. That does no harm here, as
        // only allocations are counted and no head is compared.
        for (int b = 0; b < 12; ++b) frames.push_back(Frame(b));
        ASSERT_TRUE(decoder.DecodeFrame(frames[0].data(), frames[0].size()));
        step.Write(plat::FileTime(130000000000000000), 0);
        size_t allocated = 0;
        for (int b = 1; b < 12; ++b) {
            ASSERT_TRUE(decoder.DecodeFrame(frames[size_t(b)].data(), frames[size_t(b)].size()));
            // Taken after decoding, so that only the writer's own allocations enter the sum.
            const size_t before = thread_allocations();
            step.Write(plat::FileTime(130000000000000000) + b * 39062, 0);
            allocated += thread_allocations() - before;
        }
        EXPECT_EQ(allocated, 0u) << c.name;
        // Confirms that the two cases took different paths: free running starts at once, the other
        // never sees a pulse and only fills its history.
        EXPECT_EQ(step.IsTriggered(), c.trigger == k2200::QR7_RecorderTrigger::Freerun) << c.name;
        step.Close();
    }
}

TEST_F(RecordProcessorTest, RecordLengthEndsOnTheLastBlock) {
    // 32 samples at 8192 Hz: 39062 ticks a block; 0.0001 min = 60000 ticks.
    record.length = 0.0001f;
    ASSERT_TRUE(Init());
    writer.Bind(&recorder);
    Block(0);
    // One block is 39062 of 60000 ticks, two are 78124: the block that passes the length is still
    // written whole.
    EXPECT_FALSE(writer.IsFinished());
    Block(1);
    EXPECT_TRUE(writer.IsFinished());
    Block(2);
    // The third block came after the end and must leave no trace in the file.
    EXPECT_EQ(Data().size(), 2 * writer.GetBlock().size());
}

TEST_F(RecordProcessorTest, ExternalTriggerWritesTheHistoryOldestFirst) {
    record.triggerMode = k2200::QR7_RecorderTrigger::External;
    record.pretrigger = float(3 * 39062) / 600000000.0f + 1e-9f;  // three blocks
    ASSERT_TRUE(Init());
    writer.Bind(&recorder);
    for (int b = 0; b < 5; ++b) Block(b);
    EXPECT_FALSE(writer.IsTriggered());
    // The buffer shows the wait in its counters as well as in the flag below.
    EXPECT_EQ(buffer.counters[1], 1u) << "waiting for the trigger";
    EXPECT_TRUE(buffer.waitingForTrigger);
    // While waiting, the file may be absent or empty; both mean that no block was written.
    EXPECT_FALSE(fs::exists(dir.Path() / "rec" / "data") && !Data().empty());
    Block(5, true);
    ASSERT_TRUE(writer.IsTriggered());
    Block(6);
    writer.Close();
    const std::string data = Data();
    const size_t size = writer.GetBlock().size();
    ASSERT_EQ(data.size(), 5 * size);  // blocks 2, 3, 4, then 5 and 6
    // The counter runs from the first block seen and not from the first one written, so the file
    // begins with 2; blocks 0 and 1 have dropped out of the three-block history.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(uint8_t(data[size_t(i) * size + size - 16 + 3]), i + 2) << i;
    EXPECT_EQ(Preview().size(), 5u * 24);
    EXPECT_EQ(writer.GetRecordedDuration(), 5 * 39062);
    // The graph reads the live state from the buffer.
    EXPECT_EQ(buffer.recordedDuration, 5 * 39062);
    EXPECT_FALSE(buffer.waitingForTrigger);
    k2200::ProjectRecorder back;
    ASSERT_EQ(back.Open(dir.Path().string(), "rec"), 0);
    // The start is the time of the oldest block from the history: block 5 less three blocks is the
    // time of block 2.
    EXPECT_EQ(back.GetStartTime(), plat::FileTime(130000000000000000) + 5 * 39062 - 3 * 39062);
}

TEST_F(RecordProcessorTest, ExternalTriggerWithoutPulseNeverStarts) {
    record.triggerMode = k2200::QR7_RecorderTrigger::External;
    ASSERT_TRUE(Init());
    writer.Bind(&recorder);
    for (int b = 0; b < 4; ++b) Block(b);
    EXPECT_FALSE(writer.IsTriggered());
    EXPECT_EQ(buffer.counters[1], 1u);
}

TEST_F(RecordProcessorTest, AmplitudeTriggerOnTheTriggerChannel) {
    record.triggerMode = k2200::QR7_RecorderTrigger::Amplitude;
    record.triggerChannel = 0;
    // The level lies between the blocks: block 1 ends at 1217 codes, while block 2 runs from 2000
    // to 2217 and passes 2100 at its sample 15 with 2105.
    record.triggerLevel = float(2100 * decoder.GetScale(0));
    ASSERT_TRUE(Init());
    writer.Bind(&recorder);
    Block(0);
    Block(1);
    EXPECT_FALSE(writer.IsTriggered());
    Block(2);  // the ramp passes 2100 codes
    EXPECT_TRUE(writer.IsTriggered());
}

TEST_F(RecordProcessorTest, RestartMarksTheNextHead) {
    ASSERT_TRUE(Init());
    writer.Bind(&recorder);
    Block(0);
    Block(1);
    // A second Init without a new Bind: the writer keeps its recorder, and the next blocks are
    // added to the same file.
    ASSERT_TRUE(Init());
    Block(2);
    Block(3);
    const std::string data = Data();
    const size_t size = writer.GetBlock().size();
    ASSERT_EQ(data.size(), 4 * size);
    // Heads end their blocks: for block 2 that is 3 x 212 - 16 = byte 620.
    auto head_of = [&](int i) { return reinterpret_cast<const uint8_t*>(data.data()) + size_t(i + 1) * size - 16; };
    EXPECT_EQ(head_of(1)[3], 1);
    EXPECT_EQ(head_of(2)[0], 0) << "no valid head where the record broke";
    EXPECT_EQ(head_of(2)[3], 0);
    EXPECT_EQ(head_of(3)[0], 'Q');
    // The block after the break has a valid head again, and its counter starts over at 0.
    EXPECT_EQ(head_of(3)[3], 0);
    EXPECT_FALSE(k2200::ProjectRecorder::IsValidHead(head_of(2)));
    EXPECT_TRUE(k2200::ProjectRecorder::IsValidHead(head_of(3)));
}

TEST_F(RecordProcessorTest, TailCarriesFaultsSeenAtAnyTime) {
    setup.sensors[2].icp = true;
    // The decoder has to be set up again to learn that channel 2 now has such a sensor.
    ASSERT_TRUE(decoder.Init(setup, false, true, false));
    ASSERT_TRUE(Init());
    writer.Bind(&recorder);
    Block(0);  // the decoder ignores faults while the sensor settles
    // The flags count from the top bit: 0x80 >> 2 = 0x20 is channel 2.
    Block(1, false, 0x80 >> 2);
    Block(2);
    // The fault is gone again in block 2, and the tail read below must still report it.
    writer.Close();
    k2200::ProjectRecorder back;
    ASSERT_EQ(back.Open(dir.Path().string(), "rec"), 0);
    EXPECT_EQ(back.GetTail().acFlags[2], 1);
    EXPECT_EQ(back.GetTail().acFlags[0], 0);
    EXPECT_FALSE(back.GetTail().ended) << "no pulse lost at the source rate";
}

TEST_F(RecordProcessorTest, FailedWritesEndTheRecordingWithOneLogLine) {
    ASSERT_TRUE(Init());
    // Never begun: the project is closed, so the record cannot begin.
    recorder.Close();
    writer.Bind(&recorder);
    // Captures from the first block on, since the failure shows only when blocks arrive.
    testsupport::AppLogCapture log;
    Block(0);
    Block(1);
    EXPECT_TRUE(writer.IsFinished());
    EXPECT_TRUE(writer.HasWriteError());
    size_t lines = 0;
    // Each matching line adds 1. Two blocks were fed, but the second must not log again.
    for (const std::string& line : log.Lines()) lines += line.find("RecordProcessor") != std::string::npos;
    EXPECT_EQ(lines, 1u);
}

TEST_F(RecordProcessorTest, RefusedWithoutADecodedSource) {
    // This writer never got an input, so it has no decoder to take its setup from.
    RecordProcessor bare;
    EXPECT_FALSE(bare.Init(&buffer, nullptr, record, source));
    source.fs = 3000;  // not a divisor of the source rate
    EXPECT_FALSE(writer.Init(&buffer, nullptr, record, source));
}

} // namespace
