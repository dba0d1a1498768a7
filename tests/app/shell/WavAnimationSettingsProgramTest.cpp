// The waveform animation's settings as the started program takes them from
// the keys: the module opened from the home screen, a project entered, MENU
// "Settings", the vibration scale and the playback speed typed into their
// rows. A number beyond the animation's bound settings is refused with the
// bound that failed; one within them is what the animation plays with.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/wavanimation/ScreenModulWavAnimation.h"
#include "app/wavanimation/WavAnimationWnd.h"
#include "core/params/LimitLists.h"
#include "modules/zev/WavAnimationDialog.h"
#include "settings/store/IniFile.h"
#include "tests/app/shell/ProgramRun.h"
#include "tests/app/shell/WavAnimationSteps.h"
#include "tests/support/TempDir.h"
#include "ui/dialogs/ModalParamDlg.h"
#include "ui/dialogs/MsgDlg.h"
#include "ui/dialogs/TextEditDlg.h"
#include "ui/lists/ListBox.h"
#include "ui/lists/SelectList.h"

namespace wavanimationsettings {

using programtest::StepDriver;
using zev::WavAnimationDialog;

using wavanimationsteps::walk_to;
using wavanimationsteps::screen_of;
using wavanimationsteps::window_of;

struct Typed {
    int row;
    std::string text;
};

struct Seen {
    std::vector<std::string> boxes;  // the error texts shown, in order
    double scale = -1, speed = -1;   // what the animation plays with after OK
};

// The program on a fresh working folder; the typed entries go into the
// settings dialog one by one, each error box is read and closed with Enter,
// then Left accepts the dialog.
Seen run(const std::vector<Typed>& entries) {
    testsupport::TempDir dir;
    const std::string work = dir.File("work");
    // The look whose F5 opens the screen's first menu.
    WriteProfileInt("globals", "facelift", 0, programtest::DefaultWorkFolder(work));
    Seen seen;
    const std::vector<std::string> failures = programtest::RunProgram(
        work,
        [&](StepDriver& d) {
            auto dialog = [&d] { return d.Modal<WavAnimationDialog>(); };
            std::deque<StepDriver::Step> steps = wavanimationsteps::OpenNewProject(d, "Fan");
            for (StepDriver::Step s : wavanimationsteps::OpenSettings(d)) steps.push_back(s);
            for (const Typed& e : entries) {
                steps.push_back(walk_to<WavAnimationDialog>(d, dialog, e.row, "no row " + std::to_string(e.row)));
                // Enter opens the row's list; its "user" entry, the editor.
                steps.push_back(d.Key(plat::VK_RETURN));
                steps.push_back(d.Until(
                    [&d] {
                        if (d.Modal<CTextEditDlg>()) return true;
                        if (dynamic_cast<ModalParamSubmenu*>(d.desktop.GetFocus())) d.Key(plat::VK_RETURN)();
                        return false;
                    },
                    "no editor"));
                steps.push_back(d.Do([&d, text = e.text] {
                    for (unsigned char c : text) d.desktop.InjectChar(c);
                }));
                steps.push_back(d.Key(plat::VK_RETURN));
                // Back in the dialog, or a box over it.
                steps.push_back(d.Until([&d] { return d.Modal<CTextEditDlg>() == nullptr; }, "editor stays"));
                steps.push_back(d.Until(
                    [&d, &seen] {
                        if (CMsgDlg* box = d.Modal<CMsgDlg>()) {
                            seen.boxes.push_back(box->TextStatic().GetWindowText());
                            d.Key(plat::VK_RETURN)();
                            return false;
                        }
                        return d.Modal<WavAnimationDialog>() != nullptr;
                    },
                    "not back in the dialog"));
            }
            steps.push_back(d.Key(plat::VK_LEFT));
            steps.push_back(d.Until([dialog] { return dialog() == nullptr; }, "the dialog stays"));
            steps.push_back(d.Do([&d, &seen] {
                if (WavAnimationWnd* w = window_of(d)) {
                    seen.scale = w->Animation().GetVibrationScale();
                    seen.speed = w->Animation().GetPlaybackSpeed();
                }
            }));
            return steps;
        },
        false);
    EXPECT_TRUE(failures.empty()) << failures.front();
    return seen;
}

TEST(WavAnimationSettingsProgram, TypedScaleAndSpeedAreCheckedAgainstTheAnimationsBounds) {
    using W = WavAnimationDialog;
    {
        SCOPED_TRACE("the bounds the animation starts with");
        const Seen seen = run({{W::kVibrationRow, "1500"}, {W::kSpeedRow, "-1500"}, {W::kVibrationRow, "1000"},
                               {W::kSpeedRow, "-20"}});
        EXPECT_EQ(seen.boxes, (std::vector<std::string>{"Vibration Scale[%]: must be less or equal to 1000",
                                                        "Playback Speed[%]: must be greater or equal to -1000"}));
        EXPECT_EQ(seen.scale, 1000.0);
        EXPECT_EQ(seen.speed, -20.0);
    }
    {
        SCOPED_TRACE("bound settings changed");
        k2200::WaveAnimationLimits& limits = k2200::wave_animation_limits();
        const k2200::WaveAnimationLimits kept = limits;
        limits.low = 10.0;
        limits.high = 200.0;
        limits.amplitude = 300.0;
        const Seen seen = run({{W::kVibrationRow, "250"}, {W::kVibrationRow, "5"}, {W::kSpeedRow, "400"},
                               {W::kVibrationRow, "150"}, {W::kSpeedRow, "-300"}});
        limits = kept;
        EXPECT_EQ(seen.boxes, (std::vector<std::string>{"Vibration Scale[%]: must be less or equal to 200",
                                                        "Vibration Scale[%]: must be greater or equal to 10",
                                                        "Playback Speed[%]: must be less or equal to 300"}));
        EXPECT_EQ(seen.scale, 150.0);
        EXPECT_EQ(seen.speed, -300.0);
    }
}

} // namespace wavanimationsettings
