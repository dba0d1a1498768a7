#pragma once
// Our sound-card playback interface, beside the capture one: a driver opens
// an output device for interleaved signed 16-bit frames and hands out an
// open playback, into which the caller queues whole blocks without waiting;
// the caller starts and stops the output itself and asks how many frames are
// still queued. The speaker's mute switch and volume sit behind a mixer
// interface. The program installs the ALSA driver and mixer (where built);
// tests install the fakes (FakeAudioPlayback.h).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace plat {

struct PlaybackFormat {
    uint32_t channels = 1;  // 1 or 2
    uint32_t rate = 48000;  // Hz; the device may play a nearby rate
    uint32_t FrameBytes() const { return 2 * channels; }
};

class AudioPlayback {
public:
    virtual ~AudioPlayback() = default;
    // Queues frames (interleaved); 0 or an error code of the driver. A block
    // that does not fit the device's queue is an error, never half written.
    virtual int Write(const int16_t* frames, size_t count) = 0;
    // Frames written but not yet played; negative: an error code.
    virtual int64_t Queued() = 0;
    // Starts playing what is queued.
    virtual int Start() = 0;
    // Silent at once; the queue is dropped.
    virtual int Stop() = 0;
    // Idempotent; the destructor closes.
    virtual void Close() = 0;
};

class AudioPlaybackDriver {
public:
    virtual ~AudioPlaybackDriver() = default;
    // device -1 is the system's default output; queueFrames the frames the
    // device must be able to hold queued. On success playback holds the open
    // output; otherwise it is empty and the code says why.
    virtual int Open(int32_t device, const PlaybackFormat& format, size_t queueFrames,
                     std::unique_ptr<AudioPlayback>& playback) = 0;
    virtual std::string ErrorText(int code) const = 0;
};

// The speaker line: mute switch and volume (device units from Min to Max).
class AudioMixer {
public:
    virtual ~AudioMixer() = default;
    // False when the control cannot be reached (out untouched).
    virtual bool GetMute(bool& muted) = 0;
    virtual bool SetMute(bool muted) = 0;
    virtual bool GetVolume(long& value, long& min, long& max) = 0;
    virtual bool SetVolume(long value) = 0;
};

// The process-wide driver and mixer: empty until installed. Safe from any thread.
std::shared_ptr<AudioPlaybackDriver> audio_playback_driver();
void set_audio_playback_driver(std::shared_ptr<AudioPlaybackDriver> driver);
std::shared_ptr<AudioMixer> audio_mixer();
void set_audio_mixer(std::shared_ptr<AudioMixer> mixer);

// Without ALSA in the build both give nothing.
std::shared_ptr<AudioPlaybackDriver> make_alsa_playback_driver();
std::shared_ptr<AudioMixer> make_alsa_mixer();

// Mute and volume steps of the speaker line through the installed mixer;
// false (nothing done) without one or when the control is missing.
bool IsSpeakerMuted(bool& muted);
bool GetSpeakerMute();
bool SetSpeakerMute(bool muted);
bool UnmuteSpeaker();
bool SetSpeakerVolume(long value);
// Up by a tenth of the range, wrapping to the minimum beyond the maximum.
bool StepSpeakerVolume();

} // namespace plat
