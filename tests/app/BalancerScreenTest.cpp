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
#include "core/texts/CommonSection.h"
#include "core/texts/BalancerBasicDlgSection.h"
#include "core/texts/BalancerErrorSection.h"
#include "core/texts/BalancerSection.h"
#include "core/texts/ButtonsSection.h"
#include "core/texts/GlobalDlgSection.h"
#include "core/texts/MenuBalancerSection.h"
#include "core/texts/MenuProjectSection.h"
#include "core/texts/MenuSection.h"
#include "core/texts/MessagesSection.h"
#include "modules/balancing/BalancerInstructionPlayer.h"
#include "modules/balancing/BalancerMeasWnd.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Image.h"
#include "system/utils/MainWindowPost.h"
#include "tests/app/AppRig.h"
#include "tests/app/MenuChoice.h"
#include "tests/ui/dialogs/DialogFixture.h"
#include "core/text/Format.h"
#include "core/texts/ModulsSection.h"
#include "ui/lists/ListBox.h"
#include "ui/utils/WindowHelpers.h"
#include "ui/widgets/ScreenLayout.h"
#include "ui/lists/SelectList.h"
#include "ui/text/ChannelTexts.h"

namespace {

using apptest::AppRig;
namespace texts = k2200::texts;

// 25 revolutions per second are 25 * 60 = 1500 RPM, the speed the tests type in or expect back.
// The same 25.0 stands as literal text in the generator file written by BalancerRig, so both must
// change together.
constexpr double kRotorHz = 25.0;
constexpr const char* kRotorProject = "Rotor";

// One plane (kind 4) unless told; no runs.
void write_bal_project(const std::string& name, uint32_t kind = 4) {
    k2200::BalancerSettings settings;
    settings.kind = kind;
    // The folder has to exist before the project file is created in it. CreateFile reports success
    // as 0. A failing ASSERT ends only this helper and not the calling test, which then runs on
    // without its project.
    std::filesystem::create_directories(AppPaths::BalancerDir());
    ASSERT_EQ(k2200::ProjectBalancer::CreateFile(AppPaths::BalancerDir(), name, settings), 0);
}

// Loads the project afresh from disk, so callers check what was really saved and not what the open
// screen holds in memory. EXPECT is used because a function that returns a value cannot contain a
// fatal ASSERT; after a failed load the caller gets a project that may hold nothing.
k2200::ProjectBalancer read_bal_project(const std::string& name) {
    k2200::ProjectBalancer project;
    EXPECT_EQ(project.Load(AppPaths::BalancerDir(), name), 0);
    return project;
}

// A rig whose AC 1 plays the rotor's once-per-revolution tone and whose tacho
// gives one pulse per revolution; the settings dialogs answered by the test.
struct BalancerRig {
    // Prepares the generator file and the project through a callback given to the rig, then swaps
    // the screen's settings dialogs for hooks the test can fill. The callback takes kind by value,
    // so it does not depend on the constructor's parameter still being there when it is called.
    explicit BalancerRig(uint32_t kind = 4)
        : rig(AppRig::GeneratorSettings("rotor.json") + "[meas settings]\r\nspeed source=7\r\n", [kind] {
              std::filesystem::create_directories(AppPaths::GeneratorDir());
              // Both signals run at 25 Hz, so the tacho gives one pulse for each period of the AC
              // 1 tone. That locks the phase between them and makes the speed 25 * 60 = 1500 RPM.
              testsupport::WriteFile(AppPaths::GeneratorDir() + "/rotor.json",
                                     "{\"AC1\": {\"type\":\"sine\",\"ampl\":4.0,\"freq\":25.0},"
                                     " \"TACHO\": {\"type\":\"sine\",\"ampl\":5000.0,\"freq\":25.0}}");
              write_bal_project(kRotorProject, kind);
          }) {
        // The hooks are shared by the whole class, so the old set is copied before the first one
        // is replaced; the destructor puts it back.
        saved = ScreenModulBalancer::Dialogs();
        ScreenModulBalancer::Dialogs().basic = [this](k2200::BalancerSettings& s,
                                                      std::vector<k2200::PlaneMapEntry>& planes) {
            // Counted before the test's own answer is looked at, so a dialog that nobody set an
            // answer for still shows up in the count.
            ++basicDialogs;
            if (basic) return basic(s, planes);
            // 0 means cancelled and 1 confirmed. Without an answer from the test the dialog counts
            // as cancelled, and the settings stay as the project file has them.
            return 0;
        };
        ScreenModulBalancer::Dialogs().units = [this](k2200::BalancerSettings& s) {
            return units ? units(s) : 0;
        };
        // Opened only after the hooks are in place, so no real settings dialog can come up and
        // wait for input. A constructor cannot use the fatal ASSERT form, hence EXPECT.
        EXPECT_TRUE(rig.Open());
    }
    // The hooks hold a pointer to this rig. Left in place they would be called on a destroyed
    // object by the next test that opens the screen.
    ~BalancerRig() { ScreenModulBalancer::Dialogs() = saved; }

    // Returns the screen that is open after the call, or null when the current module is no
    // balancer screen. The pointer is good only as long as that screen stays open; F9 on the
    // project list ends it.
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
    // Long captions wrap in the box: compared with line breaks as blanks.
    bool Saw(const std::string& caption) {
        // Applied to both sides, so "A\nB" and "A B" count as equal wherever the break falls.
        // Captions() does no such thing: comparisons made with it need the exact line breaks.
        const auto flat = [](std::string t) {
            std::replace(t.begin(), t.end(), '\n', ' ');
            return t;
        };
        for (const apptest::SeenBox& box : rig.Boxes().seen)
            if (flat(box.caption) == flat(caption)) return true;
        return false;
    }

    ScreenModulBalancer::SettingsDialogs saved;
    std::function<int(k2200::BalancerSettings&, std::vector<k2200::PlaneMapEntry>&)> basic;
    std::function<int(k2200::BalancerSettings&)> units;
    // Calls of the basic settings dialog since the rig was made, whether they were answered by the
    // test or by default.
    int basicDialogs = 0;
    // Declared last on purpose: members are built in order and destroyed in reverse, so the rig
    // goes first, while the hooks' functions and the saved dialogs it may still reach exist.
    AppRig rig;
};

// Stores an entered reading in the screen's current run, as F2 would.
void enter_bal_reading(ScreenModulBalancer& screen, int plane, double amplitude, double phase, double speed) {
    // Writes straight into the job, past the prompts and their range checks, so nothing has told
    // the screen. UpdateKeys must follow, or the Down key keeps the state it had before the
    // reading.
    ASSERT_TRUE(screen.Job().SetReading(plane, 0, true, amplitude, phase, speed));
    screen.UpdateKeys();
}

// The project opened, its initial run entered and Down pressed: on the first
// trial run (null when it did not get there).
ScreenModulBalancer* open_on_trial_run(BalancerRig& b) {
    ScreenModulBalancer* screen = b.Open(kRotorProject);
    if (!screen) return nullptr;
    // Every plane needs a reading, because Down is refused until the run is complete. The
    // amplitudes differ per plane: 2.0 for the first, 3.0 for the second.
    for (int p = 0; p < static_cast<int>(screen->Job().Project().PlaneCount()); ++p)
        enter_bal_reading(*screen, p, 2.0 + p, 10.0, 1500.0);
    b.rig.Key(plat::VK_DOWN);
    // Run 0 is the initial run and run 1 the first trial run. Callers must check for null before
    // using the screen.
    return screen->Job().CurrentRun() == 1 ? screen : nullptr;
}

// The default hook cancels the basic settings here, so this covers the path where the user
// confirms nothing and the project still has to become usable.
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

