// The WAV header, channel records and sample codec, and the WAV recording that
// plays a file as raw blocks. References: files written and read by Python's
// soundfile and scipy (tests/data/recordings/make_wav_cases.py).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "core/recordings/SampleEncoder.h"
#include "core/streams/StreamFile.h"
#include "core/streams/StreamMem.h"
#include "core/units/Unit.h"
#include "engine/recordings/WavHeader.h"
#include "engine/recordings/WavRecording.h"
#include "platform/ByteOrder.h"
#include "core/texts/MessagesSection.h"
#include "system/utils/UtilsError.h"
#include "tests/support/AppLogCapture.h"
#include "tests/support/ReferenceData.h"
#include "tests/support/TempDir.h"
#include "tests/support/WavBytes.h"

namespace {

using testsupport::TempDir;

// Returns exactly what Write puts out, which is the header up to and including the head of the
// data chunk, without samples.
std::vector<uint8_t> header_bytes(const WavHeader& h) {
    std::vector<uint8_t> bytes;
    k2200::StreamMem out;
    out.OpenVector(&bytes);
    EXPECT_TRUE(h.Write(out));
    return bytes;
}

// Returns the code of Read: 0 for a header that was understood, 1 to 4 for the step that failed.
// Tests that also need the stream position afterwards open their own stream.
int read_header(const std::vector<uint8_t>& bytes, WavHeader& h) {
    k2200::StreamMem in;
    in.OpenReadOnly(bytes.data(), uint32_t(bytes.size()));
    return h.Read(in);
}

// WAV numbers are little-endian, so the bytes are stored explicitly and do not depend on the
// machine.
void append32(std::vector<uint8_t>& v, uint32_t x) {
    uint8_t b[4];
    plat::store_le(b, x);
    v.insert(v.end(), b, b + 4);
}
void append16(std::vector<uint8_t>& v, uint16_t x) {
    uint8_t b[2];
    plat::store_le(b, x);
    v.insert(v.end(), b, b + 2);
}
// Copies exactly four characters, so the terminating zero of the literal stays out of the file.
void append_id(std::vector<uint8_t>& v, const char* id) { v.insert(v.end(), id, id + 4); }

// A plain PCM file: "fmt " of fmtSize bytes, extra chunks, "data".
std::vector<uint8_t> plain_wav(uint32_t fmtSize, uint16_t channels, uint32_t rate, uint16_t bits,
                               const std::vector<uint8_t>& extra, uint32_t dataBytes, uint32_t stated = UINT32_MAX) {
    // The byte offsets used by the tests follow from this order: the format body starts at 20, the
    // block alignment is at 32 and, with a 16-byte body and no extra chunks, the data chunk begins
    // at 36.
    std::vector<uint8_t> v;
    append_id(v, "RIFF");
    // The RIFF size is left at 0; the reader accepts such files, so it does not depend on this
    // field.
    append32(v, 0);
    append_id(v, "WAVE");
    append_id(v, "fmt ");
    append32(v, fmtSize);
    append16(v, 1);
    append16(v, channels);
    append32(v, rate);
    append32(v, rate * channels * bits / 8);
    // Bytes per frame, for example 2 channels * 16 bits / 8 = 4.
    append16(v, uint16_t(channels * bits / 8));
    append16(v, bits);
    // Sizes above 16 are filled with zeros, so an 18-byte body ends in an extension size of 0. A
    // fmtSize below 16 would not shorten the body.
    for (uint32_t i = 16; i < fmtSize; ++i) v.push_back(0);
    // The extra bytes go in as they are; an odd chunk has to bring its own pad byte.
    v.insert(v.end(), extra.begin(), extra.end());
    append_id(v, "data");
    // The stated size can differ from the bytes that follow, which gives a file cut short.
    // UINT32_MAX stands for no difference.
    append32(v, stated == UINT32_MAX ? dataBytes : stated);
    v.insert(v.end(), dataBytes, 0x11);
    return v;
}

TEST(WavHeaderTest, LayoutOfTwoChannelsOf16Bit) {
    WavHeader h;
    const std::vector<WavChannelInfo> channels(2);
    // Init returns the RIFF size, which leaves out the first 8 bytes: 188 header bytes - 8 + 4000
    // data bytes = 4180.
    EXPECT_EQ(h.Init(65536, 4000, channels, WavSampleCodec(1)), 4180u);
    EXPECT_EQ(h.blockAlign, 4);
    EXPECT_EQ(h.avgBytesPerSec, 262144u);
    // One channel record takes 56 bytes: two doubles and 20 unit characters of two bytes each, 16
    // + 40. Two channels give 112.
    EXPECT_EQ(h.subchunkChInfoSize, 112u);
    const auto bytes = header_bytes(h);
    // 12 bytes of RIFF and WAVE, 8 + 40 for the format, 8 + 112 for the channel records and 8 for
    // the data head make 188.
    ASSERT_EQ(bytes.size(), 188u);
    EXPECT_EQ(std::memcmp(bytes.data(), "RIFF", 4), 0);
    // The tag 0xFFFE marks the extensible format; the real coding is in the 16-byte sub-format at
    // 44 to 59, and the 22 at offset 36 is the size of the extension.
    EXPECT_EQ(plat::load_le<uint16_t>(&bytes[20]), 0xFFFE);
    EXPECT_EQ(plat::load_le<uint16_t>(&bytes[36]), 22);
    EXPECT_EQ(bytes[44], 0x01);
    EXPECT_EQ(bytes[59], 0x71);
    EXPECT_EQ(std::memcmp(&bytes[60], "tqch", 4), 0);
    // The first channel record starts at 68 with its full scale; a default record has 13800 mV.
    // The unit follows 16 bytes later, at 84, with two bytes a character, so the V is at 86.
    EXPECT_EQ(plat::load_le<double>(&bytes[68]), 13800.0);
    EXPECT_EQ(bytes[84], 'm');
    EXPECT_EQ(bytes[86], 'V');
    EXPECT_EQ(std::memcmp(&bytes[180], "data", 4), 0);
    EXPECT_EQ(plat::load_le<uint32_t>(&bytes[184]), 4000u);

    WavHeader back;
    ASSERT_EQ(read_header(bytes, back), 0);
    EXPECT_EQ(back.chInfo.size(), 2u);
    EXPECT_EQ(back.chInfo[1].GetUnitText(), "mV");
    // 4000 data bytes / 4 bytes a frame.
    EXPECT_EQ(back.GetFrameCount(), 1000u);
    // Writing the header that was read must give the same bytes, so no field may be lost or
    // changed on the way.
    EXPECT_EQ(header_bytes(back), bytes);
}

TEST(WavHeaderTest, ZeroChannelsKeepTheChannelChunk) {
    WavHeader h;
    h.Init(8192, 0, {}, WavSampleCodec(0));
    const auto bytes = header_bytes(h);
    // The same sum as with channels but no records: 60 + 8 + 8 = 76.
    ASSERT_EQ(bytes.size(), 76u);
    EXPECT_EQ(std::memcmp(&bytes[60], "tqch", 4), 0);
    EXPECT_EQ(plat::load_le<uint32_t>(&bytes[64]), 0u);
}

TEST(WavHeaderTest, ReaderWalksChunksBySize) {
    // A plain 16-byte format chunk, an 18-byte one and unknown chunks before
    // the data are all read; the data start right after the data chunk head.
    std::vector<uint8_t> list;
    append_id(list, "LIST");
    // The stated size leaves out the pad byte. A reader that moved on by 5 instead of 6 would take
    // the pad for the start of the next chunk name.
    append32(list, 5);
    list.insert(list.end(), {1, 2, 3, 4, 5, 0});  // odd size: pad byte
    for (uint32_t fmt : {16u, 18u, 40u}) {
        for (bool withList : {false, true}) {
            const auto file = plain_wav(fmt, 2, 8192, 16, withList ? list : std::vector<uint8_t>{}, 40);
            WavHeader h;
            k2200::StreamMem in;
            in.OpenReadOnly(file.data(), uint32_t(file.size()));
            ASSERT_EQ(h.Read(in), 0) << fmt << " " << withList;
            // The stream must stand on the first sample, 40 bytes before the end, because playback
            // reads on from here.
            EXPECT_EQ(in.Tell(), int64_t(file.size()) - 40);
            EXPECT_TRUE(h.chInfo.empty());
            // Without a channel chunk its name field stays 0, which tells this case from a chunk
            // that was read.
            EXPECT_EQ(h.subchunkChInfoID, 0u);
            EXPECT_EQ(h.channels, 2);
            EXPECT_EQ(h.GetFrameCount(), 10u);
        }
    }
}

TEST(WavHeaderTest, HeaderReadFromAnyFormatSizeWritesBack) {
    // Another tool's file (a 16- or 18-byte format chunk) or ours (40): the
    // header written again states the size of the format body it writes, so
    // it reads back with the same fields and writes the same bytes again.
    std::vector<uint8_t> tqch;
    append_id(tqch, "tqch");
    // Two records, matching the two channels of the files below; a size that does not fit the
    // channel count would make the reader skip the chunk.
    append32(tqch, 2 * WavChannelInfo::kSize);
    for (double scale : {2000.0, 13800.0}) {
        uint8_t rec[WavChannelInfo::kSize] = {};
        // The record is built by hand to pin its layout: full scale at 0, sensitivity at 8, unit
        // text from 16. The zeroed array also ends the text after the single g.
        plat::store_le(rec, scale);
        plat::store_le(rec + 8, 100.0);
        rec[16] = 'g';
        tqch.insert(tqch.end(), rec, rec + sizeof rec);
    }
    for (uint32_t fmt : {16u, 18u, 40u}) {
        for (bool withChannels : {false, true}) {
            SCOPED_TRACE(::testing::Message() << fmt << " " << withChannels);
            WavHeader h;
            ASSERT_EQ(read_header(plain_wav(fmt, 2, 8192, 24, withChannels ? tqch : std::vector<uint8_t>{}, 12), h),
                      0);
            const auto bytes = header_bytes(h);
            // If the size read from the file, 16 or 18, were written beside a 40-byte body, a
            // reader would look for the next chunk in the middle of that body.
            EXPECT_EQ(plat::load_le<uint32_t>(&bytes[16]), 40u) << "the format size beside the body written";
            WavHeader back;
            ASSERT_EQ(read_header(bytes, back), 0);
            EXPECT_EQ(back.formatTag, h.formatTag);
            EXPECT_EQ(back.channels, h.channels);
            EXPECT_EQ(back.samplesPerSec, h.samplesPerSec);
            EXPECT_EQ(back.avgBytesPerSec, h.avgBytesPerSec);
            EXPECT_EQ(back.blockAlign, h.blockAlign);
            EXPECT_EQ(back.bitsPerSample, h.bitsPerSample);
            EXPECT_EQ(back.subFormat, h.subFormat);
            ASSERT_EQ(back.chInfo.size(), h.chInfo.size());
            // Runs zero times for files without channel records, where the size check above is the
            // whole test.
            for (size_t i = 0; i < h.chInfo.size(); ++i) {
                EXPECT_EQ(back.chInfo[i].scale, h.chInfo[i].scale);
                EXPECT_EQ(back.chInfo[i].GetUnitText(), "g");
            }
            EXPECT_EQ(back.subchunk2Size, 12u);
            // Two channels of 24 bits make 6 bytes a frame, so 12 bytes are 2 frames.
            EXPECT_EQ(back.GetFrameCount(), 2u);
            EXPECT_EQ(header_bytes(back), bytes);
        }
    }
}

TEST(WavHeaderTest, ForeignAndDamagedFilesGiveTheirCodes) {
    // The smallest sound file of the test; each case overwrites a few of its bytes, so the code
    // can come only from that one change.
    auto good = plain_wav(16, 1, 8192, 16, {}, 4);
    struct Case {
        const char* what;
        size_t offset;
        std::vector<uint8_t> bytes;
        int code;
    };
    // A well-formed chunk head whose size reaches far past the end of the file; the reader must
    // stop there with code 4 instead of moving on.
    std::vector<uint8_t> huge;
    append_id(huge, "junk");
    append32(huge, 0x7FFFFFF0u);
    std::vector<uint8_t> tqchHuge;
    append_id(tqchHuge, "tqch");
    append32(tqchHuge, 56u * 1);  // right size, but the file ends before it
    const Case cases[] = {
        {"no RIFF", 0, {'R', 'I', 'F', 'X'}, 1},
        {"no WAVE", 8, {'W', 'A', 'V', 'X'}, 2},
        {"no fmt", 12, {'f', 'm', 't', 'x'}, 3},
        {"format chunk too short", 16, {8, 0, 0, 0}, 3},
    };
    for (const Case& c : cases) {
        auto file = good;
        // The offsets are those of the RIFF name (0), the WAVE name (8), the format chunk name
        // (12) and its size (16).
        std::copy(c.bytes.begin(), c.bytes.end(), file.begin() + long(c.offset));
        WavHeader h;
        EXPECT_EQ(read_header(file, h), c.code) << c.what;
    }
    WavHeader h;
    EXPECT_EQ(read_header(plain_wav(16, 1, 8192, 16, huge, 4), h), 4) << "chunk past the end";
    auto cut = plain_wav(16, 1, 8192, 16, tqchHuge, 0);
    // The last 8 bytes are the head of the data chunk, so the file ends right after the head of
    // the channel chunk.
    cut.resize(cut.size() - 8);  // no data chunk at all, tqch runs off the end
    EXPECT_EQ(read_header(cut, h), 4);
    // A record that could not be read in full must not stay behind half filled.
    EXPECT_TRUE(h.chInfo.empty());
    // A file shorter than the RIFF name counts as not RIFF and must not be read past its 3 bytes.
    EXPECT_EQ(read_header(std::vector<uint8_t>(3, 'R'), h), 1);
}

TEST(WavHeaderTest, ChannelChunkOfAnotherSizeIsSkipped) {
    std::vector<uint8_t> tqch;
    append_id(tqch, "tqch");
    // Two channels need 2 * 56 = 112 bytes. A chunk of another size does not make the file
    // unreadable; it plays as if it had no channel information.
    append32(tqch, 56);  // one record for two channels
    tqch.insert(tqch.end(), 56, 0);
    WavHeader h;
    EXPECT_EQ(read_header(plain_wav(16, 2, 8192, 16, tqch, 8), h), 0);
    EXPECT_TRUE(h.chInfo.empty());
}

TEST(WavHeaderTest, SupportedFormatsAndDurations) {
    WavHeader h;
    h.samplesPerSec = 44100;
    EXPECT_FALSE(h.IsSampleRateSupported());
    h.samplesPerSec = 48000;
    EXPECT_FALSE(h.IsSampleRateSupported());
    h.samplesPerSec = 196608;
    EXPECT_TRUE(h.IsSampleRateSupported());
    // Format 2 stands for neither 24 nor 16 bit. Both widths can still be read, so support must
    // not be judged by the format number.
    for (uint16_t bits : {8, 32}) {
        h.bitsPerSample = bits;
        EXPECT_EQ(h.GetSampleFormat(), 2);
        EXPECT_TRUE(h.IsBitsPerSampleSupported());
    }
    h.bitsPerSample = 12;
    EXPECT_FALSE(h.IsBitsPerSampleSupported());
    // A block alignment of 0 can come from a file, and both the frame count and the duration must
    // give 0 rather than divide by it.
    h.blockAlign = 0;
    h.subchunk2Size = 100;
    EXPECT_EQ(h.GetFrameCount(), 0u);
    EXPECT_EQ(h.GetDuration(), 0u);
    h.blockAlign = 3;
    h.samplesPerSec = 8192;
    // 3 * 8192 bytes at 3 bytes a frame are 8192 frames, one second at this rate. Durations count
    // in units of 100 ns, hence 10000000.
    h.subchunk2Size = 3 * 8192;
    EXPECT_EQ(h.GetDuration(), 10000000u);
}

TEST(WavChannelInfoTest, UnitTextIsCutTo19) {
    k2200::Unit unit;
    // 19 characters are the longest text that fits, since the last of the 20 places is kept for
    // the terminating zero.
    unit.SetUser("abcdefghijklmnopqrs");  // 19
    WavChannelInfo info(2.0, 3.0, unit);
    EXPECT_EQ(info.GetUnitText(), "abcdefghijklmnopqrs");
    // A longer text is cut without an error, and the end mark must survive the cut.
    info.SetUnitText(std::string(25, 'x'));
    EXPECT_EQ(info.GetUnitText(), std::string(19, 'x'));
    EXPECT_EQ(info.unit[19], 0);
    // A channel without a unit still gets a visible text.
    EXPECT_EQ(WavChannelInfo(1.0, 1.0, k2200::kNoUnit).GetUnitText(), "-");
}

TEST(WavSampleCodecTest, EncodeRoundsAndClips) {
    // The first argument is the full scale in mV and the second the sample format, 0 for 24 bit.
    // One code is 13800 / 8388607 mV.
    const WavSampleCodec c24(13800.0, 0);
    struct Case {
        double value;
        int32_t code;
        bool clip;
    };
    // The two ends differ: +13800 gives the largest code and already counts as clipped, while
    // -13800 gives -8388607 unclipped, and only values below that reach -8388608. Halves round
    // away from zero, 2.5 steps to 3 and -2.5 to -3. NaN becomes 0 and is flagged.
    const Case cases[] = {{13800.0, 0x7FFFFF, true}, {-13800.0, -8388607, false}, {-13801.0, -8388608, true},
                          {0.0, 0, false},           {c24.GetCodeStep() * 2.5, 3, false},
                          {-c24.GetCodeStep() * 2.5, -3, false}, {NAN, 0, true}};
    for (const Case& k : cases) {
        uint8_t b[3];
        // The flag is reset for each value because Encode only ever sets it.
        bool clip = false;
        c24.Encode(k.value, b, clip);
        EXPECT_EQ(k2200::decode_pcm_code(b, 3), k.code) << k.value;
        EXPECT_EQ(clip, k.clip) << k.value;
        EXPECT_EQ(c24.DecodeRaw(b), k.code);
    }
    // Bytes are stored low first: 01 00 80 is 0x800001, which sign extension from bit 23 turns
    // into -8388607. Without the extension it would come out as a large positive number.
    uint8_t neg[3] = {0x01, 0x00, 0x80};
    EXPECT_EQ(c24.DecodeRaw(neg), -8388607);
    uint8_t ff[3] = {0xFF, 0xFF, 0xFF};
    EXPECT_DOUBLE_EQ(c24.Decode(ff), -c24.GetCodeStep());
    uint8_t min[3] = {0x00, 0x00, 0x80};
    EXPECT_DOUBLE_EQ(c24.Decode(min), -8388608 * c24.GetCodeStep());
    bool clip = true;
    // The flag goes in as true with a value well inside the range, so one flag can be shared over
    // a whole file and still tell whether any sample was clipped.
    c24.Encode(1.0, ff, clip);
    EXPECT_TRUE(clip) << "the clip flag is never cleared";

    // With a single argument the codec takes the format only and uses 13800 mV as full scale, here
    // 13800 / 32767 a code.
    const WavSampleCodec c16(1);
    EXPECT_EQ(c16.GetCodeStep(), 0.4211554307687613);
    EXPECT_EQ(WavSampleCodec(0).GetCodeStep(), 0.0016450883919105997);
    uint8_t b16[2];
    // A mark is written as the largest code when set and as 0 when not, without going through the
    // scale.
    c16.EncodeMark(true, b16);
    EXPECT_EQ(c16.DecodeRaw(b16), 32767);
    c16.EncodeMark(false, b16);
    EXPECT_EQ(c16.DecodeRaw(b16), 0);
    // Format 2 has no code width for writing, so building such a codec fails at once instead of at
    // the first sample.
    EXPECT_THROW(WavSampleCodec(1.0, 2), std::invalid_argument);
    // Range 2 V: 1000 mV is half of full scale, rounded away from zero.
    uint8_t half[3];
    clip = false;
    WavSampleCodec(2000.0, 0).Encode(1000.0, half, clip);
    // 1000 / 2000 * 8388607 = 4194303.5, which rounds up to 4194304.
    EXPECT_EQ(k2200::decode_pcm_code(half, 3), 4194304);
}

TEST(WavSampleFormatTextTest, Texts) {
    EXPECT_EQ(WavSampleFormatText(0), "PCM, 24 bit");
    EXPECT_EQ(WavSampleFormatText(1), "PCM, 16 bit");
    // An unknown number and a null pointer both give the placeholder text.
    EXPECT_EQ(WavSampleFormatText(2), "???");
    EXPECT_EQ(WavSampleFormatText(nullptr), "???");
}

// ---- written files read by scipy -------------------------------------------------------

// Two channels of 24 bit at 8192 Hz, 300 frames of a ramp and a sine.
std::vector<uint8_t> written_file() {
    // Each channel gets a full scale of its own, so a reader that mixed up the two records would
    // give wrong values.
    std::vector<WavChannelInfo> info = {WavChannelInfo(2000.0, 100.0, k2200::kMmPerS),
                                        WavChannelInfo(13800.0, 1.0, k2200::kMV)};
    const WavSampleCodec codec(0);
    const uint32_t frames = 301;
    WavHeader h;
    // The data size has to be known before the samples, as the header is written first: 301 frames
    // * 2 channels * 3 bytes = 1806.
    h.Init(8192, frames * 6, info, codec);
    std::vector<uint8_t> bytes;
    k2200::StreamMem out;
    out.OpenVector(&bytes);
    EXPECT_TRUE(h.Write(out));
    // One codec for each channel, with the full scale stated in its record; the codec passed to
    // Init above only gives the sample width.
    const WavSampleCodec c0(2000.0, 0), c1(13800.0, 0);
    bool clip = false;
    for (uint32_t i = 0; i < frames; ++i) {
        uint8_t f[6];
        // The ramp goes from -2100 to 2100 in steps of 14, so it passes full scale at both ends:
        // frames 0 to 7 lie below -2000 and frames 293 to 300 above 2000.
        c0.Encode(-2100.0 + 14.0 * i, f, clip);
        // The second channel starts 3 bytes into the frame; its 5000 mV stay inside the range, so
        // any clipping comes from the ramp.
        c1.Encode(5000.0 * std::sin(i * 0.1), f + 3, clip);
        out.Write(f, 6);
    }
    EXPECT_TRUE(clip);  // the ramp starts beyond -2000
    return bytes;
}

TEST(WavWriterTest, ScipyReadsTheWrittenValues) {
    const auto bytes = written_file();
    const std::string committed = testsupport::TestDataDir() + "/recordings/written_24bit.wav";
    // With K2200_REGENERATE set the stored file is replaced first, so the comparison below then
    // passes for any output. The reference text is not written here and has to be made anew from
    // the new file.
    if (std::getenv("K2200_REGENERATE")) testsupport::WriteFile(committed, std::string(bytes.begin(), bytes.end()));
    const std::string stored = testsupport::ReadFile(committed);
    EXPECT_EQ(stored, std::string(bytes.begin(), bytes.end())) << "the writer's bytes changed";
    EXPECT_EQ(bytes.size() % 2, 0u) << "odd data chunk written without pad";

    testsupport::ReferenceData ref("recordings/written_24bit.txt");
    EXPECT_EQ(ref["rate"][0], 8192);
    EXPECT_EQ(ref["frames"][0], 301);
    EXPECT_EQ(ref["scale"][0], 2000.0);
    EXPECT_EQ(ref["sensitivity"][0], 100.0);
    const auto& v0 = ref["values0"];
    const auto& v1 = ref["values1"];
    // The code steps of the two channels, from which the allowed errors follow.
    const double step0 = 2000.0 / 8388607.0, step1 = 13800.0 / 8388607.0;
    for (size_t i = 0; i < 301; ++i) {
        // The lower limit is one step beyond -2000 because the negative side has one code more,
        // -8388608; the upper limit is full scale itself.
        const double want0 = std::clamp(-2100.0 + 14.0 * i, -2000.0 - step0, 2000.0);
        // Rounding to the nearest code is off by half a step at most; 1e-9 covers the
        // floating-point arithmetic.
        EXPECT_NEAR(v0[i], want0, step0 / 2 + 1e-9) << i;
        EXPECT_NEAR(v1[i], 5000.0 * std::sin(i * 0.1), step1 / 2 + 1e-9) << i;
    }
}

TEST(WavWriterTest, OddDataChunkHasNoPad) {
    WavHeader h;
    h.Init(8192, 3 * 7, {WavChannelInfo()}, WavSampleCodec(0));
    // 68 header bytes counted from offset 8, one 56-byte record and 21 data bytes. A pad byte
    // would make the last term 22.
    EXPECT_EQ(h.chunkSize, 68u + 56 + 21);
}

// ---- the WAV recording ----------------------------------------------------------------

TEST(WavRecordingTest, PlaysSoundfileCodesAsBoardBlocks) {
    WavRecording wav;
    wav.Read(testsupport::TestDataDir() + "/recordings/pcm16_stereo.wav", "pcm16_stereo.wav");
    testsupport::ReferenceData ref("recordings/pcm16_stereo.txt");
    k2200::SignalSourceSetup setup;
    ASSERT_TRUE(wav.GetSetup(setup));
    EXPECT_EQ(setup.settings.fs, 65536);
    EXPECT_TRUE(setup.settings.acEnabled[0] && setup.settings.acEnabled[1]);
    EXPECT_FALSE(setup.settings.acEnabled[2]);
    // A group is 8 frames of 2 channels * 3 bytes plus one tacho byte, 49 in all. 1024 groups make
    // 8192 frames, followed by the 16-byte head.
    EXPECT_EQ(setup.GetBlockSize(), 1024 * 49 + 16);
    // Without channel records in the file the sensitivity is 1 and the unit mV, so values read as
    // plain voltage.
    EXPECT_FLOAT_EQ(wav.GetAcChannel(0)->sensitivity, 1.0f);
    EXPECT_EQ(wav.GetAcChannel(1)->unit, k2200::kMV);
    EXPECT_EQ(wav.GetAcChannel(4), nullptr);
    // An index past the last DC channel gives the same answer as DC 0, which a WAV file does not
    // have either.
    EXPECT_EQ(wav.GetDcChannel(4), wav.GetDcChannel(0));

    ASSERT_TRUE(wav.Start());
    std::vector<uint8_t> block(size_t(setup.GetBlockSize()));
    ASSERT_TRUE(wav.ReadBlock(block.data(), uint32_t(block.size())));
    const auto& left = ref["left"];
    const auto& right = ref["right"];
    // Eight groups are enough to cross several tacho bytes; a wrong group size would shift all
    // samples from the ninth frame on.
    for (size_t i = 0; i < 64; ++i) {
        const size_t group = i / 8, s = i % 8;
        const uint8_t* at = block.data() + group * 49 + s * 6;
        // 16-bit codes move up by one byte to the board's 24 bits, hence the factor of 256.
        EXPECT_EQ(k2200::decode_pcm_code(at, 3), int32_t(left[i]) * 256) << i;
        EXPECT_EQ(k2200::decode_pcm_code(at + 3, 3), int32_t(right[i]) * 256) << i;
    }
    EXPECT_EQ(block[48], 0) << "no tacho";
    const uint8_t* head = block.data() + 1024 * 49;
    EXPECT_EQ(std::memcmp(head, "QR7", 3), 0);
    EXPECT_EQ(head[3], 0);
    // The last byte of the head is the XOR of the 15 before it. It covers the counter, so it has
    // to be worked out anew for each block.
    uint8_t x = 0;
    for (int i = 0; i < 15; ++i) x ^= head[i];
    EXPECT_EQ(head[15], x);
    // 8292 frames: the partial second block is not played.
    EXPECT_FALSE(wav.ReadBlock(block.data(), uint32_t(block.size())));
    ASSERT_TRUE(wav.Rewind());
    ASSERT_TRUE(wav.ReadBlock(block.data(), uint32_t(block.size())));
    EXPECT_EQ(block[1024 * 49 + 3], 1) << "the counter runs on over a rewind";
    ASSERT_TRUE(wav.Start());
    ASSERT_TRUE(wav.ReadBlock(block.data(), uint32_t(block.size())));
    EXPECT_EQ(block[1024 * 49 + 3], 0) << "a start resets it";
}

TEST(WavRecordingTest, ChannelInformationGivesSensorsAndScale) {
    TempDir dir;
    std::vector<WavChannelInfo> info = {WavChannelInfo(6900.0, 100.0, k2200::kMmPerS)};
    WavHeader h;
    // Two whole blocks of 8192 frames, so the third read must fail.
    const uint32_t frames = 8192 * 2;
    h.Init(8192, frames * 3, info, WavSampleCodec(0));
    std::vector<uint8_t> bytes;
    k2200::StreamMem out;
    out.OpenVector(&bytes);
    h.Write(out);
    // The codec must use the 6900 stated in the record, or the file would hold other voltages than
    // it claims.
    const WavSampleCodec codec(6900.0, 0);
    bool clip = false;
    for (uint32_t i = 0; i < frames; ++i) {
        uint8_t f[3];
        // Neighbouring frames differ in sign and size, so a shift by one frame shows.
        codec.Encode(i % 2 ? 3450.0 : -6900.0, f, clip);
        out.Write(f, 3);
    }
    testsupport::WriteFile(dir.File("one.wav"), std::string(bytes.begin(), bytes.end()));
    WavRecording wav;
    wav.Read(dir.File("one.wav"), "one.wav");
    EXPECT_FLOAT_EQ(wav.GetAcChannel(0)->sensitivity, 100.0f);
    EXPECT_EQ(wav.GetAcChannel(0)->unit, k2200::kMmPerS);
    // 16384 frames at 8192 Hz are 2 seconds.
    EXPECT_EQ(wav.GetDuration(), 20000000u);
    ASSERT_TRUE(wav.Start());
    // One channel makes a group of 8 * 3 + 1 = 25 bytes.
    std::vector<uint8_t> block(1024 * 25 + 16);
    for (int b = 0; b < 2; ++b) {
        ASSERT_TRUE(wav.ReadBlock(block.data(), uint32_t(block.size())));
        // Half of 6900 full scale is a quarter of the board's 13800.
        EXPECT_NEAR(k2200::decode_pcm_code(block.data(), 3), -4194304, 1);
        EXPECT_NEAR(k2200::decode_pcm_code(block.data() + 3, 3), 2097152, 1);
        EXPECT_EQ(block[1024 * 25 + 3], b);
    }
    EXPECT_FALSE(wav.ReadBlock(block.data(), uint32_t(block.size())));
}

TEST(WavRecordingTest, RefusalsCarryTheirTexts) {
    TempDir dir;
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* detail;
    };
    // Offset 32 is the block alignment; two 16-bit channels need 4.
    auto bad_align = plain_wav(16, 2, 8192, 16, {}, 8);
    bad_align[32] = 3;  // block alignment 3 for two 16-bit channels
    // Rate and bit width are checked together: both.wav fails on both and its details must hold a
    // line break between the two reasons. Channel counts are limited to 1 to 4, so five and none
    // are refused like a foreign format.
    const Case cases[] = {
        {"rate.wav", plain_wav(16, 1, 44100, 16, {}, 4), "Unsuported value for sample rate (44100)."},
        {"both.wav", plain_wav(16, 1, 44100, 12, {}, 4), "\n"},
        {"five.wav", plain_wav(16, 5, 8192, 16, {}, 10), "Unknown format"},
        {"none.wav", plain_wav(16, 0, 8192, 16, {}, 0), "Unknown format"},
        {"align.wav", bad_align, "Unknown format"},
        {"text.wav", {'h', 'e', 'l', 'l', 'o'}, "Unknown format"},
    };
    for (const Case& c : cases) {
        testsupport::WriteFile(dir.File(c.name), std::string(c.bytes.begin(), c.bytes.end()));
        WavRecording wav;
        try {
            // Reaching the line after this call means the file was taken, which is the failure
            // here.
            wav.Read(dir.File(c.name), c.name);
            ADD_FAILURE() << c.name << " accepted";
        } catch (const utils::UtilsError& e) {
            // The message names the file, while the reason is in the details.
            EXPECT_NE(e.GetFirstMessage().find(c.name), std::string::npos) << c.name;
            EXPECT_NE(e.GetDetails().find(c.detail), std::string::npos) << c.name << ": " << e.GetDetails();
        }
    }
    WavRecording missing;
    EXPECT_THROW(missing.Read(dir.File("missing.wav"), "missing.wav"), utils::UtilsError);
}

