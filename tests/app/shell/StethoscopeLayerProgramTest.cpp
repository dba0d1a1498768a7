// The stethoscope's volume keys in the started program (the large display):
// F7 "Volume" shows the volume layer; Escape there gives back the screen's
// own keys, as Escape from a layer does in the analyser, and only a second
// Escape leaves for the home screen. While playing, that first Escape stops
// the sound and gives the screen's keys back with START, as the analyser's
// stop leaves its zoom layer.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/stethoscope/ScreenModulStethoscope.h"
#include "core/texts/ButtonsSection.h"
#include "core/texts/StethoscopeSection.h"
#include "platform/audio/FakeAudioPlayback.h"
#include "tests/app/shell/ProgramRun.h"
#include "tests/support/TempDir.h"
#include "ui/keys/KeyPanel.h"

namespace stethoscopelayer {

using programtest::StepDriver;

constexpr int kF7 = 0x76;

struct Seen {
    int layerAfterF7 = -1;
    int layerAfterEscape = -1;
    bool screenAfterEscape = false;
    bool playingAfterEscape = true;
    std::string key0AfterEscape, key5AfterEscape;
    bool homeAfterSecondEscape = false;
};

// With playing, START (Enter) first, and F7 while the sound plays.
Seen run(bool playing) {
    testsupport::TempDir dir;
    const std::string work = dir.File("work");
    programtest::DefaultWorkFolder(work);
    // A sound card that opens, so that no audio error box takes the keys;
    // the driver before it back after the run.
    const std::shared_ptr<plat::AudioPlaybackDriver> driver = plat::audio_playback_driver();
    plat::set_audio_playback_driver(std::make_shared<plat::FakePlaybackDriver>());
    Seen seen;
    const std::string look = playing ? "stethoscope_playing_" : "stethoscope_";
    auto failures = programtest::RunProgram(work, [&](StepDriver& d) {
        auto screen = [&d] { return dynamic_cast<ScreenModulStethoscope*>(d.dialog.ModuleScreen()); };
        std::deque<StepDriver::Step> steps{
            d.Until([&d] { return d.dialog.HomeScreen() && !d.dialog.ModuleScreen(); }, "no home screen"),
            d.OpenTile(ScreenModulStethoscope::kModule),
            d.Until([screen] { return screen() != nullptr; }, "no stethoscope"),
        };
        if (playing) {
            steps.push_back(d.Key(plat::VK_RETURN));
            // Playing once its keys say STOP.
            steps.push_back(d.Until(
                [screen] {
                    return screen()->IsMeasuring() &&
                           KeyPanel::Global().GetKeyCaption(0) == k2200::texts::Buttons.Stop;
                },
                "START played nothing"));
        }
        const std::deque<StepDriver::Step> rest{
            d.Key(kF7),
            d.Do([&seen, screen] { seen.layerAfterF7 = screen()->KeyLayer(); }),
            d.Shot(look + "volume_layer.png"),
            d.Key(plat::VK_ESCAPE),
            // The stop ends when the device's thread has gone.
            d.Until([screen] { return !screen() || !screen()->IsMeasuring(); }, "Escape did not stop"),
            d.Do([&seen, screen] {
                seen.screenAfterEscape = screen() != nullptr;
                if (!screen()) return;
                seen.playingAfterEscape = screen()->IsMeasuring();
                seen.layerAfterEscape = screen()->KeyLayer();
                seen.key0AfterEscape = KeyPanel::Global().GetKeyCaption(0);
                seen.key5AfterEscape = KeyPanel::Global().GetKeyCaption(5);
            }),
            d.Shot(look + "after_volume_layer_escape.png"),
            d.Key(plat::VK_ESCAPE),
            d.Until([&d] { return d.dialog.HomeScreen() && !d.dialog.ModuleScreen(); }, "the second Escape stays"),
            d.Do([&seen] { seen.homeAfterSecondEscape = true; }),
        };
        steps.insert(steps.end(), rest.begin(), rest.end());
        return steps;
    });
    plat::set_audio_playback_driver(driver);
    EXPECT_TRUE(failures.empty()) << failures.front();
    return seen;
}

} // namespace stethoscopelayer

TEST(StethoscopeLayerProgram, EscapeLeavesTheVolumeLayerThenTheScreen) {
    for (const bool playing : {false, true}) {
        SCOPED_TRACE(playing ? "playing" : "idle");
        const stethoscopelayer::Seen seen = stethoscopelayer::run(playing);
        ASSERT_EQ(seen.layerAfterF7, 1) << "F7 shows the volume layer";
        ASSERT_TRUE(seen.screenAfterEscape) << "one Escape left the stethoscope";
        EXPECT_FALSE(seen.playingAfterEscape);
        EXPECT_EQ(seen.layerAfterEscape, 0);
        EXPECT_EQ(seen.key0AfterEscape, k2200::texts::Buttons.Start);
        EXPECT_EQ(seen.key5AfterEscape, k2200::texts::Stethoscope.Volume);
        EXPECT_TRUE(seen.homeAfterSecondEscape);
    }
}
