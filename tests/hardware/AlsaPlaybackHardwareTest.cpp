#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/audio/AudioCapture.h"
#include "platform/audio/AudioPlayback.h"
#include "tests/support/Eventually.h"

// Plays a quiet 440 Hz tone of 0.25 s on the output device numbered by
// K2200_SOUND_DEVICE (default: the system's default output), 16-bit stereo at
// 48000 Hz as the audio player opens it, and checks that the queue drains.
TEST(AlsaPlaybackHardware, PlaysATone) {
    if (!plat::alsa_available()) GTEST_SKIP() << "built without ALSA";
    const char* number = std::getenv("K2200_SOUND_DEVICE");
    const int32_t device = number && *number ? static_cast<int32_t>(std::strtol(number, nullptr, 10)) : -1;
    auto driver = plat::make_alsa_playback_driver();
    ASSERT_TRUE(driver);
    plat::PlaybackFormat format;
    format.channels = 2;
    std::unique_ptr<plat::AudioPlayback> out;
    const int rc = driver->Open(device, format, 48000, out);
    if (rc != 0) GTEST_SKIP() << "no output device " << plat::alsa_device_name(device) << ": " << driver->ErrorText(rc);
    std::vector<int16_t> frames(2 * 12000);
    for (size_t i = 0; i < frames.size() / 2; ++i)
        frames[2 * i] = frames[2 * i + 1] = int16_t(2000 * std::sin(2 * M_PI * 440.0 * double(i) / 48000.0));
    ASSERT_EQ(out->Write(frames.data(), frames.size() / 2), 0) << driver->ErrorText(-1);
    EXPECT_GT(out->Queued(), 0);
    ASSERT_EQ(out->Start(), 0);
    // The device takes frames from the queue once it plays.
    EXPECT_TRUE(testsupport::Eventually([&] { return out->Queued() < 12000; }));
    EXPECT_EQ(out->Stop(), 0);
    out->Close();
}

// The speaker line's mixer: reading the mute switch and the volume leaves
// them as they were.
TEST(AlsaPlaybackHardware, SpeakerMixerReads) {
    auto mixer = plat::make_alsa_mixer();
    if (!mixer) GTEST_SKIP() << "built without ALSA";
    long value = 0, min = 0, max = 0;
    if (!mixer->GetVolume(value, min, max)) GTEST_SKIP() << "no speaker volume control";
    EXPECT_LE(min, value);
    EXPECT_LE(value, max);
    EXPECT_TRUE(mixer->SetVolume(value));
}
