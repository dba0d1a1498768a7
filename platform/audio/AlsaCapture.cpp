// The ALSA capture driver; without ALSA at build time only the stubs remain.
#include "platform/audio/AudioCapture.h"

#ifdef K2200_HAVE_ALSA
#include <alsa/asoundlib.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#endif

namespace plat {

#ifdef K2200_HAVE_ALSA

namespace {

// Owns a PCM handle that AlsaDriver::Open has already configured. The handle is nonblocking, so
// Read does its waiting in snd_pcm_wait, where it can be bounded.
class AlsaCapture final : public AudioCapture {
public:
    AlsaCapture(snd_pcm_t* pcm, uint32_t frameBytes) : pcm_(pcm), frameBytes_(frameBytes) {}
    ~AlsaCapture() override { Close(); }

    int Start() override {
        const int rc = snd_pcm_start(pcm_);
        return rc < 0 ? rc : 0;
    }

    AudioRead Read(uint8_t* buffer, size_t bytes, uint32_t timeoutMs, int& error) override {
        error = 0;
        size_t filled = 0;
        // Works in whole frames: four channels of 3 bytes make 12-byte frames, so 1200 bytes ask
        // for 100.
        const size_t frames = bytes / frameBytes_;
        size_t framesDone = 0;
        // The timeout bounds the gap between arrivals, not the whole call; a slow but steady input
        // may take longer than timeoutMs in total.
        auto lastData = std::chrono::steady_clock::now();
        while (framesDone < frames) {
            const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
                                    std::chrono::steady_clock::now() - lastData)
                                    .count();
            // Checked before the wait, so the time left is at least 1 ms: 500 asked and 120 gone
            // leaves 380. A timeout of 0 returns here without reading.
            if (waited >= static_cast<long long>(timeoutMs)) return AudioRead::Timeout;
            const int ready = snd_pcm_wait(pcm_, static_cast<int>(timeoutMs - waited));
            if (ready == 0) continue;  // loop re-checks the bound
            // After a recovery the code goes on to the read, which may find nothing yet and loop.
            if (ready < 0 && !Recover(ready, error)) return AudioRead::Error;
            const snd_pcm_sframes_t n = snd_pcm_readi(pcm_, buffer + filled, frames - framesDone);
            // Nothing to read yet; lastData stays as it was, so repeated empty reads still run
            // into the timeout.
            if (n == -EAGAIN) continue;
            if (n < 0) {
                // Frames already in the buffer are kept and the read continues behind them, so a
                // buffer returned as Ok can span a gap in time after an overrun.
                if (!Recover(static_cast<int>(n), error)) return AudioRead::Error;
                continue;
            }
            if (n > 0) lastData = std::chrono::steady_clock::now();
            framesDone += static_cast<size_t>(n);
            filled += static_cast<size_t>(n) * frameBytes_;
        }
        return AudioRead::Ok;
    }

    int Stop() override {
        if (!pcm_) return 0;
        // Drops the frames not yet read; after Close there is no handle and Stop reports success.
        const int rc = snd_pcm_drop(pcm_);
        return rc < 0 ? rc : 0;
    }

    void Close() override {
        if (!pcm_) return;
        snd_pcm_close(pcm_);
        // Null marks the handle as closed, so the destructor doesn't close it a second time.
        pcm_ = nullptr;
    }

private:
    // An overrun (the reader fell behind) loses samples but not the input:
    // the stream is prepared and started again. Other errors end the read.
    bool Recover(int rc, int& error) {
        if (rc == -EPIPE || rc == -ESTRPIPE) {
            // The last argument keeps ALSA from printing the error. After an overrun the stream is
            // only prepared, so it has to be started again before data flow.
            const int r = snd_pcm_recover(pcm_, rc, 1);
            if (r == 0) {
                snd_pcm_start(pcm_);
                return true;
            }
            rc = r;
        }
        error = rc;
        return false;
    }