TEST(WavRecordingTest, ShortDataChunkPlaysWhatIsThere) {
    TempDir dir;
    // States 3 blocks of data, holds one and a half.
    const auto file = plain_wav(16, 1, 8192, 16, {}, 8192 * 3, 8192 * 6);
    testsupport::WriteFile(dir.File("short.wav"), std::string(file.begin(), file.end()));
    WavRecording wav;
    wav.Read(dir.File("short.wav"), "short.wav");
    ASSERT_TRUE(wav.Start());
    std::vector<uint8_t> block(1024 * 25 + 16);
    EXPECT_TRUE(wav.ReadBlock(block.data(), uint32_t(block.size())));
    // The half block that is left is dropped, neither padded nor handed out as a full one.
    EXPECT_FALSE(wav.ReadBlock(block.data(), uint32_t(block.size())));
}

TEST(WavRecordingTest, EightBitSamplesAreUnsignedAroundTheMiddle) {
    TempDir dir;
    // One byte a frame, so 8192 bytes are exactly one block.
    auto file = plain_wav(16, 1, 8192, 8, {}, 8192);
    const size_t data = file.size() - 8192;
    // The code is (stored - 128) * 65536: 0xFF gives 127 * 65536 and 0x7F gives -65536. Read as
    // signed bytes, 0x80 would become the lowest value instead of silence.
    const struct {
        uint8_t stored;
        int32_t code;
    } cases[] = {{0x80, 0}, {0xFF, 127 * 65536}, {0x00, -128 * 65536}, {0x81, 65536}, {0x7F, -65536}};
    for (size_t i = 0; i < std::size(cases); ++i) file[data + i] = cases[i].stored;
    testsupport::WriteFile(dir.File("u8.wav"), std::string(file.begin(), file.end()));
    WavRecording wav;
    wav.Read(dir.File("u8.wav"), "u8.wav");
    ASSERT_TRUE(wav.Start());
    std::vector<uint8_t> block(1024 * 25 + 16);
    ASSERT_TRUE(wav.ReadBlock(block.data(), uint32_t(block.size())));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(k2200::decode_pcm_code(block.data() + i * 3, 3), cases[i].code) << i;
}

