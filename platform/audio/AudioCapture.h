#pragma once
// Our sound-card capture interface: a driver opens an input device with a
// sample format and hands out an open capture, from which the caller reads
// whole buffers of interleaved frames with a bounded wait. The program
// installs the ALSA driver (where it is built); tests install the fake one.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace plat {

// Speaker positions of the channel mask (the positions of the four inputs).
enum : uint32_t {
    kAudioFrontLeft = 0x1,
    kAudioFrontRight = 0x2,
    kAudioBackLeft = 0x10,
    kAudioBackRight = 0x20,
};

struct AudioFormat {
    uint32_t channels = 1;
    uint32_t rate = 65536;        // Hz, exactly: a nearby rate would shift every frequency
    uint32_t bytesPerSample = 3;  // signed little-endian (S24_3LE)
    uint32_t channelMask = kAudioFrontLeft;
    uint32_t FrameBytes() const { return channels * bytesPerSample; }
};

enum class AudioRead { Ok, Timeout, Error };

class AudioCapture {
public:
    virtual ~AudioCapture() = default;
    // Returns 0 or an error code of the driver (ErrorText names it).
    virtual int Start() = 0;
    // Fills the whole buffer (a multiple of the frame size) or fails: Timeout
    // when no byte arrived for timeoutMs, Error (with error set) on a driver
    // error. A partly filled buffer is never reported as Ok.
    virtual AudioRead Read(uint8_t* buffer, size_t bytes, uint32_t timeoutMs, int& error) = 0;
    virtual int Stop() = 0;
    // Idempotent; the destructor closes.
    virtual void Close() = 0;
};

class AudioCaptureDriver {
public:
    virtual ~AudioCaptureDriver() = default;
    // device -1 is the system's default input, n is card n. On success capture
    // holds the open input; otherwise it is empty and the code says why.
    virtual int Open(int32_t device, const AudioFormat& format, std::unique_ptr<AudioCapture>& capture) = 0;
    // The driver's text for an error code.
    virtual std::string ErrorText(int code) const = 0;
};

// The process-wide driver: empty until one is installed. Safe from any thread.
std::shared_ptr<AudioCaptureDriver> audio_capture_driver();
void set_audio_capture_driver(std::shared_ptr<AudioCaptureDriver> driver);

// Whether this build has the ALSA driver; make_alsa_driver gives nothing without it.
bool alsa_available();
std::shared_ptr<AudioCaptureDriver> make_alsa_driver();
// The ALSA device name of a device number: "default" for -1, "plughw:n" otherwise.
std::string alsa_device_name(int32_t device);

} // namespace plat
