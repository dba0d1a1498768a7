#pragma once
// The motor-current screen walked in the program as started: from the home
// screen through its tile, its settings dialog left as it is, START and the
// detected line frequency taken, to the first reading.
#include <deque>
#include <mutex>

#include "app/mca/ScreenModulMca.h"
#include "core/buffers/ResultBuffers.h"
#include "tests/app/SpeedChoice.h"
#include "tests/app/shell/ProgramRun.h"
#include "ui/dialogs/SelectDialogs.h"
#include "ui/paramdlg/GraphDlg.h"

namespace programtest {

inline ScreenModulMca* mca_screen(StepDriver& d) { return dynamic_cast<ScreenModulMca*>(d.dialog.ModuleScreen()); }

// The readings the run stored into the screen's buffer. The run takes one
// and ends by itself; its buffer keeps the count until the next START builds
// a new one, so a wait sees the reading however soon the run ended.
inline int mca_readings(StepDriver& d) {
    k2200::DataBufferMca* b = mca_screen(d) ? mca_screen(d)->Buffer() : nullptr;
    if (!b) return 0;
    std::lock_guard<std::recursive_mutex> hold(b->Mutex());
    return b->hasData ? b->recordCount : 0;
}

// To the screen with its settings dialog open.
inline std::deque<StepDriver::Step> McaSettingsSteps(StepDriver& d) {
    return {
        d.Until([&d] { return d.dialog.HomeScreen() && !d.dialog.ModuleScreen(); }, "no home screen"),
        d.OpenTile(ScreenModulMca::kModule),
        d.Until([&d] { return d.Modal<CGraphDialog>() != nullptr; }, "no settings dialog"),
    };
}

// On to the first reading of the run; what the line-frequency choice showed
// goes to choice when given.
inline std::deque<StepDriver::Step> McaFirstReadingSteps(StepDriver& d, apptest::SpeedChoiceSeen* choice = nullptr) {
    std::deque<StepDriver::Step> steps = McaSettingsSteps(d);
    for (StepDriver::Step s : {
             d.Key(plat::VK_ESCAPE),
             d.Until([&d] { return !d.Modal<CGraphDialog>() && mca_screen(d) && mca_screen(d)->Window(); },
                     "no motor current window"),
             d.Key(plat::VK_RETURN),
             // The line-frequency detection ends in the choice of its peaks:
             // the strongest is offered first.
             d.Until([&d] { return d.Modal<DlgSelect>() != nullptr; }, "no line frequency choice"),
             d.Do([&d, choice] {
                 if (choice) *choice = apptest::see_speed_choice(*d.Modal<DlgSelect>());
             }),
             d.Key(plat::VK_RETURN),
             d.Until([&d] { return mca_readings(d) > 0; }, "no motor current reading"),
         })
        steps.push_back(s);
    return steps;
}

} // namespace programtest