    // The index is the key number that AppRig::Caption and AppRig::Enabled take. Captions are held
    // as pointers into the text tables, so the check follows whatever texts are loaded. Keys 0 and
    // 1 are off because trial weights and dynamic factors belong to trial runs, and this is the
    // initial run.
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
    // Two ways to fail: a name with a path part is refused outright and only logged, while a plain
    // name without a file is tried and brings the box. The one flag is enough for both checks,
    // since each case gives exactly one of the two signs.
    struct Case {
        const char* argument;
        bool cannotOpen;  // the "Cannot open" box
    } cases[] = {
        {"../Rotor", false},
        {"sub/Rotor", false},
        {"Missing", true},
    };
    for (const Case& c : cases) {
        // A new rig for each case, so boxes and log lines of one argument cannot satisfy the
        // checks of the next.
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

// A folder among the projects is no project: not listed, and left as it is.
TEST(BalancerScreen, ListShowsProjectFilesSortedAndLeavesFoldersOut) {
    BalancerRig b;
    write_bal_project("Alpha");
    write_bal_project("Zulu");
    std::filesystem::create_directories(AppPaths::BalancerDir() + "/stray");
    testsupport::WriteFile(AppPaths::BalancerDir() + "/stray/notes.txt", "kept");
    // A leftover with the ending .err is removed by the time the list is shown, whereas the stray
    // folder and the file in it stay.
    testsupport::WriteFile(AppPaths::BalancerDir() + "/broken.err", "x");
    ScreenModulBalancer* screen = b.Open("");
    ASSERT_NE(screen, nullptr);
    MySelectDlg* list = screen->List1();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetAllTexts(), (std::vector<std::string>{"Alpha", kRotorProject, "Zulu"}));
    EXPECT_EQ(testsupport::ReadFile(AppPaths::BalancerDir() + "/stray/notes.txt"), "kept");
    EXPECT_FALSE(std::filesystem::exists(AppPaths::BalancerDir() + "/broken.err"));
    // On the list there is no project to close, so F9 offers the way to the main screen instead,
    // and the settings key is off.
    EXPECT_EQ(AppRig::Caption(9), texts::Menu.MainScreen);
    EXPECT_FALSE(AppRig::Enabled(7));

    // Enter on a row opens it; F9 returns to the list with that row chosen.
    list->SelectCellByText("Zulu");
    b.rig.Key(plat::VK_RETURN);
    ASSERT_TRUE(screen->HasOpenProject());
    EXPECT_EQ(screen->GetProjectName(), "Zulu");
    // The list goes away when a project opens. The local pointer taken above must not be used from
    // here on; the lines below ask for List1() again each time.
    EXPECT_EQ(screen->List1(), nullptr);
    b.rig.Key(plat::VK_F9);
    EXPECT_FALSE(screen->HasOpenProject());
    ASSERT_NE(screen->List1(), nullptr);
    EXPECT_EQ(screen->List1()->GetCurCellText(), "Zulu");
    // A file that is no project: "Cannot open", and the list again.
    testsupport::WriteFile(AppPaths::BalancerDir() + "/Junk", "not a project");
    b.rig.Boxes();
    // The list was filled before Junk was written, so it has to be filled again before that row
    // can be chosen.
    screen->FillProjectList();
    ASSERT_NE(screen->List1(), nullptr);
    screen->List1()->SelectCellByText("Junk");
    b.rig.Key(plat::VK_RETURN);
    EXPECT_FALSE(screen->HasOpenProject());
    EXPECT_TRUE(b.Saw(texts::Messages.CannotOpen)) << ::testing::PrintToString(b.Captions());
    ASSERT_NE(screen->List1(), nullptr);
    // After the failed opening the same row is chosen again, so the user does not lose the place
    // in the list.
    EXPECT_EQ(screen->List1()->GetCurCellText(), "Junk");
    // Again: the screen goes.
    b.rig.Key(plat::VK_F9);
    // F9 means one step back: from a project to the list, from the list out of the screen. The
    // screen pointer is dead after this line.
    EXPECT_EQ(b.rig.ModuleAs<ScreenModulBalancer>(), nullptr);
}

// Walks down and up between the first two runs and checks that the status line and the keys move
// with them, and that an incomplete run holds the user back.
TEST(BalancerScreen, RunTitlesFollowTheRuns) {
    BalancerRig b(2);  // two planes
    ScreenModulBalancer* screen = b.Open(kRotorProject);
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->MeasWnd(), nullptr);
    EXPECT_EQ(AppRig::Pane(0), texts::Balancer.InitialRunx);
    // Down before the run is complete stays.
    b.rig.Key(plat::VK_DOWN);
    // Nothing was measured yet, so Down had no effect and the run number is still 0.
    EXPECT_EQ(screen->Job().CurrentRun(), 0);
    for (int p = 0; p < 2; ++p) enter_bal_reading(*screen, p, 2.0 + p, 10.0, 1500.0);
    screen->UpdateKeys();
    EXPECT_TRUE(AppRig::Enabled(13));
    b.rig.Key(plat::VK_DOWN);
    ASSERT_EQ(screen->Job().CurrentRun(), 1);
    // The trial run carries a number here because two planes mean two trial runs. With a single
    // plane the title stands without one, as TrialRunNeedsItsTrialWeight checks.
    EXPECT_EQ(AppRig::Pane(0), texts::Balancer.TrialRunx + " 1");
    EXPECT_TRUE(AppRig::Enabled(0));
    EXPECT_TRUE(AppRig::Enabled(1));
    EXPECT_TRUE(AppRig::Enabled(14));
    b.rig.Key(plat::VK_UP);
    EXPECT_EQ(screen->Job().CurrentRun(), 0);
    EXPECT_EQ(AppRig::Pane(0), texts::Balancer.InitialRunx);
}

