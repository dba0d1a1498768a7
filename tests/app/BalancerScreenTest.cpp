// The balancer screen in the program's main dialog: start-up by the start
// argument and the project list, keys and status line per state, a real run
// on a generator tone with tacho pulses read back from the project file, the
// typed values with their checks, the run checks, the trial-weight steps and
// the settings changes that touch later runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/balancer/ScreenModulBalancer.h"
#include "core/balancer/BalancerMath.h"
#include "core/balancer/ProjectBalancer.h"
#include "core/texts/BalancerBasicDlgSection.h"
#include "core/texts/BalancerErrorSection.h"
#include "core/texts/BalancerSection.h"
#include "core/texts/ButtonsSection.h"
#include "core/texts/MenuSection.h"
#include "core/texts/MessagesSection.h"
#include "modules/balancing/BalancerMeasWnd.h"
#include "system/utils/MainWindowPost.h"
#include "tests/app/AppRig.h"
#include "ui/lists/SelectList.h"

namespace {

using apptest::AppRig;
namespace texts = k2200::texts;

constexpr double kRotorHz = 25.0;
constexpr const char* kRotorProject = "Rotor";

// One plane (kind 4) unless told; no runs.
void write_bal_project(const std::string& name, uint32_t kind = 4) {
    k2200::BalancerSettings settings;
    settings.kind = kind;
    std::filesystem::create_directories(AppPaths::BalancerDir());
    ASSERT_EQ(k2200::ProjectBalancer::CreateFile(AppPaths::BalancerDir(), name, settings), 0);
}

k2200::ProjectBalancer read_bal_project(const std::string& name) {
    k2200::ProjectBalancer project;
    EXPECT_EQ(project.Load(AppPaths::BalancerDir(), name), 0);
    return project;
}

// A rig whose AC 1 plays the rotor's once-per-revolution tone and whose tacho
// gives one pulse per revolution; the settings dialogs answered by the test.
struct BalancerRig {
    explicit BalancerRig(uint32_t kind = 4)
        : rig(AppRig::GeneratorSettings("rotor.json") + "[meas settings]\r\nspeed source=7\r\n", [kind] {
              std::filesystem::create_directories(AppPaths::GeneratorDir());
              testsupport::WriteFile(AppPaths::GeneratorDir() + "/rotor.json",
                                     "{\"AC1\": {\"type\":\"sine\",\"ampl\":4.0,\"freq\":25.0},"
                                     " \"TACHO\": {\"type\":\"sine\",\"ampl\":5000.0,\"freq\":25.0}}");
              write_bal_project(kRotorProject, kind);
          }) {
        saved = ScreenModulBalancer::Dialogs();
        ScreenModulBalancer::Dialogs().basic = [this](k2200::BalancerSettings& s,
                                                      std::vector<k2200::PlaneMapEntry>& planes) {
            ++basicDialogs;
            if (basic) return basic(s, planes);
            return 0;
        };
        ScreenModulBalancer::Dialogs().units = [this](k2200::BalancerSettings& s) {
            return units ? units(s) : 0;
        };
        EXPECT_TRUE(rig.Open());
    }
    ~BalancerRig() { ScreenModulBalancer::Dialogs() = saved; }

    ScreenModulBalancer* Open(const std::string& parameter) {
        rig.OpenModule(ScreenModulBalancer::kModule, parameter);
        return rig.ModuleAs<ScreenModulBalancer>();
    }
    // The captions of the boxes seen so far.
    std::vector<std::string> Captions() {
        std::vector<std::string> out;
        for (const apptest::SeenBox& b : rig.Boxes().seen) out.push_back(b.caption);
        return out;
    }
    bool Saw(const std::string& caption) { return rig.Boxes().Saw(caption); }

