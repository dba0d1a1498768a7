#pragma once
// The instrument's WAV file: RIFF/WAVE with a 40-byte extensible format
// chunk, a "tqch" chunk of one 56-byte channel record per channel (full
// scale, sensor sensitivity, unit text) and the data chunk; all little-endian,
// written field by field. The header takes 76 + 56 n bytes for n channels.
//
// The reader walks chunks by their sizes: a format chunk of 16 bytes or more
// (the extension fields read when it holds them), "tqch" taken only with 56
// bytes per channel, other chunks skipped; a chunk that passes the end of the
// file before the data chunk is refused before anything is allocated. The
// data chunk's size is kept as stored (a short file plays what it holds).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace k2200 {
class Stream;
class Unit;
}

// How a file's samples are coded: by the format tag (1 PCM, 3 IEEE float) or,
// for an extensible format chunk, by its sub-format.
enum class WavCoding { Unknown, Pcm, Float };

// 0 PCM 24 bit, 1 PCM 16 bit.
enum WavSampleFormat : int32_t { kWavPcm24 = 0, kWavPcm16 = 1 };

struct WavChannelInfo {
    static constexpr uint32_t kSize = 56;
    static constexpr uint32_t kUnitChars = 20;

    // Full scale 13800, sensitivity 1, "mV".
    WavChannelInfo();
    // The unit's text ("-" for none, a blank before a leading digit), cut to 19
    // UTF-16 code units.
    WavChannelInfo(double scale, double sensitivity, const k2200::Unit& unit);

    void SetUnitText(const std::string& utf8);
    // Up to the first NUL.
    std::string GetUnitText() const;

    double scale;
    double sensitivity;
    std::array<char16_t, kUnitChars> unit{};
};

class WavSampleCodec {
public:
    static constexpr double kDefaultFullScale = 13800.0;

    // format 0 (24 bit) or 1 (16 bit); any other throws std::invalid_argument.
    WavSampleCodec(double fullScale, int32_t format);
    // Full scale 13800 with the exact default code steps.
    explicit WavSampleCodec(int32_t format);

    // value / step, clipped to the code range (clip then set, never cleared),
    // else rounded half away from zero.
    void Encode(double value, uint8_t* out, bool& clip) const;
    void EncodeRaw(double code, uint8_t* out, bool& clip) const;
    // The largest code for on, else 0.
    void EncodeMark(bool on, uint8_t* out) const;
    double Decode(const uint8_t* in) const;
    double DecodeRaw(const uint8_t* in) const;

    int32_t GetBytesPerSample() const { return bytesPerSample_; }
    int32_t GetBitsPerSample() const { return 8 * bytesPerSample_; }
    int32_t GetMaxCode() const { return maxCode_; }
    double GetFullScale() const { return fullScale_; }
    double GetCodeStep() const { return codeStep_; }
    bool IsDefaultScale() const { return defaultScale_; }

private:
    int32_t Code(const uint8_t* in) const;
    void Store(int32_t code, uint8_t* out) const;

    double fullScale_ = kDefaultFullScale;
    int32_t maxCode_ = 0;
    int32_t minCode_ = 0;
    int32_t signBit_ = 0;
    uint32_t extensionMask_ = 0;
    double codeStep_ = 0.0;
    int32_t bytesPerSample_ = 0;
    bool defaultScale_ = false;
};

struct WavHeader {
    // Read results.
    static constexpr int kReadOk = 0;
    static constexpr int kNoRiff = 1;
    static constexpr int kNoWave = 2;
    static constexpr int kNoFormat = 3;
    static constexpr int kNoData = 4;

    static constexpr uint32_t kFixedSize = 76;

    // Fills every field for these channels; returns chunkSize.
    uint32_t Init(uint32_t sampleRate, uint32_t dataBytes, const std::vector<WavChannelInfo>& channels,
                  const WavSampleCodec& codec);
    // Field by field, the format chunk always as its 40 bytes (a header read
    // from a shorter one states 40 when written); the stream keeps a write error.
    bool Write(k2200::Stream& stream) const;
    // 0 with the stream at the first sample byte; 1-4 for a foreign or damaged
    // file (see above). A read failure gives the code of the step it hit.
    int Read(k2200::Stream& stream);

    WavCoding GetCoding() const;
    // 8, 16, 24 or 32 bits; 32 or 64 for floats.
    bool IsBitsPerSampleSupported() const;
    // Frames of whole bytes: at least one channel, a block alignment of one
    // sample per channel, and the valid bits of an extensible chunk within the
    // sample (all of it for floats).
    bool IsFrameLayoutValid() const;
    bool IsSampleRateSupported() const;
    // 0 for 24 bit, 1 for 16 bit, 2 otherwise.
    int GetSampleFormat() const;
    uint32_t GetFrameCount() const;
    uint64_t GetDuration() const;  // 100-ns ticks
    uint32_t GetHeaderSize() const { return kFixedSize + WavChannelInfo::kSize * uint32_t(chInfo.size()); }
    // Field lines "label = value (expected expected) OK|ERR".
    std::string Dump(const WavHeader& expected);

    uint32_t chunkID = 0;
    uint32_t chunkSize = 0;
    uint32_t format = 0;
    uint32_t subchunk1ID = 0;
    uint32_t subchunk1Size = 0;
    uint16_t formatTag = 0;
    uint16_t channels = 0;
    uint32_t samplesPerSec = 0;
    uint32_t avgBytesPerSec = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
    uint16_t cbSize = 0;
    uint16_t validBitsPerSample = 0;
    uint32_t channelMask = 0;
    std::array<uint8_t, 16> subFormat{};
    uint32_t subchunkChInfoID = 0;
    uint32_t subchunkChInfoSize = 0;
    std::vector<WavChannelInfo> chInfo;
    uint32_t subchunk2ID = 0;
    uint32_t subchunk2Size = 0;
};

// "PCM, 24 bit" / "PCM, 16 bit" from the settings dialog's texts; "???" else.
std::string WavSampleFormatText(int32_t format);
std::string WavSampleFormatText(const int32_t* format);