// Goes the whole way of a measurement: start key, engine, live reading, stop key, storing, and
// back from the project file. It also checks that late stop messages do not store or log a second
// time.
TEST(BalancerScreen, GeneratorRunStoresAmplitudePhaseAndSpeedOnce) {
    BalancerRig b;
    ScreenModulBalancer* screen = b.Open(kRotorProject);
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->MeasWnd(), nullptr);
    b.rig.Key(plat::VK_RETURN);
    ASSERT_TRUE(screen->IsMeasuring()) << AppRig::AllPanes();
    EXPECT_EQ(AppRig::Caption(2), texts::Buttons.Stop);
    // Settings, sensors and closing are locked while measuring, since they would change or remove
    // the project under a running measurement.
    for (int k : {5, 6, 7, 8, 9}) EXPECT_FALSE(AppRig::Enabled(k)) << k;
    // Stopping before the first amplitude has arrived could leave the run without a reading, so
    // the test waits for one. The amplitude is looked at only after GetLiveReading has returned
    // true and filled it.
    ASSERT_TRUE(b.rig.WaitUntil([&] {
        double a = 0, ph = 0, sp = 0;
        uint32_t status = 0, done = 0, asked = 0;
        return screen->Job().GetLiveReading(0, a, ph, sp, status, done, asked) && k2200::balancer::present(a);
    }));
    b.rig.Key(plat::VK_ESCAPE);
    // The stop key only asks for the end; the state changes later, so the test waits for it and
    // does not check at once.
    ASSERT_TRUE(b.rig.WaitUntil([&] { return !screen->IsMeasuring(); }));
    // The device's message after the timer's end acts no more.
    screen->OnMeasStopped();
    // The second late notice goes through the message queue, as the device would send it. Pump has
    // to deliver it before the log is read, or the count below would prove nothing.
    b.rig.dialog->PostMessage(utils::kMsgMeasStopped, 0, 0);
    b.rig.Pump();
    const std::vector<std::string> lines = b.rig.log.Lines();
    // Exactly one line is expected after three stop notices: the real one, the direct call and the
    // posted message.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("Meas stopped") != std::string::npos; }),
              1);

    const k2200::ProjectBalancer stored = read_bal_project(kRotorProject);
    double a = 0, ph = 0, sp = 0;
    ASSERT_TRUE(stored.GetValidReading(0, 0, a, ph, sp));
    EXPECT_GT(a, 0.0);
    // Only the range is checked, since the phase depends on where the measurement catches the
    // signals. Both signs are accepted.
    EXPECT_GE(ph, -360.0);
    EXPECT_LE(ph, 360.0);
    // The job's speed unit is RPM.
    EXPECT_NEAR(sp, kRotorHz * 60.0, 1.0);
    EXPECT_TRUE(screen->Job().Project().IsRunComplete(0));
    EXPECT_EQ(AppRig::Caption(12), texts::Buttons.Start);
    // The stored reading completed the run, so the way down is open without any typed value.
    EXPECT_TRUE(AppRig::Enabled(13));
    b.rig.Snapshot("balancer.png");
}

// Each set bit gives one line of text. The cases show the mapping: 0x01 undefined values, 0x02
// speed, 0x04 missing trial weight, 0x08 low trial effect, 0x40 unstable phase. 0x81 is 0x01 +
// 0x80 and so gives two lines.
TEST(BalancerScreen, RunCodeLinesCarryPrefixesAndTheTrialEffect) {
    using E = k2200::texts::BalancerErrorSection;
    const E& e = texts::BalancerError;
    const std::string point = texts::Balancer.Point, plane = texts::Balancer.Plane;
    // The common start of the low-effect line. Each case adds the percentage and the closing
    // bracket, so the rounding is visible in the table.
    const std::string lowEffect = e.TrialLowEffect + "\n(" + e.AmplChangeVector + " = ";
    // The plane counts from 0, so plane 1 of 2 becomes point B or plane 2. The effect matters only
    // with bit 0x08; other cases pass 0.
    struct Case {
        uint8_t bits;
        int plane, planes;
        double effect;
        bool asError;
        std::vector<std::string> lines;
    } cases[] = {
        // One plane: the texts stand alone, in the table's order.
        {0x81, 0, 1, 0, true, {e.UndefVals, e.AmplitudeError}},
        {0x12, 0, 1, 0, true, {e.Speed, e.SpeedError}},
        // Two planes: point form with the letter, plane form with the number.
        {0x05, 1, 2, 0, true, {point + " B: " + e.UndefVals, plane + " 2: " + e.TrialNotDefined}},
        {0x40, 0, 2, 0, false, {point + " A: " + e.UnstableOrUndefPhase}},
        // The trial effect: two decimals below 1 %, none from 1 % on; as an error it cannot go on.
        {0x08, 0, 1, 0.5, false, {lowEffect + "0.50%)"}},
        {0x08, 0, 1, 12.4, true, {lowEffect + "12%)\n" + e.CannotContinue}},
        {0x08, 1, 2, 12.4, false, {plane + " 2: " + lowEffect + "12%)"}},
        {0x00, 0, 2, 0, true, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScreenModulBalancer::RunCodeLines(c.bits, c.plane, c.planes, c.effect, c.asError), c.lines)
            << int(c.bits) << " " << c.planes;
}

TEST(BalancerScreen, TypedRunValuesAreCheckedAndStored) {
    BalancerRig b;
    ScreenModulBalancer* screen = b.Open(kRotorProject);
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->MeasWnd(), nullptr);
    b.rig.Boxes();
    // Each refused text brings the same dialog back; a comma is a decimal point.
    for (const char* t : {"abc", "-1", "2,5", "400", "30", "1e9", "1500"}) b.rig.prompt.typed.push_back(t);
    // Seven texts for three values: "abc" and "-1" are refused before "2,5" gives 2.5, "400" is
    // over 360 before "30" fits, and "1e9" is over the speed limit before "1500" fits.
    b.rig.Key(plat::VK_F2);
    // An empty queue proves that each text was asked for; a check that wrongly accepted one would
    // leave the last texts behind.
    EXPECT_TRUE(b.rig.prompt.typed.empty());
    const std::string amplitude = texts::Balancer.Ampl + " [mm/s RMS]";
    const std::string phase = texts::Balancer.Phase + " [" + ui::DegreeRotationMarkToText(false) + "]";
    const std::string speed = texts::Balancer.Speed + " [RPM]";
    // One box for each of the four refused texts, in the order typed. The whole list is compared,
    // so an extra box fails as well.
    EXPECT_EQ(b.Captions(), (std::vector<std::string>{
                                amplitude + ": " + texts::Messages.InvalidValue,
                                amplitude + ": " + texts::Messages.MustBeGreater + " 0",
                                phase + ": " + texts::Messages.MustBeLessOrEq + " 360",
                                speed + ": " + texts::Messages.MustBeLess + " 300000",
                            }));
    // Three prompts for the amplitude and two each for phase and speed make seven.
    ASSERT_EQ(b.rig.prompt.asked.size(), 7u);
    EXPECT_EQ(b.rig.prompt.asked[0], amplitude);
    EXPECT_EQ(b.rig.prompt.limits[0], 8);
    const k2200::ProjectBalancer stored = read_bal_project(kRotorProject);
    double a = 0, ph = 0, sp = 0;
    ASSERT_TRUE(stored.GetValidReading(0, 0, a, ph, sp));
    EXPECT_DOUBLE_EQ(a, 2.5);
    EXPECT_DOUBLE_EQ(ph, 30.0);
    EXPECT_DOUBLE_EQ(sp, 1500.0);
    // Editing the initial run gives no trial-weight instructions.
    EXPECT_FALSE(screen->TrialRunPending());
}