    snd_pcm_t* pcm_;
    uint32_t frameBytes_;
};

snd_pcm_chmap_position position_of(uint32_t bit) {
    switch (bit) {
    case kAudioFrontLeft: return SND_CHMAP_FL;
    case kAudioFrontRight: return SND_CHMAP_FR;
    case kAudioBackLeft: return SND_CHMAP_RL;
    case kAudioBackRight: return SND_CHMAP_RR;
    default: return SND_CHMAP_UNKNOWN;
    }
}

class AlsaDriver final : public AudioCaptureDriver {
public:
    int Open(int32_t device, const AudioFormat& format, std::unique_ptr<AudioCapture>& capture) override {
        capture.reset();
        // The format set below packs a sample into three bytes; other sizes are refused before a
        // device is opened.
        if (format.bytesPerSample != 3 || format.channels == 0) return -EINVAL;
        snd_pcm_t* pcm = nullptr;
        // Nonblocking mode also makes the open fail at once on a busy device instead of waiting
        // for it.
        int rc = snd_pcm_open(&pcm, alsa_device_name(device).c_str(), SND_PCM_STREAM_CAPTURE, SND_PCM_NONBLOCK);
        if (rc < 0) return rc;
        snd_pcm_hw_params_t* hw = nullptr;
        snd_pcm_hw_params_alloca(&hw);
        unsigned rate = format.rate;
        // Starts from all the configurations the device offers and narrows them step by step; the
        // last call installs the result. rc keeps the code of the first step that fails.
        if ((rc = snd_pcm_hw_params_any(pcm, hw)) < 0 ||
            (rc = snd_pcm_hw_params_set_access(pcm, hw, SND_PCM_ACCESS_RW_INTERLEAVED)) < 0 ||
            (rc = snd_pcm_hw_params_set_format(pcm, hw, SND_PCM_FORMAT_S24_3LE)) < 0 ||
            (rc = snd_pcm_hw_params_set_channels(pcm, hw, format.channels)) < 0 ||
            // Exactly the asked rate: a near one would shift every frequency.
            (rc = snd_pcm_hw_params_set_rate(pcm, hw, rate, 0)) < 0 || (rc = snd_pcm_hw_params(pcm, hw)) < 0) {
            snd_pcm_close(pcm);
            return rc;
        }
        // The inputs' positions; a device without channel maps keeps its order.
        if (snd_pcm_chmap_t* map = static_cast<snd_pcm_chmap_t*>(
                std::calloc(1, sizeof(snd_pcm_chmap_t) + format.channels * sizeof(unsigned)))) {
            map->channels = format.channels;
            unsigned i = 0;
            // Channels take the positions of the set bits in this order: front left plus back left
            // gives channel 0 FL and channel 1 RL. The check on i keeps a mask with too many bits
            // inside the array; channels without a bit keep the zero of calloc, SND_CHMAP_UNKNOWN.
            for (uint32_t bit : {kAudioFrontLeft, kAudioFrontRight, kAudioBackLeft, kAudioBackRight})
                if ((format.channelMask & bit) && i < format.channels) map->pos[i++] = position_of(bit);
            snd_pcm_set_chmap(pcm, map);
            std::free(map);
        }
        if ((rc = snd_pcm_prepare(pcm)) < 0) {
            snd_pcm_close(pcm);
            return rc;
        }
        // The capture object owns the handle from here on; the failure paths above close it
        // themselves.
        capture = std::make_unique<AlsaCapture>(pcm, format.FrameBytes());
        return 0;
    }

    std::string ErrorText(int code) const override { return snd_strerror(code); }
};

} // namespace

bool alsa_available() { return true; }
std::shared_ptr<AudioCaptureDriver> make_alsa_driver() { return std::make_shared<AlsaDriver>(); }

#else

bool alsa_available() { return false; }
std::shared_ptr<AudioCaptureDriver> make_alsa_driver() { return nullptr; }

#endif

} // namespace plat
