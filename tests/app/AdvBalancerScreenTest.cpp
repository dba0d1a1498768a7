// The advanced balancer's module screen in the rig: the project commands on
// the module's folder (new jobs in the instrument's balancer units, copies
// without runs, clearing that keeps the settings, names already taken
// refused), folders without a readable job, opening a job into its window,
// what closing keeps on the disc, and the lists MENU opens over the window
// (the signal sources, the profiles) with the keys.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>

#include "app/advbalancer/AdvBalancerWnd.h"
#include "app/advbalancer/ScreenModulAdvBalancer.h"
#include "core/balancer/BalancerSettings.h"
#include "core/records/MeasHeader.h"
#include "core/texts/ButtonsSection.h"
#include "core/texts/InterfaceErrorSection.h"
#include "core/texts/MessagesSection.h"
#include "core/texts/ModulsSection.h"
#include "core/texts/SignalSourceSection.h"
#include "modules/balancing/AdvBalancerProject.h"
#include "platform/ResultCodes.h"
#include "platform/gui/Bitmap.h"
#include "settings/instrument/Instrument.h"
#include "settings/paths/AppPaths.h"
#include "settings/store/InstrumentGlobals.h"
#include "tests/app/AdvBalancerGeneratorRun.h"
#include "tests/app/AppRig.h"
#include "tests/app/MenuChoice.h"
#include "tests/support/TempDir.h"
#include "ui/dialogs/MenuDialog.h"
#include "ui/dialogs/MsgDlg.h"
#include "ui/keys/KeyPanel.h"
#include "system/utils/UtilsError.h"
#include "ui/lists/SelectList.h"

namespace {

using apptest::AppRig;
namespace fs = std::filesystem;
namespace texts = k2200::texts;

constexpr unsigned kModule = ScreenModulAdvBalancer::kModule;
// Ids of the list's menu 1.
constexpr int kNew = 1, kCopy = 5, kRename = 6, kDelete = 7, kClear = 8;

fs::path Folder() { return fs::path(AppPaths::DataDir()) / ScreenModulAdvBalancer::kProjectsFolder; }
std::string Dir(const std::string& name) { return (Folder() / name).string(); }

// Two planes, three points on their own channels, imperial units, two runs
// and the trial weight of plane 1.
k2200::AdvBalancerProject measured_job() {
    k2200::AdvBalancerProject job;
    k2200::AdvBalancerSettings s;
    s.planeCount = 2;
    s.pointCount = 3;
    s.channels = {2, 1, 0};
    s.vibrationUnit = k2200::kIps;
    s.massUnit = k2200::kOz;
    s.speedUnit = k2200::kRPM;
    s.detection = 2;
    s.averages = 4;
    s.removeTrial = {0, 1};
    s.Normalise();
    job.SetSettings(s);
    for (uint32_t run = 0; run < 2; ++run)
        for (uint32_t p = 0; p < 3; ++p) {
            k2200::AdvBalancerReading r;
            r.amplitude = 1.0 + run + p;
            r.phase = 10.0 * p;
            r.speed = 1500.0;
            job.SetReading(run, p, r);
        }
    job.SetTrialWeight(0, 12.0, 90.0);
    return job;
}

void write_job(const std::string& name, const k2200::AdvBalancerProject& job) {
    k2200::AdvBalancerProject copy = job;
    ASSERT_EQ(copy.SaveAs(Dir(name)), k2200::RC_OK);
}

std::optional<k2200::AdvBalancerProject> read_job(const std::string& name) {
    k2200::AdvBalancerProject job;
    if (job.Load(Dir(name)) != k2200::RC_OK) return std::nullopt;
    return job;
}

// The settings as stored, path and flags aside.
void expect_same_settings(const k2200::AdvBalancerSettings& a, const k2200::AdvBalancerSettings& b) {
    EXPECT_TRUE(a == b);
    EXPECT_EQ(a.planeCount, b.planeCount);
    EXPECT_EQ(a.channels, b.channels);
    EXPECT_EQ(a.vibrationUnit, b.vibrationUnit);
}

// The generator program with the module's folder holding the given jobs; the
// window's settings dialogs answered Cancel and counted.
struct Rig {
    explicit Rig(std::vector<std::pair<std::string, k2200::AdvBalancerProject>> jobs = {},
                 std::function<void()> prepare = {}, const std::string& settings = AppRig::GeneratorSettings(""))
        : rig(settings, [&] {
              fs::create_directories(Folder());
              for (const auto& [name, job] : jobs) write_job(name, job);
              if (prepare) prepare();
          }) {
        saved = AdvBalancerWnd::Outside();
        AdvBalancerWnd::Outside().basicSettings = [this](k2200::AdvBalancerSettings&) {
            ++basicDialogs;
            return 0;
        };
        AdvBalancerWnd::Outside().unitsSettings = [](k2200::BalancerSettings&) { return 0; };
        EXPECT_TRUE(rig.Open());
        rig.Boxes();
    }
    ~Rig() {
        // The instrument keys go before the program's windows.
        if (HardwareKeyMode) KeyPanel::Global().Destroy();
        AdvBalancerWnd::Outside() = saved;
    }