TEST(BalancerScreen, CancellingTheFirstValueStoresNothing) {
    BalancerRig b;
    ScreenModulBalancer* screen = b.Open(kRotorProject);
    ASSERT_NE(screen, nullptr);
    // An entry without a value stands for the Cancel button of the prompt.
    b.rig.prompt.typed.push_back(std::nullopt);
    b.rig.Key(plat::VK_F2);
    EXPECT_FALSE(read_bal_project(kRotorProject).RunHasData(0));
    // A later cancel keeps what was typed before it.
    b.rig.prompt.typed = {std::string("3"), std::nullopt};
    b.rig.Key(plat::VK_F2);
    // Only the amplitude is compared, because phase and speed were never typed. GetReading is used
    // for the same reason: the reading is not a full one.
    double a = 0, ph = 0, sp = 0;
    EXPECT_TRUE(read_bal_project(kRotorProject).GetReading(0, 0, a, ph, sp));
    EXPECT_DOUBLE_EQ(a, 3.0);
}

// Follows the trial weight through its three states: missing at the start, typed with checks, and
// changed after the run already holds data.
TEST(BalancerScreen, TrialRunNeedsItsTrialWeight) {
    BalancerRig b;
    ScreenModulBalancer* screen = open_on_trial_run(b);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(AppRig::Pane(0), texts::Balancer.TrialRunx);
    b.rig.Boxes();
    // START without a trial weight: the message, then the weight's entry
    // (cancelled here), and no measurement.
    b.rig.Key(plat::VK_RETURN);
    EXPECT_FALSE(screen->IsMeasuring());
    EXPECT_EQ(b.Captions(), (std::vector<std::string>{texts::BalancerError.TrialNotDefined}));
    ASSERT_EQ(b.rig.prompt.asked.size(), 1u);
    EXPECT_EQ(b.rig.prompt.asked[0], texts::Balancer.TrialWeight + "\n" + texts::Common.Mass + " [g]");

    // F10: the mass (checked) and the angle.
    b.rig.prompt.typed = {std::string("0"), std::string("10"), std::string("-400"), std::string("45")};
    // "0" is refused because a mass must be greater than 0, then "10" is taken; "-400" is refused
    // as an angle, then "45" is taken.
    b.rig.Key(plat::VK_F10);
    EXPECT_TRUE(b.rig.prompt.typed.empty());
    double mass = 0, angle = 0;
    ASSERT_TRUE(read_bal_project(kRotorProject).GetTrialMass(0, mass, angle));
    EXPECT_DOUBLE_EQ(mass, 10.0);
    EXPECT_DOUBLE_EQ(angle, 45.0);
    EXPECT_TRUE(b.Saw(texts::Balancer.TrialWeight + "\n" + texts::Common.Mass + " [g]: " +
                      texts::Messages.MustBeGreater + " 0"))
        << ::testing::PrintToString(b.Captions());

    // The trial run holds data: a new weight asks first; No leaves the run.
    enter_bal_reading(*screen, 0, 3.0, 50.0, 1500.0);
    // The answer has to be planned before the key is pressed, since the question comes up while
    // the key is being handled.
    b.rig.Boxes().planned.push_back(msgbits::kNo);
    b.rig.prompt.typed = {std::string("20"), std::string("0")};
    b.rig.Key(plat::VK_F10);
    EXPECT_TRUE(b.Saw(texts::Balancer.DeleteNext));
    // Both texts are still waiting, which shows that the question comes before the prompts: after
    // No the weight is not even asked for.
    EXPECT_EQ(b.rig.prompt.typed.size(), 2u);
    EXPECT_TRUE(read_bal_project(kRotorProject).RunHasData(1));
    ASSERT_TRUE(read_bal_project(kRotorProject).GetTrialMass(0, mass, angle));
    EXPECT_DOUBLE_EQ(mass, 10.0);
}

TEST(BalancerScreen, WarningsAskContinueOrCancelErrorsOnlyTell) {
    // Flags are errors and warnings are doubts. A warning leaves the choice to the user, and
    // Cancel drops the run's data. When both are set the error box wins, offers no choice and
    // leaves the data. Answer 0 means that no reply is planned.
    struct Case {
        uint8_t flags, warnings;
        int answer;
        const std::string* caption;
        bool kept;
    } cases[] = {
        {0, 0x02, msgbits::kContinue, &texts::Balancer.Warning, true},
        {0, 0x02, msgbits::kCancel, &texts::Balancer.Warning, false},
        {0x01, 0x02, 0, &texts::Balancer.Error, true},
    };
    for (const Case& c : cases) {
        BalancerRig b;
        ScreenModulBalancer* screen = b.Open(kRotorProject);
        ASSERT_NE(screen, nullptr);
        enter_bal_reading(*screen, 0, 2.0, 10.0, 1500.0);
        k2200::BalancerRunEntry* entry = screen->Job().Project().GetEntry(0, 0);
        ASSERT_NE(entry, nullptr);
        // Set by hand after the reading was entered, so the case does not depend on which values
        // would raise these bits.
        entry->flags = c.flags;
        entry->warnings = c.warnings;
        b.rig.Boxes();
        if (c.answer) b.rig.Boxes().planned.push_back(c.answer);
        screen->CheckRun(false);
        ASSERT_EQ(b.rig.Boxes().seen.size(), 1u);
        EXPECT_EQ(b.rig.Boxes().seen[0].caption, *c.caption);
        // The box names the cause, and with an error present the text looked for is that of the
        // error, not of the warning.
        EXPECT_NE(b.rig.Boxes().seen[0].text.find(c.flags ? texts::BalancerError.UndefVals
                                                         : texts::BalancerError.Speed),
                  std::string::npos);
        EXPECT_EQ(screen->Job().Project().RunHasData(0), c.kept) << int(c.answer);
    }
}

