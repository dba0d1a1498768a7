/*
 * Implements an in-memory playback output and a mixer that report what callers did to them. Open
 * hands out a handle that forwards its calls to the shared driver, where one mutex guards the
 * queue level, the samples and the counters. Add raises the queue level, and Consume or a stop
 * lowers it. The mixer stands apart and takes no lock.
 */
#include "platform/audio/FakeAudioPlayback.h"

#include <algorithm>

namespace plat {

namespace {

// Shares ownership of the driver until Close; after that Write and Queued return -5, while Start
// and Stop still return 0 but change nothing.
class FakePlayback final : public AudioPlayback {
public:
    explicit FakePlayback(std::shared_ptr<FakePlaybackDriver> driver) : driver_(std::move(driver)) {}
    int Write(const int16_t* frames, size_t count) override { return driver_ ? driver_->Add(frames, count) : -5; }
    int64_t Queued() override { return driver_ ? driver_->QueuedFrames() : -5; }
    int Start() override {
        if (driver_) driver_->SetPlaying(true, false);
        return 0;
    }
    int Stop() override {
        if (driver_) driver_->SetPlaying(false, true);
        return 0;
    }
    void Close() override { driver_.reset(); }

private:
    std::shared_ptr<FakePlaybackDriver> driver_;
};

} // namespace

// The device number is ignored. A reopen empties the queue and clears the playing state, but the
// written samples and the start and stop counts carry on from earlier opens.
int FakePlaybackDriver::Open(int32_t, const PlaybackFormat& format, size_t queueFrames,
                             std::unique_ptr<AudioPlayback>& playback) {
    if (!available) return kNoDevice;
    {
        std::lock_guard lock(lock_);
        format_ = format;
        capacity_ = queueFrames;
        queued_ = 0;
        playing_ = false;
    }
    // shared_from_this needs the driver to be owned by a shared_ptr already; otherwise it throws.
    playback = std::make_unique<FakePlayback>(shared_from_this());
    return 0;
}

std::string FakePlaybackDriver::ErrorText(int code) const {
    return code == kNoDevice ? "No such device" : code == kOverrun ? "Broken pipe" : "Unknown error";
}

int FakePlaybackDriver::Add(const int16_t* frames, size_t count) {
    std::lock_guard lock(lock_);
    // All or nothing: with capacity 480 and 400 queued, 80 frames fit exactly, while 100 are
    // refused and none is stored.
    if (size_t(queued_) + count > capacity_) return kOverrun;
    // Frames are counted per channel set, so 80 frames of 2 channels append 160 samples.
    written_.insert(written_.end(), frames, frames + count * format_.channels);
    queued_ += int64_t(count);
    return 0;
}

void FakePlaybackDriver::SetPlaying(bool playing, bool drop) {
    std::lock_guard lock(lock_);
    playing_ = playing;
    // Counts calls, not changes of state: a second start in a row counts again.
    if (playing) ++starts_;
    else ++stops_;
    // Only the level is dropped; the samples stay in written_.
    if (drop) queued_ = 0;
}

// no program calls this: the simulated driver's record, read by the tests
void FakePlaybackDriver::Consume(size_t frames) {
    std::lock_guard lock(lock_);
    // The minimum keeps the level from going negative: 30 queued less 50 consumed leaves 0.
    if (playing_) queued_ -= std::min<int64_t>(queued_, int64_t(frames));
}

// no program calls this: the simulated driver's record, read by the tests
std::vector<int16_t> FakePlaybackDriver::Written() const {
    std::lock_guard lock(lock_);
    return written_;
}
int64_t FakePlaybackDriver::QueuedFrames() const {
    std::lock_guard lock(lock_);
    return queued_;
}
// no program calls this: the simulated driver's record, read by the tests
bool FakePlaybackDriver::Playing() const {
    std::lock_guard lock(lock_);
    return playing_;
}
// no program calls this: the simulated driver's record, read by the tests
int FakePlaybackDriver::Starts() const {
    std::lock_guard lock(lock_);
    return starts_;
}
// no program calls this: the simulated driver's record, read by the tests
int FakePlaybackDriver::Stops() const {
    std::lock_guard lock(lock_);
    return stops_;
}
PlaybackFormat FakePlaybackDriver::OpenedFormat() const {
    std::lock_guard lock(lock_);
    return format_;
}
size_t FakePlaybackDriver::Capacity() const {
    std::lock_guard lock(lock_);
    return capacity_;
}

bool FakeAudioMixer::GetMute(bool& m) {
    // Without a mixer the output argument keeps its old value.
    if (!present) return false;
    m = muted;
    return true;
}
bool FakeAudioMixer::SetMute(bool m) {
    if (!present) return false;
    muted = m;
    return true;
}
bool FakeAudioMixer::GetVolume(long& value, long& min, long& max) {
    if (!present) return false;
    value = volume;
    min = minimum;
    max = maximum;
    return true;
}
bool FakeAudioMixer::SetVolume(long value) {
    if (!present) return false;
    // An out-of-range value is clamped and still succeeds: 130 becomes 100 with the default
    // limits. std::clamp requires minimum <= maximum.
    volume = std::clamp(value, minimum, maximum);
    return true;
}

} // namespace plat
