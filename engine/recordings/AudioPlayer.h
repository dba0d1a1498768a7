#pragma once
// The sound output of the stethoscope and ultrasound devices over the
// installed playback driver: each block of one or two channels is scaled to
// 16-bit PCM (value x gain x 32767 / 13.5 x 1.4^volume step, clipped to
// +-32767 with the clip flag), the rate brought into 1000-200000 Hz by
// halving or doubling, and queued.
//
// A file source (repeats) keeps its pitch: the envelope (a peak follower) and
// n halvings through the 87-tap low-pass, or n doublings through it, and the
// playback speed applies; live input
// plays at the doubled or halved rate. Live input fills to a start level
// before the output starts and starts filling again after an underrun or an
// overrun; a file source starts once the low level is queued.
//
// Levels (bytes): low = max(bytes per second / 8, 2 blocks); start = bytes
// per second + low; high = 2 bytes per second + low; queue = 10 high.
// Play allocates nothing.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/stethoscope/SoundOutput.h"
#include "processing/audio/EnvelopeFollower.h"
#include "processing/audio/RateChains.h"

namespace plat {
class AudioPlayback;
}

// The codes of AudioError and their texts.
enum AudioErrorCode : int32_t {
    kAudioUnknown = 0,
    kAudioInvalidData = 1,
    kAudioUnsupportedSpeed = 2,
    kAudioNoDevice = 3,
    kAudioCooperativeLevel = 4,
    kAudioNoBuffer = 5,
    kAudioPlayError = 6,
};
const char* AudioErrorText(int32_t code);

// The process-wide volume step (-50 ... 100; others ignored) and clip flag
// shared with the screens.
int32_t GetAudioVolumeStep();
void SetAudioVolumeStep(int32_t step);
bool GetAudioClip();

class AudioPlayer final : public SoundOutput {
public:
    static constexpr double kFullScaleGain = 32767.0 / 13.5;

    AudioPlayer();
    ~AudioPlayer() override;

    bool Init(int32_t rate, double speed, int32_t length, const double* data0, double scale0, const double* data1,
              double scale1, bool repeats, AudioError& error) override;
    bool Play(AudioError& error) override;
    void WaitPlayed() override;
    void StopOutput() override;
    void Close() override;
    int BufferingProgress() const override { return state_; }
    bool StopRequested() const override { return stop_; }

    // Queued bytes and the two level flags; without an output 0, true, true.
    void GetStatus(int64_t& queued, bool& tooLittle, bool& tooMuch);
    uint32_t OutputRate() const { return outputRate_; }
    int Stages() const { return stages_; }
    uint32_t BlockBytes() const { return blockBytes_; }
    uint32_t LowLevel() const { return lowLevel_; }
    uint32_t StartLevel() const { return startLevel_; }
    uint32_t HighLevel() const { return highLevel_; }
    uint32_t BufferBytes() const { return bufferBytes_; }

private:
    struct Channel {
        const double* source = nullptr;
        double gain = 1.0;
        double effectiveGain = 1.0;
        SignalAnalysis::EnvelopeFollower follower;
        SignalAnalysis::HalvingChain decimator;
        SignalAnalysis::DoublingChain interpolator;
        std::vector<double> followed; // the envelope of the block (before halving)
        std::vector<double> out;      // the block after the stages
        const double* data = nullptr;
    };
    bool Fail(AudioError& error, int32_t code, int system);
    void RunStages(Channel& c);

    std::unique_ptr<plat::AudioPlayback> output_;
    std::vector<Channel> channels_;
    std::vector<int16_t> mix_;
    bool follow_ = false;
    uint32_t rate_ = 0;
    uint32_t outputRate_ = 0;
    int stages_ = 0;
    int32_t length_ = 0;   // input samples per block
    int32_t outLength_ = 0;
    std::atomic<int> state_{-1};
    uint32_t blockBytes_ = 0;
    uint32_t lowLevel_ = 0;
    uint32_t startLevel_ = 0;
    uint32_t highLevel_ = 0;
    uint32_t bufferBytes_ = 0;
    std::atomic<bool> stop_{false};
};

// Installs the player as the stethoscope's sound output (programs, at start).
void InstallAudioPlayer();