    ScreenModulAdvBalancer* Open(const std::string& parameter = {}) {
        rig.OpenModule(kModule, parameter);
        return rig.ModuleAs<ScreenModulAdvBalancer>();
    }
    static AdvBalancerWnd* Wnd(ScreenModulAdvBalancer* screen) {
        return screen ? dynamic_cast<AdvBalancerWnd*>(screen->Window()) : nullptr;
    }
    // The row chosen, then Enter opens it.
    AdvBalancerWnd* OpenRow(ScreenModulAdvBalancer* screen, const std::string& name) {
        if (!screen || !screen->ProjectList() || !screen->ProjectList()->SelectCellByTextOnly(name)) return nullptr;
        rig.Key(plat::VK_RETURN);
        return Wnd(screen);
    }
    bool Choose(ScreenModulAdvBalancer* screen, const std::string& row, int id) {
        if (!row.empty() && !screen->ProjectList()->SelectCellByTextOnly(row)) return false;
        return apptest::ChooseMenu1(rig, *screen, id);
    }
    std::vector<std::string> Captions() {
        std::vector<std::string> out;
        for (const apptest::SeenBox& b : rig.Boxes().seen) out.push_back(b.caption);
        return out;
    }

    AppRig rig;
    AdvBalancerWnd::Services saved;
    int basicDialogs = 0;
};

// ---- the project commands ----

TEST(AdvBalancerScreen, NewJobsTakeTheInstrumentsBalancerUnitsAndAngleCounting) {
    Rig t;
    InstrumentGlobals& globals = InstrumentGlobals::Global();
    globals.balancer.vibrationUnit = k2200::kUm;
    globals.balancer.massUnit = k2200::kKg;
    globals.balancer.speedUnit = k2200::kRPM;
    globals.balancer.detection = 2;
    globals.SetAnglesCounting(true);
    ScreenModulAdvBalancer* screen = t.Open();
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->ProjectList(), nullptr);
    EXPECT_TRUE(apptest::ListRows(screen->ProjectList()).empty());
    EXPECT_EQ(screen->GetMenu1Caption(), texts::Moduls.Balancer);

    t.rig.prompt.typed = {std::string("Rotor")};
    ASSERT_TRUE(t.Choose(screen, {}, kNew));
    ASSERT_EQ(t.rig.prompt.proposed.size(), 1u);
    EXPECT_EQ(t.rig.prompt.proposed[0], texts::Moduls.Balancer + "01");
    EXPECT_EQ(apptest::ListRows(screen->ProjectList()), (std::vector<std::string>{"Rotor"}));
    const std::optional<k2200::AdvBalancerProject> job = read_job("Rotor");
    ASSERT_TRUE(job);
    const k2200::AdvBalancerSettings& s = job->GetSettings();
    EXPECT_EQ(s.planeCount, 1u);
    EXPECT_EQ(s.pointCount, 1u);
    EXPECT_EQ(s.channels, (std::vector<int32_t>{0}));
    EXPECT_EQ(s.vibrationUnit, k2200::kUm);
    EXPECT_EQ(s.massUnit, k2200::kKg);
    EXPECT_EQ(s.speedUnit, k2200::kRPM);
    EXPECT_EQ(s.detection, 2u);
    EXPECT_EQ(s.phaseSignFlag, 1);
    EXPECT_FALSE(job->HasRuns());
    EXPECT_FALSE(screen->ProjectHasData("Rotor"));
    // The screen's own job was not touched.
    EXPECT_TRUE(screen->Data().GetPath().empty());
    EXPECT_TRUE(t.Captions().empty());
}