// ---- sample codings: PCM and IEEE float, plain and extensible ----

using testsupport::WavSpec;

// One block of a sine per channel, with full scale, zero and, for floats,
// values beyond full scale at its start.
std::vector<double> coding_signal(uint16_t channels) {
    std::vector<double> v;
    for (uint32_t i = 0; i < 8192; ++i)
        for (uint16_t c = 0; c < channels; ++c) {
            // Six frames of marks come first, then the sine. The values of 1.25 can be kept only
            // by float codings, while PCM writes them as full scale.
            const double marks[] = {1.0, -1.0, 0.0, 1.25, -1.25, 0.5};
            // The channel number is added as a phase, so the channels differ and swapped ones are
            // noticed.
            v.push_back(i < std::size(marks) ? marks[i] : 0.9 * std::sin(2 * M_PI * 37.0 * i / 8192 + c));
        }
    return v;
}

// The value the file holds, in mV: the written code (or float) times the full scale.
double stored_mv(const WavSpec& w, double x, double scale) {
    // A 32-bit float file has already lost precision when written, so the expected value goes
    // through float as well.
    if (w.floats) return (w.bits == 32 ? double(float(x)) : x) * scale;
    const double top = testsupport::wav_max_code(w.bits);
    // PCM codings limit to full scale and round to a code, and dividing by the largest code then
    // makes 1.0 exactly the full scale.
    return std::round(std::clamp(x, -1.0, 1.0) * top) / top * scale;
}