// Changing the number of planes makes the stored runs useless, so it needs the user's consent. No
// must leave both settings and data alone; Yes must replace both.
TEST(BalancerScreen, SettingsThatChangeTheRunsAskFirst) {
    for (const int answer : {msgbits::kNo, msgbits::kYes}) {
        BalancerRig b;
        ScreenModulBalancer* screen = b.Open(kRotorProject);
        ASSERT_NE(screen, nullptr);
        enter_bal_reading(*screen, 0, 2.0, 10.0, 1500.0);
        // Two planes instead of one.
        b.basic = [](k2200::BalancerSettings& s, std::vector<k2200::PlaneMapEntry>& planes) {
            // The number of planes and the plane map have to change together: kind 2 has two
            // planes, so the map grows to two entries and the new one gets its own channel. The 1
            // returned confirms the dialog.
            s.kind = 2;
            planes.resize(2);
            planes[1].channel = 1;
            return 1;
        };
        b.rig.Boxes().planned.push_back(answer);
        // The temporary that owns the empty string lives until the end of this statement, so the
        // string is valid for the whole call. Taking the reference out into a line of its own
        // would leave it dangling.
        screen->OnMenu3Command(0, 11, *std::make_unique<std::string>());
        EXPECT_TRUE(b.Saw(texts::Balancer.DeleteAll));
        const k2200::ProjectBalancer stored = read_bal_project(kRotorProject);
        if (answer == msgbits::kNo) {
            EXPECT_EQ(stored.PlaneCount(), 1u);
            EXPECT_TRUE(stored.RunHasData(0));
        } else {
            EXPECT_EQ(stored.PlaneCount(), 2u);
            EXPECT_FALSE(stored.RunHasData(0));
            ASSERT_NE(screen->MeasWnd(), nullptr);
            // The window shows one column per plane, so it must have been built anew with the
            // settings.
            EXPECT_EQ(screen->MeasWnd()->ColumnCount(), 2);
        }
    }
}

TEST(BalancerScreen, SplitAngleThatIsNoNumberIsAskedAgain) {
    BalancerRig b(2);
    ScreenModulBalancer* screen = b.Open(kRotorProject);
    ASSERT_NE(screen, nullptr);
    b.rig.Boxes();
    // "abc" is refused and "10" becomes the first angle; "x1" is refused and "100,5" becomes the
    // second, with the comma read as a decimal point.
    b.rig.prompt.typed = {std::string("abc"), std::string("10"), std::string("x1"), std::string("100,5")};
    // The argument is the plane, counted from 0. The run is the current one, so the angles land in
    // run 0, plane 1.
    screen->SplitCorrectionWeight(1);
    EXPECT_TRUE(b.rig.prompt.typed.empty());
    ASSERT_EQ(b.rig.Boxes().seen.size(), 2u);
    const std::string first = texts::Balancer.EnterFirstAngle + " [" + ui::DegreeRotationMarkToText(false) + "]";
    EXPECT_EQ(b.rig.Boxes().seen[0].caption, first + ": " + texts::Messages.InvalidValue);
    EXPECT_EQ(b.rig.prompt.asked[0], first);
    const k2200::ProjectBalancer stored = read_bal_project(kRotorProject);
    const k2200::BalancerRunEntry* entry = stored.GetEntry(0, 1);
    ASSERT_NE(entry, nullptr);
    EXPECT_DOUBLE_EQ(entry->fixedAngle1, 10.0);
    EXPECT_DOUBLE_EQ(entry->fixedAngle2, 100.5);
    // Cancelling the second angle stores nothing.
    b.rig.prompt.typed = {std::string("20"), std::nullopt};
    screen->SplitCorrectionWeight(1);
    // Still 10 although 20 was typed and accepted: the two angles are stored together or not at
    // all.
    EXPECT_DOUBLE_EQ(read_bal_project(kRotorProject).GetEntry(0, 1)->fixedAngle1, 10.0);
}

// With two planes, the end of the first trial run raises the question whether its weight stays on
// during the next one. Typed values must lead to that question just as a measurement does.
TEST(BalancerScreen, KeepTrialQuestionNamesTheNextTrialPlane) {
    BalancerRig b(2);
    ScreenModulBalancer* screen = open_on_trial_run(b);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->Job().SetTrialWeight(0, 10.0, 0.0));
    b.rig.Boxes().planned.push_back(msgbits::kYes);
    // Typed values of both points on the first trial run.
    for (const char* t : {"3", "40", "1500", "4", "50", "1500"}) b.rig.prompt.typed.push_back(t);
    // Six texts, three for each point, are asked point by point. That is why prompt 0 and prompt 3
    // are the two amplitude prompts checked below.
    b.rig.Key(plat::VK_F2);
    EXPECT_TRUE(b.rig.prompt.typed.empty());
    EXPECT_EQ(b.rig.prompt.asked[0], texts::Balancer.Point + " A\n" + texts::Balancer.Ampl + " [mm/s RMS]");
    EXPECT_EQ(b.rig.prompt.asked[3], texts::Balancer.Point + " B\n" + texts::Balancer.Ampl + " [mm/s RMS]");
    EXPECT_TRUE(b.Saw(k2200::format(texts::BalancerBasicDlg.KeepTrialQuestion.c_str(), 1, 2)))
        << ::testing::PrintToString(b.Captions());
    // Yes to the question is kept as a project setting, so it still counts when the project is
    // opened again.
    EXPECT_TRUE(read_bal_project(kRotorProject).GetSettings().singlePlaneOption);
    EXPECT_FALSE(screen->TrialRunPending());
}

TEST(BalancerScreen, AbandonedStartStillStoresAndChecksTheRun) {
    BalancerRig b;
    ScreenModulBalancer* screen = b.Open(kRotorProject);
    ASSERT_NE(screen, nullptr);
    // The plane's point on a channel the instrument lacks: the engine refuses the item.
    k2200::PlaneMapEntry channel{40};
    // One entry is enough behind the pointer because the project has one plane. The map is changed
    // only in the open project, past the settings dialog, which is how a channel that cannot be
    // measured gets in.
    screen->Job().Project().SetPlaneMap(&channel);
    b.rig.Boxes().planned.push_back(msgbits::kStopMeas);
    b.rig.Key(plat::VK_RETURN);
    EXPECT_FALSE(screen->IsMeasuring());
    EXPECT_TRUE(b.rig.log.Contains("Meas stopped")) << ::testing::PrintToString(b.Captions());
    // The failed start must leave no measuring items behind in the job, or a later start would
    // meet them.
    EXPECT_EQ(screen->Job().ItemCount(), 0u);
    EXPECT_TRUE(b.Saw(texts::Messages.Error)) << ::testing::PrintToString(b.Captions());
    // The run was stored (nothing measured) and saved.
    EXPECT_TRUE(screen->Job().Modified());
    EXPECT_FALSE(read_bal_project(kRotorProject).RunHasData(0));
    EXPECT_EQ(AppRig::Caption(12), texts::Buttons.Start);
}

