// The program's service slots as the screens' start-up fills them: global
// menu items reach the real profile list, log off, update list and export;
// the disc's bearing files reach the bearing database; the settings items
// open their dialogs and the stethoscope item the stethoscope.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/stethoscope/ScreenModulStethoscope.h"
#include "settings/store/ModuleSettings.h"
#include "app/dialogs/AboutDlg.h"
#include "app/screens/ProjectSensors.h"
#include "app/screens/ScreenLauncher.h"
#include "app/screens/ScreenServices.h"
#include "app/shell/DiscImports.h"
#include "app/shell/ShellServices.h"
#include "settings/startup/ExitActions.h"
#include "tests/support/ExitRequests.h"
#include "core/files/Disks.h"
#include "core/texts/MessagesSection.h"
#include "core/texts/ProfilesSection.h"
#include "modules/calculators/bearings/BearingDatabase.h"
#include "settings/instrument/BearingDatabaseSource.h"
#include "settings/instrument/Instrument.h"
#include "settings/instrument/SourceSlot.h"
#include "settings/paths/AppPaths.h"
#include "settings/store/InstrumentGlobals.h"
#include "settings/store/SettingsStore.h"
#include "settings/support/EditStates.h"
#include "system/config/Config.h"
#include "tests/app/AppRig.h"
#include "tests/app/ScreenRig.h"
#include "tests/app/ServicesSupport.h"
#include "tests/support/AppLogCapture.h"
#include "tests/support/TempDir.h"
#include "tests/ui/dialogs/DialogFixture.h"
#include "ui/dialogs/KeyboardTest.h"
#include "ui/dialogs/MyDialogNotices.h"
#include "ui/dialogs/MsgDlg.h"
#include "ui/dialogs/SelectDialogs.h"
#include "ui/lists/SelectList.h"
#include "ui/paramdlg/AcPointDlg.h"
#include "ui/paramdlg/DcSensorDlg.h"
#include "ui/paramdlg/AppearanceDlg.h"
#include "ui/paramdlg/DateTimeDlg.h"
#include "ui/paramdlg/GlobalSettingsDlg.h"
#include "ui/paramdlg/LanguageDlg.h"
#include "ui/paramdlg/ModuleSettingsDlgs.h"
#include "ui/paramdlg/ParamsDlg.h"
#include "ui/paramdlg/ShortcutsDlg.h"
#include "system/process/SystemClock.h"
#include "ui/paramdlg/MeasSettingsDlg.h"
#include "ui/paramdlg/TachoSensorDlg.h"
#include "ui/text/ChannelTexts.h"
#include "ui/widgets/GuiResources.h"
#include "ui/widgets/MyStatusBar.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using k2200::texts::Profiles;

// Counts the hooks that loaded settings must reach.
class HookedScreen : public servicestest::PlainScreen {
public:
    // The hooks only count, so a test can tell that loading a profile ran each of them exactly
    // once.
    void OnGlobalsChanged() override { ++globals; }
    void OnMeasSettingsChanged() override { ++meas; }
    void OnGraphPropertiesChanged() override { ++graphs; }
    void OnSensorsChanged() override { ++sensors; }
    bool CanUpdate() override { return true; }
    int globals = 0, meas = 0, graphs = 0, sensors = 0;
};

// What InstallScreenServices filled, emptied again.
void ClearInstalledServices() {
    // These tables and slots are process-wide. What a test leaves in them stays for the next one,
    // and the fixture's notAvailable callback would then point to a fixture that no longer exists.
    screens::Services() = screens::ScreenServices();
    screens::BoardChannelsHook() = nullptr;
    ::AboutDlg::KeyboardTest() = nullptr;
    ::AboutDlg::WindowPosition() = nullptr;
    ::AboutDlg::CalibrationDates() = nullptr;
    shell::CalibrationCheckSlot().Set(nullptr);
    shell::BearingImportSlot().Set(nullptr);
    bearing_database_source().Set(nullptr);
}

// Steps at clock times while a modal loop runs.
class TimedSteps : public dialogtest::Script {
public:
    // Must be created before the call that opens the dialog, since that call returns only when the
    // dialog closes. Steps capture locals by reference, so those locals have to outlive the modal
    // call.
    TimedSteps() { Create(nullptr, {0, 0, 1, 1}, 0); }
    ~TimedSteps() override { Destroy(); }
};

// The window of that class holding the focus or above it, if one is up.
template <class W>
W* Focused() {
    // The focus often sits on a child control, so the search climbs from there through the parents
    // and stops at the first window of the wanted class. Without a focused window it gives null.
    for (plat::Window* w = plat::Desktop::Current()->GetFocus(); w; w = w->GetParent())
        if (auto* found = dynamic_cast<W*>(w)) return found;
    return nullptr;
}

// The parameter dialog of that class is up: focused itself, or through the
// choice list it opened at once.
template <class D>
bool Up() {
    if (Focused<D>()) return true;
    const ModalParamSubmenu* list = Focused<ModalParamSubmenu>();
    // A cast of a null pointer stays null, so a list without an owner dialog counts as not up.
    return list && dynamic_cast<D*>(list->ownerDialog) != nullptr;
}