    ScreenModulBalancer::SettingsDialogs saved;
    std::function<int(k2200::BalancerSettings&, std::vector<k2200::PlaneMapEntry>&)> basic;
    std::function<int(k2200::BalancerSettings&)> units;
    int basicDialogs = 0;
    AppRig rig;
};

// Stores an entered reading in the screen's current run, as F2 would.
void enter_bal_reading(ScreenModulBalancer& screen, int plane, double amplitude, double phase, double speed) {
    ASSERT_TRUE(screen.Job().SetReading(plane, 0, true, amplitude, phase, speed));
}

TEST(BalancerScreen, StartArgumentOpensTheProjectOnItsFirstRun) {
    BalancerRig b;
    ScreenModulBalancer* screen = b.Open(kRotorProject);
    ASSERT_NE(screen, nullptr);
    // A project without runs shows the basic settings first; cancelled, it
    // still gets its first run and the window.
    EXPECT_EQ(b.basicDialogs, 1);
    ASSERT_NE(screen->MeasWnd(), nullptr);
    EXPECT_EQ(screen->MeasWnd()->View(), 0);
    EXPECT_EQ(screen->Job().Project().RunCount(), 1);
    EXPECT_EQ(screen->GetProjectName(), kRotorProject);
    EXPECT_EQ(AppRig::Pane(0), texts::Balancer.InitialRunx) << AppRig::AllPanes();

    struct Button {
        int index;
        const std::string* caption;
        bool enabled;
    } buttons[] = {
        {12, &texts::Buttons.Start, true},      {2, &texts::Menu.CloseProject, true},
        {0, &texts::Buttons.EditTrial, false},  {1, &texts::Buttons.EnterDF, false},
        {3, &texts::Buttons.Edit, true},        {7, &texts::Menu.BalancerSettings, true},
        {9, &texts::Menu.CloseProject, true},   {6, &texts::Menu.Sensors, true},
    };
    for (const Button& k : buttons) {
        EXPECT_EQ(AppRig::Caption(k.index), *k.caption) << k.index;
        EXPECT_EQ(AppRig::Enabled(k.index), k.enabled) << k.index;
    }
    // Nothing measured: no way down or up.
    EXPECT_FALSE(AppRig::Enabled(13));
    EXPECT_FALSE(AppRig::Enabled(14));
}

TEST(BalancerScreen, StartArgumentsThatOpenNothingShowTheList) {
    struct Case {
        const char* argument;
        bool cannotOpen;  // the "Cannot open" box
    } cases[] = {
        {"../Rotor", false},
        {"sub/Rotor", false},
        {"Missing", true},
    };
    for (const Case& c : cases) {
        BalancerRig b;
        b.rig.Boxes();
        ScreenModulBalancer* screen = b.Open(c.argument);
        ASSERT_NE(screen, nullptr) << c.argument;
        EXPECT_FALSE(screen->HasOpenProject()) << c.argument;
        ASSERT_NE(screen->List1(), nullptr) << c.argument;
        EXPECT_EQ(screen->List1()->GetId(), ScreenModulBalancer::kProjectList);
        EXPECT_EQ(screen->List1()->GetCellText(0), kRotorProject);
        EXPECT_EQ(b.Saw(texts::Messages.CannotOpen), c.cannotOpen) << c.argument;
        EXPECT_EQ(b.rig.log.Contains("start project name refused"), !c.cannotOpen) << c.argument;
    }
}

TEST(BalancerScreen, ListShowsProjectFilesSortedAndDropsFolders) {
    BalancerRig b;
    write_bal_project("Alpha");
    write_bal_project("Zulu");
    std::filesystem::create_directories(AppPaths::BalancerDir() + "/stray");
    testsupport::WriteFile(AppPaths::BalancerDir() + "/broken.err", "x");
    ScreenModulBalancer* screen = b.Open("");
    ASSERT_NE(screen, nullptr);
    MySelectDlg* list = screen->List1();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetAllTexts(), (std::vector<std::string>{"Alpha", kRotorProject, "Zulu"}));
    EXPECT_FALSE(std::filesystem::exists(AppPaths::BalancerDir() + "/stray"));
    EXPECT_FALSE(std::filesystem::exists(AppPaths::BalancerDir() + "/broken.err"));
    EXPECT_EQ(AppRig::Caption(9), texts::Menu.MainScreen);
    EXPECT_FALSE(AppRig::Enabled(7));