TEST(AdvBalancerScreen, ANameAlreadyTakenIsRefusedAndItsJobKept) {
    const k2200::AdvBalancerProject measured = measured_job();
    Rig t({{"Fan", measured}, {"Pump", measured}}, [] { fs::create_directories(Folder() / "Bare"); });
    ScreenModulAdvBalancer* screen = t.Open();
    ASSERT_NE(screen, nullptr);
    const struct {
        const char* what;
        int command;
        const char* row;
        const char* typed;
        const std::string* caption;
    } cases[] = {
        {"new onto a job", kNew, "", "Pump", &texts::Messages.ErrCreatingProject},
        {"new onto a bare folder", kNew, "", "Bare", &texts::Messages.ErrCreatingProject},
        {"copy onto a job", kCopy, "Fan", "Pump", &texts::Messages.ErrCopyingProject},
        {"rename onto a job", kRename, "Fan", "Pump", &texts::Messages.ErrRenamingProject},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        t.rig.Boxes().seen.clear();
        // The name is offered again after the error; Escape then.
        t.rig.prompt.typed = {std::string(c.typed), std::nullopt};
        ASSERT_TRUE(t.Choose(screen, c.row, c.command));
        ASSERT_EQ(t.rig.Boxes().seen.size(), 1u);
        EXPECT_EQ(t.rig.Boxes().seen[0].caption, *c.caption);
        EXPECT_EQ(t.rig.Boxes().seen[0].text, k2200::InterfaceErrorToText(k2200::RC_EXISTS));
        EXPECT_EQ(t.rig.prompt.proposed.back(), c.typed);
        EXPECT_EQ(apptest::ListRows(screen->ProjectList()), (std::vector<std::string>{"Bare", "Fan", "Pump"}));
        const std::optional<k2200::AdvBalancerProject> pump = read_job("Pump");
        ASSERT_TRUE(pump);
        EXPECT_TRUE(*pump == measured);
        EXPECT_FALSE(fs::exists(Folder() / "Bare" / k2200::AdvBalancerProject::kFileName));
    }
}

TEST(AdvBalancerScreen, CopyTakesTheSettingsWithoutRunsAndClearKeepsTheSettings) {
    const k2200::AdvBalancerProject measured = measured_job();
    Rig t({{"Fan", measured}, {"Spare", k2200::AdvBalancerProject()}});
    ScreenModulAdvBalancer* screen = t.Open();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->ProjectHasData("Fan"));
    EXPECT_FALSE(screen->ProjectHasData("Spare"));
    // Clear Data is offered only for a job with runs.
    ASSERT_TRUE(screen->ProjectList()->SelectCellByTextOnly("Spare"));
    EXPECT_FALSE(apptest::Menu1Entries(t.rig, *screen)[kClear].enabled);
    ASSERT_TRUE(screen->ProjectList()->SelectCellByTextOnly("Fan"));
    EXPECT_TRUE(apptest::Menu1Entries(t.rig, *screen)[kClear].enabled);

    t.rig.prompt.typed = {std::string("Fan2")};
    ASSERT_TRUE(t.Choose(screen, "Fan", kCopy));
    EXPECT_EQ(t.rig.prompt.proposed.back(), "Fan_copy01");
    EXPECT_EQ(apptest::ListRows(screen->ProjectList()), (std::vector<std::string>{"Fan", "Fan2", "Spare"}));
    const std::optional<k2200::AdvBalancerProject> copy = read_job("Fan2");
    ASSERT_TRUE(copy);
    expect_same_settings(copy->GetSettings(), measured.GetSettings());
    EXPECT_FALSE(copy->HasRuns());
    EXPECT_TRUE(copy->GetTrialWeights().empty());
    EXPECT_FALSE(screen->ProjectHasData("Fan2"));
    EXPECT_TRUE(screen->ProjectHasData("Fan"));

    t.rig.Boxes().planned = {msgbits::kYes};
    ASSERT_TRUE(t.Choose(screen, "Fan", kClear));
    EXPECT_TRUE(t.rig.Boxes().seen.size() == 1u);
    const std::optional<k2200::AdvBalancerProject> cleared = read_job("Fan");
    ASSERT_TRUE(cleared);
    expect_same_settings(cleared->GetSettings(), measured.GetSettings());
    EXPECT_FALSE(cleared->HasRuns());
    EXPECT_FALSE(screen->ProjectHasData("Fan"));
}

