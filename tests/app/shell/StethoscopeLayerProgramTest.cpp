// The stethoscope's volume keys in the started program (the large display):
// F7 "Volume" shows the volume layer; Escape there gives back the screen's
// own keys, as Escape from a layer does in the analyser, and only a second
// Escape leaves for the home screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/stethoscope/ScreenModulStethoscope.h"
#include "core/texts/StethoscopeSection.h"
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
    std::string key5AfterEscape;
    bool homeAfterSecondEscape = false;
};

Seen run() {
    testsupport::TempDir dir;
    const std::string work = dir.File("work");
    programtest::DefaultWorkFolder(work);
    Seen seen;
    auto failures = programtest::RunProgram(work, [&](StepDriver& d) {
        auto screen = [&d] { return dynamic_cast<ScreenModulStethoscope*>(d.dialog.ModuleScreen()); };
        return std::deque<StepDriver::Step>{
            d.Until([&d] { return d.dialog.HomeScreen() && !d.dialog.ModuleScreen(); }, "no home screen"),
            d.OpenTile(ScreenModulStethoscope::kModule),
            d.Until([screen] { return screen() != nullptr; }, "no stethoscope"),
            d.Key(kF7),
            d.Do([&seen, screen] { seen.layerAfterF7 = screen()->KeyLayer(); }),
            d.Shot("stethoscope_volume_layer.png"),
            d.Key(plat::VK_ESCAPE),
            d.Do([&seen, screen] {
                seen.screenAfterEscape = screen() != nullptr;
                if (!screen()) return;
                seen.layerAfterEscape = screen()->KeyLayer();
                seen.key5AfterEscape = KeyPanel::Global().GetKeyCaption(5);
            }),
            d.Shot("stethoscope_after_volume_layer_escape.png"),
            d.Key(plat::VK_ESCAPE),
            d.Until([&d] { return d.dialog.HomeScreen() && !d.dialog.ModuleScreen(); }, "the second Escape stays"),
            d.Do([&seen] { seen.homeAfterSecondEscape = true; }),
        };
    });
    EXPECT_TRUE(failures.empty()) << failures.front();
    return seen;
}

} // namespace stethoscopelayer

TEST(StethoscopeLayerProgram, EscapeLeavesTheVolumeLayerThenTheScreen) {
    const stethoscopelayer::Seen seen = stethoscopelayer::run();
    ASSERT_EQ(seen.layerAfterF7, 1) << "F7 shows the volume layer";
    ASSERT_TRUE(seen.screenAfterEscape) << "one Escape left the stethoscope";
    EXPECT_EQ(seen.layerAfterEscape, 0);
    EXPECT_EQ(seen.key5AfterEscape, k2200::texts::Stethoscope.Volume);
    EXPECT_TRUE(seen.homeAfterSecondEscape);
}
