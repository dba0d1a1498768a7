#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/audio/AudioCapture.h"

// Records one buffer of 0.125 s from the capture device numbered by
// K2200_SOUND_DEVICE (default: the system's default input), two channels of
// 24-bit samples at exactly 65536 Hz, as the sound-card source does.
TEST(AlsaCaptureHardware, RecordsOneBufferFromACaptureDevice) {
    if (!plat::alsa_available()) GTEST_SKIP() << "built without ALSA";
    const char* number = std::getenv("K2200_SOUND_DEVICE");
    const int32_t device = number && *number ? static_cast<int32_t>(std::strtol(number, nullptr, 10)) : -1;
    auto driver = plat::make_alsa_driver();
    plat::AudioFormat format;
    format.channels = 2;
    format.channelMask = plat::kAudioFrontLeft | plat::kAudioFrontRight;
    std::unique_ptr<plat::AudioCapture> capture;
    const int rc = driver->Open(device, format, capture);
    if (rc != 0) GTEST_SKIP() << "no capture device " << plat::alsa_device_name(device) << ": " << driver->ErrorText(rc);
    ASSERT_EQ(capture->Start(), 0);
    std::vector<uint8_t> buffer(8192 * format.FrameBytes());
    int error = 0;
    EXPECT_EQ(capture->Read(buffer.data(), buffer.size(), 2000, error), plat::AudioRead::Ok) << driver->ErrorText(error);
    EXPECT_EQ(capture->Stop(), 0);
    capture->Close();
}

TEST(AlsaCaptureHardware, DeviceNames) {
    EXPECT_EQ(plat::alsa_device_name(-1), "default");
    EXPECT_EQ(plat::alsa_device_name(2), "plughw:2");
}