TEST(AdvBalancerScreen, RenameMovesTheFolderAndDeleteRemovesIt) {
    Rig t({{"Fan", measured_job()}, {"Pump", k2200::AdvBalancerProject()}});
    ScreenModulAdvBalancer* screen = t.Open();
    ASSERT_NE(screen, nullptr);
    t.rig.prompt.typed = {std::string("Blower")};
    ASSERT_TRUE(t.Choose(screen, "Fan", kRename));
    EXPECT_EQ(apptest::ListRows(screen->ProjectList()), (std::vector<std::string>{"Blower", "Pump"}));
    EXPECT_FALSE(fs::exists(Folder() / "Fan"));
    EXPECT_TRUE(screen->ProjectHasData("Blower"));

    t.rig.Boxes().planned = {msgbits::kYes};
    ASSERT_TRUE(t.Choose(screen, "Pump", kDelete));
    EXPECT_EQ(apptest::ListRows(screen->ProjectList()), (std::vector<std::string>{"Blower"}));
    EXPECT_FALSE(fs::exists(Folder() / "Pump"));
    EXPECT_TRUE(t.Captions().size() == 1u);
}

TEST(AdvBalancerScreen, FoldersWithoutAReadableJobAreListedButDoNotOpen) {
    // A folder without its file, and one whose file has another version.
    Rig t({{"Fan", measured_job()}}, [] {
        fs::create_directories(Folder() / "Empty");
        fs::create_directories(Folder() / "Later");
        testsupport::WriteFile((Folder() / "Later" / k2200::AdvBalancerProject::kFileName).string(),
                               std::string("\x02\x00\x00\x00", 4));
    });
    ScreenModulAdvBalancer* screen = t.Open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(apptest::ListRows(screen->ProjectList()), (std::vector<std::string>{"Empty", "Fan", "Later"}));
    const struct {
        const char* name;
        std::optional<k2200::ResultCode> code;
    } cases[] = {{"Empty", std::nullopt}, {"Later", k2200::RC_BAD_VERSION}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        t.rig.Boxes().seen.clear();
        EXPECT_FALSE(screen->ProjectHasData(c.name));
        EXPECT_EQ(t.OpenRow(screen, c.name), nullptr);
        EXPECT_EQ(screen->Window(), nullptr);
        ASSERT_NE(screen->ProjectList(), nullptr);
        ASSERT_EQ(t.rig.Boxes().seen.size(), 1u);
        EXPECT_EQ(t.rig.Boxes().seen[0].caption, texts::Messages.ErrOpeningProject);
        if (c.code) {
            EXPECT_EQ(t.rig.Boxes().seen[0].text, k2200::InterfaceErrorToText(*c.code));
        }
        EXPECT_TRUE(screen->Data().GetPath().empty());
        // Nothing was written into the folder.
        if (!c.code) {
            EXPECT_TRUE(fs::is_empty(Folder() / c.name));
        }
    }
    // Clearing or copying a folder without its job fails and writes nothing.
    EXPECT_THROW(screen->ClearProject("Empty"), utils::UtilsError);
    EXPECT_THROW(screen->CopyProject("Empty", "Copy"), utils::UtilsError);
    EXPECT_FALSE(fs::exists(Folder() / "Copy"));
}

// ---- the window ----

