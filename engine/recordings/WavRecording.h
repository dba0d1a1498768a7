#pragma once
// A WAV file of the WAV folder played as if it were a recording: its header
// (with the channel-information chunk when there is one) describes up to four
// AC channels at a source rate, and each block of 8192 frames is converted
// into a raw board block with a head of its own. There is no play position:
// every playback starts at the first frame, and a partial last block is not
// played. The data end at the data chunk's end or the file's, whichever
// comes first.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/recordings/SignalSourceSetup.h"
#include "core/streams/StreamFile.h"
#include "engine/recordings/WavHeader.h"
#include "settings/instrument/PlayedRecording.h"

namespace k2200 {
class SampleConverter;
}

class WavRecording final : public RecordWav {
public:
    static constexpr uint32_t kMaxChannels = 4;

    WavRecording();
    ~WavRecording() override;

    // Reads the header of path; throws utils::UtilsError, wrapped under
    // "Cannot open wav (name)", when the file cannot be opened or read, is of a
    // foreign or unusable format ("Unknown format": no "RIFF"/"WAVE"/"fmt "/
    // "data", samples neither PCM nor IEEE float, 0 or more than four
    // channels, a block alignment other than channels x bytes, valid bits
    // beyond the sample) or of a width or rate the instrument cannot replay.
    // A float's 1.0 stands for the channel's full scale, as the largest PCM
    // code does.
    void Read(const std::string& path, const std::string& name);

    // ---- PlayedChannels ----
    std::string GetName() const override { return name_; }
    k2200::Sensor* GetAcChannel(unsigned n) override;
    // Record 0 for n above 3.
    k2200::ChannelSettings* GetDcChannel(unsigned n) override;
    k2200::TachoSettings* GetTacho(unsigned n) override;
    bool IsAcChannelEnabled(unsigned n) const override;
    bool IsDcChannelEnabled(unsigned n) const override;
    uint32_t GetSourceIndex() const override { return 0; }
    bool GetSetup(k2200::SignalSourceSetup& out) const override;
    bool ReadBlock(uint8_t* buffer, uint32_t length) override;
    bool Rewind() override;

    // ---- RecordWav ----
    k2200::FileTime GetTimeStamp() const override { return startTime_; }
    int32_t GetTimeZoneBias() const override { return bias_; }
    bool Start() override;

    void SetSensor(unsigned n, const k2200::Sensor* sensor);
    void SetDcChannel(unsigned n, const k2200::ChannelSettings* channel);
    void SetTachoSettings(unsigned index, const k2200::TachoSettings* tacho);
    uint64_t GetDuration() const override { return header_.GetDuration(); }
    const WavHeader& GetHeader() const { return header_; }
    // Each block's head counter (byte 3) of the next block.
    uint8_t NextCounter() const { return head_[3]; }

private:
    k2200::StreamFile input_;
    std::string path_;
    std::string name_;
    int64_t dataStart_ = 0;
    int64_t dataEnd_ = 0;
    k2200::FileTime startTime_ = 0;
    int32_t bias_ = 0;
    k2200::SignalSourceSetup setup_;
    std::array<uint8_t, 16> head_{};
    std::vector<uint8_t> frames_;
    WavHeader header_;
    std::vector<std::unique_ptr<k2200::SampleConverter>> converters_;
};

// Opens name (a plain file name, no folder) of the WAV folder; empty when it
// cannot be read, after showing why.
std::shared_ptr<RecordWav> OpenWavRecording(const std::string& name);