TEST(WavRecordingTest, CodingsPlayWithTheirFullScale) {
    struct Case {
        const char* name;
        WavSpec spec;
    };
    // The two scales differ on purpose: 1.25 times 2000 is 2500 mV and still fits the board's
    // range, while 1.25 times 13800 does not and ends at its extreme code.
    const std::vector<WavSpec::Channel> info = {{2000.0, 100.0, "g"}, {13800.0, 1.0, "mV"}};
    using testsupport::kWavFloatGuid;
    using testsupport::kWavPcmGuid;
    using testsupport::wav_extensible;
    using testsupport::wav_plain;
    // Takes one record for each channel of the file, so a spec may have two channels at most here.
    auto with_info = [&](WavSpec w) {
        w.info.assign(info.begin(), info.begin() + w.channels);
        return w;
    };
    const Case cases[] = {
        {"pcm16", wav_plain(1, 1, 16)},
        {"pcm16_info", with_info(wav_plain(1, 2, 16))},
        {"pcm24", wav_plain(1, 2, 24)},
        {"pcm32", wav_plain(1, 1, 32)},
        {"float32", wav_plain(3, 1, 32)},
        {"float32_info", with_info(wav_plain(3, 2, 32))},
        {"float64", wav_plain(3, 2, 64)},
        {"ext_pcm24", wav_extensible(kWavPcmGuid, 2, 24)},
        {"ext_pcm20_in_24", wav_extensible(kWavPcmGuid, 1, 24, 20)},
        {"ext_pcm24_info", with_info(wav_extensible(kWavPcmGuid, 1, 24))},
        {"ext_float32", wav_extensible(kWavFloatGuid, 2, 32)},
        {"ext_float64_info", with_info(wav_extensible(kWavFloatGuid, 2, 64))},
    };
    TempDir dir;
    const double boardStep = 13800.0 / 8388607.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<double> signal = coding_signal(c.spec.channels);
        testsupport::WriteFile(dir.File(c.name), testsupport::WavBytes(c.spec, signal));
        WavRecording wav;
        ASSERT_NO_THROW(wav.Read(dir.File(c.name), c.name));
        k2200::SignalSourceSetup setup;
        ASSERT_TRUE(wav.GetSetup(setup));
        for (uint16_t ch = 0; ch < c.spec.channels; ++ch) {
            EXPECT_TRUE(setup.settings.acEnabled[ch]);
            EXPECT_FLOAT_EQ(wav.GetAcChannel(ch)->sensitivity, c.spec.info.empty() ? 1.0f : float(info[ch].sensitivity));
        }
        ASSERT_TRUE(wav.Start());
        std::vector<uint8_t> block(size_t(setup.GetBlockSize()));
        ASSERT_TRUE(wav.ReadBlock(block.data(), uint32_t(block.size())));
        const uint32_t n = c.spec.channels;
        // Counts the deviations so that a wrong coding reports a few frames instead of thousands.
        int bad = 0;
        for (uint32_t i = 0; i < 8192 && bad < 5; ++i)
            for (uint32_t ch = 0; ch < n; ++ch) {
                // For two channels, frame 9 and channel 1 this gives 1 * 49 + 1 * 6 + 3 = 58: one
                // whole group, one frame, one sample.
                const uint8_t* at = block.data() + (i / 8) * (24 * n + 1) + (i % 8) * 3 * n + 3 * ch;
                // Without channel records, full scale in the file means 13800 mV.
                const double scale = c.spec.info.empty() ? 13800.0 : info[ch].scale;
                // Beyond full scale the board's extreme code.
                const double want = std::clamp(stored_mv(c.spec, signal[i * n + ch], scale), -8388608 * boardStep,
                                               8388607 * boardStep);
                const double got = k2200::decode_pcm_code(at, 3) * boardStep;
                // PCM codes move by whole bytes: within one code of either
                // width (32-bit codes also lose up to 1/2^23 of the scale).
                const double tolerance =
                    c.spec.floats ? boardStep
                                  : (c.spec.bits == 32 ? 2.0 : 1.0) * boardStep + scale / testsupport::wav_max_code(c.spec.bits);
                if (std::abs(got - want) > tolerance) {
                    ADD_FAILURE() << "frame " << i << " channel " << ch << ": " << got << " mV, written " << want;
                    ++bad;
                }
            }
        // The file holds exactly one block, so nothing may be left over, whatever the sample
        // width.
        EXPECT_FALSE(wav.ReadBlock(block.data(), uint32_t(block.size())));
    }
}

