/*
 * Plays blocks of one or two signals through the platform's audio output. Init chooses an output
 * rate, prepares the rate stages and queue levels and opens the device; each Play then turns the
 * source block into 16-bit samples, decides from the queue whether the output should run, and
 * writes the block. Any failure goes through Fail, which closes the player, so Init must succeed
 * again before the next Play. Volume and clip flag are shared by all players of the process.
 */
#include "engine/recordings/AudioPlayer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

#include "core/log/Logger.h"
#include "platform/audio/AudioPlayback.h"

namespace {

std::atomic<int32_t> g_volumeStep{0};
// Tells whether the last mixed block hit the limits; making, opening or closing any player clears
// it.
std::atomic<bool> g_clip{false};

// Init halves or doubles the wanted rate until it lies between these limits.
constexpr uint32_t kMaxRate = 200000;
constexpr uint32_t kMinRate = 1000;

} // namespace

const char* AudioErrorText(int32_t code) {
    switch (code) {
    case kAudioInvalidData: return "Invalid data pointer";
    case kAudioUnsupportedSpeed: return "Unsupported playback speed";
    case kAudioNoDevice: return "Cannot connect audio device";
    case kAudioCooperativeLevel: return "Cannot set cooperative level";
    case kAudioNoBuffer: return "Cannot create audio buffer";
    case kAudioPlayError: return "Play error";
    default: return "Unknown";
    }
}

int32_t GetAudioVolumeStep() { return g_volumeStep; }

void SetAudioVolumeStep(int32_t step) {
    // A step outside the range is ignored, not clamped, so the earlier one stays.
    if (step >= -50 && step <= 100) g_volumeStep = step;
}

bool GetAudioClip() { return g_clip; }

AudioPlayer::AudioPlayer() { g_clip = false; }

AudioPlayer::~AudioPlayer() { Close(); }

// Always returns false, so that callers can fail in one statement. A system code of 0 means that
// the driver has no text to add.
bool AudioPlayer::Fail(AudioError& error, int32_t code, int system) {
    error.code = code;
    error.text = AudioErrorText(code);
    const auto driver = plat::audio_playback_driver();
    const std::string systemText = driver && system ? driver->ErrorText(system) : std::string();
    k2200::app_log().Logf(0, "AUDIO ERROR: %s (0x%x - %s)", error.text.c_str(), unsigned(system), systemText.c_str());
    Close();
    return false;
}

// Can be called repeatedly. Init relies on it to empty channels_, which would otherwise grow with
// each set-up.
void AudioPlayer::Close() {
    if (output_) {
        output_->Stop();
        output_->Close();
        output_.reset();
    }
    mix_.clear();
    channels_.clear();
    state_ = -1;
    g_clip = false;
}

