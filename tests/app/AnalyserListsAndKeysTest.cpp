// The analyser screen in the program's main dialog: the project list in the
// user's stored order and "Sort Alphabetically", the project closed before
// the list is built, the "Notices" key of the list; the record chooser of a
// record measurement; the instrument's modes and speeds before a run; the
// instrument-key layers of the selected graph; the unattended test run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "app/analyser/AnalyzerSet.h"
#include "app/analyser/ScreenModulAnalyser.h"
#include "core/notes/Note.h"
#include "app/screens/ScreenKeys.h"
#include "core/buffers/DataBuffer.h"
#include "core/files/Disks.h"
#include "core/projects/ProjectAnalyser.h"
#include "core/records/ItemNaming.h"
#include "core/records/MeasPlaceSettings.h"
#include "core/text/Format.h"
#include "core/texts/AnalyzerSection.h"
#include "core/texts/ButtonsSection.h"
#include "core/texts/GraphSection.h"
#include "core/texts/MenuMeasSection.h"
#include "core/texts/MenuProjectSection.h"
#include "core/texts/MessagesSection.h"
#include "graphs/base/Graph.h"
#include "graphs/window/GraphWnd.h"
#include "engine/meas/MeasEngine.h"
#include "processing/processors/RecordingTarget.h"
#include "settings/instrument/SourceSlot.h"
#include "tests/app/AnalyserFixtures.h"
#include "tests/app/AppRig.h"
#include "tests/app/BufferState.h"
#include "settings/store/InstrumentGlobals.h"
#include "system/utils/FilesAndPaths.h"
#include "ui/keys/Ftion.h"
#include "ui/text/TypeNames.h"
#include "ui/keys/KeyPanel.h"
#include "ui/lists/ListBox.h"
#include "ui/lists/SelectList.h"

// A named namespace: the test program is built in unity batches.
namespace analyser_lists_keys_test {

using apptest::AppRig;
namespace fs = std::filesystem;
namespace texts = k2200::texts;

constexpr int kF5 = 0x74;
constexpr int kF7 = 0x76;

// The settings of a program playing a 250 Hz tone, on the small display or
// with the instrument keys (display mode 2).
std::string ToneSettings(bool instrumentKeys) {
    return std::string("[globals]\r\nfacelift=") + (instrumentKeys ? "2" : "0") +
           "\r\n[SIGNAL SOURCE 0]\r\ntype=3\r\nname=tone.json\r\n";
}

// Flat projects of the given names (the measurements given) in the folders
// of the four variants; more runs after them, before the program starts.
struct Rig {
    Rig(bool instrumentKeys, std::vector<std::string> names,
        std::vector<apptest::MeasSpec> meas = apptest::SpectrumAndOverall(), std::function<void()> more = {})
        : rig(ToneSettings(instrumentKeys), [&] {
              AppRig::WriteTone("tone.json", 250.0, 200.0);
              for (const std::string& folder :
                   {AppPaths::AnalyserDir(), AppPaths::RouteDir(), AppPaths::RunupDir(), AppPaths::OctaveDir()})
                  for (const std::string& name : names)
                      EXPECT_EQ(apptest::MakeFlatProject(folder, name, meas), 0);
              if (more) more();
          }) {
        EXPECT_TRUE(rig.Open());
        rig.Boxes();
    }
    ~Rig() {
        // The instrument keys go before the program's windows.
        if (HardwareKeyMode) KeyPanel::Global().Destroy();
    }
    ScreenModulAnalyser* Open(unsigned module, const std::string& parameter = {}) {
        rig.OpenModule(module, parameter);
        return rig.ModuleAs<ScreenModulAnalyser>();
    }
    // The ids of the menu's entries (only those that can be chosen).
    static std::set<int> Ids(MyListBox* menu, bool selectableOnly) {
        std::set<int> ids;
        for (unsigned i = 0; menu && i < menu->GetCount(); ++i)
            if (!selectableOnly || menu->GetRow(i)->selectable) ids.insert(menu->GetCellId(i));
        return ids;
    }
    std::set<int> MenuIds(ScreenModulAnalyser* screen, int key, bool selectableOnly = false) {
        rig.Key(key);
        const std::set<int> ids = Ids(screen->MenuBox(), selectableOnly);
        if (screen->MenuBox()) rig.Key(plat::VK_ESCAPE);
        return ids;
    }
    bool Choose(ScreenModulAnalyser* screen, int key, int id) { return rig.ChooseMenuEntry(*screen, key, id); }
    static std::vector<std::string> Rows(const MySelectDlg* list) {
        std::vector<std::string> rows;
        for (unsigned i = 0; list && i < list->GetCount(); ++i) rows.push_back(list->GetCellText(i));
        return rows;
    }
    AppRig rig;
};

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string SortFile() { return AppPaths::DataDir() + "/Sort/analyzer.txt"; }

// ---- the project list ----

TEST(AnalyserProjectListOrder, StoredOrderIsShownUntilSortedAlphabetically) {
    Rig t(false, {"Alpha", "Pump", "Zeta"}, apptest::SpectrumAndOverall(), [] {
        fs::create_directories(AppPaths::DataDir() + "/Sort");
        testsupport::WriteFile(SortFile(), "Zeta\nPump\n");
    });
    ScreenModulAnalyser* screen = t.Open(1);
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->List1(), nullptr);
    // Listed names first in the file's order, the others after them.
    EXPECT_EQ(Rig::Rows(screen->List1()), (std::vector<std::string>{"Zeta", "Pump", "Alpha"}));
    t.rig.Snapshot("analyser_project_list_order.png");
    EXPECT_TRUE(t.MenuIds(screen, kF5).count(54));

