#pragma once
// A playback driver and a mixer for tests. The fake output keeps every queued
// frame in order and plays nothing by itself: the test says how many frames
// the "card" consumed (Consume), so queue levels are exact. Its capacity is
// the queue size asked at open.
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/audio/AudioPlayback.h"

namespace plat {

class FakePlaybackDriver : public AudioPlaybackDriver, public std::enable_shared_from_this<FakePlaybackDriver> {
public:
    static constexpr int kNoDevice = -19;  // -ENODEV
    static constexpr int kOverrun = -32;   // -EPIPE

    bool available = true;

    int Open(int32_t device, const PlaybackFormat& format, size_t queueFrames,
             std::unique_ptr<AudioPlayback>& playback) override;
    std::string ErrorText(int code) const override;

    // The card played n frames (no more than are queued, and only while started).
    void Consume(size_t frames);
    std::vector<int16_t> Written() const;
    int64_t QueuedFrames() const;
    bool Playing() const;
    int Starts() const;
    int Stops() const;
    PlaybackFormat OpenedFormat() const;
    size_t Capacity() const;

    // Used by the fake's playbacks.
    int Add(const int16_t* frames, size_t count);
    void SetPlaying(bool playing, bool drop);

private:
    mutable std::mutex lock_;
    std::vector<int16_t> written_;
    int64_t queued_ = 0;
    bool playing_ = false;
    int starts_ = 0;
    int stops_ = 0;
    PlaybackFormat format_;
    size_t capacity_ = 0;
};

class FakeAudioMixer : public AudioMixer {
public:
    bool GetMute(bool& m) override;
    bool SetMute(bool m) override;
    bool GetVolume(long& value, long& min, long& max) override;
    bool SetVolume(long value) override;

    bool present = true;
    bool muted = false;
    long volume = 50;
    long minimum = 0;
    long maximum = 100;
};

} // namespace plat