bool AudioPlayer::Init(int32_t rate, double speed, int32_t length, const double* data0, double gain0,
                       const double* data1, double gain1, bool repeats, AudioError& error) {
    g_clip = false;
    Close();
    error = AudioError();
    follow_ = repeats;
    rate_ = rate > 0 ? uint32_t(rate) : 0;
    length_ = length;
    for (auto [data, gain] : {std::pair{data0, gain0}, std::pair{data1, gain1}}) {
        // A null signal takes no channel: with only data1 given, the output is mono.
        if (!data) continue;
        Channel c;
        c.source = data;
        c.gain = gain;
        channels_.push_back(std::move(c));
    }
    if (channels_.empty() || length <= 0 || rate_ == 0) return Fail(error, kAudioInvalidData, 0);

    // Speed counts only when following, and a speed of 0 or less is taken as 1.
    double r = double(rate_) * (follow_ && speed > 0.0 ? speed : 1.0);
    int n = 0;
    // Example when following: 500000 goes to 250000 and 125000, so n is 2 and the data is halved
    // twice; 300 goes to 600 and 1200, so n is -2 and it is doubled twice.
    while (r > kMaxRate) {
        r /= 2;
        ++n;
    }
    while (r < kMinRate) {
        r *= 2;
        --n;
    }
    outputRate_ = uint32_t(std::lround(r));
    stages_ = follow_ ? n : 0;
    outLength_ = length;
    if (stages_ > 0 && !SignalAnalysis::HalvedLength(length, stages_, outLength_))
        return Fail(error, kAudioUnsupportedSpeed, 0);
    if (stages_ < 0 && !SignalAnalysis::DoubledLength(length, -stages_, outLength_))
        return Fail(error, kAudioUnsupportedSpeed, 0);
    // Every buffer of the stages is allocated here: Play allocates nothing.
    for (Channel& c : channels_) {
        // Without stages the caller's array is read directly. It is never copied, so it must stay
        // valid for as long as Play is called.
        c.data = c.source;
        if (stages_ > 0) {
            // The envelope of the band at the input rate, then the halvings
            // (their output goes through the room of a whole input block).
            c.follower.Init(double(rate_));
            c.followed.assign(size_t(length), 0.0);
            c.out.assign(size_t(length), 0.0);
            if (!c.decimator.Init(stages_, length)) return Fail(error, kAudioUnsupportedSpeed, 0);
            c.data = c.out.data();
        } else if (stages_ < 0) {
            c.out.assign(size_t(outLength_), 0.0);
            if (!c.interpolator.Init(-stages_, outLength_)) return Fail(error, kAudioUnsupportedSpeed, 0);
            c.data = c.out.data();
        }
    }

    // Levels in bytes, two per sample. At 48000 with one channel and blocks of 4800 values: 96000
    // per second, block 9600, low 19200, start 115200, high 211200, buffer 2112000.
    const uint32_t nch = uint32_t(channels_.size());
    const uint32_t bytesPerSecond = outputRate_ * 2 * nch;
    blockBytes_ = uint32_t(outLength_) * 2 * nch;
    lowLevel_ = std::max(bytesPerSecond / 8, 2 * blockBytes_);
    startLevel_ = bytesPerSecond + lowLevel_;
    highLevel_ = 2 * bytesPerSecond + lowLevel_;
    bufferBytes_ = 10 * highLevel_;

    const auto driver = plat::audio_playback_driver();
    if (!driver) return Fail(error, kAudioNoDevice, 0);
    plat::PlaybackFormat format;
    format.channels = nch;
    format.rate = outputRate_;
    const int rc = driver->Open(-1, format, bufferBytes_ / format.FrameBytes(), output_);
    if (rc != 0 || !output_) return Fail(error, kAudioNoDevice, rc);
    mix_.assign(size_t(outLength_) * nch, 0);
    if (k2200::app_log().IsEnabled(1))
        k2200::app_log().Logf(1,
                              "AUDIO BLOCK DATALEN = %d; BLOCK BUF LEN = %d; SAMPLES PER SECOND = %d; BLOCK TIME = "
                              "%fms; BUF = %d",
                              outLength_, int(blockBytes_), int(outputRate_), outLength_ * 1000.0 / outputRate_,
                              int(bufferBytes_));
    stop_ = false;
    // The output stays stopped while the queue fills; Play starts it. A state_ of 0 or more means
    // filling, -1 playing.
    output_->Stop();
    state_ = 0;
    return true;
}

void AudioPlayer::RunStages(Channel& c) {
    // The lengths were checked at set-up, so the stages always give outLength_ values.
    if (stages_ > 0) {
        c.follower.ProcessBlock(c.source, c.followed.data(), length_);
        c.decimator.Process(c.followed.data(), length_, c.out.data(), outLength_);
    } else if (stages_ < 0) {
        c.interpolator.Process(c.source, length_, c.out.data(), outLength_);
    }
}

