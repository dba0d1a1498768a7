/*
 * Checks how a SignalSourceSetup is stored and read, and the block sizes, durations and counts
 * derived from it. Expected bytes are put together by SetupImage, while the nested records pass
 * through their own writers by way of written, so these tests pin the order and framing of the
 * nested blocks and not their contents. Read is tried on complete, shorter, longer and damaged
 * blocks, often into an object with changed fields, to show which values come from the data and
 * which from the defaults. The remaining tests need no stream and compare computed numbers,
 * equality and time conversions.
 */
#include "core/recordings/SignalSourceSetup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/streams/StreamMem.h"
#include "platform/ByteOrder.h"
#include "tests/support/MemoryStreamTest.h"

namespace {

using namespace k2200;
using plat::append_le;

// Works on a copy because Write may change its record: the settings, for one, put their slot
// counts back while writing.
template <class Record>
std::string written(const Record& record) {
    std::vector<uint8_t> bytes;
    StreamMem mem;
    mem.OpenVector(&bytes);
    Record copy = record;
    EXPECT_TRUE(copy.Write(mem));
    return std::string(bytes.begin(), bytes.end());
}

// The fields of a setup block up to and including the channel codes; the
// nested sensor, channel and tacho blocks come from their own writers.
struct SetupImage {
    std::string settings;   // 34 bytes
    int32_t format = 2, blockLength = 1024, headLength = 16, delay = 0;
    int64_t start = 0;
    int32_t codes[4] = {0, 1, 2, 3};
    std::string nested;     // sensors, channels, tacho
    float gains[4] = {1, 1, 1, 1};
    float factor1 = 1, factor2 = 1;
    int32_t bias = 0;

