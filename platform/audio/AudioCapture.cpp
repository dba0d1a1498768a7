/*
 * Keeps the capture driver in one mutex-guarded slot and hands out shared copies, so a replaced
 * driver lives on while a caller still holds it.
 */
#include "platform/audio/AudioCapture.h"

#include <mutex>

namespace plat {

namespace {
std::mutex g_lock;
std::shared_ptr<AudioCaptureDriver> g_driver;
} // namespace

std::shared_ptr<AudioCaptureDriver> audio_capture_driver() {
    std::lock_guard<std::mutex> guard(g_lock);
    return g_driver;
}

void set_audio_capture_driver(std::shared_ptr<AudioCaptureDriver> driver) {
    std::lock_guard<std::mutex> guard(g_lock);
    g_driver = std::move(driver);
}

std::string alsa_device_name(int32_t device) {
    // Any negative number selects the default.
    return device < 0 ? std::string("default") : "plughw:" + std::to_string(device);
}

} // namespace plat