    ASSERT_TRUE(screen->List1()->SelectCellByText("Pump"));
    ASSERT_TRUE(t.Choose(screen, kF5, 54));
    ASSERT_NE(screen->List1(), nullptr);
    EXPECT_EQ(Rig::Rows(screen->List1()), (std::vector<std::string>{"Alpha", "Pump", "Zeta"}));
    EXPECT_EQ(screen->List1()->GetCurCellText(), "Pump") << "the row that was selected";
    EXPECT_FALSE(fs::exists(SortFile()));
    EXPECT_FALSE(t.MenuIds(screen, kF5).count(54)) << "offered only while the list is not alphabetical";

    // The order the user moves the rows into is kept for the next list.
    ASSERT_TRUE(screen->List1()->SelectCellByText("Zeta"));
    screen->List1()->SwapCurrentWith(0);
    ASSERT_EQ(Rig::Rows(screen->List1()), (std::vector<std::string>{"Zeta", "Pump", "Alpha"}));
    screen->BuildProjectList();
    EXPECT_EQ(Rig::Rows(screen->List1()), (std::vector<std::string>{"Zeta", "Pump", "Alpha"}));
    EXPECT_EQ(ReadFile(SortFile()), "Zeta\nPump\nAlpha\n");
}

// A project renamed keeps the place the user moved it to, in the list and in
// the stored order, whatever the order file held before.
TEST(AnalyserProjectListOrder, ARenamedProjectKeepsItsPlace) {
    constexpr int kF8 = 0x77;
    Rig t(true, {"Alpha", "Beta", "Gamma"});
    ScreenModulAnalyser* screen = t.Open(1);
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->List1(), nullptr);
    ASSERT_EQ(Rig::Rows(screen->List1()), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
    // F5 turns the reorder mode on: Alpha is carried down to the end, then
    // the mode goes off and Up selects Gamma.
    ASSERT_TRUE(screen->List1()->SelectCellByText("Alpha"));
    t.rig.Key(kF5);
    ASSERT_TRUE(screen->List1()->IsReorderMode());
    t.rig.Key(plat::VK_DOWN);
    t.rig.Key(plat::VK_DOWN);
    t.rig.Key(kF5);
    ASSERT_FALSE(screen->List1()->IsReorderMode());
    ASSERT_EQ(Rig::Rows(screen->List1()), (std::vector<std::string>{"Beta", "Gamma", "Alpha"}));
    t.rig.Key(plat::VK_UP);
    ASSERT_EQ(screen->List1()->GetCurCellText(), "Gamma");

    t.rig.prompt.typed = {std::string("Delta")};
    ASSERT_TRUE(t.Choose(screen, kF8, 6));
    ASSERT_NE(screen->List1(), nullptr);
    EXPECT_EQ(Rig::Rows(screen->List1()), (std::vector<std::string>{"Beta", "Delta", "Alpha"}));
    EXPECT_EQ(screen->List1()->GetCurCellText(), "Delta");
    EXPECT_TRUE(fs::is_directory(fs::path(AppPaths::AnalyserDir()) / "Delta"));
    EXPECT_EQ(ReadFile(SortFile()), "Beta\nDelta\nAlpha\n");
    // The list made again (the module opened anew) reads the same.
    screen->BuildProjectList();
    EXPECT_EQ(Rig::Rows(screen->List1()), (std::vector<std::string>{"Beta", "Delta", "Alpha"}));
    EXPECT_EQ(ReadFile(SortFile()), "Beta\nDelta\nAlpha\n");
}

