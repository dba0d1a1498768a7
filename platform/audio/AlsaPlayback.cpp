// The ALSA playback driver and speaker mixer; without ALSA at build time only
// the stubs remain.
#include "platform/audio/AudioCapture.h"
#include "platform/audio/AudioPlayback.h"

#ifdef K2200_HAVE_ALSA
#include <alsa/asoundlib.h>

#include <cerrno>
#endif

namespace plat {

#ifdef K2200_HAVE_ALSA

namespace {

// Plays through a nonblocking PCM handle that it owns. SetLayout has to follow construction before
// any use, since Write needs the channel count for its offsets and Queued needs the buffer size.
class AlsaPlayback final : public AudioPlayback {
public:
    AlsaPlayback(snd_pcm_t* pcm, size_t capacity) : pcm_(pcm), capacity_(capacity) {}
    ~AlsaPlayback() override { Close(); }

    int Write(const int16_t* frames, size_t count) override {
        if (!pcm_) return -EBADF;
        // The free room is checked before the first frame goes out, so a block that is too large
        // leaves the queue as it was: 1000 frames free and 1200 asked gives -EPIPE. If the device
        // has underrun, Recover supplies the room instead.
        snd_pcm_sframes_t room = snd_pcm_avail(pcm_);
        if (room < 0 && (room = Recover(int(room))) < 0) return int(room);
        if (size_t(room) < count) return -EPIPE;
        size_t done = 0;
        while (done < count) {
            // The pointer moves in samples, the counts in frames: after 100 stereo frames the
            // offset is 200. A short write goes on from the frame it reached.
            const snd_pcm_sframes_t n = snd_pcm_writei(pcm_, frames + done * channels_, count - done);
            if (n == -EAGAIN) continue;
            if (n < 0) {
                // Success here is the number of free frames, not 0, so only a negative value ends
                // the write.
                const int rc = Recover(int(n));
                if (rc < 0) return rc;
                continue;
            }
            done += size_t(n);
        }
        return 0;
    }

    int64_t Queued() override {
        if (!pcm_) return -EBADF;
        snd_pcm_sframes_t room = snd_pcm_avail(pcm_);
        // An underrun is reported as a negative code and not repaired here; the next Write does
        // that.
        if (room < 0) return room;
        // With a buffer of 4800 frames and 4000 free, 800 are still queued.
        return int64_t(bufferFrames_) - int64_t(room);
    }

    int Start() override {
        if (!pcm_) return -EBADF;
        const int rc = snd_pcm_start(pcm_);
        return rc < 0 ? rc : 0;
    }

    int Stop() override {
        if (!pcm_) return 0;
        int rc = snd_pcm_drop(pcm_);
        // A dropped stream accepts no frames until it is prepared, so this makes a later Write and
        // Start possible.
        if (rc >= 0) rc = snd_pcm_prepare(pcm_);
        return rc < 0 ? rc : 0;
    }

    void Close() override {
        if (!pcm_) return;
        // Cuts off what is still queued instead of playing it out.
        snd_pcm_drop(pcm_);
        snd_pcm_close(pcm_);
        pcm_ = nullptr;
    }

    void SetLayout(uint32_t channels, snd_pcm_uframes_t bufferFrames) {
        channels_ = channels;
        bufferFrames_ = bufferFrames;
    }

private:
    // An underrun leaves the device prepared again, waiting for a start.
    int Recover(int rc) {
        // Unlike the capture side, this doesn't restart the stream: the queue is empty after an
        // underrun and the caller has to fill it first.
        rc = snd_pcm_recover(pcm_, rc, 1);
        if (rc < 0) return rc;
        // Returning the room lets Write compare it with its block just as after a normal query.
        const snd_pcm_sframes_t room = snd_pcm_avail(pcm_);
        return room < 0 ? int(room) : int(room);
    }