// Covers both ways to name a component: the trial weight's position, which explains each refusal
// in a box, and the two components of a correction, which just asks again.
TEST(BalancerScreen, ComponentEntriesTakeWholeNumbersInRange) {
    BalancerRig b;
    ScreenModulBalancer* screen = b.Open(kRotorProject);
    ASSERT_NE(screen, nullptr);
    // Six blades: weights go onto components.
    k2200::BalancerSettings six = screen->Job().Project().GetSettings();
    // Six positions divide the circle into steps of 360 / 6 = 60 degrees, so component 1 lies at 0
    // and component 6 at 300.
    six.plane1Positions = 6;
    ASSERT_TRUE(screen->Job().ApplySettings(six, nullptr));
    // The settings went to the job directly and not through the screen, so the window has to be
    // told to take them over.
    screen->MeasWnd()->ApplySettings();
    enter_bal_reading(*screen, 0, 2.0, 10.0, 1500.0);
    b.rig.Key(plat::VK_DOWN);
    ASSERT_EQ(screen->Job().CurrentRun(), 1);
    b.rig.Boxes();
    b.rig.prompt.typed = {std::string("10"), std::string("7"), std::string("2.5"), std::string("3")};
    // "10" is the mass; "7" is above 6 and "2.5" is no whole number, so both are refused; "3" is
    // taken.
    b.rig.Key(plat::VK_F10);
    EXPECT_TRUE(b.rig.prompt.typed.empty());
    const std::string title = texts::Balancer.TrialWeight + "\n" + texts::Balancer.Component + " ";
    EXPECT_EQ(b.Captions(), (std::vector<std::string>{title + ": " + texts::Messages.MustBeLessOrEq + " 6",
                                                      title + ": " + texts::Messages.InvalidValue}));
    double mass = 0, angle = 0;
    ASSERT_TRUE(read_bal_project(kRotorProject).GetTrialMass(0, mass, angle));
    EXPECT_DOUBLE_EQ(mass, 10.0);
    // Component 3 is two steps after the first: (3 - 1) * 60 = 120 degrees.
    EXPECT_NEAR(angle, 120.0, 1e-9);

    // The trial run measured: its correction goes onto two components; those
    // outside 1..6 bring the prompt back without a message.
    enter_bal_reading(*screen, 0, 3.0, 50.0, 1500.0);
    // Only a computed correction can be spread over components; without one the next step would
    // have nothing to ask for.
    ASSERT_TRUE(screen->Job().Project().HasComputedCorrection(1));
    b.rig.prompt.typed = {std::string("0"), std::string("9"), std::string("2"), std::string("5")};
    // Cleared so that the prompts below count from this step and not from the trial weight's
    // entry.
    b.rig.prompt.asked.clear();
    screen->ChangeComponents(0);
    EXPECT_TRUE(b.rig.prompt.typed.empty());
    ASSERT_EQ(b.rig.prompt.asked.size(), 4u);
    EXPECT_EQ(b.rig.prompt.asked[0], texts::Balancer.EnterFirstComponent + " (1 - 6)");
    EXPECT_EQ(b.rig.prompt.asked[3], texts::Balancer.EnterSecondComponent + " (1 - 6)");
    // The same two boxes as before, so neither "0" nor "9" brought a message.
    EXPECT_EQ(b.rig.Boxes().seen.size(), 2u);
    const k2200::ProjectBalancer stored = read_bal_project(kRotorProject);
    const k2200::BalancerRunEntry* entry = stored.GetEntry(1, 0);
    ASSERT_NE(entry, nullptr);
    // Typed numbers count from 1, stored ones from 0: "2" becomes 1 and "5" becomes 4.
    EXPECT_EQ(entry->positionA, 1);
    EXPECT_EQ(entry->positionB, 4);
}


// Compares the whole first menu, labels and enabled state by command number, so an entry too many
// fails as much as a missing one. First on the project list, then on the result screen.
TEST(BalancerScreen, MenuOneFollowsTheState) {
    BalancerRig b;
    ScreenModulBalancer* screen = b.Open("");
    ASSERT_NE(screen, nullptr);
    using apptest::MenuEntry;
    EXPECT_EQ(apptest::Menu1Entries(b.rig, *screen),
              (std::map<int, MenuEntry>{{1, {texts::MenuProject.New, true}},
                                        {5, {texts::MenuProject.Copy, true}},
                                        {6, {texts::MenuProject.Rename, true}},
                                        {7, {texts::MenuProject.Delete, true}},
                                        {8, {texts::MenuProject.ClearData, false}},
                                        {11, {texts::MenuProject.Export, true}}}));
    b.rig.Key(plat::VK_RETURN);
    ASSERT_TRUE(screen->HasOpenProject());
    enter_bal_reading(*screen, 0, 2.0, 10.0, 1500.0);
    b.rig.Key(plat::VK_DOWN);
    // The weight comes before the reading: the correction is worked out from the change that a
    // known weight caused.
    ASSERT_TRUE(screen->Job().SetTrialWeight(0, 10.0, 0.0));
    enter_bal_reading(*screen, 0, 3.0, 60.0, 1500.0);
    // The last trial run's result screen.
    b.rig.Key(plat::VK_DOWN);
    ASSERT_NE(screen->MeasWnd(), nullptr);
    // Down from the last trial run changes the view but not the run. Run 1 is still current, which
    // is why the next Down leads to run 2.
    ASSERT_EQ(screen->MeasWnd()->View(), 1);
    EXPECT_EQ(AppRig::Pane(0), texts::Balancer.Result);
    // The result screen has nothing to measure, so Start is off, while the way back up stays open.
    EXPECT_FALSE(AppRig::Enabled(12));
    EXPECT_TRUE(AppRig::Enabled(14));
    const std::string report = texts::MenuBalancer.BalancingReport;
    EXPECT_EQ(apptest::Menu1Entries(b.rig, *screen),
              (std::map<int, MenuEntry>{{35, {report, true}},
                                        {53, {report + " (csv)", true}},
                                        {36, {texts::MenuBalancer.BalancingVectors, true}},
                                        {37, {texts::MenuBalancer.TotalMass, true}},
                                        {40, {texts::Balancer.SplitCorrectionWeight, true}}}));
    // Split through the menu; then the entry offers the default angle.
    b.rig.prompt.typed = {std::string("30"), std::string("90")};
    ASSERT_TRUE(apptest::ChooseMenu1(b.rig, *screen, 40));
    // The arguments are run and plane: the trial run, first plane.
    EXPECT_TRUE(screen->Job().Project().HasFixedAngles(1, 0));
    EXPECT_EQ(apptest::Menu1Entries(b.rig, *screen).at(44).label, texts::Balancer.SetDefaultAngle);
    ASSERT_TRUE(apptest::ChooseMenu1(b.rig, *screen, 44));
    EXPECT_FALSE(screen->Job().Project().HasFixedAngles(1, 0));
    // Down from the result screen of the last run appends a correction run and saves it.
    b.rig.Key(plat::VK_DOWN);
    EXPECT_EQ(screen->Job().CurrentRun(), 2);
    EXPECT_EQ(AppRig::Pane(0), texts::Balancer.CorrectionRunx + " 1");
    // Initial, trial and correction run. Reading the count from the file shows that the new run
    // was saved without any measurement.
    EXPECT_EQ(read_bal_project(kRotorProject).RunCount(), 3);
}

