#pragma once
// The waveform animation in the started program: its screen, its window and
// the steps from the home screen to a project opened in it.
#include <deque>
#include <functional>
#include <string>

#include "app/wavanimation/ScreenModulWavAnimation.h"
#include "app/wavanimation/WavAnimationWnd.h"
#include "modules/zev/WavAnimationDialog.h"
#include "tests/app/shell/ProgramRun.h"
#include "ui/lists/ListBox.h"
#include "ui/lists/SelectList.h"

namespace wavanimationsteps {

using programtest::walk_to;

inline ScreenModulWavAnimation* screen_of(programtest::StepDriver& d) {
    return dynamic_cast<ScreenModulWavAnimation*>(d.dialog.ModuleScreen());
}

inline WavAnimationWnd* window_of(programtest::StepDriver& d) {
    ScreenModulWavAnimation* s = screen_of(d);
    return s ? dynamic_cast<WavAnimationWnd*>(s->Window()) : nullptr;
}

// A new project of that name, the module opened from its tile, the project
// entered from the list.
inline std::deque<programtest::StepDriver::Step> OpenNewProject(programtest::StepDriver& d, const std::string& name) {
    return {
        d.Until([&d] { return d.dialog.HomeScreen() && !d.dialog.ModuleScreen(); }, "no home screen"),
        d.Do([name] {
            ScreenModulWavAnimation maker;
            maker.CreateProject(name);
        }),
        d.OpenTile(ScreenModulWavAnimation::kModule),
        d.Until([&d] { return screen_of(d) && screen_of(d)->ProjectList(); }, "no project list"),
        d.Until([&d, name] { return screen_of(d)->ProjectList()->SelectCellByTextOnly(name); }, "no project " + name),
        d.Key(plat::VK_RETURN),
        d.Until([&d] { return window_of(d) != nullptr; }, "the project did not open"),
    };
}

// The window's menu (F5, the look whose F5 opens the screen's first menu)
// and its "Settings": the settings dialog runs.
inline std::deque<programtest::StepDriver::Step> OpenSettings(programtest::StepDriver& d) {
    return {
        d.Key(plat::VK_F5),
        walk_to<MyListBox>(d, [&d] { return screen_of(d)->MenuBox(); }, WavAnimationWnd::kCmdSettings, "no Settings"),
        d.Key(plat::VK_RETURN),
        d.Until([&d] { return d.Modal<zev::WavAnimationDialog>() != nullptr; }, "no settings dialog"),
    };
}

} // namespace wavanimationsteps