class ServiceWiring : public ::testing::Test {
protected:
    void SetUp() override {
        ClearExitRequests();
        fs::create_directories(AppPaths::DataDir());
        profiles = rig.Dir().File("profiles");
        fs::create_directories(profiles);
        SettingsStore::Global().Open(AppPaths::MainCfg(), profiles);
        // Leaves a stored.cfg in the folder for the profile test; the name is then cleared so that
        // tests start without a current profile.
        SettingsStore::Global().SaveProfileAs("stored");
        SettingsStore::Global().SetProfileName({});
        CMsgDlg::SetSafeAnswers(true);
        InstrumentGlobals::Global().virtualUseWindow = false; // the instrument's full screen
        // The table is emptied before the install so that nothing from an earlier test can pass
        // for an installed service.
        screens::Services() = screens::ScreenServices();
        screens::InstallScreenServices();
        // Set after the install so that the install cannot replace it. A menu item without a
        // service behind it ends up in this vector, so an empty vector at the end of a test shows
        // that the item was served.
        screens::Services().notAvailable = [this](int item) { notAvailable.push_back(item); };
        auto s = std::make_unique<HookedScreen>();
        screen = s.get();
        rig.Show(std::move(s));
    }
    void TearDown() override {
        // Runs while the fixture still exists, because the notAvailable callback holds a pointer
        // to it.
        ClearInstalledServices();
        k2200::set_instrument_disc_folder({});
        SettingsStore::Global().SetProfileName({});
        CMsgDlg::SetSafeAnswers(false);
        // Restores the whole structure at once, so tests may set options such as updatePath or
        // logOffOption without undoing them.
        InstrumentGlobals::Global() = InstrumentGlobals();
        ClearExitRequests();
    }
    void Run(int item) {
        std::string text;
        // The call is synchronous: for an item that opens a modal dialog it returns only once the
        // dialog is closed. Such tests therefore set up their timed steps before calling Run.
        screen->OnMenu4Command(0, item, text);
    }
    // A list-2 command as Enter on the entry gives it.
    void Choose(int id, const std::string& text) {
        std::string entry = text;
        // The 6 is the id of the profile list, the same one the profiles test reads from the open
        // list.
        screen->OnList2Command(1, 6, id, 0, entry);
    }
    // Without a name this gives the disc folder itself, with a trailing slash.
    std::string Disc(const std::string& name = "") { return rig.Dir().File("disc/" + name); }
    // Runs a sensors menu item twice, closed by Escape and then by Left:
    // Cancel leaves the records and the settings file, OK changes both. edit
    // runs once the dialog is up, choose (when given) a moment later.
    void CancelThenOk(int item, const std::function<void()>& edit, const std::function<void()>& choose,
                      const std::function<bool()>& changed) {
        // Writes out anything still pending, so that a later difference in the file can only come
        // from the dialog.
        SettingsStore::Global().Flush();
        const std::string before = testsupport::ReadFile(AppPaths::MainCfg());
        // The order matters: the Escape pass needs records that are still unchanged, and the Left
        // pass then changes them for good.
        for (int closingKey : {plat::VK_ESCAPE, plat::VK_LEFT}) {
            TimedSteps steps;
            bool opened = false;
            // Three moments on the virtual clock: the edit at 50 ms, the choice in an opened list
            // at 150 ms and the closing key at 250 ms. The gaps give the dialog time to handle the
            // keys of one step before the next runs.
            steps.At(50, [&] {
                opened = Focused<ModalParamDlg>() != nullptr || Focused<ModalParamSubmenu>() != nullptr;
                // The edits use the focused dialog without a null check, so they must not run when
                // nothing opened; the failure is reported below through opened.
                if (opened) edit();
            });
            steps.At(150, [&] {
                if (opened && choose) choose();
            });
            steps.At(250, [closingKey] {
                plat::Desktop::Current()->InjectKey(closingKey, true);
                plat::Desktop::Current()->InjectKey(closingKey, false);
            });
            std::string text;
            // Blocks until the closing key sent at 250 ms has ended the dialog.
            screen->OnMenu2Command(0, item, text);
            EXPECT_TRUE(opened);
            // Brings a pending save to the disk before the comparison. On Cancel this also shows
            // that no save was waiting in memory.
            SettingsStore::Global().Flush();
            if (closingKey == plat::VK_ESCAPE) {
                EXPECT_FALSE(changed()) << "Cancel leaves the records";
                EXPECT_EQ(testsupport::ReadFile(AppPaths::MainCfg()), before) << "and the file";
            } else {
                EXPECT_TRUE(changed());
                EXPECT_NE(testsupport::ReadFile(AppPaths::MainCfg()), before) << "OK saves the section";
            }
        }
    }

    // Declared first and so destroyed last, after the prompt, the log capture and the other
    // members.
    apptest::ScreenRig rig{0};
    servicestest::ScriptedPrompt prompt;
    testsupport::AppLogCapture log;
    // Owned by the rig, which received it through Show.
    HookedScreen* screen = nullptr;
    std::string profiles;
    std::vector<int> notAvailable;
};

