/*
 * Simulates a sound card in memory: Push queues bytes, and a capture's Read takes them out through
 * the driver's Take. The capture objects hold hardly any state of their own; the queue, the flags
 * and the record of the last Open live in the driver under its lock. A condition variable wakes a
 * waiting reader when bytes arrive or the device vanishes.
 */
#include "platform/audio/FakeAudioCapture.h"

#include <algorithm>
#include <chrono>

namespace plat {

namespace {

class FakeCapture final : public AudioCapture {
public:
    // The shared pointer keeps the driver alive as long as a capture exists.
    explicit FakeCapture(std::shared_ptr<FakeAudioDriver> driver) : driver_(std::move(driver)) {}
    ~FakeCapture() override { Close(); }
    int Start() override {
        driver_->SetStarted(true);
        return 0;
    }
    AudioRead Read(uint8_t* buffer, size_t bytes, uint32_t timeoutMs, int& error) override {
        return driver_->Take(buffer, bytes, timeoutMs, error);
    }
    int Stop() override {
        driver_->SetStarted(false);
        return 0;
    }
    void Close() override {
        // Reports the close just once. Otherwise the destructor of a capture closed earlier could
        // mark the driver closed after a later Open had cleared the flag.
        if (closed_) return;
        closed_ = true;
        driver_->SetClosed();
    }

private:
    std::shared_ptr<FakeAudioDriver> driver_;
    bool closed_ = false;
};

} // namespace

int FakeAudioDriver::Open(int32_t device, const AudioFormat& format, std::unique_ptr<AudioCapture>& capture) {
    capture.reset();
    {
        std::lock_guard<std::mutex> guard(lock_);
        // Recorded before the device check, so a refused Open shows up in the record too, but
        // isn't counted in opens_. Bytes already queued are kept for the new capture.
        device_ = device;
        format_ = format;
        if (std::find(devices.begin(), devices.end(), device) == devices.end()) return kNoDevice;
        ++opens_;
        closed_ = false;
    }
    // shared_from_this requires the driver itself to be owned by a shared_ptr.
    capture = std::make_unique<FakeCapture>(shared_from_this());
    return 0;
}

std::string FakeAudioDriver::ErrorText(int code) const {
    if (code == kNoDevice) return "No such device";
    if (code == kVanished) return "Input/output error";
    return "error " + std::to_string(code);
}

void FakeAudioDriver::Push(const std::vector<uint8_t>& bytes) {
    {
        std::lock_guard<std::mutex> guard(lock_);
        queued_.insert(queued_.end(), bytes.begin(), bytes.end());
    }
    // Notified after the lock is released, so the woken reader doesn't run straight into it.
    arrived_.notify_all();
}

// no program calls this: the simulated driver's record, read by the tests
void FakeAudioDriver::Vanish() {
    {
        std::lock_guard<std::mutex> guard(lock_);
        vanished_ = true;
    }
    arrived_.notify_all();
}

AudioRead FakeAudioDriver::Take(uint8_t* buffer, size_t bytes, uint32_t timeoutMs, int& error) {
    std::unique_lock<std::mutex> guard(lock_);
    error = 0;
    // All or nothing: with 300 of 400 bytes queued the wait runs out, and the 300 stay for the
    // next call. The time limit covers the whole wait and isn't renewed by bytes that arrive.
    const bool ready = arrived_.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                                         [&] { return vanished_ || queued_.size() >= bytes; });
    // Checked first, so a vanished device gives an error even when enough bytes are queued.
    if (vanished_) {
        error = kVanished;
        return AudioRead::Error;
    }
    if (!ready) return AudioRead::Timeout;
    std::copy_n(queued_.begin(), bytes, buffer);
    queued_.erase(queued_.begin(), queued_.begin() + static_cast<std::ptrdiff_t>(bytes));
    return AudioRead::Ok;
}

void FakeAudioDriver::SetStarted(bool started) {
    std::lock_guard<std::mutex> guard(lock_);
    // Only recorded: Take doesn't look at this flag, so queued bytes can be read without a Start.
    started_ = started;
}
void FakeAudioDriver::SetClosed() {
    std::lock_guard<std::mutex> guard(lock_);
    closed_ = true;
}
// no program calls this: the simulated driver's record, read by the tests
int32_t FakeAudioDriver::OpenedDevice() const {
    std::lock_guard<std::mutex> guard(lock_);
    return device_;
}
AudioFormat FakeAudioDriver::OpenedFormat() const {
    std::lock_guard<std::mutex> guard(lock_);
    return format_;
}
// no program calls this: the simulated driver's record, read by the tests
int FakeAudioDriver::Opens() const {
    std::lock_guard<std::mutex> guard(lock_);
    return opens_;
}
// no program calls this: the simulated driver's record, read by the tests
bool FakeAudioDriver::Started() const {
    std::lock_guard<std::mutex> guard(lock_);
    return started_;
}
// no program calls this: the simulated driver's record, read by the tests
bool FakeAudioDriver::Closed() const {
    std::lock_guard<std::mutex> guard(lock_);
    return closed_;
}

} // namespace plat