// A weight that stays on changes the basis of each run measured after it, so those runs cannot be
// kept along with the new setting.
TEST(BalancerScreen, KeepChangeOfAMeasuredTrialRunAsksAboutTheRunsAfterIt) {
    for (const int answer : {msgbits::kNo, msgbits::kYes}) {
        BalancerRig b(2);
        ScreenModulBalancer* screen = b.Open(kRotorProject);
        ASSERT_NE(screen, nullptr);
        k2200::BalancerJob& job = screen->Job();
        // Builds the initial run and two measured trial runs. Amplitude and phase both move from
        // run to run: plane 1 of run 2 reads 2 + 2 + 1 = 5 at 40 degrees.
        for (int run = 0; run < 3; ++run) {
            if (run > 0) {
                // The next run must be opened first, because weight and readings go into the
                // current run. Run 1 carries the weight on plane 0 and run 2 on plane 1, hence run
                // - 1.
                ASSERT_TRUE(job.NextRun());
                ASSERT_TRUE(job.SetTrialWeight(run - 1, 10.0, 0.0));
            }
            for (int p = 0; p < 2; ++p) ASSERT_TRUE(job.SetReading(p, 0, true, 2.0 + run + p, 20.0 * run, 1500.0));
        }
        ASSERT_TRUE(job.Project().RunHasData(2));
        // Plane 1's trial weight stays on from now.
        k2200::BalancerSettings kept = job.Project().GetSettings();
        // One bit per plane, bit 0 for plane 1; the others stay as they were.
        kept.trialMassKept |= 1;
        b.rig.Boxes().planned.push_back(answer);
        screen->ApplySettings(kept, nullptr);
        EXPECT_TRUE(b.Saw(texts::Balancer.DeleteRunsAfterTrialRunQuestion)) << ::testing::PrintToString(b.Captions());
        const k2200::ProjectBalancer stored = read_bal_project(kRotorProject);
        // Setting and data are decided by the same answer: with No the flag is not stored and run
        // 2 survives, with Yes the flag is stored and run 2 is empty.
        EXPECT_EQ((stored.GetSettings().trialMassKept & 1) != 0, answer == msgbits::kYes);
        EXPECT_EQ(stored.RunHasData(2), answer == msgbits::kNo);
        // Back on the affected trial run.
        if (answer == msgbits::kYes) {
            EXPECT_EQ(job.CurrentRun(), 1);
        }
    }
}

TEST(BalancerScreen, DynamicFactorsAreTypedOnATrialRun) {
    BalancerRig b;
    ScreenModulBalancer* screen = open_on_trial_run(b);
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(AppRig::Enabled(1));
    b.rig.Boxes();
    b.rig.prompt.typed = {std::string("0"), std::string("2"), std::string("400"), std::string("30")};
    // Tab opens the entry of key 1. "0" is refused because the factor must be greater than 0, then
    // "2" is taken; "400" is above 360 degrees, then "30" is taken.
    b.rig.Key(plat::VK_TAB);
    EXPECT_TRUE(b.rig.prompt.typed.empty());
    EXPECT_EQ(b.Captions(),
              (std::vector<std::string>{texts::Balancer.DFA + " : " + texts::Messages.MustBeGreater + " 0",
                                        texts::Balancer.DFP + " [" + ui::DegreeRotationMarkToText(false) + "]: " +
                                            texts::Messages.MustBeLessOrEq + " 360"}));
    double a = 0, ph = 0;
    // The typed pair ends up as the influence that the project otherwise gets from trial weights.
    ASSERT_TRUE(read_bal_project(kRotorProject).GetInfluence(0, 0, a, ph));
    EXPECT_DOUBLE_EQ(a, 2.0);
    EXPECT_DOUBLE_EQ(ph, 30.0);
}

// Stored phases mean something only with the counting direction they were measured in, so a run
// must not be added under the other one.
TEST(BalancerScreen, StartIsRefusedWhileAnglesAreCountedOtherwise) {
    BalancerRig b;
    ScreenModulBalancer* screen = b.Open(kRotorProject);
    ASSERT_NE(screen, nullptr);
    enter_bal_reading(*screen, 0, 2.0, 10.0, 1500.0);
    // The counting direction is global to the instrument and would leak into later tests, so it is
    // remembered here.
    const bool saved = InstrumentGlobals::Global().anglesCounting;
    // The project holds data: it keeps its own counting.
    InstrumentGlobals::Global().SetAnglesCounting(!screen->Job().Project().GetSettings().angleAgainstRotation);
    b.rig.Boxes();
    b.rig.Key(plat::VK_RETURN);
    // Put back before the first check, because a failing ASSERT leaves the test at once and would
    // skip it.
    InstrumentGlobals::Global().SetAnglesCounting(saved);
    EXPECT_FALSE(screen->IsMeasuring());
    ASSERT_EQ(b.rig.Boxes().seen.size(), 1u);
    EXPECT_EQ(b.rig.Boxes().seen[0].caption, texts::Balancer.Error);
    EXPECT_NE(b.rig.Boxes().seen[0].text.find(texts::GlobalDlg.AnglesCounting), std::string::npos);
    // The refusal must not cost the data that was there before.
    EXPECT_TRUE(read_bal_project(kRotorProject).RunHasData(0));
}

TEST(BalancerScreen, SlidingBlocksAreAskedBeforeTheStart) {
    BalancerRig b;
    ScreenModulBalancer* screen = b.Open(kRotorProject);
    ASSERT_NE(screen, nullptr);
    k2200::BalancerSettings blocks = screen->Job().Project().GetSettings();
    blocks.correctionMethod = k2200::kCorrectionEqualWeights;
    blocks.equalWeights = 3;
    // Goes through the screen, so the window builds its blocks too. No new plane map is handed
    // over.
    screen->ApplySettings(blocks, nullptr);
    ASSERT_NE(screen->MeasWnd(), nullptr);
    ASSERT_GE(screen->MeasWnd()->Column(0).blocks.size(), 3u);
    b.rig.Boxes();
    // Four texts for three blocks: "500" is not accepted, so the second block is asked again and
    // takes "120".
    b.rig.prompt.typed = {std::string("0"), std::string("500"), std::string("120"), std::string("240")};
    b.rig.Key(plat::VK_RETURN);
    // This key press is used up by the entry of the angles; no measurement is running after it.
    EXPECT_FALSE(screen->IsMeasuring());
    EXPECT_TRUE(b.rig.prompt.typed.empty());
    EXPECT_EQ(b.Captions().front(), texts::Balancer.EnterSlidingBlocksAngles);
    // Stored as the window keeps angles: within -180..180.
    EXPECT_EQ(read_bal_project(kRotorProject).GetWeightPositions(0, 0), (std::vector<double>{0.0, 120.0, -120.0}));
    // The wrapped value counts as entered: 240 - 360 = -120 fills the third block, so nothing is
    // left to ask.
    EXPECT_TRUE(screen->Job().AreBlockAnglesComplete());
}


