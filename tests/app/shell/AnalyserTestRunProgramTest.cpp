// The analyser's unattended test run in the program as started, on the
// default look with the demo source: the large display's MENU (F11) offers
// no "Test" until the about dialog's unlock sequence is typed and its
// question answered Yes; then "Test" is offered, and chosen it measures the
// shown place and waits, the wait shown in the status line.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/stat.h>

#include "app/analyser/ScreenModulAnalyser.h"
#include "app/dialogs/AboutDlg.h"
#include "app/screens/Screen.h"
#include "core/buffers/DataBuffer.h"
#include "settings/instrument/ServiceState.h"
#include "settings/paths/AppPaths.h"
#include "settings/store/IniFile.h"
#include "settings/store/ServiceCodes.h"
#include "system/process/Process.h"
#include "tests/app/shell/ProgramRun.h"
#include "tests/support/TempDir.h"
#include "tests/support/WaitBound.h"
#include "ui/dialogs/MenuDialog.h"
#include "ui/dialogs/MsgDlg.h"
#include "ui/widgets/MyStatusBar.h"

namespace analyser_test_run_program {

using programtest::StepDriver;

constexpr int kF11 = 0x7A;
const int kUnlock[] = {'K', 'L', 'M', 'N'};

// The global item's cell of the open MENU dialog, walked to by the arrows
// (down a column, across when that no longer moves) and entered.
StepDriver::Step ChooseCell(StepDriver& d, int id) {
    struct Walk {
        bool across = false;
        unsigned last = kNoCell;
    };
    auto walk = std::make_shared<Walk>();
    return d.Until([&d, id, walk] {
        MenuDialog* menu = d.Modal<MenuDialog>();
        if (!menu) return false;
        MyCellBox& cells = menu->cellBox;
        int at = -1;
        for (unsigned i = 0; i < cells.GetCount(); ++i)
            if (cells.GetCell(i) && cells.GetCell(i)->id == id) at = static_cast<int>(i);
        if (at < 0) return false;
        const unsigned cur = cells.GetCurIndex();
        if (cur == static_cast<unsigned>(at)) {
            d.Key(plat::VK_RETURN)();
            return true;
        }
        walk->across = cur == walk->last ? !walk->across : walk->across;
        walk->last = cur;
        const bool forward = cur == kNoCell || cur < static_cast<unsigned>(at);
        d.Key(walk->across ? (forward ? plat::VK_RIGHT : plat::VK_LEFT) : (forward ? plat::VK_DOWN : plat::VK_UP))();
        return false;
    }, "no menu cell " + std::to_string(id));
}

bool offers(const MenuDialog* menu, int id) {
    for (unsigned i = 0; i < menu->cellBox.GetCount(); ++i)
        if (menu->cellBox.GetCell(i) && menu->cellBox.GetCell(i)->id == id) return true;
    return false;
}

std::string first_pane() {
    Screen* screen = screens::ActiveScreen();
    return screen && screen->TopBar().PaneCount() > 0 ? screen->TopBar().Pane(0).leftText : std::string();
}

TEST(AnalyserTestRunProgram, UnlockedThroughTheAboutDialogTheMenuStartsTheRun) {
    testsupport::TempDir dir;
    const std::string work = dir.File("work");
    // The first start's configuration (the large display), the demo's
    // project and tone, the analyser opened on the project.
    const std::string cfg = programtest::DefaultWorkFolder(work);
    utils::ChildProcess demo;
    ASSERT_EQ(demo.Spawn({K2200_DEMO_PROJECT, "workdir:" + work}), 0);
    ASSERT_EQ(demo.Wait(testsupport::WaitBoundMs()), utils::ChildProcess::WaitResult::Exited);
    ASSERT_EQ(demo.ExitCode(), 0);
    WriteProfileNarrow("globals", "open", "analyzer/Demo", cfg);
    WriteProfileInt("SIGNAL SOURCE 0", "type", 2, cfg);
    WriteProfileNarrow("SIGNAL SOURCE 0", "name", "demo.txt", cfg);
    // The unlock sequence of both key modes, in the owner-only service file.
    testsupport::WriteFile(ServiceCodes::DefaultPath(), "unlock soft=75,76,77,78\nunlock hw=75,76,77,78\n");
    ASSERT_EQ(::chmod(ServiceCodes::DefaultPath().c_str(), 0600), 0);
    testFunctionUnlocked = false;

    bool testOfferedLocked = true, testOfferedUnlocked = false;
    std::string asked, delayShown;
    const auto analyser = [](StepDriver& d) { return dynamic_cast<ScreenModulAnalyser*>(d.dialog.ModuleScreen()); };
    const auto failures = programtest::RunProgram(
        work,
        [&](StepDriver& d) {
            d.failureShot = dir.File("failed.png");
            std::deque<StepDriver::Step> steps{
                d.Until([&] { return analyser(d) && programtest::LogText(work).find("project \"Demo\" opened") !=
                                                        std::string::npos; },
                        "no project"),
                d.Key(kF11),
                d.Until([&d] { return d.Modal<MenuDialog>() != nullptr; }, "no menu"),
                d.Do([&] { testOfferedLocked = offers(d.Modal<MenuDialog>(), 31); }),
                ChooseCell(d, 24),
                d.Until([&d] { return d.Modal<AboutDlg>() != nullptr; }, "no about dialog"),
            };
            for (int vk : kUnlock) steps.push_back(d.Key(vk));
            for (StepDriver::Step s : {
                     d.Until([&d] { return d.Modal<CMsgDlg>() != nullptr; }, "no unlock question"),
                     d.Do([&] {
                         asked = programtest::LogText(work);
                         d.Key(plat::VK_RETURN)();   // Yes
                     }),
                     d.Until([&d] { return !d.Modal<CMsgDlg>() && d.Modal<AboutDlg>(); }, "the question stays"),
                     d.Key(plat::VK_ESCAPE),
                     d.Until([&d] { return !d.Modal<AboutDlg>() && !d.Modal<MenuDialog>(); }, "the about dialog stays"),
                     d.Key(kF11),
                     d.Until([&d] { return d.Modal<MenuDialog>() != nullptr; }, "no menu after the unlock"),
                     d.Do([&] { testOfferedUnlocked = offers(d.Modal<MenuDialog>(), 31); }),
                     ChooseCell(d, 31),
                     d.Until([&] { return analyser(d) && analyser(d)->IsTestRunning() && analyser(d)->IsMeasuring(); },
                             "the test run does not measure"),
                     d.Until(
                         [&] {
                             const auto buffers = analyser(d)->GetAnalyzer().GetBuffers();
                             if (buffers.empty()) return false;
                             std::lock_guard<std::recursive_mutex> hold(buffers[0]->Mutex());
                             return buffers[0]->hasData;
                         },
                         "no reading"),
                     d.Key(plat::VK_ESCAPE),
                     // The run's next tick finds the reading and waits.
                     d.Until(
                         [&] {
                             delayShown = first_pane();
                             return !analyser(d)->IsMeasuring() && delayShown.rfind("test delay: ", 0) == 0;
                         },
                         "no wait after the reading"),
                 })
                steps.push_back(s);
            return steps;
        },
        false, dir.File("lock"));
    testFunctionUnlocked = false;
    ASSERT_TRUE(failures.empty()) << failures.front() << " (" << first_pane() << ")";
    EXPECT_FALSE(testOfferedLocked);
    EXPECT_NE(asked.find("Message box \"Unlock Test function?\" waits"), std::string::npos);
    EXPECT_TRUE(testOfferedUnlocked);
    const std::string log = programtest::LogText(work);
    EXPECT_NE(log.find("Test started"), std::string::npos);
    EXPECT_NE(log.find("Test meas duration"), std::string::npos);
    EXPECT_EQ(delayShown.rfind("test delay: ", 0), 0u) << delayShown;
}

} // namespace analyser_test_run_program