TEST(AdvBalancerScreen, OpensTheJobIntoItsWindowAndClosingSavesIt) {
    Rig t({{"Fan", measured_job()}, {"Pump", k2200::AdvBalancerProject()}});
    ScreenModulAdvBalancer* screen = t.Open();
    ASSERT_NE(screen, nullptr);
    AdvBalancerWnd* wnd = t.OpenRow(screen, "Fan");
    ASSERT_NE(wnd, nullptr);
    EXPECT_EQ(screen->GetProjectName(), "Fan");
    EXPECT_EQ(screen->Data().GetPath(), Dir("Fan"));
    EXPECT_EQ(screen->Data().RunCount(), 2u);
    EXPECT_EQ(screen->ProjectList(), nullptr);
    EXPECT_TRUE(wnd->IsWindowVisible());
    // The screen's title is the job; the status line the window's run title.
    std::string title;
    screen->GetTitle(title);
    EXPECT_EQ(title, "Fan");
    EXPECT_NE(AppRig::AllPanes().find(wnd->GetTitle()), std::string::npos) << AppRig::AllPanes();
    // The window sits below the record preview strip that button 4 toggles.
    EXPECT_EQ(AppRig::Caption(4), texts::SignalSource.Record);
    EXPECT_EQ(AppRig::Caption(5), texts::Moduls.Balancer);
    // A job with runs opens without the settings dialogs.
    EXPECT_EQ(t.basicDialogs, 0);

    // An edit the window keeps in memory reaches the disc on closing.
    screen->Data().SetChannel(1, 5);
    t.rig.Key(plat::VK_ESCAPE);
    EXPECT_EQ(screen->Window(), nullptr);
    ASSERT_NE(screen->ProjectList(), nullptr);
    EXPECT_TRUE(screen->Data().GetPath().empty());
    EXPECT_EQ(screen->ProjectList()->GetCurCellText(), "Fan");
    std::optional<k2200::AdvBalancerProject> stored = read_job("Fan");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->GetChannel(1), 5);
    EXPECT_EQ(stored->RunCount(), 2u);

    // Opened and closed without a change: the file is not written again.
    const fs::path file = Folder() / "Fan" / k2200::AdvBalancerProject::kFileName;
    const fs::file_time_type old = fs::last_write_time(file) - std::chrono::hours(48);
    fs::last_write_time(file, old);
    ASSERT_NE(t.OpenRow(screen, "Fan"), nullptr);
    t.rig.Key(plat::VK_ESCAPE);
    ASSERT_EQ(screen->Window(), nullptr);
    EXPECT_EQ(fs::last_write_time(file), old);

    // A job without runs asks for its settings first.
    ASSERT_NE(t.OpenRow(screen, "Pump"), nullptr);
    EXPECT_EQ(t.basicDialogs, 1);
    EXPECT_FALSE(screen->Data().HasRuns());
    EXPECT_TRUE(t.Captions().empty());
}

TEST(AdvBalancerScreen, TheStartArgumentOpensTheJobAndAnotherJobClosesItFirst) {
    Rig t({{"Fan", measured_job()}, {"Pump", measured_job()}});
    ScreenModulAdvBalancer* screen = t.Open("Fan");
    ASSERT_NE(Rig::Wnd(screen), nullptr);
    EXPECT_EQ(screen->GetProjectName(), "Fan");
    screen->Data().SetChannel(0, 7);

    // Opening another job (the list's open path) saves the one open before.
    ASSERT_TRUE(screen->OpenProject("Pump"));
    EXPECT_EQ(screen->GetProjectName(), "Pump");
    EXPECT_EQ(screen->Data().GetPath(), Dir("Pump"));
    EXPECT_EQ(screen->Data().GetChannel(0), 2);
    std::optional<k2200::AdvBalancerProject> fan = read_job("Fan");
    ASSERT_TRUE(fan);
    EXPECT_EQ(fan->GetChannel(0), 7);

    // A start argument that is no single folder entry shows the list.
    t.rig.Key(plat::VK_ESCAPE);
    t.rig.Key(plat::VK_ESCAPE);
    ScreenModulAdvBalancer* again = t.Open("../Fan");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Window(), nullptr);
    EXPECT_NE(again->ProjectList(), nullptr);
}

TEST(AdvBalancerScreen, TheProgramsEndSavesTheOpenJob) {
    for (const bool programEnds : {true, false}) {
        SCOPED_TRACE(programEnds);
        Rig t({{"Fan", measured_job()}});
        ScreenModulAdvBalancer* screen = t.Open("Fan");
        ASSERT_NE(Rig::Wnd(screen), nullptr);
        screen->Data().SetChannel(2, 4);
        screen->Close(programEnds);
        EXPECT_EQ(screen->Window(), nullptr);
        EXPECT_TRUE(screen->Data().GetPath().empty());
        std::optional<k2200::AdvBalancerProject> stored = read_job("Fan");
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->GetChannel(2), 4);
        EXPECT_TRUE(t.Captions().empty());
    }
}