TEST_F(ServiceWiring, ProfilesItemFillsCreatesAndLoadsProfiles) {
    // Menu item 7 opens the profile list as the screen's list 2.
    Run(7);
    MySelectDlg* list = screen->List2();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetId(), 6);
    ASSERT_TRUE(list->SelectCellByText("stored")) << "the profiles folder's files are listed";
    EXPECT_TRUE(list->SelectCellByText(Profiles.Factory));

    prompt.entries = {"road"};
    // Id 2 is the entry that saves as a new profile; the name comes from the scripted prompt.
    Choose(2, Profiles.SaveSettingsAsNew);
    EXPECT_TRUE(fs::exists(profiles + "/road.cfg"));
    ASSERT_NE(screen->List2(), nullptr);
    EXPECT_EQ(screen->List2()->GetCurCellText(), "road") << "the list filled again on the new profile";

    // Id 4 is a stored profile, and choosing it loads it.
    Choose(4, "stored");
    EXPECT_EQ(SettingsStore::Global().profileName, "stored");
    EXPECT_EQ(screen->List2(), nullptr) << "the list closes after loading";
    // One call each over the whole test, so creating "road" above did not fire the hooks; only the
    // load did.
    EXPECT_EQ(screen->globals, 1);
    EXPECT_EQ(screen->meas, 1);
    EXPECT_EQ(screen->graphs, 1);
    EXPECT_EQ(screen->sensors, 1);
    EXPECT_TRUE(notAvailable.empty());
}

TEST_F(ServiceWiring, LogOffItemAsksAndRequestsTheLogOff) {
    // Offered on the instrument's full screen with the log-off option on.
    InstrumentGlobals::Global().logOffOption = true;
    prompt.answers = {true};
    Run(29);
    EXPECT_EQ(prompt.questions, (std::vector<std::string>{k2200::texts::Messages.LogOffQuestion}));
    EXPECT_TRUE(LogOffRequested);
    // The 1 marks a log off; a plain power off writes 0 in the same line.
    EXPECT_TRUE(log.Contains("User Exit (logoff = 1)"));
    EXPECT_TRUE(notAvailable.empty());
}

TEST_F(ServiceWiring, UpdateItemOpensTheUpdateListOfTheUpdateFolder) {
    const std::string folder = rig.Dir().File("updates");
    fs::create_directories(folder);
    // The content is irrelevant here, since the test only looks for the file name in the list.
    testsupport::WriteFile(folder + "/tandril_2.90.1.up", "x");
    InstrumentGlobals::Global().updatePath = folder;
    Run(21);
    MySelectDlg* list = screen->List1();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetId(), 1);
    EXPECT_TRUE(list->SelectCellByText("tandril_2.90.1.up"));
    EXPECT_TRUE(notAvailable.empty());
}

TEST_F(ServiceWiring, ExportAllItemCopiesTheProjectsToTheDisc) {
    fs::create_directories(Disc());
    // Redirects the disc to a folder inside the temporary directory; TearDown takes the setting
    // back.
    k2200::set_instrument_disc_folder(Disc());
    const fs::path project = fs::path(AppPaths::DataDir()) / "QR7analyser" / "pump";
    fs::create_directories(project);
    testsupport::WriteFile((project / "script").string(), "data");
    Run(27);
    // The project keeps its path relative to the data folder: QR7analyser/pump/script there has
    // the same path on the disc.
    EXPECT_EQ(testsupport::ReadFile(Disc("QR7analyser/pump/script")), "data");
    EXPECT_TRUE(notAvailable.empty());
}

// The stethoscope runs over the screen it was chosen from and gives the
// screen back when it is left (F9).
TEST_F(ServiceWiring, StethoscopeItemRunsTheStethoscopeOverTheScreen) {
    const std::string before = testsupport::ReadFile(AppPaths::MainCfg());
    bool shown = false;
    TimedSteps steps;
    steps.At(100, [&shown] {
        // The running stethoscope has become the active screen by now, although Run has not
        // returned yet.
        auto* stethoscope = dynamic_cast<ScreenModulStethoscope*>(screens::ActiveScreen());
        shown = stethoscope && stethoscope->IsModal();
        // Sent whether or not the stethoscope was found, since Run waits for it to be left.
        plat::Desktop::Current()->InjectKey(0x78, true);
        plat::Desktop::Current()->InjectKey(0x78, false);
    });
    Run(30);
    EXPECT_TRUE(shown);
    EXPECT_EQ(screens::ActiveScreen(), screen) << "the screen below is active again";
    EXPECT_TRUE(notAvailable.empty());
    EXPECT_EQ(testsupport::ReadFile(AppPaths::MainCfg()), before) << "nothing saved";
}