    snd_pcm_t* pcm_;
    size_t capacity_;
    uint32_t channels_ = 1;
    snd_pcm_uframes_t bufferFrames_ = 0;
};

class AlsaPlaybackDriver final : public AudioPlaybackDriver {
public:
    int Open(int32_t device, const PlaybackFormat& format, size_t queueFrames,
             std::unique_ptr<AudioPlayback>& playback) override {
        playback.reset();
        snd_pcm_t* pcm = nullptr;
        int rc = snd_pcm_open(&pcm, alsa_device_name(device).c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
        if (rc < 0) return rc;
        snd_pcm_hw_params_t* hw = nullptr;
        snd_pcm_hw_params_alloca(&hw);
        unsigned rate = format.rate;
        // The call below replaces this with the size the device grants, and that size, not
        // queueFrames, is the basis for Queued.
        snd_pcm_uframes_t buffer = queueFrames;
        if ((rc = snd_pcm_hw_params_any(pcm, hw)) < 0 ||
            (rc = snd_pcm_hw_params_set_access(pcm, hw, SND_PCM_ACCESS_RW_INTERLEAVED)) < 0 ||
            (rc = snd_pcm_hw_params_set_format(pcm, hw, SND_PCM_FORMAT_S16_LE)) < 0 ||
            (rc = snd_pcm_hw_params_set_channels(pcm, hw, format.channels)) < 0 ||
            (rc = snd_pcm_hw_params_set_rate_near(pcm, hw, &rate, nullptr)) < 0 ||
            (rc = snd_pcm_hw_params_set_buffer_size_near(pcm, hw, &buffer)) < 0 ||
            (rc = snd_pcm_hw_params(pcm, hw)) < 0) {
            snd_pcm_close(pcm);
            return rc;
        }
        // The player starts the output itself.
        snd_pcm_sw_params_t* sw = nullptr;
        snd_pcm_sw_params_alloca(&sw);
        // The threshold is twice the buffer, for example 9600 for 4800 frames. So many can't be
        // queued, so writing alone doesn't start the stream.
        if ((rc = snd_pcm_sw_params_current(pcm, sw)) < 0 ||
            (rc = snd_pcm_sw_params_set_start_threshold(pcm, sw, buffer * 2)) < 0 ||
            (rc = snd_pcm_sw_params(pcm, sw)) < 0 || (rc = snd_pcm_prepare(pcm)) < 0) {
            snd_pcm_close(pcm);
            return rc;
        }
        auto out = std::make_unique<AlsaPlayback>(pcm, buffer);
        // Done before the caller gets the object, so it is not seen without its layout.
        out->SetLayout(format.channels, buffer);
        playback = std::move(out);
        return 0;
    }
    std::string ErrorText(int code) const override { return snd_strerror(code); }
};

// The "Master" (else "Speaker") simple element of the default card.
class AlsaMixer final : public AudioMixer {
public:
    bool GetMute(bool& muted) override {
        bool ok = false;
        With([&](snd_mixer_elem_t* e) {
            int on = 1;
            if (snd_mixer_selem_has_playback_switch(e) &&
                snd_mixer_selem_get_playback_switch(e, SND_MIXER_SCHN_FRONT_LEFT, &on) >= 0) {
                // The ALSA switch is 1 when sound passes, the opposite of muted. The front left
                // channel stands for the whole line, while SetMute switches all channels.
                muted = on == 0;
                ok = true;
            }
        });
        return ok;
    }
    bool SetMute(bool muted) override {
        bool ok = false;
        With([&](snd_mixer_elem_t* e) {
            ok = snd_mixer_selem_has_playback_switch(e) &&
                 snd_mixer_selem_set_playback_switch_all(e, muted ? 0 : 1) >= 0;
        });
        return ok;
    }
    bool GetVolume(long& value, long& min, long& max) override {
        bool ok = false;
        With([&](snd_mixer_elem_t* e) {
            // Range and value are in the device's raw units, the same ones that SetVolume takes
            // without clamping.
            ok = snd_mixer_selem_get_playback_volume_range(e, &min, &max) >= 0 &&
                 snd_mixer_selem_get_playback_volume(e, SND_MIXER_SCHN_FRONT_LEFT, &value) >= 0;
        });
        return ok;
    }
    bool SetVolume(long value) override {
        bool ok = false;
        With([&](snd_mixer_elem_t* e) { ok = snd_mixer_selem_set_playback_volume_all(e, value) >= 0; });
        return ok;
    }

private:
    // Opens the mixer anew for each call, runs f on the element found and closes it again. If any
    // step fails, f isn't called and the caller's ok stays false. The element belongs to the
    // mixer, so f must not keep the pointer.
    template <class F>
    void With(F f) {
        snd_mixer_t* mixer = nullptr;
        if (snd_mixer_open(&mixer, 0) < 0) return;
        // Order matters: the card is attached, the simple element class registered, then the
        // elements loaded; the search below finds only loaded ones.
        if (snd_mixer_attach(mixer, "default") >= 0 && snd_mixer_selem_register(mixer, nullptr, nullptr) >= 0 &&
            snd_mixer_load(mixer) >= 0) {
            snd_mixer_selem_id_t* id = nullptr;
            snd_mixer_selem_id_alloca(&id);
            for (const char* name : {"Master", "Speaker"}) {
                snd_mixer_selem_id_set_index(id, 0);
                snd_mixer_selem_id_set_name(id, name);
                if (snd_mixer_elem_t* e = snd_mixer_find_selem(mixer, id)) {
                    f(e);
                    // Keeps f from running a second time on a card that has both elements.
                    break;
                }
            }
        }
        snd_mixer_close(mixer);
    }
};

} // namespace

std::shared_ptr<AudioPlaybackDriver> make_alsa_playback_driver() { return std::make_shared<AlsaPlaybackDriver>(); }
std::shared_ptr<AudioMixer> make_alsa_mixer() { return std::make_shared<AlsaMixer>(); }

#else

std::shared_ptr<AudioPlaybackDriver> make_alsa_playback_driver() { return nullptr; }
std::shared_ptr<AudioMixer> make_alsa_mixer() { return nullptr; }

#endif

} // namespace plat