TEST(AnalyserProjectListOrder, ProjectsMadeOnAComputerAreImportedFromTheDataDisc) {
    // A project copied to the disc's module folder by the computer program
    // carries the marker file; opening the module brings it in.
    fs::path disc;
    Rig t(false, {"Pump"}, apptest::SpectrumAndOverall(), [&] {
        disc = fs::path(AppPaths::DataDir()).parent_path() / "disc";
        const fs::path folder = disc / "QR7route";
        fs::create_directories(folder);
        EXPECT_EQ(apptest::MakeFlatProject(folder.string(), "Line 3", apptest::SpectrumAndOverall()), 0);
        testsupport::WriteFile((folder / "Line 3" / "script.quessel").string(), "");
        k2200::set_instrument_disc_folder(disc.string());
    });
    ScreenModulAnalyser* screen = t.Open(2);
    k2200::set_instrument_disc_folder({});
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(fs::is_directory(fs::path(AppPaths::RouteDir()) / "Line 3"));
    // The marker goes on both sides, so the next start does not import it again.
    EXPECT_FALSE(fs::exists(fs::path(AppPaths::RouteDir()) / "Line 3" / "script.quessel"));
    EXPECT_FALSE(fs::exists(disc / "QR7route" / "Line 3" / "script.quessel"));
    ASSERT_NE(screen->List1(), nullptr);
    EXPECT_EQ(Rig::Rows(screen->List1()), (std::vector<std::string>{"Line 3", "Pump"}));
    EXPECT_FALSE(fs::exists(fs::path(AppPaths::AnalyserDir()) / "Line 3")) << "only the route's folder";
}

// A project left with new data on disk asks whether it goes to the data
// disc, which it names as the instrument does.
TEST(AnalyserProjectListOrder, TheExportQuestionNamesTheDisc) {
    Rig t(false, {"Pump"}, {{"temperature", k2200::DataType::Wideband, true}});
    const bool asked = InstrumentGlobals::Global().exportQuestion;
    InstrumentGlobals::Global().exportQuestion = true;
    struct PutBack {
        bool value;
        ~PutBack() { InstrumentGlobals::Global().exportQuestion = value; }
    } putBack{asked};
    ScreenModulAnalyser* screen = t.Open(1, "Pump");
    ASSERT_NE(screen, nullptr);
    t.rig.prompt.typed = {std::string("21.5")};
    t.rig.Key(plat::VK_RETURN);
    ASSERT_TRUE(screen->GetAnalyzer().HasPendingReadings());
    // "Save data?" Yes, then the export question No; F9 leaves the project.
    t.rig.Boxes().planned = {msgbits::kYes, msgbits::kNo};
    t.rig.Key(plat::VK_F9);
    ASSERT_FALSE(screen->GetAnalyzer().IsProjectOpen());
    ASSERT_EQ(t.rig.Boxes().seen.size(), 2u);
    EXPECT_EQ(t.rig.Boxes().seen[0].caption, texts::Messages.SaveData);
    const std::string question = t.rig.Boxes().seen[1].caption;
    const std::string format = utils::ToNextGenerationName(texts::Messages.LoadToQuesselQuestion);
    EXPECT_EQ(question, k2200::format(format.c_str(), "Pump"));
    EXPECT_EQ(question.find("QR7"), std::string::npos) << question;
}

TEST(AnalyserProjectListOrder, BuildingTheListClosesTheOpenProjectFirst) {
    // A manual value gives the open place a reading not saved yet.
    Rig t(false, {"Pump"}, {{"temperature", k2200::DataType::Wideband, true}});
    ScreenModulAnalyser* screen = t.Open(1, "Pump");
    ASSERT_NE(screen, nullptr);
    t.rig.prompt.typed = {std::string("21.5")};
    t.rig.Key(plat::VK_RETURN);
    ASSERT_TRUE(screen->GetAnalyzer().HasPendingReadings());

    // Cancel in "Save data?": the project and its view stay.
    t.rig.Boxes().planned = {msgbits::kCancel};
    screen->BuildProjectList();
    EXPECT_TRUE(t.rig.Boxes().Saw(texts::Messages.SaveData));
    EXPECT_TRUE(screen->GetAnalyzer().IsProjectOpen());
    EXPECT_NE(screen->GraphWindow(), nullptr);
    EXPECT_EQ(screen->List1(), nullptr);

    // No: the project closes, the list is built under "Loading...".
    t.rig.prompt.busy.clear();
    t.rig.Boxes().planned = {msgbits::kNo};
    screen->BuildProjectList();
    EXPECT_FALSE(screen->GetAnalyzer().IsProjectOpen());
    EXPECT_EQ(screen->GraphWindow(), nullptr);
    ASSERT_NE(screen->List1(), nullptr);
    EXPECT_EQ(screen->List1()->GetId(), ScreenModulAnalyser::kProjectList);
    EXPECT_EQ(Rig::Rows(screen->List1()), std::vector<std::string>{"Pump"});
    // Enter opens the chosen project; the Right arrow is left off.
    EXPECT_TRUE(AppRig::Enabled(12));
    EXPECT_FALSE(AppRig::Enabled(10));
    EXPECT_NE(std::find(t.rig.prompt.busy.begin(), t.rig.prompt.busy.end(), texts::Messages.Loading),
              t.rig.prompt.busy.end());
}