TEST(AdvBalancerScreen, AFailedSaveOnClosingIsShown) {
    Rig t({{"Fan", measured_job()}});
    ScreenModulAdvBalancer* screen = t.Open("Fan");
    ASSERT_NE(Rig::Wnd(screen), nullptr);
    // The folder replaced by a file: the job cannot be written back.
    fs::remove_all(Folder() / "Fan");
    testsupport::WriteFile(Dir("Fan"), "x");
    t.rig.Key(plat::VK_ESCAPE);
    EXPECT_EQ(screen->Window(), nullptr);
    EXPECT_EQ(t.Captions(), (std::vector<std::string>{texts::Messages.ErrSavingProject}));
    EXPECT_TRUE(screen->Data().GetPath().empty());
}

// A run measured through the module's own screen: the reading lands in run 0
// of the job the screen holds, and the job on the disc has it, before and
// after leaving the window.
TEST(AdvBalancerScreen, GeneratorRunFillsRunZeroOfTheOpenJobAndTheFile) {
    Rig t({{"Rotor", advtest::generator_job()}}, advtest::write_generator_rotor(), advtest::generator_settings());
    ScreenModulAdvBalancer* screen = t.Open("Rotor");
    AdvBalancerWnd* w = Rig::Wnd(screen);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(t.rig.WaitUntil([&] { return !w->IsCalculating(); }));
    t.rig.Key(plat::VK_RETURN);
    ASSERT_TRUE(screen->IsMeasuring()) << AppRig::AllPanes();
    ASSERT_TRUE(t.rig.WaitUntil(
        [&] { return !screen->IsMeasuring() || k2200::is_valid_value(screen->Data().GetReading(0, 0).amplitude); }))
        << AppRig::AllPanes() << " " << testing::PrintToString(t.rig.log.Lines());
    if (screen->IsMeasuring()) t.rig.Key(plat::VK_ESCAPE);
    ASSERT_TRUE(t.rig.WaitUntil([&] { return !screen->IsMeasuring(); }));
    ASSERT_TRUE(t.rig.WaitUntil([&] { return !w->IsCalculating(); }));
    const k2200::AdvBalancerReading held = screen->Data().GetReading(0, 0);
    ASSERT_TRUE(k2200::is_valid_value(held.amplitude)) << testing::PrintToString(t.rig.log.Lines());
    EXPECT_GT(held.amplitude, 0.0);
    EXPECT_NEAR(held.speed, 25.0, 0.5);
    EXPECT_FALSE(k2200::is_valid_value(screen->Data().GetReading(0, 1).amplitude)) << "the point has no channel";
    for (const char* when : {"after the run", "after leaving the window"}) {
        SCOPED_TRACE(when);
        std::optional<k2200::AdvBalancerProject> stored = read_job("Rotor");
        ASSERT_TRUE(stored);
        const k2200::AdvBalancerReading r = stored->GetReading(0, 0);
        EXPECT_DOUBLE_EQ(r.amplitude, held.amplitude);
        EXPECT_DOUBLE_EQ(r.phase, held.phase);
        EXPECT_DOUBLE_EQ(r.speed, held.speed);
        if (screen->Window()) t.rig.Key(plat::VK_ESCAPE);
        EXPECT_EQ(screen->Window(), nullptr);
    }
    EXPECT_TRUE(t.Captions().empty()) << testing::PrintToString(t.Captions());
}

// Chooses the entry of that id in the global menu's dialog of the large look
// while it runs, one key a look: across to the entry's column, along it,
// then Enter.
class MenuDialogChooser : public apptest::ModalWatcher<MainMenuDialog> {
public:
    explicit MenuDialogChooser(int id) : id_(id) { Start(); }
    ~MenuDialogChooser() override { Destroy(); }

protected:
    void OnModal(MainMenuDialog& menu) override {
        const int at = menu.cellBox.FindCellById(id_);
        const unsigned cur = menu.cellBox.GetCurIndex();
        int vk = plat::VK_ESCAPE;
        if (at >= 0 && cur == unsigned(at)) {
            vk = plat::VK_RETURN;
        } else if (at >= 0) {
            const MyCell* now = menu.cellBox.GetCell(cur);
            const bool sameColumn = now && now->col == menu.cellBox.GetCell(unsigned(at))->col;
            vk = !sameColumn ? plat::VK_RIGHT : cur < unsigned(at) ? plat::VK_DOWN : plat::VK_UP;
        }
        plat::Desktop::Current()->InjectKey(vk, true);
        plat::Desktop::Current()->InjectKey(vk, false);
    }

private:
    int id_;
};