TEST(BalancerScreen, ConfirmedBasicSettingsOfANewProjectApplyAndGiveTheFirstRun) {
    BalancerRig b;
    // Set before the project opens, since the dialog comes up during the opening and only for a
    // project without runs.
    b.basic = [](k2200::BalancerSettings& s, std::vector<k2200::PlaneMapEntry>&) {
        s.qualityGrade = 6.3;
        return 1;
    };
    ScreenModulBalancer* screen = b.Open(kRotorProject);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(b.basicDialogs, 1);
    ASSERT_NE(screen->MeasWnd(), nullptr);
    EXPECT_EQ(screen->MeasWnd()->View(), 0);
    EXPECT_EQ(screen->Job().Project().RunCount(), 1);
    EXPECT_DOUBLE_EQ(read_bal_project(kRotorProject).GetSettings().qualityGrade, 6.3);
    // The changed settings become the instrument's defaults.
    EXPECT_DOUBLE_EQ(InstrumentGlobals::Global().balancer.qualityGrade, 6.3);
}

// The real basic dialog of a new overhung-rotor project shows the "base"
// pictures of its arrangement at the bottom right of the work area; moving
// the "Image" list to the undefined rotor (no pictures) hides them, moving
// back shows them again; the picture goes with the dialog.
TEST(BalancerScreen, BasicSettingsShowTheArrangementPictures) {
    BalancerRig b(1);
    // Routes the hook to the program's own dialog, so the real window opens and the call is still
    // counted.
    b.basic = b.saved.basic;
    // A colour meant to stand out from the dialog and its background, so a single pixel tells
    // whether the picture is on the screen.
    const plat::Color kFrame = plat::RGB(200, 30, 160);
    const std::string pictures = AppRig::OwnPictureFolder("balancer");
    // The folder names the arrangement and the picture size; the bitmap below has the same 120 x
    // 90.
    const std::string size = pictures + "/02/right/base/120x90";
    std::filesystem::create_directories(size);
    plat::Bitmap frame(120, 90);
    frame.Fill(kFrame);
    for (const char* name : {"a.bmp", "b.bmp"}) testsupport::WriteFile(size + "/" + name, plat::encode_bmp24(frame));
    // "none" has frames of its own, which the arrangement never shows.
    std::filesystem::create_directories(pictures + "/none/120x90");
    testsupport::WriteFile(pictures + "/none/120x90/n.bmp", plat::encode_bmp24(frame));

    plat::Window* main = utils::GetMainWindow();
    ASSERT_NE(main, nullptr);
    // Looked up by type among the main window's children at each call and never kept, because the
    // player is gone once the dialog closes. Null means there is none.
    auto player = [main]() -> const k2200::BalancerInstructionPlayer* {
        for (plat::Window* w : main->Children())
            if (auto* p = dynamic_cast<k2200::BalancerInstructionPlayer*>(w)) return p;
        return nullptr;
    };
    // The frame's colour in the middle of the player's place on the screen.
    auto shown = [&] {
        const k2200::BalancerInstructionPlayer* p = player();
        // Checked first, since a hidden player still has a place, and the pixel there would belong
        // to something else.
        if (!p || !p->IsWindowVisible()) return false;
        const plat::Rect r = main->ClientToScreen(p->GetWindowRect());
        return b.rig.Frame().GetPixel((r.left + r.right) / 2, (r.top + r.bottom) / 2) == kFrame;
    };
    const plat::Rect work = ScreenMetrics::Global().workArea;
    // What the timed steps see is noted here and checked after the dialog has closed, when the
    // player no longer exists.
    struct Seen {
        bool created = false, atOpen = false, undefined = false, back = false;
        plat::Rect place{};
    } seen;
    // A full press and release goes to the desktop, so the key reaches whichever window has the
    // focus: the dialog or its opened list.
    auto key = [](int vk) {
        plat::Desktop::Current()->InjectKey(vk, true);
        plat::Desktop::Current()->InjectKey(vk, false);
    };
    // The steps must be planned before the project is opened, because Open does not return until
    // the basic dialog has closed, and only these steps can close it.
    dialogtest::Script steps;
    steps.Create(nullptr, {0, 0, 1, 1}, 0);
    steps.At(50, [&] {
        seen.created = player() != nullptr;
        if (player()) seen.place = player()->GetWindowRect();
        seen.atOpen = shown();
        b.rig.Snapshot("balancer_basic_picture.png");
        // "Image" (the second row) opened; its choices are 4, 0, 1.
        key(plat::VK_DOWN);
        key(plat::VK_RIGHT);
    });
    steps.At(100, [&] {
        // The list stands on choice 1, the project's kind. Two steps up pass 0 and reach 4, the
        // undefined rotor.
        key(plat::VK_UP);
        key(plat::VK_UP);
    });
    steps.At(150, [&] {
        seen.undefined = shown();
        b.rig.Snapshot("balancer_basic_picture_undefined.png");
        // Two steps down lead from 4 back to 1, so the pictures should be there again at the next
        // step.
        key(plat::VK_DOWN);
        key(plat::VK_DOWN);
    });
    steps.At(200, [&] {
        seen.back = shown();
        b.rig.Snapshot("balancer_basic_picture_list.png");
        // The first Escape closes only the list; the dialog needs the second one in the last step.
        key(plat::VK_ESCAPE);
    });
    steps.At(250, [&] { key(plat::VK_ESCAPE); });
    ScreenModulBalancer* screen = b.Open(kRotorProject);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(b.basicDialogs, 1);
    EXPECT_TRUE(seen.created);
    EXPECT_TRUE(seen.atOpen);
    // The player sits flush in the corner of the work area and is as wide as the bitmap, so it was
    // not stretched.
    EXPECT_EQ(seen.place.right, work.right);
    EXPECT_EQ(seen.place.bottom, work.bottom);
    EXPECT_EQ(seen.place.Width(), 120);
    EXPECT_FALSE(seen.undefined);
    EXPECT_TRUE(seen.back);
    EXPECT_EQ(player(), nullptr);
    // The list was moved while the dialog was open, yet Escape must leave the project's kind
    // untouched.
    EXPECT_EQ(screen->Job().Project().GetSettings().kind, 1u) << "cancelled";
}

} // namespace
