#pragma once
// A capture driver for tests: one simulated input whose frames the test
// pushes. A read takes a whole buffer once enough bytes are queued; it times
// out when they do not come within its bound, and fails once the input has
// vanished. Open records the device number and format it was given.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "platform/audio/AudioCapture.h"

namespace plat {

class FakeAudioDriver : public AudioCaptureDriver, public std::enable_shared_from_this<FakeAudioDriver> {
public:
    static constexpr int kNoDevice = -19;  // -ENODEV
    static constexpr int kVanished = -5;   // -EIO

    // The device numbers that open (others fail with kNoDevice).
    std::vector<int32_t> devices = {-1, 0};

    int Open(int32_t device, const AudioFormat& format, std::unique_ptr<AudioCapture>& capture) override;
    std::string ErrorText(int code) const override;

    // Bytes the input delivers, in order.
    void Push(const std::vector<uint8_t>& bytes);
    // Reads fail from now on (a removed card).
    void Vanish();

    int32_t OpenedDevice() const;
    AudioFormat OpenedFormat() const;
    int Opens() const;
    bool Started() const;
    bool Closed() const;

    // Used by the fake's captures.
    AudioRead Take(uint8_t* buffer, size_t bytes, uint32_t timeoutMs, int& error);
    void SetStarted(bool started);
    void SetClosed();

private:
    mutable std::mutex lock_;
    std::condition_variable arrived_;
    std::deque<uint8_t> queued_;
    bool vanished_ = false;
    int32_t device_ = -2;
    AudioFormat format_;
    int opens_ = 0;
    bool started_ = false;
    bool closed_ = false;
};

} // namespace plat