void AudioPlayer::GetStatus(int64_t& queued, bool& tooLittle, bool& tooMuch) {
    const int64_t frames = output_ ? output_->Queued() : -1;
    // No output or a failed query sets both flags, which makes a playing, non-following output
    // stop and fill again.
    if (frames < 0) {
        queued = 0;
        tooLittle = tooMuch = true;
        return;
    }
    queued = frames * 2 * int64_t(channels_.size());
    tooLittle = queued < int64_t(lowLevel_);
    tooMuch = queued > int64_t(highLevel_);
}

bool AudioPlayer::Play(AudioError& error) {
    if (!output_) return false;
    // After StopOutput this does nothing and still reports success; only Init clears stop_.
    if (stop_) return true;
    // Read for each block, so a new step is heard from the next one on. Step 0 gives factor 1,
    // step 2 gives 1.96.
    const double volume = std::pow(1.4, GetAudioVolumeStep());
    for (Channel& c : channels_) {
        RunStages(c);
        c.effectiveGain = c.gain * kFullScaleGain * volume;
    }
    bool clip = false;
    const size_t nch = channels_.size();
    for (int32_t j = 0; j < outLength_; ++j)
        for (size_t k = 0; k < nch; ++k) {
            const double v = channels_[k].data[j] * channels_[k].effectiveGain;
            int16_t s;
            if (v > 32767.0) {
                s = 32767;
                clip = true;
            } else if (v < -32767.0) {
                s = -32767;
                clip = true;
            } else {
                s = int16_t(v);
            }
            // Channels are interleaved: with two of them, value 3 of the second lands at index 7.
            mix_[size_t(j) * nch + k] = s;
        }
    g_clip = clip;

    int64_t queued = 0;
    bool tooLittle = false, tooMuch = false;
    GetStatus(queued, tooLittle, tooMuch);
    // Asked again after the mixing, so that a stop requested meanwhile keeps the block from being
    // queued.
    if (stop_) return false;
    if (!follow_) {
        if (state_ >= 0) {
            if (queued < int64_t(startLevel_)) {
                // Fill level in percent, counting the block about to be written: 48000 queued plus
                // 9600 of 115200 gives 50.
                state_ = int(std::clamp<int64_t>((queued + blockBytes_) * 100 / startLevel_, 0, 100));
            } else {
                state_ = -1;
                output_->Start();
            }
        } else if (tooLittle || tooMuch) {
            // Outside the band between low and high level the output pauses and filling begins
            // anew.
            output_->Stop();
            state_ = 0;
        }
    } else if (state_ >= 0 && queued > int64_t(lowLevel_)) {
        state_ = -1;
        output_->Start();
    }
    if (stop_) return false;
    const int rc = output_->Write(mix_.data(), size_t(outLength_));
    if (rc != 0) return Fail(error, kAudioPlayError, rc);
    return true;
}

// Holds a following player back until the queue is down to the low level, for at most 100 waits of
// 5 ms. While filling it returns at once, since a stopped output would not drain.
void AudioPlayer::WaitPlayed() {
    if (!follow_ || state_ >= 0) return;
    for (int i = 0; i < 100 && !stop_; ++i) {
        int64_t queued = 0;
        bool tooLittle = false, tooMuch = false;
        GetStatus(queued, tooLittle, tooMuch);
        if (queued <= int64_t(lowLevel_)) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void AudioPlayer::StopOutput() {
    // The flag is set before the output stops, so Play and WaitPlayed see it and end early. The
    // device stays open until Close.
    stop_ = true;
    if (output_) output_->Stop();
}

void InstallAudioPlayer() {
    // A driver or mixer that is already set is kept; the ALSA ones only fill the gap.
    if (!plat::audio_playback_driver()) plat::set_audio_playback_driver(plat::make_alsa_playback_driver());
    if (!plat::audio_mixer()) plat::set_audio_mixer(plat::make_alsa_mixer());
    SetSoundOutputFactory([] { return std::make_unique<AudioPlayer>(); });
}