TEST(AnalyserProjectListOrder, NoticesKeyFollowsTheChosenRows) {
    Rig t(true, {"Fan", "Pump"});
    ASSERT_TRUE(HardwareKeyMode);
    ScreenModulAnalyser* screen = t.Open(1);
    ASSERT_NE(screen, nullptr);
    MySelectDlg* list = screen->List1();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(k2200::ProjectAnalyser::CreateLock(screen->ProjectFolder(), "Pump"), 0);
    KeyPanel& keys = KeyPanel::Global();
    struct Case {
        const char* what;
        std::function<void()> choose;
        bool enabled;
    };
    const Case cases[] = {
        {"a free project", [&] { list->SelectCell(0, true); }, true},
        {"a locked project", [&] { list->SelectCell(1, true); }, false},
        {"a checked row", [&] {
             list->SelectCell(0, true);
             list->SetCellChecked(0, true);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        list->UncheckAllCells();
        c.choose();
        screen->UpdateKeyBar();
        EXPECT_EQ(keys.Entry(8).EffectiveCaption(), texts::MenuProject.Notices);
        EXPECT_EQ(keys.IsKeyIndexEnabled(8), c.enabled);
        EXPECT_EQ(keys.GetKeyCommand(8) != nullptr, c.enabled);
    }
    // The key runs the list's notices action.
    list->UncheckAllCells();
    std::vector<std::string> edited;
    screen->Dialogs().notes = [&](const std::string& caption, std::vector<k2200::Note>&, int, int) {
        edited.push_back(caption);
        return false;
    };
    list->SelectCell(0, true);
    screen->UpdateKeyBar();
    ASSERT_NE(keys.GetKeyCommand(8), nullptr);
    keys.GetKeyCommand(8)->Call();
    EXPECT_EQ(edited, std::vector<std::string>{"Fan"});
}

// ---- the record chooser ----

// A flat project "Rec" with one record measurement whose records folder holds
// the given folders and files.
struct RecordRig {
    RecordRig(std::vector<std::string> folders, std::vector<std::string> files)
        : t(false, {"Rec"}, {{"record", k2200::DataType::Record}}) {
        screen = t.Open(1, "Rec");
        if (!screen || !screen->GraphWindow() || !screen->GraphWindow()->GetActiveData()) return;
        const uint32_t id = screen->GraphWindow()->GetActiveData()->ItemId();
        const std::string dir = k2200::records_item_dir(screen->GetAnalyzer().GetProjectPath(), id);
        for (const std::string& f : folders) fs::create_directories(fs::path(dir) / f);
        for (const std::string& f : files) {
            fs::create_directories(dir);
            testsupport::WriteFile(dir + "/" + f, "x");
        }
    }
    Rig t;
    ScreenModulAnalyser* screen = nullptr;
};

TEST(AnalyserRecordList, MenuThreeOffersTheRecordExportsOfARecordMeasurement) {
    struct Case {
        const char* what;
        std::vector<std::string> folders;
        bool enabled;
    };
    const Case cases[] = {{"no recordings", {}, false}, {"one recording", {"take 1"}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordRig r(c.folders, {});
        ASSERT_NE(r.screen, nullptr);
        ASSERT_NE(r.screen->GraphWindow(), nullptr);
        const std::set<int> all = r.t.MenuIds(r.screen, kF7);
        EXPECT_TRUE(all.count(14) && all.count(15));
        EXPECT_FALSE(all.count(7) || all.count(8) || all.count(9) || all.count(10)) << "no reading exports";
        const std::set<int> enabled = r.t.MenuIds(r.screen, kF7, true);
        EXPECT_EQ(enabled.count(14) == 1, c.enabled);
        EXPECT_EQ(enabled.count(15) == 1, c.enabled);
        EXPECT_EQ(r.screen->ActiveMeasHasData(), c.enabled);
        // The disc by the name the instrument gives it.
        r.t.rig.Key(kF7);
        MyListBox* menu = r.screen->MenuBox();
        ASSERT_NE(menu, nullptr);
        std::string toDisc;
        for (unsigned i = 0; i < menu->GetCount(); ++i)
            if (menu->GetCellId(i) == 15) toDisc = menu->GetCellText(i);
        r.t.rig.Key(plat::VK_ESCAPE);
        EXPECT_EQ(toDisc, utils::ToNextGenerationName(texts::MenuMeas.ExportToQR7_DISC));
        EXPECT_EQ(toDisc.find("QR7"), std::string::npos) << toDisc;
    }
}

TEST(AnalyserRecordList, ChooserListsTheRecordingFoldersAndExportsTheChosenOne) {
    struct Case {
        const char* what;
        std::vector<std::string> folders;
        std::vector<std::string> files;
        int menuId;
        // Rows of the chooser; none: no list.
        std::vector<std::string> rows;
        // The name proposed at once for the one recording (empty: none asked).
        const char* proposed;
    };
    const Case cases[] = {
        {"one folder goes at once", {"take 1"}, {}, 14, {}, "Rec_take 1"},
        {"one file is no recording", {}, {"notes.txt"}, 14, {}, nullptr},
        {"two folders and a file", {"take 2", "take 1"}, {"notes.txt"}, 15, {"take 1", "take 2"}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordRig r(c.folders, c.files);
        ASSERT_NE(r.screen, nullptr);
        const fs::path disc = fs::path(AppPaths::DataDir()).parent_path() / "disc";
        fs::create_directories(disc);
        k2200::set_instrument_disc_folder(disc.string());
        r.t.rig.prompt.typed = {std::string("Copied")};
        // The single-file case offers no entry: the chooser is asked for directly.
        if (!r.t.Choose(r.screen, kF7, c.menuId))
            r.screen->ShowRecordList(c.menuId == 14 ? ScreenModulAnalyser::kRecordList
                                                    : ScreenModulAnalyser::kRecordListToDisc);
        r.t.rig.Pump();
        if (c.proposed) {
            EXPECT_EQ(r.t.rig.prompt.proposed, std::vector<std::string>{c.proposed});
            EXPECT_TRUE(fs::is_directory(fs::path(AppPaths::RecorderDir()) / "Copied"));
        }
        if (c.rows.empty()) {
            EXPECT_EQ(r.screen->List2(), nullptr);
            if (!c.proposed) {
                EXPECT_TRUE(r.t.rig.prompt.proposed.empty());
            }
            k2200::set_instrument_disc_folder({});
            continue;
        }
        MySelectDlg* list = r.screen->List2();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->GetId(), ScreenModulAnalyser::kRecordListToDisc);
        EXPECT_EQ(list->title, &texts::Analyzer.RecordList);
        EXPECT_EQ(Rig::Rows(list), c.rows);
        EXPECT_EQ(list->GetCurCellText(), c.rows.back()) << "the last row is selected";
        r.t.rig.Snapshot("analyser_record_list.png");
        // Enter exports the chosen recording to the data disc and hides the list.
        r.t.rig.Key(plat::VK_RETURN);
        EXPECT_EQ(r.t.rig.prompt.proposed, std::vector<std::string>{"Rec_take 2"});
        EXPECT_TRUE(fs::is_directory(disc / "QR7recorder" / "Copied"));
        EXPECT_EQ(r.screen->List2(), nullptr);
        k2200::set_instrument_disc_folder({});
    }
}

TEST(AnalyserRecordList, EscapeHidesTheChooserWithoutExporting) {
    RecordRig r({"take 1", "take 2"}, {});
    ASSERT_NE(r.screen, nullptr);
    ASSERT_TRUE(r.t.Choose(r.screen, kF7, 14));
    ASSERT_NE(r.screen->List2(), nullptr);
    r.t.rig.Key(plat::VK_ESCAPE);
    EXPECT_EQ(r.screen->List2(), nullptr);
    EXPECT_TRUE(r.t.rig.prompt.proposed.empty());
    EXPECT_TRUE(!fs::exists(AppPaths::RecorderDir()) || fs::is_empty(AppPaths::RecorderDir()));
    EXPECT_NE(r.screen->GraphWindow(), nullptr);
}

// ---- the instrument before a run ----

TEST(AnalyserInstrument, PrepareSetsTheVariantsTriggerModes) {
    struct Case {
        unsigned module;
        // The slot's stored trigger mode and run-up mode, the place's trigger mode.
        int32_t slotTrigMode;
        int32_t runupMode;
        int32_t placeTrigMode;
        int32_t activeTrigger;
    };
    const Case cases[] = {
        {1, 1, 0, 0, 1}, {1, 0, 0, 1, 0},   // the analyser: the slot's own mode
        {9, 1, 0, 0, 1},                    // octave: as the analyser, and free run
        {3, 0, 2, 0, 4}, {3, 0, 5, 0, 1},   // run-up: the run-up mode's trigger
        {2, 1, 0, 0, 0}, {2, 0, 0, 1, 1},   // route: the place's own setting
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "module " << c.module << " slot " << c.slotTrigMode << " runup "
                                          << c.runupMode << " place " << c.placeTrigMode);
        Rig t(false, {"Pump"});
        ScreenModulAnalyser* screen = t.Open(c.module, "Pump");
        ASSERT_NE(screen, nullptr);
        // The octave module takes no start project: it is opened from the list.
        if (c.module == 9) t.rig.Key(plat::VK_RETURN);
        ASSERT_NE(screen->GetAnalyzer().GetSet(), nullptr);
        SourceSlot* slot = Instrument::Global().GetSlot(0);
        ASSERT_NE(slot, nullptr);
        meas_settings::TrigMode(slot->settings.pointOptions) = c.slotTrigMode;
        meas_settings::RunupMode(slot->settings.pointOptions) = c.runupMode;
        meas_settings::Trig(slot->settings.pointOptions) = 3;
        auto* place = const_cast<k2200::MeasPlaceSettings*>(screen->GetAnalyzer().GetPlaceSettings());
        ASSERT_NE(place, nullptr);
        meas_settings::TrigMode(place->pointOptions) = c.placeTrigMode;
        screen->PrepareInstrument();
        EXPECT_EQ(slot->activeTrigger, c.activeTrigger);
        // Octave measures free running; the others keep the stored trigger source.
        EXPECT_EQ(meas_settings::Trig(slot->active), c.module == 9 ? 0 : 3);
    }
}

TEST(AnalyserInstrument, StartHandsThePlacesSpeedToTheInstrument) {
    Rig t(false, {"Pump"});
    ScreenModulAnalyser* screen = t.Open(1, "Pump");
    ASSERT_NE(screen, nullptr);
    SourceSlot* slot = Instrument::Global().GetSlot(0);
    ASSERT_NE(slot, nullptr);
    slot->runValue = RunValue{7.0, true};
    slot->userSpeed2Set = true;
    screen->GetAnalyzer().BindSpeed().SetSpeed(k2200::ValueWithUnit(1500.0, k2200::kRPM), 0);
    t.rig.Key(plat::VK_RETURN);
    ASSERT_TRUE(screen->IsMeasuring());
    EXPECT_NEAR(slot->runSpeed, 25.0, 1e-9);
    EXPECT_NEAR(slot->userSpeed, 25.0, 1e-9);
    // A place without diameter and no second speed-check result.
    EXPECT_EQ(slot->runValue.value, 0.0);
    EXPECT_FALSE(slot->runValue.flag);
    EXPECT_FALSE(slot->userSpeed2Set);
    t.rig.Key(plat::VK_ESCAPE);
    ASSERT_TRUE(t.rig.WaitUntil([&] { return !screen->IsMeasuring(); }));
}

// The speed check of the module screens, answering from its script.
class ScriptedDetector : public SpeedDetector {
public:
    struct Script {
        bool needsMore = false;
        int inits = 0;
        size_t measurements = 0;
    };
    explicit ScriptedDetector(Script& script) : script_(script) {}
    void Init(const Measurements& measurements, bool, bool, bool, const k2200::ValueWithUnit&,
              const SpeedDetectionSettings*) override {
        ++script_.inits;
        script_.measurements = measurements.size();
    }
    Measurements DetectionMeasurements() override { return {}; }
    void CopyResults(k2200::ValueWithUnit& speed, bool& speedKnown, k2200::ValueWithUnit& lineFrequency,
                     bool& lineFrequencyKnown) override {
        speed = k2200::ValueWithUnit(30.0, k2200::kHz);
        speedKnown = true;
        lineFrequency = k2200::ValueWithUnit(50.0, k2200::kHz);
        lineFrequencyKnown = true;
    }
    bool NeedsSpeedAndLineFreq() const override { return script_.needsMore; }
    bool IsComplete() const override { return true; }
    void ShowErrors(const std::vector<std::string>&) override {}

private:
    Script& script_;
};

TEST(AnalyserInstrument, SpeedCheckRunsBeforeTheEngine) {
    struct Case {
        const char* what;
        bool needsMore;
        bool measures;
    };
    const Case cases[] = {{"speeds known", false, true}, {"a speed still missing", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig t(false, {"Pump"});
        ScriptedDetector::Script script;
        script.needsMore = c.needsMore;
        ModuleServices().speedDetector = [&] { return std::make_unique<ScriptedDetector>(script); };
        struct Restore {
            ~Restore() { ModuleServices().speedDetector = nullptr; }
        } restore;
        ScreenModulAnalyser* screen = t.Open(1, "Pump");
        ASSERT_NE(screen, nullptr);
        t.rig.Key(plat::VK_RETURN);
        EXPECT_EQ(script.inits, 1);
        EXPECT_EQ(script.measurements, 2u) << "the buffers of the place's set";
        ASSERT_EQ(screen->IsMeasuring(), c.measures);
        if (!c.measures) {
            EXPECT_EQ(AppRig::Caption(12), texts::Buttons.Start);
            continue;
        }
        // The checked speed went into the place's entry and, with the second
        // result, to the sources.
        EXPECT_NEAR(screen->GetAnalyzer().BindSpeed().GetSpeedHz().first, 30.0, 1e-9);
        SourceSlot* slot = Instrument::Global().GetSlot(0);
        ASSERT_NE(slot, nullptr);
        EXPECT_NEAR(slot->runSpeed, 30.0, 1e-9);
        EXPECT_TRUE(slot->userSpeed2Set);
        EXPECT_NEAR(slot->userSpeed2, 50.0, 1e-9);
        // The record measurements write into the open project.
        EXPECT_EQ(SignalAnalysis::RecordingTarget::Get().directory, screen->GetAnalyzer().GetProjectPath());
        t.rig.Key(plat::VK_ESCAPE);
        ASSERT_TRUE(t.rig.WaitUntil([&] { return !screen->IsMeasuring(); }));
    }
}

// However a run ends, the process's recording target is the one in force
// before it, so that a later run of another screen never records into this
// project; while the run measures, it is the project.
TEST(AnalyserInstrument, EveryEndOfARunGivesTheRecordingTargetBack) {
    struct Case {
        const char* what;
        bool instrumentKeys;
        bool speedMissing;
        std::function<void(Rig&, ScreenModulAnalyser*)> end;
    };
    const Case cases[] = {
        {"STOP", true, false, [](Rig& t, ScreenModulAnalyser*) { t.rig.Key(plat::VK_F2); }},
        {"Escape", false, false, [](Rig& t, ScreenModulAnalyser*) { t.rig.Key(plat::VK_ESCAPE); }},
        {"the source stopped", false, false, [](Rig&, ScreenModulAnalyser* s) { s->Engine()->Stop(false, true); }},
        {"leaving the screen", false, false, [](Rig& t, ScreenModulAnalyser*) { t.rig.OpenModule(0); }},
        {"a start that ends at the speed check", false, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig t(c.instrumentKeys, {"Pump"});
        ScriptedDetector::Script script;
        script.needsMore = true;
        if (c.speedMissing) ModuleServices().speedDetector = [&] { return std::make_unique<ScriptedDetector>(script); };
        struct Restore {
            ~Restore() {
                ModuleServices().speedDetector = nullptr;
                SignalAnalysis::RecordingTarget::Set("", "");
            }
        } restore;
        SignalAnalysis::RecordingTarget::Set("/elsewhere", "before");
        ScreenModulAnalyser* screen = t.Open(1, "Pump");
        ASSERT_NE(screen, nullptr);
        t.rig.Key(plat::VK_RETURN);
        if (c.end) {
            ASSERT_TRUE(screen->IsMeasuring());
            EXPECT_EQ(SignalAnalysis::RecordingTarget::Get().directory, screen->GetAnalyzer().GetProjectPath());
            c.end(t, screen);
            ASSERT_TRUE(t.rig.WaitUntil([&] {
                ScreenModulAnalyser* shown = t.rig.ModuleAs<ScreenModulAnalyser>();
                return !shown || !shown->IsMeasuring();
            }));
        } else {
            ASSERT_FALSE(screen->IsMeasuring());
        }
        EXPECT_EQ(SignalAnalysis::RecordingTarget::Get().directory, "/elsewhere");
        EXPECT_EQ(SignalAnalysis::RecordingTarget::Get().name, "before");
    }
}

// ---- the instrument keys of the selected graph ----

// F9 carries the user's key of the shortcut table (as shipped "Sensors") in
// the open set as in the set list: captioned and working when idle, cleared
// while measuring, back after the stop.
TEST(AnalyserGraphKeys, TheUsersKeyInTheOpenSetBeforeWhileAndAfterARun) {
    constexpr int kF9 = 0x78;
    constexpr int kUsersKey = 7; // F9 among the instrument keys F2-F11
    Rig t(true, {"Pump"});
    ASSERT_TRUE(HardwareKeyMode);
    ASSERT_EQ(InstrumentGlobals::Global().shortcuts[kUsersKey], 16) << "the shipped table";
    const std::string sensors = ui::GlobalMenuItemToText(16);
    KeyPanel& keys = KeyPanel::Global();
    // The user's key opens the sensors menu.
    auto pressOpensSensors = [&](ScreenModulAnalyser* screen) {
        EXPECT_EQ(screen->MenuBox(), nullptr);
        t.rig.Key(kF9);
        const bool opened = screen->MenuBox() != nullptr;
        if (opened) t.rig.Key(plat::VK_ESCAPE);
        return opened;
    };
    // From the set list.
    ScreenModulAnalyser* screen = t.Open(1);
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->List1(), nullptr);
    EXPECT_EQ(keys.GetKeyCaption(kUsersKey), sensors);
    EXPECT_TRUE(pressOpensSensors(screen));
    // In the open set.
    t.rig.Key(plat::VK_RETURN);
    ASSERT_NE(screen->GraphWindow(), nullptr);
    ASSERT_EQ(screen->List1(), nullptr);
    EXPECT_EQ(keys.GetKeyCaption(kUsersKey), sensors);
    EXPECT_TRUE(keys.IsKeyIndexEnabled(kUsersKey));
    EXPECT_TRUE(pressOpensSensors(screen));
    // While measuring: cleared.
    t.rig.Key(plat::VK_F2);
    ASSERT_TRUE(screen->IsMeasuring()) << AppRig::AllPanes();
    EXPECT_EQ(keys.GetKeyCaption(kUsersKey), "");
    EXPECT_FALSE(keys.IsKeyIndexEnabled(kUsersKey));
    t.rig.Key(plat::VK_ESCAPE);
    ASSERT_TRUE(t.rig.WaitUntil([&] { return !screen->IsMeasuring(); }));
    // After the stop: back, and working.
    EXPECT_EQ(keys.GetKeyCaption(kUsersKey), sensors);
    EXPECT_TRUE(keys.IsKeyIndexEnabled(kUsersKey));
    t.rig.Snapshot("analyser_users_key_after_stop.png");
    EXPECT_TRUE(pressOpensSensors(screen));
}

TEST(AnalyserGraphKeys, ZoomLayerDrivesTheSelectedGraph) {
    Rig t(true, {"Pump"});
    ASSERT_TRUE(HardwareKeyMode);
    ScreenModulAnalyser* screen = t.Open(1, "Pump");
    ASSERT_NE(screen, nullptr);
    k2200::CGraphWnd* wnd = screen->GraphWindow();
    ASSERT_NE(wnd, nullptr);
    ASSERT_NE(screen->GraphKeys(), nullptr);
    // A spectrum measured from the tone.
    const std::vector<k2200::DataBuffer*> buffers = screen->GetAnalyzer().GetBuffers();
    ASSERT_EQ(buffers.size(), 2u);
    t.rig.Key(plat::VK_RETURN);
    ASSERT_TRUE(screen->IsMeasuring());
    ASSERT_TRUE(t.rig.WaitUntil([&] { return apptest::HasData(buffers[0]); }));
    t.rig.Key(plat::VK_ESCAPE);
    ASSERT_TRUE(t.rig.WaitUntil([&] { return !screen->IsMeasuring(); }));
    ASSERT_TRUE(wnd->SelectGraphById(buffers[0]->ItemId()));
    k2200::CGraph* graph = wnd->GetActiveGraph();
    ASSERT_NE(graph, nullptr);
    ASSERT_NE(screen->GraphKeys()->ActiveGraph(), nullptr);

    KeyPanel& keys = KeyPanel::Global();
    screen->SetKeyLayer(2);
    screen->UpdateKeyBar();
    EXPECT_EQ(keys.PairLabel(0), texts::Graph.ZoomX);
    EXPECT_EQ(keys.PairLabel(1), texts::Graph.ZoomY);
    // Key 1 of pair 0 zooms in along x; the graph can then zoom out and move.
    ASSERT_TRUE(graph->CanZoomInX());
    EXPECT_TRUE(keys.IsKeyIndexEnabled(1));
    EXPECT_EQ(keys.IsKeyIndexEnabled(0), graph->CanZoomOutX());
    ASSERT_NE(keys.GetKeyCommand(1), nullptr);
    keys.GetKeyCommand(1)->Call();
    EXPECT_TRUE(graph->CanZoomOutX());
    EXPECT_TRUE(graph->CanShiftRight());
    screen->UpdateKeyBar();
    EXPECT_TRUE(keys.IsKeyIndexEnabled(0));
    EXPECT_EQ(keys.PairLabel(3), texts::Graph.MoveX);
    EXPECT_TRUE(keys.IsKeyIndexEnabled(7)) << "move right";
    t.rig.Snapshot("analyser_zoom_keys.png");

    // Layer 0: the arrows move the zoomed graph, the zoom key leads to layer 2.
    screen->SetKeyLayer(0);
    screen->UpdateKeyBar();
    EXPECT_TRUE(keys.IsKeyIndexEnabled(KeyPanel::kRight));
    EXPECT_TRUE(keys.IsKeyIndexEnabled(1)) << "the zoom layer";
    // Without a selected graph the layers offer nothing of a graph.
    wnd->RemoveAllGraphs();
    EXPECT_EQ(screen->GraphKeys()->ActiveGraph(), nullptr);
}

// ---- the unattended test run ----

TEST(AnalyserTestRun, TickMeasuresTheShownPlaceThenWaits) {
    Rig t(false, {"Pump"});
    ScreenModulAnalyser* screen = t.Open(1, "Pump");
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->GraphWindow(), nullptr);
    const apptest::TestFunctionUnlocked unlocked;
    EXPECT_TRUE(screen->CanStartTestRun());
    screen->StartTestRun();
    ASSERT_TRUE(screen->IsTestRunning());
    // The run opens the place again: its buffers are new.
    const std::vector<k2200::DataBuffer*> buffers = screen->GetAnalyzer().GetBuffers();
    ASSERT_EQ(buffers.size(), 2u);
    EXPECT_TRUE(t.rig.log.Contains("Test started"));
    // The first step measures the shown place at once.
    ASSERT_TRUE(screen->IsMeasuring());
    EXPECT_NE(screen->TestRun()->measStart, 0);
    ASSERT_TRUE(t.rig.WaitUntil([&] { return apptest::HasData(buffers[0]) && apptest::HasData(buffers[1]); }));
    t.rig.Key(plat::VK_ESCAPE);
    ASSERT_TRUE(t.rig.WaitUntil([&] { return !screen->IsMeasuring(); }));
    // The next tick finds the readings: the measurement's time is logged and
    // the run waits, shown in the first field of the status line.
    ASSERT_TRUE(t.rig.PumpUntil([&] { return screen->TestRun()->delayLeft > 0; }, 300));
    EXPECT_TRUE(t.rig.log.Contains("Test meas duration"));
    EXPECT_TRUE(screen->TestRun()->measured);
    EXPECT_FALSE(screen->IsMeasuring());
    EXPECT_EQ(AppRig::Pane(0).rfind("test delay: ", 0), 0u) << AppRig::AllPanes();
}

} // namespace analyser_lists_keys_test
