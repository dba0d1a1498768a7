// The analyser's unattended test run in the program as started, on the
// default look with the demo source: the large display's MENU (F11) offers
// no "Test" until the about dialog's unlock sequence is typed and its
// question answered Yes; then "Test" is offered, and chosen it measures the
// shown place and waits, the wait shown in the status line.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>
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

bool offers(const MenuDialog* menu, int id) {
    for (unsigned i = 0; i < menu->cellBox.GetCount(); ++i)
        if (menu->cellBox.GetCell(i) && menu->cellBox.GetCell(i)->id == id) return true;
    return false;
}

std::string first_pane() {
    Screen* screen = screens::ActiveScreen();
    return screen && screen->TopBar().PaneCount() > 0 ? screen->TopBar().Pane(0).leftText : std::string();
}

// The first start's configuration (the large display) in cfg, the demo's
// project (flat: one place with a spectrum and an overall value) and tone,
// the analyser opened on the project; the unlock sequence of both key modes
// in the owner-only service file.
void PrepareWork(const std::string& work, std::string& cfg) {
    cfg = programtest::DemoAnalyserWorkFolder(work);
    ASSERT_FALSE(cfg.empty());
    testsupport::WriteFile(ServiceCodes::DefaultPath(), "unlock soft=75,76,77,78\nunlock hw=75,76,77,78\n");
    ASSERT_EQ(::chmod(ServiceCodes::DefaultPath().c_str(), 0600), 0);
    testFunctionUnlocked = false;
}

ScreenModulAnalyser* analyser_of(StepDriver& d) { return dynamic_cast<ScreenModulAnalyser*>(d.dialog.ModuleScreen()); }

// What the menus offered before and after the unlock, and the log at its question.
struct Unlocking {
    bool testOfferedLocked = true, testOfferedUnlocked = false;
    std::string asked;
};

// The steps from the opened project to the run measuring: MENU, About, the
// unlock sequence, Yes, MENU again and "Test".
std::deque<StepDriver::Step> UnlockAndStart(StepDriver& d, const std::string& work, Unlocking& u) {
    std::deque<StepDriver::Step> steps{
        d.Until([&d, work] { return analyser_of(d) && programtest::LogText(work).find("project \"Demo\" opened") !=
                                                         std::string::npos; },
                "no project"),
        d.Key(kF11),
        d.Until([&d] { return d.Modal<MenuDialog>() != nullptr; }, "no menu"),
        d.Do([&d, &u] { u.testOfferedLocked = offers(d.Modal<MenuDialog>(), 31); }),
        d.MenuCell(24),
        d.Until([&d] { return d.Modal<AboutDlg>() != nullptr; }, "no about dialog"),
    };
    for (int vk : kUnlock) steps.push_back(d.Key(vk));
    for (StepDriver::Step s : {
             d.Until([&d] { return d.Modal<CMsgDlg>() != nullptr; }, "no unlock question"),
             d.Do([&d, &u, work] {
                 u.asked = programtest::LogText(work);
                 d.Key(plat::VK_RETURN)();   // Yes
             }),
             d.Until([&d] { return !d.Modal<CMsgDlg>() && d.Modal<AboutDlg>(); }, "the question stays"),
             d.Key(plat::VK_ESCAPE),
             d.Until([&d] { return !d.Modal<AboutDlg>() && !d.Modal<MenuDialog>(); }, "the about dialog stays"),
             d.Key(kF11),
             d.Until([&d] { return d.Modal<MenuDialog>() != nullptr; }, "no menu after the unlock"),
             d.Do([&d, &u] { u.testOfferedUnlocked = offers(d.Modal<MenuDialog>(), 31); }),
             d.MenuCell(31),
             d.Until([&d] { return analyser_of(d) && analyser_of(d)->IsTestRunning() && analyser_of(d)->IsMeasuring(); },
                     "the test run does not measure"),
         })
        steps.push_back(s);
    return steps;
}

// The run's measurement until its first buffer holds a reading, then STOP
// (the analyser measures on until it).
void ReadingThenStop(StepDriver& d, std::deque<StepDriver::Step>& steps) {
    steps.push_back(d.Until(
        [&d] {
            const auto buffers = analyser_of(d)->GetAnalyzer().GetBuffers();
            if (buffers.empty() || !analyser_of(d)->IsMeasuring()) return false;
            std::lock_guard<std::recursive_mutex> hold(buffers[0]->Mutex());
            return buffers[0]->hasData;
        },
        "no reading"));
    steps.push_back(d.Key(plat::VK_ESCAPE));
}

