/*
 * Lets tests drive a sound device end to end without hardware. Pushed sample codes become queued
 * frames that GetNextBlock hands over one at a time, blocking until a frame or StopTransfer
 * arrives. On the output side, RecordingOutput writes its Init arguments, played blocks and stop
 * and close counts into a SoundLog held by shared_ptr, so a test can still read them after the
 * outputs are gone. The flags refuse, failInit and failPlay make the matching call report failure
 * while still recording it.
 */
#pragma once
// Test doubles of the stethoscope device: a source that streams board frames
// the test writes (the tests' own frame writer), and a sound output that
// records what it was asked to play.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/sources/SignalSource.h"
#include "engine/stethoscope/SoundOutput.h"
#include "tests/engine/sources/FrameWriter.h"

namespace stethotest {

// Frames of `groups` groups with the AC channels the device enabled; each
// fetch waits for the next frame until the transfer stops.
class StreamSource : public SignalSource {
public:
    // The given rate goes into the source's own settings, which an accepted SetRecordSettings
    // later replaces as a whole.
    StreamSource(int groups, int32_t ownFs, bool offline) : groups_(groups), offline_(offline) {
        name = "stream";
        settings.blockLength = groups;
        settings.settings.fs = ownFs;
        for (auto& s : settings.sensors) s = k2200::Sensor(false, 1.0f, k2200::kG);
    }

    // Sample values (before the board scale) per channel; missing samples are 0.
    void Push(const std::array<std::vector<int32_t>, 4>& codes) {
        std::lock_guard lock(mutex_);
        std::array<bool, 4> enabled{};
        // The enabled channels are read when the frame is pushed, so a frame queued before
        // SetRecordSettings keeps the earlier selection.
        for (int c = 0; c < 4; ++c) enabled[c] = settings.settings.acEnabled[c];
        // The counter is eight bits wide: the frame after number 255 carries 0 again.
        frames_.push_back(enginetest::make_frame(groups_, {0, 1, 2, 3}, enabled, codes, {},
                                                 enginetest::make_head(number_++, 0, {0, 0, 0, 0})));
        ready_.notify_all();
    }
    // One channel's peak code in the middle of the block, the others `other`.
    void PushPeaks(const std::array<int32_t, 4>& peaks) {
        std::array<std::vector<int32_t>, 4> codes;
        for (int c = 0; c < 4; ++c) {
            // Eight samples per group and channel: 4 groups give 32 values, with the peak at index
            // 16 and half of it at index 1.
            codes[c].assign(static_cast<size_t>(groups_) * 8, 0);
            codes[c][codes[c].size() / 2] = peaks[c];
            codes[c][1] = peaks[c] / 2;
        }
        Push(codes);
    }

    std::string GetName() const override { return "Stream"; }
    bool IsOffline() const override { return offline_; }
    std::pair<bool, uint32_t> GetDeviceKey() const override { return {false, 0}; }
    bool IsAcChannelAvailable(uint32_t channel) const override { return channel < available; }
    bool Connect() override { return true; }
    bool Close() override { return true; }
    bool SetRecordSettings(const k2200::SignalSourceSettings& record) override {
        // Counted and stored before the refusal check, so a test sees the attempt even when it is
        // turned down. A refused record leaves the source's settings as they were.
        ++prepared;
        lastRecord = record;
        if (refuse) return false;
        settings.settings = record;
        recordSettings = record;
        return true;
    }
    bool Setup() override { return true; }
    bool StartTransfer(uint32_t) override {
        std::lock_guard lock(mutex_);
        // Frames still queued from before a stop are kept and delivered after the restart.
        stopped_ = false;
        return true;
    }
    bool StopTransfer() override {
        std::lock_guard lock(mutex_);
        stopped_ = true;
        // Wakes a fetch blocked on an empty queue, which would otherwise wait forever.
        ready_.notify_all();
        return true;
    }
    bool GetNextBlock(uint8_t*& data, uint32_t& length) override {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [this] { return !frames_.empty() || stopped_; });
        // Frames queued before the stop still go out, one per call; false is returned only once
        // the source is stopped and the queue is empty.
        if (frames_.empty()) return false;
        // The frame moves into a member so that the returned pointer stays valid until the next
        // fetch, whatever is pushed meanwhile.
        current_ = std::move(frames_.front());
        frames_.pop_front();
        data = current_.data();
        length = static_cast<uint32_t>(current_.size());
        return true;
    }
    bool ReadBlock(uint8_t*, uint32_t) override { return false; }
    bool OnReadingStart() override { return true; }
    void OnReadingStop() override {}
    bool OnInputBufferFull() override { return false; }