// MENU > the global item of that id: the instrument's MENU key opens the
// menu's dialog, F8 on the soft buttons its drop-down list.
void choose_global_item(AppRig& rig, Screen& screen, int id) {
    if (HardwareKeyMode) {
        MenuDialogChooser chooser(id);
        rig.Key(plat::VK_F11);
    } else {
        ASSERT_TRUE(rig.ChooseMenuEntry(screen, plat::VK_F8, id));
    }
}

// The balancer's Edit: instrument key 2, soft button 1.
bool edit_key_shown() {
    if (HardwareKeyMode)
        return KeyPanel::Global().GetKeyCaption(2) == texts::Buttons.Edit && KeyPanel::Global().IsKeyIndexEnabled(2);
    return AppRig::Caption(1) == texts::Buttons.Edit && AppRig::Enabled(1);
}

// MENU > Signal Source over the run view, in both looks: the list takes the
// keys (Down moves it, Enter chooses, Escape leaves it), the balancer's keys
// come back when it closes, and the next START measures the chosen source:
// the reading is the 12 mV tone of rotor2.json, not the 4 mV one the program
// started with.
TEST(AdvBalancerScreen, SignalSourceChosenOverTheRunViewIsMeasuredNext) {
    constexpr double kChosenMv = 12.0;
    for (const int facelift : {0, 2}) {
        SCOPED_TRACE(facelift);
        Rig t({{"Rotor", advtest::generator_job()}},
              [] {
                  advtest::write_generator_rotor()();
                  advtest::write_generator_rotor(0.0, kChosenMv, "rotor2.json")();
              },
              advtest::generator_settings(facelift));
        ASSERT_EQ(HardwareKeyMode, facelift == 2);
        ScreenModulAdvBalancer* screen = t.Open("Rotor");
        AdvBalancerWnd* w = Rig::Wnd(screen);
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(t.rig.WaitUntil([&] { return !w->IsCalculating(); }));
        ASSERT_EQ(Instrument::Global().GetSourceName(), "rotor.json");
        ASSERT_TRUE(edit_key_shown());
        t.rig.Boxes().seen.clear();

        // Escape leaves the list with the source as it was.
        choose_global_item(t.rig, *screen, 11);
        ASSERT_NE(screen->List2(), nullptr);
        EXPECT_FALSE(edit_key_shown());
        t.rig.Key(plat::VK_ESCAPE);
        EXPECT_EQ(screen->List2(), nullptr);
        EXPECT_EQ(screen->Window(), w) << "Escape closed the list, not the job";
        EXPECT_EQ(Instrument::Global().GetSourceName(), "rotor.json");
        EXPECT_TRUE(edit_key_shown());

        choose_global_item(t.rig, *screen, 11);
        MySelectDlg* list = screen->List2();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->GetCurCellText(), "rotor.json");
        t.rig.Key(plat::VK_DOWN);
        ASSERT_EQ(screen->List2(), list);
        EXPECT_EQ(list->GetCurCellText(), "rotor2.json");
        EXPECT_EQ(w->Run(), 0u);
        t.rig.Snapshot("advbalancer-signal-source-" + std::to_string(facelift) + ".png");
        t.rig.Key(plat::VK_RETURN);
        EXPECT_EQ(screen->List2(), nullptr);
        EXPECT_FALSE(screen->IsMeasuring()) << "Enter chose the source, it started nothing";
        EXPECT_EQ(Instrument::Global().GetSourceName(), "rotor2.json");
        EXPECT_TRUE(edit_key_shown());
        EXPECT_TRUE(t.Captions().empty()) << testing::PrintToString(t.Captions());

        // START measures run 0 on the chosen source.
        t.rig.Key(plat::VK_RETURN);
        ASSERT_TRUE(screen->IsMeasuring()) << AppRig::AllPanes();
        ASSERT_TRUE(t.rig.WaitUntil([&] {
            return !screen->IsMeasuring() || k2200::is_valid_value(screen->Data().GetReading(0, 0).amplitude);
        }));
        if (screen->IsMeasuring()) t.rig.Key(plat::VK_ESCAPE);
        ASSERT_TRUE(t.rig.WaitUntil([&] { return !screen->IsMeasuring() && !w->IsCalculating(); }));
        const double chosen = advtest::tone_rms_mm_s(kChosenMv);
        ASSERT_GT(chosen, 0.0) << "no sensor on AC 1";
        const double amplitude = screen->Data().GetReading(0, 0).amplitude;
        ASSERT_TRUE(k2200::is_valid_value(amplitude)) << testing::PrintToString(t.rig.log.Lines());
        // 1 %: the generator run reads within 0.1 %; the old source is a third.
        EXPECT_NEAR(amplitude, chosen, 0.01 * chosen) << "old source: " << advtest::tone_rms_mm_s(advtest::kToneMv);
        EXPECT_TRUE(edit_key_shown());
    }
}

