/*
 * Holds the process-wide playback driver and mixer, both behind one lock, and builds the speaker
 * functions on the mixer. Each speaker function takes its own shared copy first, so the lock is
 * free during the device call and a mixer replaced meanwhile stays alive until the call ends.
 */
#include "platform/audio/AudioPlayback.h"

#include <mutex>

namespace plat {

namespace {

// Function-local statics are built on first use, so the slots work even during the start-up of
// other static objects.
std::mutex& slot_lock() {
    static std::mutex lock;
    return lock;
}
std::shared_ptr<AudioPlaybackDriver>& driver_slot() {
    static std::shared_ptr<AudioPlaybackDriver> driver;
    return driver;
}
std::shared_ptr<AudioMixer>& mixer_slot() {
    static std::shared_ptr<AudioMixer> mixer;
    return mixer;
}

} // namespace

std::shared_ptr<AudioPlaybackDriver> audio_playback_driver() {
    std::lock_guard lock(slot_lock());
    return driver_slot();
}

void set_audio_playback_driver(std::shared_ptr<AudioPlaybackDriver> driver) {
    std::lock_guard lock(slot_lock());
    driver_slot() = std::move(driver);
}

std::shared_ptr<AudioMixer> audio_mixer() {
    std::lock_guard lock(slot_lock());
    return mixer_slot();
}

void set_audio_mixer(std::shared_ptr<AudioMixer> mixer) {
    std::lock_guard lock(slot_lock());
    mixer_slot() = std::move(mixer);
}

bool IsSpeakerMuted(bool& muted) {
    const auto mixer = audio_mixer();
    return mixer && mixer->GetMute(muted);
}

bool GetSpeakerMute() {
    bool muted = false;
    // False also when the state can't be read; IsSpeakerMuted tells the two apart.
    return IsSpeakerMuted(muted) && muted;
}

bool SetSpeakerMute(bool muted) {
    const auto mixer = audio_mixer();
    return mixer && mixer->SetMute(muted);
}

bool UnmuteSpeaker() { return SetSpeakerMute(false); }

bool SetSpeakerVolume(long value) {
    const auto mixer = audio_mixer();
    return mixer && mixer->SetVolume(value);
}

// no program calls this: one of the speaker line's functions; no screen is given a step of the
// speaker's own volume (the listening screens step the player's volume)
bool StepSpeakerVolume() {
    const auto mixer = audio_mixer();
    long value = 0, min = 0, max = 0;
    if (!mixer || !mixer->GetVolume(value, min, max) || max < min) return false;
    // For a range of 0 to 87 the step is 8: 72 goes to 80, then 88 exceeds 87 and wraps to 0.
    long next = value + (max - min) / 10;
    if (next > max) next = min;
    return mixer->SetVolume(next);
}

} // namespace plat