// Every settings item opens its own dialog; Escape cancels it, nothing is
// saved and the clock is never set.
TEST_F(ServiceWiring, SettingsItemsOpenTheirDialogsAndCancelSavesNothing) {
    // Takes the place of the system clock for this test, so that an attempt by the date and time
    // dialog to set the time is recorded and can be checked at the end.
    auto clock = std::make_shared<utils::RecordingClock>();
    utils::SystemClockSlot().Set(clock);
    SettingsStore::Global().Flush();
    const std::string before = testsupport::ReadFile(AppPaths::MainCfg());
    struct Case {
        int item;
        // A plain function pointer is enough, as each table entry is a separate instantiation of
        // Up that captures nothing.
        bool (*open)();
    };
    const Case cases[] = {
        {2, Up<DisplayDlg>},           {3, Up<KeyboardDlg>},       {4, Up<LanguageDlg>},
        {6, Up<CAppearanceDlg>},       {9, Up<CDateTimeDialog>},   {10, Up<ShortcutsDlg>},
        {13, Up<RunupGlobalsDlg>},     {15, Up<SpeedCheckParamDlg>}, {14, Up<BoundParamsDlg>},
    };
    // The speed check is offered while it is in use.
    ModuleSettings::Global().speedCheck.on = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        bool opened = false;
        TimedSteps steps;
        // Capturing the loop's locals by reference works because Run ends within the same
        // iteration, before they go out of scope.
        steps.At(50, [&opened, &c] {
            // Looked up before the key is sent, as Escape takes the dialog away. A single Escape
            // has to do, also when a choice list is open on top; otherwise Run would not return.
            opened = c.open();
            plat::Desktop::Current()->InjectKey(plat::VK_ESCAPE, true);
            plat::Desktop::Current()->InjectKey(plat::VK_ESCAPE, false);
        });
        Run(c.item);
        EXPECT_TRUE(opened);
    }
    // Module settings are process-wide and TearDown does not reset them, so the test switches this
    // back itself.
    ModuleSettings::Global().speedCheck.on = false;
    EXPECT_TRUE(notAvailable.empty());
    EXPECT_EQ(testsupport::ReadFile(AppPaths::MainCfg()), before) << "Cancel saves nothing";
    EXPECT_TRUE(clock->Requests().empty());
    // Releases the recording clock, so that later tests do not find it in the slot.
    utils::SystemClockSlot().Set(nullptr);
}

TEST_F(ServiceWiring, GlobalSettingsItemOpensItsDialogAndCancelSavesNothing) {
    SettingsStore::Global().Flush();
    const std::string before = testsupport::ReadFile(AppPaths::MainCfg());
    bool opened = false;
    TimedSteps steps;
    steps.At(50, [&opened] {
        // Looks for the dialog itself by focus, without the detour over an open choice list that
        // Up allows.
        opened = Focused<CGlobalSettingsDialog>() != nullptr;
        plat::Desktop::Current()->InjectKey(plat::VK_ESCAPE, true);
        plat::Desktop::Current()->InjectKey(plat::VK_ESCAPE, false);
    });
    Run(1);
    EXPECT_TRUE(opened);
    EXPECT_TRUE(notAvailable.empty());
    EXPECT_EQ(testsupport::ReadFile(AppPaths::MainCfg()), before) << "Cancel saves nothing";
}

TEST_F(ServiceWiring, TriggerSettingsItemWritesTheSlotsAndTheirSectionOnlyOnOk) {
    // Sets up the slots that the dialog edits. The instrument is a singleton, so the test releases
    // them at the end.
    Instrument::Global().InitCnt(1, 1);
    SourceSlot* first = Instrument::Global().GetSlot(0);
    ASSERT_NE(first, nullptr);
    // A copy and not a reference, so that it still holds the old options after the dialog has run.
    const k2200::PlaceOptions kept = first->settings.pointOptions;
    SettingsStore::Global().Flush();
    const std::string before = testsupport::ReadFile(AppPaths::MainCfg());
    // The same edit for both closing keys, so that the key alone decides whether the 20 is kept.
    auto edit = [this](int closingKey) {
        TimedSteps steps;
        steps.At(50, [closingKey] {
            // Puts the value straight into the field without typing it. If the dialog is not up
            // the edit is skipped, and the check for 20 after Left then fails.
            if (auto* dlg = Focused<CMeasSettingsDialog>()) dlg->ApplyText("20", CMeasSettingsDialog::kPretrig);
            plat::Desktop::Current()->InjectKey(closingKey, true);
            plat::Desktop::Current()->InjectKey(closingKey, false);
        });
        Run(12);
    };
    edit(plat::VK_ESCAPE);
    EXPECT_TRUE(first->settings.pointOptions == kept) << "Cancel leaves the slot";
    EXPECT_EQ(testsupport::ReadFile(AppPaths::MainCfg()), before) << "and the file";

    edit(plat::VK_LEFT);
    EXPECT_EQ(meas_settings::Pretrig(first->settings.pointOptions), 20);
    // Opens the file anew, so the value is read from the disk and not from the store's memory.
    Tools::Config stored(AppPaths::MainCfg());
    EXPECT_EQ(stored.GetValue("meas settings", "pretrig", "?"), "20");
    EXPECT_TRUE(notAvailable.empty());
    Instrument::Global().ReleaseSlots();
}