TEST(WavRecordingTest, CodingsThatCannotBeReadAreRefused) {
    // The user gets a general text, while the exact reason goes to the log; each case states both.
    struct Case {
        const char* name;
        WavSpec spec;
        std::string user;  // the inner user text
        const char* log;
    };
    using testsupport::kWavFloatGuid;
    using testsupport::kWavPcmGuid;
    using testsupport::wav_extensible;
    auto spec = [](uint16_t tag, uint16_t bits, uint16_t align = 0) {
        WavSpec w = testsupport::wav_plain(tag, 1, bits);
        w.blockAlign = align;
        return w;
    };
    WavSpec shortExtension = wav_extensible(kWavFloatGuid, 1, 32);
    // 18 bytes leave no room for the sub-format, so the tag says extensible but the coding cannot
    // be known.
    shortExtension.fmtSize = 18;
    std::array<uint8_t, 16> alaw = kWavPcmGuid;
    // The first byte of the sub-format carries the plain format tag, so this turns the PCM
    // identifier into A-law.
    alaw[0] = 0x06;
    const std::string unknown = k2200::texts::Messages.UnknownFormat;
    // A known coding with a width that cannot be read gets its own text with the number, unlike an
    // unknown coding.
    auto bits = [](int b) { return k2200::texts::Messages.UnsuportedValueBitsPerSample + " (" + std::to_string(b) + ")."; };
    const Case cases[] = {
        {"adpcm.wav", spec(2, 16), unknown, "Unknown format (format tag 0x0002)"},
        {"mp3.wav", spec(0x55, 16), unknown, "Unknown format (format tag 0x0055)"},
        {"alaw_ext.wav", wav_extensible(alaw, 1, 16), unknown, "Unknown format (format tag 0xFFFE, unknown sub-format)"},
        {"ext_without_extension.wav", shortExtension, unknown,
         "unknown sub-format"},
        {"float32_align2.wav", spec(3, 32, 2), unknown, "Unknown format (1 channels, 32 bits, block alignment 2"},
        {"float64_align4.wav", spec(3, 64, 4), unknown, "block alignment 4"},
        {"float16.wav", spec(3, 16), bits(16), "Unsuported value for bits per sample (16)"},
        {"float24.wav", spec(3, 24), bits(24), "Unsuported value for bits per sample (24)"},
        {"pcm64.wav", spec(1, 64), bits(64), "Unsuported value for bits per sample (64)"},
        {"ext_float_valid24.wav", wav_extensible(kWavFloatGuid, 1, 32, 24), unknown, "valid bits 24"},
        {"ext_pcm_valid32_of_24.wav", wav_extensible(kWavPcmGuid, 1, 24, 32), unknown, "valid bits 32"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::WriteFile(dir.File(c.name), testsupport::WavBytes(c.spec, coding_signal(1)));
        // Created anew for each case and before the read, so a match can only come from this file.
        testsupport::AppLogCapture log;
        WavRecording wav;
        try {
            wav.Read(dir.File(c.name), c.name);
            ADD_FAILURE() << "accepted";
        } catch (const utils::UtilsError& e) {
            EXPECT_EQ(e.GetFirstMessage(), k2200::texts::Messages.CannotOpenWav + " (" + c.name + ")");
            EXPECT_EQ(e.GetDetails(), c.user);
        }
        EXPECT_TRUE(log.Contains(c.log)) << c.log;
        k2200::SignalSourceSetup setup;
        // After a refused read the object must offer no setup, so nobody can start playing a file
        // that was turned down.
        EXPECT_FALSE(wav.GetSetup(setup));
    }
}

// Files of soundfile (libsndfile), written at test time by
// tests/data/recordings/write_soundfile_cases.py into the folder that
// K2200_SOUNDFILE_WAV_DIR names (ctest's engine.wav_soundfile_cases), with
// soundfile's own reading of each: floats with its "fact" and "PEAK" chunks,
// WAVEFORMATEXTENSIBLE files, and codings that are refused.
TEST(WavRecordingTest, SoundfileFilesPlayAsSoundfileReadsThem) {
    // The files are made by Python when ctest runs, so without the variable the test is skipped
    // rather than failed.
    const char* folder = std::getenv("K2200_SOUNDFILE_WAV_DIR");
    if (!folder) GTEST_SKIP() << "run by ctest's engine.wav_soundfile_cases";
    std::ifstream cases(std::string(folder) + "/cases.txt");
    ASSERT_TRUE(cases.good());
    const double boardStep = 13800.0 / 8388607.0;
    int count = 0;
    std::string name;
    uint32_t channels = 0, bits = 0;
    int accepted = 0, floats = 0;
    // Each record is a name and four numbers, followed by the samples only if the file is to be
    // accepted.
    while (cases >> name >> channels >> accepted >> bits >> floats) {
        SCOPED_TRACE(name);
        ++count;
        std::vector<double> read;
        // The samples are taken from the list before the file is opened, so the list stays in step
        // even if the read throws.
        if (accepted) {
            read.resize(8192 * channels);
            for (double& x : read) cases >> x;
        }
        WavRecording wav;
        try {
            wav.Read(std::string(folder) + "/" + name, name);
        } catch (const utils::UtilsError& e) {
            EXPECT_FALSE(accepted) << e.GetDetails();
            EXPECT_EQ(e.GetDetails(), k2200::texts::Messages.UnknownFormat);
            // A refused file has no samples in the list, so the next record follows directly.
            continue;
        }
        ASSERT_TRUE(accepted) << "taken";
        k2200::SignalSourceSetup setup;
        ASSERT_TRUE(wav.GetSetup(setup));
        ASSERT_TRUE(wav.Start());
        std::vector<uint8_t> block(size_t(setup.GetBlockSize()));
        ASSERT_TRUE(wav.ReadBlock(block.data(), uint32_t(block.size())));
        // soundfile reads a PCM code as code / 2^(bits-1); full scale is the largest code.
        const double top = std::ldexp(1.0, int(bits) - 1);
        int bad = 0;
        for (uint32_t i = 0; i < 8192 && bad < 5; ++i)
            for (uint32_t ch = 0; ch < channels; ++ch) {
                const double x = read[i * channels + ch];
                // Multiplying by 2^(bits-1) gives back the code, which is then set against the
                // largest code: a 16-bit reading of 0.5 is 16384 / 32767 * 13800 = 6900.21 mV.
                // Float values need no such step.
                const double want = std::clamp(floats ? x * 13800.0 : std::round(x * top) / (top - 1) * 13800.0,
                                               -8388608 * boardStep, 8388607 * boardStep);
                // Besides one board step, PCM files may be off by one code of their own width.
                const double tolerance = boardStep + (floats ? 0.0 : 13800.0 / (top - 1));
                const double got = k2200::decode_pcm_code(block.data() + (i / 8) * (24 * channels + 1) +
                                                              (i % 8) * 3 * channels + 3 * ch,
                                                          3) *
                                   boardStep;
                if (std::abs(got - want) > tolerance) {
                    ADD_FAILURE() << "frame " << i << " channel " << ch << ": " << got << " mV, soundfile " << want;
                    ++bad;
                }
            }
    }
    // Reading stops quietly at a malformed record, so the count shows that every file had its
    // turn.
    EXPECT_EQ(count, 9);
}

TEST(WavRecordingTest, OpenerTakesOnlyPlainNames) {
    // The opener takes a bare file name; a name with a folder in it, or a step up, gives null
    // without an exception.
    for (const char* name : {"../x.wav", "a/b.wav", "", ".."}) EXPECT_EQ(OpenWavRecording(name), nullptr) << name;
}

} // namespace