// The other list MENU opens, the profiles, takes the keys over the run view
// the same way, and Escape gives them back to the balancer.
TEST(AdvBalancerScreen, ProfilesListOverTheRunViewTakesTheKeys) {
    for (const int facelift : {0, 2}) {
        SCOPED_TRACE(facelift);
        Rig t({{"Fan", measured_job()}}, {}, "[globals]\r\nfacelift=" + std::to_string(facelift) + "\r\n");
        ScreenModulAdvBalancer* screen = t.Open("Fan");
        AdvBalancerWnd* w = Rig::Wnd(screen);
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(t.rig.WaitUntil([&] { return !w->IsCalculating(); }));
        ASSERT_TRUE(edit_key_shown());
        choose_global_item(t.rig, *screen, 7);
        MySelectDlg* list = screen->List2();
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->GetId(), 6);
        ASSERT_GE(list->GetCount(), 2u);
        EXPECT_FALSE(edit_key_shown());
        const unsigned first = list->GetCurIndex();
        const uint32_t run = w->Run();
        t.rig.Key(plat::VK_DOWN);
        EXPECT_NE(list->GetCurIndex(), first) << "the highlight stood still";
        EXPECT_EQ(w->Run(), run) << "Down moved the list, not the runs";
        t.rig.Key(plat::VK_ESCAPE);
        EXPECT_EQ(screen->List2(), nullptr);
        EXPECT_EQ(screen->Window(), w) << "Escape closed the list, not the job";
        EXPECT_TRUE(edit_key_shown());
        EXPECT_TRUE(t.Captions().empty()) << testing::PrintToString(t.Captions());
    }
}

TEST(AdvBalancerScreen, HeadlessPicturesOfTheListAndTheWindow) {
    Rig t({{"Fan", measured_job()}});
    ScreenModulAdvBalancer* screen = t.Open();
    ASSERT_NE(screen, nullptr);
    t.rig.Snapshot("advbalancer-list.png");
    AdvBalancerWnd* wnd = t.OpenRow(screen, "Fan");
    ASSERT_NE(wnd, nullptr);
    t.rig.Snapshot("advbalancer-window.png");
    const plat::Bitmap& frame = t.rig.Frame();
    const plat::Rect client = wnd->ClientToScreen(wnd->GetClientRect());
    const plat::Rect work = screen->ClientToScreen(screen->GetWorkRect());
    // The window lies in the work area, below the record preview strip.
    EXPECT_GE(client.top, work.top);
    EXPECT_LE(client.bottom, work.bottom);
    EXPECT_GT(client.Width(), work.Width() / 2);
    // Its grid's captions stand in the left column, the values to the right.
    const plat::Color background = frame.GetPixel(client.left + 2, client.bottom - 2);
    int inked = 0;
    for (int y = client.top; y < client.top + client.Height() / 3; ++y)
        for (int x = client.left; x < client.left + client.Width() / 5; ++x)
            if (frame.GetPixel(x, y) != background) ++inked;
    EXPECT_GT(inked, 50);
}

} // namespace
