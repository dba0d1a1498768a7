// The shell's data-disc services on the speaker line through a fake mixer:
// the level as a share of the mixer's range, clamped, and the mute switch.
#include <gtest/gtest.h>

#include <memory>

#include "app/shell/DataDiscServicesImpl.h"
#include "platform/audio/FakeAudioPlayback.h"

TEST(DataDiscServices, AudioLevelAndMuteReachTheMixer) {
    auto mixer = std::make_shared<plat::FakeAudioMixer>();
    mixer->minimum = -200;
    mixer->maximum = 800;
    plat::set_audio_mixer(mixer);
    shell::DataDiscServicesImpl services;
    const std::pair<int, long> cases[] = {{0, -200}, {50, 300}, {100, 800}, {150, 800}, {-5, -200}};
    for (const auto& [percent, volume] : cases) {
        services.SetAudioLevel(percent);
        EXPECT_EQ(mixer->volume, volume) << percent;
    }
    services.SetMute(true);
    EXPECT_TRUE(mixer->muted);
    services.SetMute(false);
    EXPECT_FALSE(mixer->muted);
    mixer->present = false;
    services.SetAudioLevel(50);
    EXPECT_EQ(mixer->volume, -200) << "a missing control changes nothing";
    plat::set_audio_mixer(nullptr);
    services.SetAudioLevel(50); // no mixer: nothing happens
}