    k2200::SignalSourceSetup& Setup_() { return settings; }

    // Channels below this number are available: 2 leaves channels 0 and 1.
    uint32_t available = 4;
    bool refuse = false;
    int prepared = 0;
    k2200::SignalSourceSettings lastRecord;

private:
    int groups_;
    bool offline_;
    uint8_t number_ = 0;
    bool stopped_ = false;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::vector<uint8_t>> frames_;
    std::vector<uint8_t> current_;
};

// What the device asked of its sound outputs, shared by every output made.
struct SoundLog {
    std::mutex lock;
    int inits = 0;
    int closes = 0;
    int stops = 0;
    // Atomic, so a test can wait on the count without taking the lock.
    std::atomic<int> plays{0};
    int32_t rate = 0;
    double speed = 0.0;
    int32_t length = 0;
    bool stereo = false;
    bool hasData = false;
    double scale0 = 0.0, scale1 = 0.0;
    bool repeats = false;
    const double* data0 = nullptr;
    // The first channel's block at each play.
    std::vector<std::vector<double>> played;
    bool failInit = false;
    bool failPlay = false;
    int buffering = 40;
};

class RecordingOutput : public SoundOutput {
public:
    explicit RecordingOutput(std::shared_ptr<SoundLog> log) : log_(std::move(log)) {}
    bool Init(int32_t rate, double speed, int32_t length, const double* data0, double scale0, const double* data1,
              double scale1, bool repeats, AudioError& error) override {
        std::lock_guard lock(log_->lock);
        ++log_->inits;
        log_->rate = rate;
        log_->speed = speed;
        log_->length = length;
        log_->hasData = data0 != nullptr;
        log_->stereo = data1 != nullptr;
        log_->scale0 = scale0;
        log_->scale1 = scale1;
        log_->repeats = repeats;
        log_->data0 = data0;
        data_ = data0;
        length_ = length;
        if (log_->failInit) error.code = 7;
        return !log_->failInit;
    }
    bool Play(AudioError&) override {
        {
            std::lock_guard lock(log_->lock);
            // Copied at each play, since the pointer from Init stays the same while the samples
            // behind it may change. The copy is unscaled, and a null first channel adds no block
            // although the play still counts.
            if (data_) log_->played.emplace_back(data_, data_ + length_);
            if (log_->failPlay) {
                ++log_->plays;
                return false;
            }
        }
        // Raised after the block is stored, so a thread that sees the new count also finds the
        // block in the log.
        ++log_->plays;
        return true;
    }
    void WaitPlayed() override {}
    void StopOutput() override {
        std::lock_guard lock(log_->lock);
        ++log_->stops;
        // Init does not clear this, so an output once stopped keeps reporting the stop request.
        stopped_ = true;
    }
    bool StopRequested() const override { return stopped_; }
    void Close() override {
        std::lock_guard lock(log_->lock);
        ++log_->closes;
    }
    int BufferingProgress() const override { return log_->buffering; }

private:
    std::shared_ptr<SoundLog> log_;
    const double* data_ = nullptr;
    int32_t length_ = 0;
    std::atomic<bool> stopped_{false};
};

} // namespace stethotest