// The sensors menu's items through the real dialogs: Cancel leaves the
// instrument's records and the settings file as they were; OK writes both.
TEST_F(ServiceWiring, SensorItemsChangeTheChannelsAndTheFileOnlyOnOk) {
    Instrument& instrument = Instrument::Global();
    instrument.InitCnt(1, 1);
    struct Case {
        // Names the case in failure messages through SCOPED_TRACE.
        const char* what;
        int item;
        std::function<void()> edit;  // inside the dialog
        std::function<bool()> changed;
    };
    const Case cases[] = {
        {"one AC channel", 1,
         [] { Focused<AcPointDialog>()->ApplyText("30", AcPointDialog::kPosition); },
         [&] { return instrument.GetAcChannel(0)->angle == 30.0f; }},
        {"all AC channels", 2,
         [] {
             // A dialog for all channels writes only fields marked as changed, so the mark is set
             // by hand after the text. Channel 3 is the one checked, because a write that reached
             // only the first channel would otherwise pass.
             AcPointDialog* dlg = Focused<AcPointDialog>();
             dlg->ApplyText("7", AcPointDialog::kSensitivity);
             dlg->multiState->MarkChanged(AcPointDialog::kSensitivity);
         },
         [&] { return instrument.GetAcChannel(3)->sensitivity == 7.0f; }},
        {"one DC channel", 5,
         [] { Focused<CSensorDCDialog>()->ApplyText("2", CSensorDCDialog::kOffset); },
         [&] { return instrument.GetDcChannel(0)->offset == 2.0f; }},
        {"all DC channels", 6,
         [] {
             // Works like the AC case above: text, then mark, then a check on channel 3.
             CSensorDCDialog* dlg = Focused<CSensorDCDialog>();
             dlg->ApplyText("4", CSensorDCDialog::kOffset);
             dlg->multiState->MarkChanged(CSensorDCDialog::kOffset);
         },
         [&] { return instrument.GetDcChannel(3)->offset == 4.0f; }},
        {"one tacho input", 7,
         [] { Focused<CSensorTachoDlg>()->ApplyText("5", CSensorTachoDlg::kTrigLevel); },
         [&] { return instrument.GetTacho(0)->threshold == 5.0f; }},
    };
    // The cases share one instrument and run in order. Each checks a channel or field that the
    // earlier ones left alone, because changed() must still be false when its own Cancel pass
    // ends.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CancelThenOk(c.item, c.edit, nullptr, c.changed);
    }
    EXPECT_TRUE(notAvailable.empty());
    instrument.ReleaseSlots();
}