    // The body leaves out the setup's own length word. Before the nested blocks stand 34 + 16 + 8
    // + 16 = 74 bytes, after them 16 + 8 + 4 = 28. The tests that cut a block rely on these
    // offsets.
    std::string Body() const {
        std::string s = settings;
        append_le(s, format);
        append_le(s, blockLength);
        append_le(s, headLength);
        append_le(s, delay);
        append_le(s, start);
        for (int32_t c : codes) append_le(s, c);
        s += nested;
        for (float g : gains) append_le(s, g);
        append_le(s, factor1);
        append_le(s, factor2);
        append_le(s, bias);
        return s;
    }
    std::string Block() const { return framed(Body()); }
    // The stored length includes its own four bytes, so an empty body gives a block that holds
    // just the number 4.
    static std::string framed(const std::string& body) {
        std::string s;
        append_le(s, uint32_t(4 + body.size()));
        return s + body;
    }
};

class SignalSourceSetupBlock : public testsupport::MemoryStreamTest {
protected:
    // A setup with every field away from its default.
    static SignalSourceSetup Sample() {
        SignalSourceSetup s;
        s.settings.fs = 32768;
        s.settings.acEnabled = {1, 0, 1, 0};
        s.settings.tachoEnabled = 1;
        s.formatCode = 7;
        s.blockLength = 512;
        s.headLength = 16;
        s.tachoDelay = 12;
        // The eight bytes of this value all differ, so a swapped or shifted byte cannot go
        // unnoticed in the comparison.
        s.startTime = 0x01D9'1234'5678'9ABCll;
        s.acCodes = {3, 2, 1, 0};
        s.sensors[2].name = "Motor DE";
        s.sensors[2].sensitivity = 10.0f;
        s.dcChannels[1].name = "Temp";
        s.dcChannels[1].offset = 2.5f;
        s.tacho.threshold = 0.5f;
        s.acGains = {1.01f, 0.99f, 1.5f, 2.0f};
        s.boardFactor1 = 0.25f;
        s.boardFactor2 = 4.0f;
        s.bias = -60;
        return s;
    }
    // The order is part of the format: sensors, then DC channels, then the tacho. Read would take
    // one record for another if it changed.
    static std::string Nested(const SignalSourceSetup& s) {
        std::string n;
        for (const Sensor& x : s.sensors) n += written(x);
        for (const ChannelSettings& c : s.dcChannels) n += written(c);
        return n + written(s.tacho);
    }
};

TEST_F(SignalSourceSetupBlock, WritesTheFieldsInStoredOrder) {
    SignalSourceSetup s = Sample();
    SetupImage image;
    image.settings = written(s.settings);
    image.format = 7;
    image.blockLength = 512;
    image.delay = 12;
    image.start = s.startTime;
    image.codes[0] = 3, image.codes[1] = 2, image.codes[2] = 1, image.codes[3] = 0;
    image.nested = Nested(s);
    image.gains[0] = 1.01f, image.gains[1] = 0.99f, image.gains[2] = 1.5f, image.gains[3] = 2.0f;
    image.factor1 = 0.25f;
    image.factor2 = 4.0f;
    image.bias = -60;

    ASSERT_TRUE(s.Write(stream));
    EXPECT_EQ(Bytes(), image.Block());
    EXPECT_EQ(s.GetBlockLength(), image.Block().size());
    // 106 is the length word of 4, the 74 bytes before the nested blocks and the 28 after them.
    EXPECT_EQ(s.GetBlockLength(), 106u + image.nested.size());

    ASSERT_TRUE(stream.Rewind());
    SignalSourceSetup back;
    ASSERT_TRUE(back.Read(stream));
    EXPECT_EQ(back, s);
    EXPECT_EQ(back.sensors[2].name, "Motor DE");
    EXPECT_EQ(back.bias, -60);
}

TEST_F(SignalSourceSetupBlock, SensorsFromTheSourceAreRefreshedBeforeWriting) {
    SignalSourceSetup s;
    s.sensors[1].sourceType = Sensor::kSourceDevice;
    s.sensors[1].sourceChannel = Sensor::kKindX;
    s.sensors[1].icp = true;
    // The expected sensor is refreshed separately, before Write runs. Comparing it with s and
    // later with back shows that the refresh reaches both the object in memory and the stored
    // bytes.
    Sensor expected = s.sensors[1];
    expected.ApplySourceSettings();
    ASSERT_TRUE(s.Write(stream));
    EXPECT_TRUE(s.sensors[1].sourceApplied);
    EXPECT_EQ(s.sensors[1], expected);
    ASSERT_TRUE(stream.Rewind());
    SignalSourceSetup back;
    ASSERT_TRUE(back.Read(stream));
    EXPECT_EQ(back.sensors[1], expected);
}

TEST_F(SignalSourceSetupBlock, OlderBlocksKeepTheDefaults) {
    const SignalSourceSetup& global = default_signal_source_setup();
    SetupImage image;
    image.settings = written(SignalSourceSettings());
    image.start = 0x01D0'0000'0000'0001ll;
    // Ends right after the start time.
    const std::string body = image.Body().substr(0, 34 + 16 + 8);
    Load(SetupImage::framed(body));
    SignalSourceSetup a;
    // These values are set so that Read has something to overwrite: fields the block does not
    // reach must return to their defaults and not keep what the object held before.
    a.acGains[0] = 9.0f;
    a.bias = 5;
    ASSERT_TRUE(a.Read(stream));
    EXPECT_EQ(a.startTime, image.start);
    EXPECT_EQ(a.acCodes, (std::array<int32_t, 4>{0, 1, 2, 3}));
    EXPECT_EQ(a.sensors[0], Sensor());
    EXPECT_EQ(a.dcChannels[3], ChannelSettings());
    EXPECT_EQ(a.acGains, (std::array<float, 4>{1, 1, 1, 1}));
    EXPECT_EQ(a.bias, 0);

    // Ends before the start time: that of the global default setup.
    Load(SetupImage::framed(image.Body().substr(0, 34 + 8)));
    // The 42 bytes end after the block length, so the head length is absent too and comes from the
    // defaults along with the start time.
    SignalSourceSetup b;
    b.startTime = 1;
    ASSERT_TRUE(b.Read(stream));
    EXPECT_EQ(b.blockLength, 1024);
    EXPECT_EQ(b.headLength, 16);
    EXPECT_EQ(b.startTime, global.startTime);

    // Only the length: the whole global default.
    Load(SetupImage::framed(""));
    SignalSourceSetup c;
    c.formatCode = 99;
    ASSERT_TRUE(c.Read(stream));
    EXPECT_EQ(c, global);
}

TEST_F(SignalSourceSetupBlock, NewerBlocksAreSkippedAndDamagedOnesAre20) {
    SetupImage image;
    image.settings = written(SignalSourceSettings());
    image.nested = Nested(SignalSourceSetup());
    image.bias = 30;
    Load(SetupImage::framed(image.Body() + "later fields") + "next");
    SignalSourceSetup s;
    ASSERT_TRUE(s.Read(stream));
    EXPECT_EQ(s.bias, 30);
    char next[4];
    // The later fields lie inside the stated length and the word \"next\" lies outside it. Reading
    // \"next\" here proves that Read moved to the end of the block, not just past the fields it
    // knows.
    ASSERT_TRUE(stream.Read(next, 4));
    EXPECT_EQ(std::string(next, 4), "next");

    // Cut inside a nested sensor block.
    const std::string whole = image.Block();
    // This keeps 80 bytes. The first sensor starts at 4 + 74 = 78, so two of its bytes are left.
    Load(whole.substr(0, 4 + 34 + 32 + 10));
    EXPECT_FALSE(s.Read(stream));
    EXPECT_EQ(stream.lastResult, RC_SIZE_MISMATCH);
    // Cut inside the gains.
    Load(whole.substr(0, whole.size() - 20));
    // Of the 28 bytes behind the nested blocks 20 are missing, which leaves the first two gains
    // and nothing after them.
    EXPECT_FALSE(s.Read(stream));
    EXPECT_EQ(stream.lastResult, RC_SIZE_MISMATCH);
    // A nested block claiming more than its enclosing block holds.
    std::string overrun = whole;
    plat::store_le(overrun.data() + 4, uint32_t{0x7FFF});
    Load(overrun);
    EXPECT_FALSE(s.Read(stream));
}

TEST(SignalSourceSetupGeometry, BlockSizesDurationsAndCounts) {
    struct Case {
        std::array<bool, 4> ac;
        bool tacho, dc0;
        int32_t fs, blockLength, headLength;
        // A frame has 24 bytes for each enabled AC channel plus one tacho byte, which is there
        // even with the tacho off: 24 x 1 + 1 = 25 in the first row. DC channels add nothing to
        // it.
        uint32_t frame;
        int64_t blockSize;
        // Counted in ticks of 100 ns. A block holds 8 x blockLength samples, so 8 x 256 at Fs 32
        // last 64 s, or 640,000,000 ticks.
        uint64_t duration;
        uint32_t seconds;
        // Whole blocks, rounded down: 3600 s at Fs 32 are 115200 samples, and 115200 / 2048 =
        // 56.25 gives 56.
        uint64_t blocks;
        // Two values per AC channel and one each for an enabled DC channel and the tacho: 2 x 2 +
        // 1 + 1 = 6 in the second row.
        uint32_t previewValues;
    };
    const Case cases[] = {
        // The default: one AC channel, 25 x 1024 + 16 bytes, 0.125 s.
        {{1, 0, 0, 0}, 0, 0, 65536, 1024, 16, 25, 25616, 1'250'000, 10, 80, 2},
        // Two AC channels of an older header: 49 x 1024 + 16.
        {{1, 1, 0, 0}, 1, 1, 65536, 1024, 16, 49, 50192, 1'250'000, 1, 8, 6},
        // A day at the highest Fs: seconds x Fs passes 2^32 without wrapping.
        {{1, 1, 1, 1}, 1, 0, 196608, 1024, 16, 97, 99344, 416'666, 86400, 2'073'600, 9},
        // No AC channel: a frame is the tacho byte alone.
        {{0, 0, 0, 0}, 1, 0, 32, 256, 16, 1, 272, 640'000'000, 3600, 56, 1},
        // A damaged header: Fs 0 or a block length of 0 or below.
        {{1, 0, 0, 0}, 0, 0, 0, 1024, 16, 25, 25616, 0, 60, 0, 2},
        {{1, 0, 0, 0}, 0, 0, 65536, 0, 16, 25, 16, 0, 60, 0, 2},
        {{1, 0, 0, 0}, 0, 0, -5, -3, -16, 25, 0, 0, 60, 0, 2},
    };
    // The damaged rows must not divide by zero or go negative. In the last one 25 x -3 - 16 would
    // be -91, yet the size is 0, as are the duration and the block count.
    for (const Case& c : cases) {
        SignalSourceSetup s;
        s.settings.acEnabled = c.ac;
        s.settings.tachoEnabled = c.tacho;
        s.settings.dcEnabled[0] = c.dc0;
        s.settings.fs = c.fs;
        s.blockLength = c.blockLength;
        s.headLength = c.headLength;
        SCOPED_TRACE(testing::Message() << c.fs << " " << c.blockLength);
        EXPECT_EQ(s.GetFrameSize(), c.frame);
        EXPECT_EQ(s.GetBlockSize(), c.blockSize);
        EXPECT_EQ(s.GetBlockDuration(), c.duration);
        EXPECT_EQ(s.GetBlocksForSeconds(c.seconds), c.blocks);
        EXPECT_EQ(s.GetPreviewValueCount(), c.previewValues);
        EXPECT_EQ(s.GetPreviewEntrySize(), 4 * c.previewValues);
    }
}

TEST(SignalSourceSetupGeometry, EnabledEntriesOutsideTheArraysAreFalse) {
    SignalSourceSetup s;
    s.settings.acEnabled = {1, 1, 1, 1};
    s.settings.dcEnabled = {1, 1, 1, 1};
    s.settings.tachoEnabled = 1;
    // group, the field after the arrays, is non-zero.
    s.settings.group = 0xFFFFFFFF;
    EXPECT_TRUE(s.IsAcEnabled(3));
    EXPECT_FALSE(s.IsAcEnabled(4));
    EXPECT_TRUE(s.IsDcEnabled(3));
    EXPECT_FALSE(s.IsDcEnabled(4));
    EXPECT_TRUE(s.IsTachoEnabled(0));
    EXPECT_FALSE(s.IsTachoEnabled(1));
    EXPECT_EQ(s.GetAcCount(), 4u);
    EXPECT_EQ(s.GetDcCount(), 4u);
    EXPECT_EQ(s.HasTacho(), 1u);
    EXPECT_EQ(s.GetSamplesPerBlock(), 8192);
    // This is the block size without the head: four AC channels give frames of 97 bytes, and there
    // are 1024 of them.
    EXPECT_EQ(s.GetBlockDataSize(), 97 * 1024);
}

TEST(SignalSourceSetupDefaults, ConstructionAndEquality) {
    SignalSourceSetup s;
    EXPECT_EQ(s.formatCode, 2);
    EXPECT_EQ(s.blockLength, 1024);
    EXPECT_EQ(s.headLength, 16);
    EXPECT_EQ(s.tachoDelay, 0);
    EXPECT_EQ(s.bias, 0);
    EXPECT_NE(s.startTime, 0);
    EXPECT_EQ(s.settings, SignalSourceSettings());

    SignalSourceSetup a, b;
    // The start times are made equal first, since setups built one after the other are not taken
    // to share one and equality includes it.
    b.startTime = a.startTime;
    EXPECT_EQ(a, b);
    b.acGains[3] = NAN;
    // Comparing b with itself tells the two methods apart: a comparison of raw bytes would find it
    // equal, while a NaN is unequal even to itself.
    EXPECT_NE(b, b);  // floats compare as floats
    b = a;
    b.sensors[3].name = "x";
    EXPECT_NE(a, b);
    b = a;
    b.tacho.edge = 1;
    EXPECT_NE(a, b);
    b = a;
    b.bias = 1;
    EXPECT_NE(a, b);
}

TEST(SignalSourceSetupTime, TicksAndMinutes) {
    // The third argument counts twice, as AC channels do: 1 + 2 + 2 x 3 = 9 values of four bytes
    // each.
    EXPECT_EQ(preview_value_count(1, 2, 3), 9u);
    EXPECT_EQ(preview_entry_size(1, 2, 3), 36u);

    // A rate of 0 gives 0 instead of a division by zero. Otherwise the result is count x
    // 10,000,000 / rate, rounded down, as the third of a second below shows.
    EXPECT_EQ(ticks_for_count(0, 1000), 0u);
    EXPECT_EQ(ticks_for_count(65536, 8192), 1'250'000u);
    EXPECT_EQ(ticks_for_count(3, 1), 3'333'333u);
    // A product beyond 64 bits stays exact.
    EXPECT_EQ(ticks_for_count(1, uint64_t{1} << 50), (uint64_t{1} << 50) * 10'000'000u);

    // Minutes are first cut to whole seconds and then turned into ticks, so 0.5 gives 30 s.
    // Seconds stop at the largest 32-bit value, and negative or NaN input gives 0.
    EXPECT_EQ(minutes_to_ticks(0.5f), 300'000'000u);
    EXPECT_EQ(minutes_to_ticks(1.0f / 60.0f * 1.5f), 10'000'000u);  // 1.5 s truncated
    // 2^32 / 60 minutes and more: 64-bit ticks, no wrap.
    EXPECT_EQ(minutes_to_ticks(80000.0f), uint64_t{4'800'000} * 10'000'000u);
    EXPECT_EQ(minutes_to_ticks(1e12f), uint64_t{4294967295u} * 10'000'000u);
    EXPECT_EQ(minutes_to_ticks(-3.0f), 0u);
    EXPECT_EQ(minutes_to_ticks(NAN), 0u);
}

} // namespace
