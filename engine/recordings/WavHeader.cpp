/*
 * Builds, writes, parses and checks the header of a multi-channel WAV file, and converts between
 * physical values and the integer codes stored in it. For output, Init derives the fields from the
 * channels and a codec, then Write puts them out in file order. For input, Read fills the same
 * fields and leaves the stream at the first sample, after which the query methods judge whether
 * the result is usable. Those queries trust the fields as they stand, so Read has to have returned
 * kReadOk first. The codec is independent of the header apart from supplying the sample width to
 * Init.
 */
#include "engine/recordings/WavHeader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "core/params/ValueTexts.h"
#include "core/recordings/SignalSourceSettings.h"
#include "core/streams/Stream.h"
#include "core/texts/GlobalDlgSection.h"
#include "core/units/Unit.h"
#include "platform/ByteOrder.h"
#include "platform/Encoding.h"

namespace {

// The first letter goes into the lowest byte, so storing the number little-endian puts the letters
// in reading order: "RIFF" becomes 0x46464952 and is written as 52 49 46 46.
constexpr uint32_t fourcc(const char (&id)[5]) {
    return uint32_t(uint8_t(id[0])) | uint32_t(uint8_t(id[1])) << 8 | uint32_t(uint8_t(id[2])) << 16 |
           uint32_t(uint8_t(id[3])) << 24;
}

constexpr uint32_t kRiff = fourcc("RIFF");
constexpr uint32_t kWave = fourcc("WAVE");
constexpr uint32_t kFmt = fourcc("fmt ");
constexpr uint32_t kTqch = fourcc("tqch");
constexpr uint32_t kData = fourcc("data");
constexpr uint16_t kTagPcm = 1;
constexpr uint16_t kTagFloat = 3;
constexpr uint16_t kExtensible = 0xFFFE;
// The extension of an extensible chunk: cbSize 22 bytes after the plain 18.
constexpr uint16_t kExtensionSize = 22;
// 16 plain bytes, 2 for cbSize and the 22 of the extension make 40.
constexpr uint32_t kFormatSize = 40;
constexpr uint32_t kPlainFormatSize = 16;
// Held in file order: Write and Read copy these 16 bytes without byte-order conversion, and
// GetCoding compares them whole.
constexpr std::array<uint8_t, 16> kPcmGuid = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                              0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
constexpr std::array<uint8_t, 16> kFloatGuid = {0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                                0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

template <class T>
bool put(k2200::Stream& s, T v) {
    uint8_t b[sizeof(T)];
    plat::store_le(b, v);
    return s.Write(b, sizeof b);
}

// On a failed read v keeps its old value, so callers have to test the result before using it.
template <class T>
bool get(k2200::Stream& s, T& v) {
    uint8_t b[sizeof(T)];
    if (!s.Read(b, sizeof b)) return false;
    v = plat::load_le<T>(b);
    return true;
}

// Reads from a buffer already in memory; a field that does not fit completely within size leaves v
// untouched.
template <class T>
bool get_at(const uint8_t* bytes, uint32_t size, uint32_t offset, T& v) {
    if (offset + sizeof(T) > size) return false;
    v = plat::load_le<T>(bytes + offset);
    return true;
}

} // namespace

// ---- WavChannelInfo -------------------------------------------------------------------

WavChannelInfo::WavChannelInfo() : scale(WavSampleCodec::kDefaultFullScale), sensitivity(1.0) { SetUnitText("mV"); }

WavChannelInfo::WavChannelInfo(double scale_, double sensitivity_, const k2200::Unit& unit_)
    : scale(scale_), sensitivity(sensitivity_) {
    const std::string text = k2200::UnitToText(unit_);
    // A unit without text still gets a visible mark, so the field in the file is not blank.
    if (text.empty())
        SetUnitText("-");
    else if (text[0] >= '0' && text[0] <= '9')
        SetUnitText(" " + text);
    else
        SetUnitText(text);
}

void WavChannelInfo::SetUnitText(const std::string& utf8) {
    // Clearing the whole array first supplies the terminator and removes the tail of a longer
    // earlier text.
    unit.fill(0);
    const std::u16string wide = plat::utf8_to_utf16(utf8);
    // At most 19 units are copied, which keeps the last of the 20 at zero. If a text of 25 units
    // has a high surrogate at index 18, n drops from 19 to 18 so that the pair is left out
    // together.
    size_t n = std::min<size_t>(wide.size(), kUnitChars - 1);
    // Never half of a surrogate pair.
    if (n > 0 && n < wide.size() && wide[n - 1] >= 0xD800 && wide[n - 1] < 0xDC00) --n;
    std::copy_n(wide.begin(), n, unit.begin());
}

std::string WavChannelInfo::GetUnitText() const {
    // The bound matters when all 20 units are in use, since unit is a public field and may lack a
    // terminator.
    size_t n = 0;
    while (n < kUnitChars && unit[n] != 0) ++n;
    return plat::utf16_to_utf8(std::u16string_view(unit.data(), n));
}

// ---- WavSampleCodec -------------------------------------------------------------------

WavSampleCodec::WavSampleCodec(double fullScale, int32_t format) : fullScale_(fullScale) {
    if (format == kWavPcm24) {
        maxCode_ = 0x7FFFFF;
        minCode_ = -0x800000;
        signBit_ = 0x800000;
        extensionMask_ = 0xFF000000u;
        bytesPerSample_ = 3;
    } else if (format == kWavPcm16) {
        maxCode_ = 0x7FFF;
        minCode_ = -0x8000;
        signBit_ = 0x8000;
        extensionMask_ = 0xFFFF0000u;
        bytesPerSample_ = 2;
    } else {
        throw std::invalid_argument("");
    }
    // The step is taken from the positive limit, so the largest code stands for exactly the full
    // scale. The negative range reaches one code further: in 16 bit, -32768 lies one step below
    // minus full scale.
    codeStep_ = fullScale / double(maxCode_);
    // An exact comparison: a scale that differs from 13800 in the last digit already counts as a
    // custom one.
    defaultScale_ = fullScale == kDefaultFullScale;
}

// The delegated constructor has thrown for an unknown format before the body runs, so here
// anything but 24 bit is 16 bit. The body then replaces the computed step with the fixed constant.
WavSampleCodec::WavSampleCodec(int32_t format) : WavSampleCodec(kDefaultFullScale, format) {
    codeStep_ = format == kWavPcm24 ? 0.0016450883919105997 : 0.4211554307687613;
    defaultScale_ = true;
}

// Writes the low bytes of the two's complement pattern, lowest first. In 24 bit, -2 is 0xFFFFFFFE
// and is stored as FE FF FF; the dropped top byte is restored by Code.
void WavSampleCodec::Store(int32_t code, uint8_t* out) const {
    const uint32_t u = uint32_t(code);
    for (int32_t i = 0; i < bytesPerSample_; ++i) out[i] = uint8_t(u >> (8 * i));
}

void WavSampleCodec::EncodeRaw(double v, uint8_t* out, bool& clip) const {
    int32_t code;
    // The limit itself counts as a clip. In 16 bit, 32767.0 sets the flag, while 32766.6 rounds to
    // the same code without setting it. Testing before the conversion also keeps values beyond
    // int32_t, infinities included, away from the cast.
    if (v >= maxCode_) {
        code = maxCode_;
        clip = true;
    } else if (v <= minCode_) {
        code = minCode_;
        clip = true;
    } else if (std::isnan(v)) {
        // Neither a value nor a clip: silence, reported like one.
        code = 0;
        // NaN fails both comparisons above and would otherwise reach the integer cast, whose
        // result is undefined for it.
        clip = true;
    } else {
        code = int32_t(std::round(v));
    }
    Store(code, out);
}

void WavSampleCodec::Encode(double value, uint8_t* out, bool& clip) const { EncodeRaw(value / codeStep_, out, clip); }

void WavSampleCodec::EncodeMark(bool on, uint8_t* out) const { Store(on ? maxCode_ : 0, out); }

int32_t WavSampleCodec::Code(const uint8_t* in) const {
    uint32_t u = 0;
    for (int32_t i = 0; i < bytesPerSample_; ++i) u |= uint32_t(in[i]) << (8 * i);
    // Sign extension to 32 bits: the 24-bit bytes FE FF FF give 0x00FFFFFE, bit 0x800000 is set,
    // and the mask makes it 0xFFFFFFFE, which is -2.
    if (u & uint32_t(signBit_)) u |= extensionMask_;
    return int32_t(u);
}

double WavSampleCodec::Decode(const uint8_t* in) const { return Code(in) * codeStep_; }

// The counterpart of EncodeRaw: the bare code without the step, so a stored code comes back as the
// same whole number.
double WavSampleCodec::DecodeRaw(const uint8_t* in) const { return Code(in); }

// ---- WavHeader ------------------------------------------------------------------------

uint32_t WavHeader::Init(uint32_t sampleRate, uint32_t dataBytes, const std::vector<WavChannelInfo>& channelInfo,
                         const WavSampleCodec& codec) {
    const uint32_t n = uint32_t(channelInfo.size());
    const uint32_t bytes = uint32_t(codec.GetBytesPerSample());
    chunkID = kRiff;
    // The RIFF size leaves out its own 8 leading bytes, so it is the 76 + 56 n header bytes less
    // 8, plus the data. Two channels with 1000 data bytes give 112 + 1000 + 68 = 1180. The sum is
    // 32 bits wide, which limits dataBytes.
    chunkSize = WavChannelInfo::kSize * n + dataBytes + 40 + 28;
    format = kWave;
    subchunk1ID = kFmt;
    subchunk1Size = kFormatSize;
    formatTag = kExtensible;
    channels = uint16_t(n);
    samplesPerSec = sampleRate;
    // Needed before the byte rate below, which is computed from it. Two channels of 24 bit make 6
    // bytes per frame, and at 48000 Hz 288000 bytes per second.
    blockAlign = uint16_t(n * bytes);
    avgBytesPerSec = sampleRate * blockAlign;
    bitsPerSample = uint16_t(8 * bytes);
    cbSize = 22;
    validBitsPerSample = bitsPerSample;
    channelMask = 0;
    subFormat = kPcmGuid;
    subchunkChInfoID = kTqch;
    subchunkChInfoSize = WavChannelInfo::kSize * n;
    chInfo = channelInfo;
    subchunk2ID = kData;
    subchunk2Size = dataBytes;
    return chunkSize;
}

// Every step hangs on the one before, so writing stops at the first failure and the result tells
// whether the entire header went out.
bool WavHeader::Write(k2200::Stream& s) const {
    // The format body is always written whole, whatever size the file it was
    // read from stated, so its size is the written one.
    bool ok = put(s, chunkID) && put(s, chunkSize) && put(s, format) && put(s, subchunk1ID) &&
              put(s, kFormatSize) && put(s, formatTag) && put(s, channels) && put(s, samplesPerSec) &&
              put(s, avgBytesPerSec) && put(s, blockAlign) && put(s, bitsPerSample) && put(s, cbSize) &&
              put(s, validBitsPerSample) && put(s, channelMask) && s.Write(subFormat.data(), 16) &&
              put(s, subchunkChInfoID) && put(s, subchunkChInfoSize);
    // One record per entry of chInfo, while the size in front comes from subchunkChInfoSize;
    // whoever changes one has to change the other. A record is 8 + 8 + 40 = 56 bytes, the unit
    // text being written unit by unit to fix its byte order.
    for (const WavChannelInfo& c : chInfo) {
        if (!ok) break;
        uint8_t unitBytes[2 * WavChannelInfo::kUnitChars];
        for (uint32_t i = 0; i < WavChannelInfo::kUnitChars; ++i) plat::store_le(unitBytes + 2 * i, uint16_t(c.unit[i]));
        ok = put(s, c.scale) && put(s, c.sensitivity) && s.Write(unitBytes, sizeof unitBytes);
    }
    return ok && put(s, subchunk2ID) && put(s, subchunk2Size);
}

// The checks run in file order and the first that fails decides the code. The fields read up to
// then stay overwritten, so after a failure the header is a mix and not the previous one. The RIFF
// size is stored but does not limit the walk.
int WavHeader::Read(k2200::Stream& s) {
    if (!get(s, chunkID) || chunkID != kRiff) return kNoRiff;
    if (!get(s, chunkSize) || !get(s, format) || format != kWave) return kNoWave;
    if (!get(s, subchunk1ID) || subchunk1ID != kFmt) return kNoFormat;
    if (!get(s, subchunk1Size) || subchunk1Size < kPlainFormatSize) return kNoFormat;
    // The format chunk whole (its size checked against the file first).
    const int64_t size = s.Size();
    const int64_t here = s.Tell();
    // RIFF chunks start at even offsets, so an odd size is followed by a pad byte: 17 stated bytes
    // take up 18. The sum is 64 bits wide because a size near 4 GiB would wrap in 32.
    const int64_t padded1 = int64_t(subchunk1Size) + (subchunk1Size & 1);
    if (size < 0 || here < 0 || here + padded1 > size) return kNoFormat;
    uint8_t fmt[kFormatSize] = {};
    // A longer chunk is cut to what the buffer holds and the rest skipped below. With 41 stated
    // bytes, 40 are read and 42 - 40 = 2 are skipped, pad included.
    const uint32_t inFmt = std::min(subchunk1Size, kFormatSize);
    if (!s.Read(fmt, inFmt)) return kNoFormat;
    // These six fields end at byte 16, the least size accepted above, so they are always present
    // and the results need no test.
    get_at(fmt, inFmt, 0, formatTag);
    get_at(fmt, inFmt, 2, channels);
    get_at(fmt, inFmt, 4, samplesPerSec);
    get_at(fmt, inFmt, 8, avgBytesPerSec);
    get_at(fmt, inFmt, 12, blockAlign);
    get_at(fmt, inFmt, 14, bitsPerSample);
    // A shorter chunk has no extension: nothing of another file stays.
    cbSize = 0;
    validBitsPerSample = 0;
    channelMask = 0;
    subFormat.fill(0);
    // The extension is taken as a whole or not at all. An 18-byte chunk does carry a cbSize, but
    // it is left at 0 here.
    if (inFmt >= kFormatSize) {
        get_at(fmt, inFmt, 16, cbSize);
        get_at(fmt, inFmt, 18, validBitsPerSample);
        get_at(fmt, inFmt, 20, channelMask);
        std::memcpy(subFormat.data(), fmt + 24, 16);
    }
    if (padded1 > inFmt && !s.Skip(padded1 - inFmt)) return kNoFormat;

    // Cleared so that a reused header does not show the channel records of the file read before,
    // should this one have none.
    chInfo.clear();
    subchunkChInfoID = 0;
    subchunkChInfoSize = 0;
    // Ends at the data chunk or at a failed read. Each further pass consumes at least the 8 bytes
    // of id and size, so even empty chunks cannot keep it going forever.
    for (;;) {
        uint32_t id = 0, chunk = 0;
        if (!get(s, id) || !get(s, chunk)) return kNoData;
        if (id == kData) {
            subchunk2ID = id;
            subchunk2Size = chunk;
            return kReadOk;
        }
        const int64_t at = s.Tell();
        const int64_t padded = int64_t(chunk) + (chunk & 1);
        // Before the data nothing may reach past the end of the file.
        if (at < 0 || at + padded > size) return kNoData;
        // The size has to match the channel count from the format chunk, which is why that chunk
        // comes first: two channels need exactly 112 bytes. A chunk of another size, or a second
        // one after records were taken, is skipped like a foreign chunk.
        if (id == kTqch && chInfo.empty() && chunk == uint64_t(WavChannelInfo::kSize) * channels) {
            subchunkChInfoID = id;
            subchunkChInfoSize = chunk;
            chInfo.resize(channels);
            for (WavChannelInfo& c : chInfo) {
                uint8_t rec[WavChannelInfo::kSize];
                if (!s.Read(rec, sizeof rec)) return kNoData;
                c.scale = plat::load_le<double>(rec);
                c.sensitivity = plat::load_le<double>(rec + 8);
                for (uint32_t i = 0; i < WavChannelInfo::kUnitChars; ++i)
                    c.unit[i] = char16_t(plat::load_le<uint16_t>(rec + 16 + 2 * i));
                // A file may fill all 20 units; forcing the last to zero keeps the text terminated
                // as SetUnitText does.
                c.unit.back() = 0;
            }
            if ((chunk & 1) && !s.Skip(1)) return kNoData;
            continue;
        }
        if (!s.Skip(padded)) return kNoData;
    }
}

WavCoding WavHeader::GetCoding() const {
    // The plain tags decide by themselves; the sub-format is not looked at for them.
    if (formatTag == kTagPcm) return WavCoding::Pcm;
    if (formatTag == kTagFloat) return WavCoding::Float;
    // The sub-format only counts when the chunk held the whole extension.
    if (formatTag != kExtensible || subchunk1Size < kFormatSize || cbSize < kExtensionSize) return WavCoding::Unknown;
    if (subFormat == kPcmGuid) return WavCoding::Pcm;
    if (subFormat == kFloatGuid) return WavCoding::Float;
    return WavCoding::Unknown;
}

bool WavHeader::IsBitsPerSampleSupported() const {
    if (GetCoding() == WavCoding::Float) return bitsPerSample == 32 || bitsPerSample == 64;
    // Unknown coding is also judged by this list, so a true result says nothing about the coding;
    // ask GetCoding first.
    return bitsPerSample == 8 || bitsPerSample == 16 || bitsPerSample == 24 || bitsPerSample == 32;
}

bool WavHeader::IsFrameLayoutValid() const {
    if (channels == 0 || bitsPerSample == 0 || bitsPerSample % 8 != 0) return false;
    // Samples have to be packed: two channels of 24 bit need an alignment of 6, and a file that
    // keeps them in 4-byte slots, with 8, is refused.
    if (blockAlign != uint32_t(channels) * (bitsPerSample / 8u)) return false;
    // A plain chunk has no valid-bits field and Read leaves 0 there, which the tests below would
    // reject.
    if (formatTag != kExtensible) return true;
    if (GetCoding() == WavCoding::Float) return validBitsPerSample == bitsPerSample;
    // Fewer valid bits stand in the high bits of the sample, the rest zero:
    // read whole, the full scale is the same.
    return validBitsPerSample >= 1 && validBitsPerSample <= bitsPerSample;
}

bool WavHeader::IsSampleRateSupported() const { return k2200::is_source_fs(int32_t(samplesPerSec)); }

int WavHeader::GetSampleFormat() const { return bitsPerSample == 24 ? 0 : bitsPerSample == 16 ? 1 : 2; }

// Counts by the stated data size, not by what the file holds. The division drops a partial last
// frame, and the test avoids dividing by zero in an unfilled header.
uint32_t WavHeader::GetFrameCount() const { return blockAlign ? subchunk2Size / blockAlign : 0; }

uint64_t WavHeader::GetDuration() const {
    // Widened before multiplying: 48000 frames times 10000000 already exceeds 32 bits. At 48000 Hz
    // that gives 10000000 ticks, one second.
    return samplesPerSec ? uint64_t(GetFrameCount()) * 10000000u / samplesPerSec : 0;
}

std::string WavHeader::Dump(const WavHeader& e) {
    std::string out;
    // All fields go through double, which holds any 32-bit integer exactly, so the equality test
    // is exact for them; 17 digits also show the smallest difference between two scales.
    auto line = [&](const std::string& label, double value, double expected) {
        char buf[256];
        std::snprintf(buf, sizeof buf, "%s = %.17g (%.17g expected) %s\n", label.c_str(), value, expected,
                      value == expected ? "OK" : "ERR");
        out += buf;
    };
    line("chunkID", chunkID, e.chunkID);
    line("chunkSize", chunkSize, e.chunkSize);
    line("format", format, e.format);
    line("subchunk1ID", subchunk1ID, e.subchunk1ID);
    line("subchunk1Size", subchunk1Size, e.subchunk1Size);
    line("wfx.Format.wFormatTag", formatTag, e.formatTag);
    line("wfx.Format.nChannels", channels, e.channels);
    line("wfx.Format.nSamplesPerSec", samplesPerSec, e.samplesPerSec);
    line("wfx.Format.nAvgBytesPerSec", avgBytesPerSec, e.avgBytesPerSec);
    line("wfx.Format.nBlockAlign", blockAlign, e.blockAlign);
    line("wfx.Format.wBitsPerSample", bitsPerSample, e.bitsPerSample);
    line("wfx.Format.cbSize", cbSize, e.cbSize);
    line("wfx.Samples.wValidBitsPerSample", validBitsPerSample, e.validBitsPerSample);
    line("wfx.dwChannelMask", channelMask, e.channelMask);
    line("subchunkChInfoID", subchunkChInfoID, e.subchunkChInfoID);
    line("subchunkChInfoSize", subchunkChInfoSize, e.subchunkChInfoSize);
    // This changes the header itself: chInfo is brought to the channel count, with default records
    // added or surplus ones dropped. Channels absent from the expected header are compared with
    // the defaults.
    chInfo.resize(channels);
    const WavChannelInfo none;
    for (size_t i = 0; i < chInfo.size(); ++i) {
        const WavChannelInfo& x = i < e.chInfo.size() ? e.chInfo[i] : none;
        line("chInfo[i].scale", chInfo[i].scale, x.scale);
        line("chInfo[i].sensitivity", chInfo[i].sensitivity, x.sensitivity);
    }
    line("subchunk2ID", subchunk2ID, e.subchunk2ID);
    line("subchunk2Size", subchunk2Size, e.subchunk2Size);
    return out;
}

std::string WavSampleFormatText(int32_t f) {
    if (f == kWavPcm24) return k2200::texts::GlobalDlg.PCM24b;
    if (f == kWavPcm16) return k2200::texts::GlobalDlg.PCM16b;
    return "???";
}

// A null pointer gives the same text as an unknown format.
std::string WavSampleFormatText(const int32_t* f) { return f ? WavSampleFormatText(*f) : "???"; }