TEST(AnalyserTestRunProgram, UnlockedThroughTheAboutDialogTheMenuStartsTheRun) {
    testsupport::TempDir dir;
    const std::string work = dir.File("work");
    std::string cfg;
    ASSERT_NO_FATAL_FAILURE(PrepareWork(work, cfg));

    Unlocking u;
    std::string delayShown;
    const auto failures = programtest::RunProgram(
        work,
        [&](StepDriver& d) {
            d.failureShot = dir.File("failed.png");
            std::deque<StepDriver::Step> steps = UnlockAndStart(d, work, u);
            ReadingThenStop(d, steps);
            // The run's next tick finds the reading and waits.
            steps.push_back(d.Until(
                [&] {
                    delayShown = first_pane();
                    return !analyser_of(d)->IsMeasuring() && delayShown.rfind("test delay: ", 0) == 0;
                },
                "no wait after the reading"));
            return steps;
        },
        false, dir.File("lock"));
    testFunctionUnlocked = false;
    ASSERT_TRUE(failures.empty()) << failures.front() << " (" << first_pane() << ")";
    EXPECT_FALSE(u.testOfferedLocked);
    EXPECT_NE(u.asked.find("Message box \"Unlock Test function?\" waits"), std::string::npos);
    EXPECT_TRUE(u.testOfferedUnlocked);
    const std::string log = programtest::LogText(work);
    EXPECT_NE(log.find("Test started"), std::string::npos);
    EXPECT_NE(log.find("Test meas duration"), std::string::npos);
    EXPECT_EQ(delayShown.rfind("test delay: ", 0), 0u) << delayShown;
}


// The demo's flat project is the whole route: after the place's wait and the
// route's, the run measures the place again, its first readings saved on
// the way (the question answered Yes on the keys), round after round.
TEST(AnalyserTestRunProgram, AFlatProjectIsMeasuredAgainRoundAfterRound) {
    testsupport::TempDir dir;
    const std::string work = dir.File("work");
    std::string cfg;
    ASSERT_NO_FATAL_FAILURE(PrepareWork(work, cfg));
    WriteProfileInt("TEST", "delay after meas", 1, cfg);
    WriteProfileInt("TEST", "delay after route", 2, cfg);
    Unlocking u;
    const auto measurements = [&work] {
        const std::string log = programtest::LogText(work);
        int n = 0;
        for (size_t at = log.find("Test meas duration"); at != std::string::npos;
             at = log.find("Test meas duration", at + 1))
            ++n;
        return n;
    };
    std::vector<std::string> panes;
    const auto failures = programtest::RunProgram(
        work,
        [&](StepDriver& d) {
            d.failureShot = dir.File("failed.png");
            std::deque<StepDriver::Step> steps = UnlockAndStart(d, work, u);
            for (int round = 1; round <= 2; ++round) {
                if (round > 1) {
                    // The route's start: the readings are saved, the place measured again.
                    steps.push_back(d.Until([&d] { return d.Modal<CMsgDlg>() != nullptr; }, "no save question"));
                    steps.push_back(d.Key(plat::VK_RETURN));   // Yes
                    steps.push_back(d.Until(
                        [&] {
                            if (first_pane().rfind("test delay: ", 0) == 0) panes.push_back(first_pane());
                            return !d.Modal<CMsgDlg>() && analyser_of(d)->IsMeasuring();
                        },
                        "the place is not measured again"));
                }
                ReadingThenStop(d, steps);
                steps.push_back(d.Until([&, round] { return !analyser_of(d)->IsMeasuring() && measurements() == round; },
                                        "the measurement is not counted"));
            }
            return steps;
        },
        false, dir.File("lock"));
    testFunctionUnlocked = false;
    ASSERT_TRUE(failures.empty()) << failures.front() << " (" << first_pane() << ")";
    EXPECT_EQ(measurements(), 2);
    // The route's wait was shown between the rounds.
    EXPECT_NE(std::find(panes.begin(), panes.end(), "test delay: 2s"), panes.end());
    // The first round's readings were saved into the project.
    size_t stored = 0;
    const std::filesystem::path data = std::filesystem::path(AppPaths::AnalyserDir()) / "Demo" / "data";
    if (std::filesystem::is_directory(data))
        for (const auto& e : std::filesystem::directory_iterator(data))
            if (e.is_regular_file() && e.file_size() > 0) ++stored;
    EXPECT_EQ(stored, 2u) << data;
}

} // namespace analyser_test_run_program