// The "all" items of the sensors menu over two boards: every channel or
// input takes the edited value on OK, none on Cancel, and the file follows.
TEST_F(ServiceWiring, AllChannelItemsWriteEveryChannelOnlyOnOk) {
    Instrument& instrument = Instrument::Global();
    instrument.InitCnt(2, 2);
    // The last channel lies farthest from the first, so its value shows that the write went
    // through all boards and did not stop early.
    const uint32_t lastAc = instrument.GetAcChannelTotal() - 1;
    // Stops the test here if the second tacho input is absent, since the tacho case reads inputs 0
    // and 1.
    ASSERT_GE(instrument.GetTachoCount(), 2u);
    const auto key = [](int vk) {
        plat::Desktop::Current()->InjectKey(vk, true);
        plat::Desktop::Current()->InjectKey(vk, false);
    };
    // Opens the choice list of a row of the focused dialog.
    const auto openRow = [key](int id) {
        // Rows are found by id, so the test does not depend on their position. With no dialog in
        // focus the loop does not run, and with no matching row no list opens; changed() then
        // stays false and the OK pass fails.
        ModalParamDlg* dlg = Focused<ModalParamDlg>();
        for (unsigned i = 0; dlg && i < dlg->GetCount(); ++i)
            if (dlg->GetRow(i)->id == id) {
                // The row must be selected before Return, which opens the list of the current row.
                dlg->SetCurSel(static_cast<int>(i));
                key(plat::VK_RETURN);
                return;
            }
    };
    // Taken before any dialog runs; the ISO case compares against it and also derives the
    // direction of its move from it.
    const uint8_t groupBefore = instrument.GetMachineSettings(lastAc)->group;
    struct Case {
        const char* what;
        int item;
        // The two run 100 ms apart, so choose finds the list or dialog that edit's keys have
        // brought up.
        std::function<void()> edit, choose;  // inside the dialog; choose in its open list
        std::function<bool()> changed;
    };
    const Case cases[] = {
        // Without a bearing the only row's list is open at once: a typed
        // geometry, then its number of balls.
        {"all bearings", 3,
         [key] {
             // Picks the user geometry entry in the list; Return then takes it, and the dialog
             // offers the number of balls for the next step.
             if (auto* list = Focused<ModalParamSubmenu>()) list->SetCurSel(AcPointDialog::kUserGeometry);
             key(plat::VK_RETURN);
         },
         [] {
             // The list has closed by this step and the focus is back in the dialog. The field is
             // marked too, as in the other dialogs for all channels.
             AcPointDialog* dlg = Focused<AcPointDialog>();
             dlg->ApplyText("9", AcPointDialog::kBalls);
             dlg->multiState->MarkChanged(AcPointDialog::kBalls);
         },
         [&] {
             // Checks both steps: the typed number of balls and the switch to a typed geometry.
             const k2200::BearingParams* point = instrument.GetAcPoint(lastAc);
             return point->bearing.ballCount == 9.0 && point->kind == k2200::BearingParams::kKindGeometry;
         }},
        {"all ISO classes", 4, [&] { openRow(AcPointDialog::kIsoGroup); },
         [&] {
             // Moves to a neighbour of the present entry, so that the value really changes: a
             // group of 1 goes down, a group of 4 goes up.
             key(groupBefore >= 4 ? plat::VK_UP : plat::VK_DOWN);
             key(plat::VK_RETURN);
         },
         [&] {
             // The first and last channel must agree on one group and that group must be new;
             // agreement alone would already hold if nothing had been written.
             const uint8_t group = instrument.GetMachineSettings(0)->group;
             return group != groupBefore && instrument.GetMachineSettings(lastAc)->group == group;
         }},
        {"all tacho inputs", 8,
         [] {
             // Both inputs are compared with 5 afterwards, so a write to just one of them fails
             // the case.
             CSensorTachoDlg* dlg = Focused<CSensorTachoDlg>();
             dlg->ApplyText("5", CSensorTachoDlg::kTrigLevel);
             dlg->multiState->MarkChanged(CSensorTachoDlg::kTrigLevel);
         },
         nullptr,
         [&] { return instrument.GetTacho(1)->threshold == 5.0f && instrument.GetTacho(0)->threshold == 5.0f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CancelThenOk(c.item, c.edit, c.choose, c.changed);
    }
    EXPECT_TRUE(notAvailable.empty());
    // The next test builds its own slots, so the singleton must not keep two boards.
    instrument.ReleaseSlots();
}

TEST_F(ServiceWiring, AboutItemOpensTheAboutDialogAndItsKeyboardTest) {
    bool about = false, keyboardTest = false, keyboardTestClosed = false;
    auto key = [this](int vk) {
        rig.Desktop().InjectKey(vk, true);
        rig.Desktop().InjectKey(vk, false);
    };
    TimedSteps steps;
    // Each of the three steps looks at the state first and then sends the key that leads to the
    // next: Tab opens the keyboard test, the first Escape ends it and the second closes the about
    // dialog, which lets Run return.
    steps.At(50, [&] {
        about = Focused<::AboutDlg>() != nullptr;
        key(plat::VK_TAB);
    });
    steps.At(300, [&] {
        keyboardTest = Focused<KeyboardTest>() != nullptr;
        key(plat::VK_ESCAPE);
    });
    steps.At(600, [&] {
        // The about dialog must still be up here to receive the second Escape.
        keyboardTestClosed = Focused<KeyboardTest>() == nullptr;
        key(plat::VK_ESCAPE);
    });
    Run(24);
    EXPECT_TRUE(about);
    EXPECT_TRUE(keyboardTest) << "Tab opens the keyboard test over the about dialog";
    EXPECT_TRUE(keyboardTestClosed);
    EXPECT_EQ(Focused<::AboutDlg>(), nullptr);
    EXPECT_TRUE(notAvailable.empty());
}

TEST_F(ServiceWiring, UserNotesItemShowsTheTemplateFoldersNotices) {
    // The notes are read from this file in the template folder, so it has to be written before the
    // item runs.
    const std::string file = AppPaths::TemplateDir() + "/user_notices.txt";
    fs::create_directories(AppPaths::TemplateDir());
    testsupport::WriteFile(file, "check the coupling");
    std::string shown;
    TimedSteps steps;
    steps.At(50, [&] {
        // Stays empty if the dialog did not open, which the comparison with the file's text then
        // reports.
        if (MyDialogNotices* dialog = Focused<MyDialogNotices>()) shown = dialog->GetText();
        rig.Desktop().InjectKey(plat::VK_ESCAPE, true);
        rig.Desktop().InjectKey(plat::VK_ESCAPE, false);
    });
    Run(8);
    EXPECT_EQ(shown, "check the coupling");
    EXPECT_EQ(testsupport::ReadFile(file), "check the coupling") << "a cancel writes nothing";
    EXPECT_TRUE(notAvailable.empty());
}

TEST_F(ServiceWiring, TheServiceDialogsAndTheBoardHookAreInstalled) {
    EXPECT_TRUE(::AboutDlg::WindowPosition());
    // An ASSERT and not an EXPECT, because the hook is called next and calling an empty function
    // would throw.
    ASSERT_TRUE(screens::BoardChannelsHook());
    // No ICP setting changed: the boards are left alone.
    screens::BoardChannelsHook()();
    ASSERT_TRUE(::AboutDlg::CalibrationDates());
    // Installed by a separate call; the fixture's InstallScreenServices is not relied on for this
    // slot.
    screens::InstallCalibrationCheck();
    ASSERT_TRUE(shell::CalibrationCheckSlot().Get());
    // Without an information file the check is silent and the rows are hidden.
    EXPECT_EQ(shell::CalibrationCheckSlot().Get()->Check(), "");
    EXPECT_EQ(::AboutDlg::CalibrationDates()(), std::make_pair(std::string(), std::string()));
}

TEST_F(ServiceWiring, DiscBearingTableBecomesTheProgramsBearingDatabase) {
    fs::create_directories(Disc());
    // Fields are split by semicolons and decimals use a comma, so 7,938 means 7.938. The lines end
    // differently, one with CR LF and one with LF, and both must be read.
    testsupport::WriteFile(Disc("BearTable.csv"),
                           "12;\"6204 2RS\";8;7,938;33,5;0;0;0;0;0;0\r\n"
                           "3;\"nj 210\";14;11;70;0;0,42;3,1;5,9;8,1;1\n");
    shell::ImportBearingDatabase(Disc());
    // The import consumes the table: it leaves the disc and its content lives on in the program's
    // own database file.
    EXPECT_FALSE(fs::exists(Disc("BearTable.csv")));
    EXPECT_TRUE(fs::exists(AppPaths::BearingDbFile()));
    const auto source = bearing_database_source().Get();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->ErrorCode(), 0);
    // Blanks inside the names go as well: "6204 2RS" becomes "62042RS" and "nj 210" becomes
    // "nj210".
    EXPECT_EQ(source->Names(), (std::vector<std::string>{"62042RS", "nj210"})) << "designations kept without blanks";
    EXPECT_TRUE(prompt.shown.empty()) << "no error box";
}

TEST_F(ServiceWiring, DamagedDiscDatabaseIsReportedAndRemoved) {
    fs::create_directories(Disc());
    testsupport::WriteFile(Disc("bdx01.qr7"), "not a bearing database");
    shell::ImportBearingDatabase(Disc());
    // Exactly one message for the damaged file; the ASSERT also protects the access to the first
    // entry below.
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_NE(prompt.shown[0].first.find("Bearing database error"), std::string::npos);
    EXPECT_FALSE(fs::exists(Disc("bdx01.qr7"))) << "only a failed write waits for the next start";
    // A file that could not be read must not leave a database behind in the program's folder.
    EXPECT_FALSE(fs::exists(AppPaths::BearingDbFile()));
}

// The program's start-up (the rig installs the screen makers as the program
// does) fills the slots whose services exist and leaves the others empty.
// Reads the list of the bearing search dialog once it runs, then closes it
// with the selected row.
class BearingSearchReader : public apptest::ModalWatcher<DlgFindBear> {
public:
    // Filled once by OnModal; being non-empty also marks that the dialog has been dealt with.
    std::vector<std::string> names;

protected:
    void OnModal(DlgFindBear& dialog) override {
        // Guards against a repeated call while the dialog is still closing, which would add the
        // names twice and send a second Return.
        if (!names.empty()) return;
        for (unsigned i = 0; i < dialog.List().GetCount(); ++i) names.push_back(dialog.List().GetCellText(i));
        plat::Desktop::Current()->InjectKey(plat::VK_RETURN, true);
        plat::Desktop::Current()->InjectKey(plat::VK_RETURN, false);
    }
};

// The program's start-up puts the installed bearing database file behind the
// bearing search: the dialog lists the file's designations and hands back
// its records.
TEST(ProgramServices, BearingSearchListsTheInstalledDatabaseFile) {
    // The database is written in the callback because its path belongs to the rig's own folders,
    // and the file must be in place before the program looks for it.
    apptest::AppRig rig("[globals]\r\nfacelift=0\r\n", [] {
        BearingDatabase database;
        k2200::BearingRecord a, b;
        a.name = "6204";
        a.ballCount = 8;
        b.name = "NU210";
        b.ballCount = 14;
        database.records = {a, b};
        fs::create_directories(fs::path(AppPaths::BearingDbFile()).parent_path());
        // A failed save ends only this callback, so the test body would go on and fail at the
        // names.
        ASSERT_TRUE(database.Save(AppPaths::BearingDbFile())) << database.error;
    });
    ASSERT_TRUE(rig.Open());
    BearingSearchReader reader;
    // Started before DoModal, which blocks until the reader has sent Return.
    reader.Start();
    k2200::BearingRecord start;
    // The search starts on this name, so Return picks the second record and not simply the first
    // row.
    start.name = "NU210";
    DlgFindBear dialog(start);
    dialog.DoModal();
    EXPECT_EQ(reader.names, (std::vector<std::string>{"6204", "NU210"}));
    k2200::BearingRecord chosen;
    // A result of 0 means that a bearing was handed back in chosen.
    EXPECT_EQ(dialog.GetBearing(chosen), 0);
    EXPECT_EQ(chosen.name, "NU210");
    EXPECT_EQ(chosen.ballCount, 14);
    reader.Destroy();
    ClearInstalledServices();
}

// On the home screen the exit combination (F10 or Tab held with Escape) and
// F6 hides the mouse cursor, and the same again shows it.
TEST(ProgramServices, ExitCombinationWithF6TogglesTheMouseCursor) {
    apptest::AppRig rig;
    ASSERT_TRUE(rig.Open());
    // The home screen may not be up right after the start, and the combination is meant for that
    // screen.
    ASSERT_TRUE(rig.PumpUntil([] { return dynamic_cast<ScreenLauncher*>(screens::ActiveScreen()) != nullptr; }));
    EXPECT_TRUE(rig.backend->CursorShown()) << "the start shows the cursor";
    // F10 (0x79), Tab and Escape go down without a key-up and stay held over both F6 presses
    // (0x75) below.
    for (int vk : {0x79, int(plat::VK_TAB), int(plat::VK_ESCAPE)}) rig.desktop->InjectKey(vk, true);
    rig.Key(0x75);
    EXPECT_FALSE(rig.backend->CursorShown());
    rig.Key(0x75);
    EXPECT_TRUE(rig.backend->CursorShown());
    // Releases the held keys, so that none is still down when the rig is taken apart.
    for (int vk : {0x79, int(plat::VK_TAB), int(plat::VK_ESCAPE)}) rig.desktop->InjectKey(vk, false);
    rig.Pump();
    ClearInstalledServices();
}

TEST(ProgramServices, StartUpFillsTheSlotsOfExistingServices) {
    apptest::AppRig rig;
    // No Open here: building the rig alone has to fill the slots.
    const screens::ScreenServices& s = screens::Services();
    EXPECT_TRUE(s.fillProfileList && s.saveProfileAsNew && s.applyLoadedSettings && s.userNotices && s.about &&
                s.powerOff && s.updateList && s.exportAll);
    EXPECT_TRUE(screens::BoardChannelsHook() && ::AboutDlg::KeyboardTest() && ::AboutDlg::WindowPosition());
    EXPECT_NE(shell::BearingImportSlot().Get(), nullptr);
    EXPECT_NE(bearing_database_source().Get(), nullptr);
    EXPECT_TRUE(s.acPoint && s.acPointAll && s.dcSensor && s.tachoSensor && s.triggerSettings &&
                s.globalSettings && s.appearance && s.display && s.keyboard && s.language && s.dateTime &&
                s.shortcuts && s.runup && s.speedCheck && s.calculatorMenu && s.graphProperties && s.stethoscope);
    ClearInstalledServices();
}

// Each channel's settings dialog of the sensors menu opens below the home
// screen's top bars, which name the channel being edited: the status text is
// in the bar, the dialog leaves the bar's rows alone, and on the large display
// the (two-line) message bar lies over the top bar, so no line of it is cut.
TEST(SensorDialogTitles, TheChannelsNameStaysInViewAboveItsDialog) {
    // Two display modes that show the channel's name in different bars: the last pane of the main
    // status bar in mode 0, the message bar in mode 2. The mode is fixed when a rig is built, so
    // each pass gets its own.
    for (int mode : {0, 2}) {
        SCOPED_TRACE(mode);
        apptest::ScreenRig rig(mode);
        CMsgDlg::SetSafeAnswers(true);
        screens::Services() = screens::ScreenServices();
        screens::InstallScreenServices();
        Instrument::Global().InitCnt(1, 1);
        rig.OpenHome();
        Screen* home = rig.Current();
        ASSERT_NE(home, nullptr);
        for (int channel = 0; channel < 4; ++channel) {
            for (const bool dc : {false, true}) {
                const std::string name = dc ? ui::DcChannelNameToText(channel) : ui::ChannelNameToText(channel);
                SCOPED_TRACE(name);
                std::string shown;
                plat::Rect bar, dialog;
                bool onTop = false;
                TimedSteps steps;
                steps.At(50, [&] {
                    const ModalParamDlg* dlg = Focused<ModalParamDlg>();
                    // When the dialog has opened its choice list at once, the focus is in the list
                    // and the dialog is reached through its owner pointer.
                    if (const ModalParamSubmenu* list = Focused<ModalParamSubmenu>()) dlg = list->ownerDialog;
                    // Converted to screen coordinates, as the bar is below, so that their edges
                    // can be compared.
                    if (dlg) dialog = dlg->ClientToScreen(dlg->GetClientRect());
                    const CMyStatusBar* b = mode >= 2 ? MessageStatusBar : MainStatusBar;
                    // Leaving early keeps shown empty, and the comparison with the channel's name
                    // then fails.
                    if (!b || !b->IsWindowVisible()) return;
                    bar = b->ClientToScreen(b->GetClientRect());
                    shown = mode >= 2 ? b->GetMessage() : b->Pane(b->GetLastPane()).leftText;
                    if (mode < 2) return;
                    // The message bar is the window seen in the top bar's rows.
                    onTop = rig.Desktop().WindowFromPoint({bar.left + bar.Width() / 2, bar.top + 2}) == b;
                    if (channel == 0) rig.Snapshot(std::string("sensor_dialog_") + (dc ? "dc1" : "ac1") + ".png");
                });
                // A later step than the reading above, so the dialog is still up while its
                // position is taken.
                steps.At(150, [] {
                    plat::Desktop::Current()->InjectKey(plat::VK_ESCAPE, true);
                    plat::Desktop::Current()->InjectKey(plat::VK_ESCAPE, false);
                });
                std::string text;
                // The channel sits above the low eight bits of the item number and the command
                // below: AC channel 3 is 3 * 256 + 1 = 769, DC channel 2 is 2 * 256 + 5 = 517.
                home->OnMenu2Command(0, channel * 256 + (dc ? 5 : 1), text);
                EXPECT_EQ(shown, name);
                // A height of 0 means that no dialog was found, and then the position check below
                // would say nothing.
                ASSERT_GT(dialog.Height(), 0);
                // Equality is allowed: the dialog may start directly at the bar's lower edge.
                EXPECT_GE(dialog.top, bar.bottom) << "the dialog leaves the bar in view";
                if (mode >= 2) {
                    EXPECT_TRUE(onTop) << "the message is not cut by the top bar";
                }
            }
        }
        // Undone at the end of each pass, before this rig is destroyed and the next mode builds a
        // new one.
        Instrument::Global().ReleaseSlots();
        ClearInstalledServices();
        CMsgDlg::SetSafeAnswers(false);
    }
}

} // namespace