    // Enter on a row opens it; F9 returns to the list with that row chosen.
    list->SelectCellByText("Zulu");
    b.rig.Key(plat::VK_RETURN);
    ASSERT_TRUE(screen->HasOpenProject());
    EXPECT_EQ(screen->GetProjectName(), "Zulu");
    EXPECT_EQ(screen->List1(), nullptr);
    b.rig.Key(plat::VK_F9);
    EXPECT_FALSE(screen->HasOpenProject());
    ASSERT_NE(screen->List1(), nullptr);
    EXPECT_EQ(screen->List1()->GetCurCellText(), "Zulu");
    // Again: the screen goes.
    b.rig.Key(plat::VK_F9);
    EXPECT_EQ(b.rig.ModuleAs<ScreenModulBalancer>(), nullptr);
}

TEST(BalancerScreen, RunTitlesFollowTheRuns) {
    BalancerRig b(2);  // two planes
    ScreenModulBalancer* screen = b.Open(kRotorProject);
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->MeasWnd(), nullptr);
    EXPECT_EQ(AppRig::Pane(0), texts::Balancer.InitialRunx);
    // Down before the run is complete stays.
    b.rig.Key(plat::VK_DOWN);
    EXPECT_EQ(screen->Job().CurrentRun(), 0);
    for (int p = 0; p < 2; ++p) enter_bal_reading(*screen, p, 2.0 + p, 10.0, 1500.0);
    screen->UpdateKeys();
    EXPECT_TRUE(AppRig::Enabled(13));
    b.rig.Key(plat::VK_DOWN);
    ASSERT_EQ(screen->Job().CurrentRun(), 1);
    EXPECT_EQ(AppRig::Pane(0), texts::Balancer.TrialRunx + " 1");
    EXPECT_TRUE(AppRig::Enabled(0));
    EXPECT_TRUE(AppRig::Enabled(1));
    EXPECT_TRUE(AppRig::Enabled(14));
    b.rig.Key(plat::VK_UP);
    EXPECT_EQ(screen->Job().CurrentRun(), 0);
    EXPECT_EQ(AppRig::Pane(0), texts::Balancer.InitialRunx);
}

TEST(BalancerScreen, GeneratorRunStoresAmplitudePhaseAndSpeedOnce) {
    BalancerRig b;
    ScreenModulBalancer* screen = b.Open(kRotorProject);
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->MeasWnd(), nullptr);
    b.rig.Key(plat::VK_RETURN);
    ASSERT_TRUE(screen->IsMeasuring()) << AppRig::AllPanes();
    EXPECT_EQ(AppRig::Caption(2), texts::Buttons.Stop);
    for (int k : {5, 6, 7, 8, 9}) EXPECT_FALSE(AppRig::Enabled(k)) << k;
    ASSERT_TRUE(b.rig.WaitUntil([&] {
        double a = 0, ph = 0, sp = 0;
        uint32_t status = 0, done = 0, asked = 0;
        return screen->Job().GetLiveReading(0, a, ph, sp, status, done, asked) && k2200::balancer::present(a);
    }, 60000));
    b.rig.Key(plat::VK_ESCAPE);
    ASSERT_TRUE(b.rig.WaitUntil([&] { return !screen->IsMeasuring(); }));
    // The device's message after the timer's end acts no more.
    screen->OnMeasStopped();
    b.rig.dialog->PostMessage(utils::kMsgMeasStopped, 0, 0);
    b.rig.Pump();
    const std::vector<std::string> lines = b.rig.log.Lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("Meas stopped") != std::string::npos; }),
              1);

    const k2200::ProjectBalancer stored = read_bal_project(kRotorProject);
    double a = 0, ph = 0, sp = 0;
    ASSERT_TRUE(stored.GetValidReading(0, 0, a, ph, sp));
    EXPECT_GT(a, 0.0);
    EXPECT_GE(ph, -360.0);
    EXPECT_LE(ph, 360.0);
    // The job's speed unit is RPM.
    EXPECT_NEAR(sp, kRotorHz * 60.0, 1.0);
    EXPECT_TRUE(screen->Job().Project().IsRunComplete(0));
    EXPECT_EQ(AppRig::Caption(12), texts::Buttons.Start);
    EXPECT_TRUE(AppRig::Enabled(13));
    b.rig.Snapshot("balancer.png");
}

} // namespace
