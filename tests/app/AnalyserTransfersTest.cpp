// The analyser screen's transfers chosen with keys: projects copied into the
// other module's folder as a job (also through the real progress dialog),
// measuring places written to the run-up folder, history folders to the data
// disc, recordings copied to the recorder's folder under the place's path,
// the online script made from a project fixture and read back by the script
// model, one message for each refusal with the previous script kept, and the
// entries' states for locked and checked rows.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <map>
#include <optional>

#include "app/analyser/AnalyserJobs.h"
#include "app/analyser/Analyzer.h"
#include "app/analyser/ProjectList.h"
#include "app/analyser/ScreenModulAnalyser.h"
#include "core/buffers/DataBuffer.h"
#include "core/files/Disks.h"
#include "core/files/SafeFiles.h"
#include "core/projects/ProjectAnalyser.h"
#include "core/records/ItemNaming.h"
#include "core/texts/CommonSection.h"
#include "core/texts/CheckedFormat.h"
#include "core/texts/InterfaceErrorSection.h"
#include "core/texts/MenuAnalyzerSection.h"
#include "core/texts/MessagesSection.h"
#include "graphs/window/GraphWnd.h"
#include "online/MeasScript.h"
#include "settings/instrument/Instrument.h"
#include "tests/app/AnalyserFixtures.h"
#include "tests/app/AppRig.h"
#include "tests/app/MenuChoice.h"
#include "tests/support/Eventually.h"
#include "ui/dialogs/MsgDlg.h"
#include "ui/lists/ListBox.h"
#include "ui/lists/SelectList.h"

// Named: the unity build puts this file beside others with the same short names.
namespace transfers_test {

using apptest::AppRig;
namespace fs = std::filesystem;
namespace texts = k2200::texts;

constexpr int kMenu1Key = 0x74;  // F5
// Numbers passed to the rig to open the same screen class for either folder. Which one is open
// decides the transfers offered: entry 15 exists under kAnalyser and is missing under kRunup.
constexpr unsigned kAnalyser = 1, kRunup = 3;

// One planned reply to a job's question. The bit is one of the msgbits values, and name is read
// just for kRename, where it carries the new project name.
struct Answer {
    int bit;
    std::string name;
};

// Two stored recordings R1 and R2 of the measurement named measurement in
// the analyser project; their folder.
std::string WriteTwoRecordings(const std::string& project, const std::string& measurement) {
    // The folder path is built from the item's stored id, so the project must already be saved on
    // disk with a measurement of this name.
    const uint32_t id = apptest::StoredItemId(AppPaths::AnalyserDir(), project, measurement);
    const std::string records = k2200::records_item_dir(AppPaths::AnalyserDir() + "/" + project, id);
    for (const char* name : {"R1", "R2"}) {
        fs::create_directories(fs::path(records) / name);
        // Each data file holds its own recording's name. A test that reads the copy back can
        // therefore tell R1 from R2 even when the copy has another folder name.
        testsupport::WriteFile(records + "/" + name + "/data", name);
    }
    return records;
}

// Flat projects Pump and Fan and the tree Plant in the analyser and run-up
// folders; jobs run by the test answering their questions from a queue
// (then Cancel), unless the real dialog is asked for.
struct TransferRig {
    // Pump and Fan are written to both folders, so copying either of them to the other module
    // meets an existing project unless the test removes it first. Plant exists in the analyser
    // folder alone.
    TransferRig()
        : rig("[globals]\r\nfacelift=0\r\n", [] {
              for (const std::string& folder : {AppPaths::AnalyserDir(), AppPaths::RunupDir()}) {
                  EXPECT_EQ(apptest::MakeFlatProject(folder, "Pump", apptest::SpectrumAndOverall()), 0);
                  EXPECT_EQ(apptest::MakeFlatProject(folder, "Fan", {{"overall", k2200::DataType::Wideband}}), 0);
              }
              EXPECT_EQ(apptest::MakeTreeProject(AppPaths::AnalyserDir(), "Plant",
                                                 {{"M1",
                                                   {{"P1", apptest::SpectrumAndOverall()},
                                                    {"P2", {{"overall", k2200::DataType::Wideband}}}}}}),
                        0);
          }) {
        // An ASSERT macro leaves by a return statement, which a constructor cannot use, so a
        // failed opening is recorded with EXPECT and the test body goes on.
        EXPECT_TRUE(rig.Open());
        rig.Boxes();
    }
    // Opens a module and hooks its job runner. The hook belongs to the screen just opened, so a
    // test that changes modules must call this again and use the new pointer. Callers check the
    // result for null before they use it.
    ScreenModulAnalyser* Open(unsigned module, const std::string& parameter = {}, bool realDialog = false) {
        rig.OpenModule(module, parameter);
        ScreenModulAnalyser* screen = rig.ModuleAs<ScreenModulAnalyser>();
        // Runs the job to its end before returning, without a dialog. Once Choose comes back, the
        // copied files, titles and asked captions are therefore complete and can be compared at
        // once. With realDialog set the screen keeps its own runner, and titles, asked and answers
        // play no part.
        if (screen && !realDialog) screen->Dialogs().runJob = [this](Processor& job, const std::string& title) {
            titles.push_back(title);
            // The pause exists on copy jobs alone, hence the cast. It is set before the start so
            // that the wait below does not include it.
            if (auto* copier = dynamic_cast<AnalyserCopyJob*>(&job)) copier->endPauseMs = 0;
            job.SetNotify([this, &job] {
                asked.push_back(job.GetQuestion().caption);
                // An empty queue answers Cancel, so a question the test did not plan still gets a
                // reply and the job is not left waiting. The caption is already in asked by then
                // and shows which question it was.
                const Answer a = answers.empty() ? Answer{msgbits::kCancel, {}} : answers.front();
                if (!answers.empty()) answers.pop_front();
                // The new name goes back to the job in the question's caption. It has to be in
                // place before SetAnswer, because the answer is what lets the job go on and use
                // it.
                if (a.bit == msgbits::kRename) job.SetQuestionCaption(a.name);
                job.SetAnswer(a.bit);
            });
            ASSERT_TRUE(job.Start());
            EXPECT_TRUE(testsupport::Eventually([&job] { return !job.IsRunning(); }));
            // The handler holds a reference to the job and to this rig, so it is taken off as soon
            // as the job has stopped and before the hook returns.
            job.SetNotify({});
        };
        return screen;
    }
    // The entries used in these tests: 15 copies projects to the run-up folder, 14 back to the
    // analyser folder, 11 to the data disc; 26 writes places as run-up projects, 39 takes history
    // folders to the disc, 48 makes the online script.
    bool Choose(ScreenModulAnalyser* screen, int id, int key = kMenu1Key) {
        return rig.ChooseMenuEntry(*screen, key, id);
    }
    // Has three results: no value when the menu lacks the entry, false when it is shown but
    // disabled, true when it can be chosen. Tests compare with a full optional, so a missing entry
    // never passes for a disabled one.
    std::optional<bool> Entry(ScreenModulAnalyser* screen, int id) {
        const std::map<int, apptest::MenuEntry> entries = apptest::Menu1Entries(rig, *screen);
        const auto at = entries.find(id);
        return at == entries.end() ? std::nullopt : std::optional<bool>(at->second.enabled);
    }
    static void Select(ScreenModulAnalyser* screen, const std::string& text) {
        // The ASSERT macros return from this helper alone. After a failure here the calling test
        // still runs on, with whatever row was selected before.
        ASSERT_NE(screen->List1(), nullptr);
        ASSERT_TRUE(screen->List1()->SelectCellByTextOnly(text)) << text;
    }

    AppRig rig;
    std::deque<Answer> answers;
    // Titles and captions pile up over the life of the rig, and Open does not empty them. A test
    // that checks a second job by itself clears the list in between.
    std::vector<std::string> titles;
    std::vector<std::string> asked;
};

bool HasProject(const std::string& folder, const std::string& name) {
    // A project counts as present when its folder holds a script file. The content is not read, so
    // this proves arrival and not that the project can be loaded.
    return fs::exists(fs::path(folder) / name / "script");
}

// ---- projects between the module folders ----

TEST(AnalyserTransfers, ProjectsGoToTheRunupFolderAndBackAsAJob) {
    TransferRig t;
    ScreenModulAnalyser* screen = t.Open(kAnalyser);
    ASSERT_NE(screen, nullptr);
    // Fan and Pump checked: both go; Pump exists there and is renamed.
    MySelectDlg* list = screen->List1();
    ASSERT_NE(list, nullptr);
    for (const char* name : {"Fan", "Pump"})
        list->SetCellChecked(static_cast<unsigned>(list->FindCellByText(name)), true);
    // The rig put Fan in the run-up folder too. With it removed, Pump is the one name that
    // collides, and the single planned answer is enough.
    fs::remove_all(fs::path(AppPaths::RunupDir()) / "Fan");
    t.answers = {{msgbits::kRename, "Pump2"}};
    ASSERT_TRUE(t.Choose(screen, 15));
    // Two checked projects make one title, so both travel in one job and not in one job each.
    EXPECT_EQ(t.titles, (std::vector<std::string>{texts::MenuAnalyzer.ExportToRunup}));
    EXPECT_EQ(t.asked, (std::vector<std::string>{k2200::FormatText(texts::Common, texts::Common.Exists, "Pump")}));
    // Pump is still there beside Pump2: renaming gives the new name to the arriving copy and
    // leaves the project that was in the folder alone.
    for (const char* name : {"Fan", "Pump", "Pump2"}) EXPECT_TRUE(HasProject(AppPaths::RunupDir(), name)) << name;
    // The run-up module offers the way back and no way on to itself.
    screen = t.Open(kRunup);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(t.Entry(screen, 15), std::nullopt);
    // Pump2 exists in the run-up folder alone at this point, so finding it in the analyser folder
    // afterwards can come from this copy and nothing else.
    t.Select(screen, "Pump2");
    t.titles.clear();
    ASSERT_TRUE(t.Choose(screen, 14));
    EXPECT_EQ(t.titles, (std::vector<std::string>{texts::MenuAnalyzer.ExportToAnalyzer}));
    EXPECT_TRUE(HasProject(AppPaths::AnalyserDir(), "Pump2"));
}

TEST(AnalyserTransfers, CopyRunsInTheProgressDialogWithItsQuestions) {
    TransferRig t;
    ScreenModulAnalyser* screen = t.Open(kAnalyser, {}, true);
    ASSERT_NE(screen, nullptr);
    t.Select(screen, "Pump");
    // A file that the source project does not have marks the old target. If Rewrite merged the
    // folders it would survive; its absence below shows that the old folder was replaced.
    testsupport::WriteFile(AppPaths::RunupDir() + "/Pump/mine", "kept");
    // Rewrite replaces what was there with the copy.
    t.rig.Boxes().planned = {msgbits::kRewrite};
    ASSERT_TRUE(t.Choose(screen, 15));
    // The real dialog is on the screen while the copy runs, so the test waits for two things: the
    // question has been shown, and the screen has its list back.
    ASSERT_TRUE(t.rig.WaitUntil([&] { return !t.rig.Boxes().seen.empty() && screen->List1() != nullptr; }));
    ASSERT_EQ(t.rig.Boxes().seen.size(), 1u);
    EXPECT_EQ(t.rig.Boxes().seen[0].caption, k2200::FormatText(texts::Common, texts::Common.Exists, "Pump"));
    EXPECT_FALSE(fs::exists(fs::path(AppPaths::RunupDir()) / "Pump" / "mine"));
    EXPECT_TRUE(HasProject(AppPaths::RunupDir(), "Pump"));
}

TEST(AnalyserTransfers, EntriesFollowLockedAndCheckedRows) {
    TransferRig t;
    // The lock is set before the module opens, so the project list already finds Fan locked when
    // it is first built.
    ASSERT_EQ(k2200::ProjectAnalyser::CreateLock(AppPaths::AnalyserDir(), "Fan"), 0);
    ScreenModulAnalyser* screen = t.Open(kAnalyser);
    ASSERT_NE(screen, nullptr);
    t.Select(screen, "Fan");
    // A lock disables the copy to the disc, the copy to the run-up folder and the script, yet all
    // three stay in the menu: the result is false and not an empty optional.
    for (int id : {11, 15, 48}) EXPECT_EQ(t.Entry(screen, id), std::optional<bool>(false)) << id;
    t.Select(screen, "Pump");
    for (int id : {11, 15, 48}) EXPECT_EQ(t.Entry(screen, id), std::optional<bool>(true)) << id;
    // A checked row: the script takes one project only.
    MySelectDlg* list = screen->List1();
    list->SetCellChecked(static_cast<unsigned>(list->FindCellByText("Pump")), true);
    EXPECT_EQ(t.Entry(screen, 48), std::optional<bool>(false));
    EXPECT_EQ(t.Entry(screen, 15), std::optional<bool>(true));
}

TEST(AnalyserTransfers, ProjectsGoToTheDataDiscWithTheirData) {
    TransferRig t;
    const fs::path disc = fs::path(AppPaths::DataDir()).parent_path() / "disc";
    fs::create_directories(disc);
    // This setting lives outside the rig and would outlast it, so the last line of the test sets
    // it back to an empty folder.
    k2200::set_instrument_disc_folder(disc.string());
    fs::create_directories(fs::path(AppPaths::AnalyserDir()) / "Pump" / "data");
    testsupport::WriteFile(AppPaths::AnalyserDir() + "/Pump/data/Data_00002.bin", "readings");
    ScreenModulAnalyser* screen = t.Open(kAnalyser);
    ASSERT_NE(screen, nullptr);
    t.Select(screen, "Pump");
    ASSERT_TRUE(t.Choose(screen, 11));
    const fs::path copied = disc / "QR7analyser" / "Pump";
    EXPECT_TRUE(HasProject((disc / "QR7analyser").string(), "Pump"));
    EXPECT_EQ(testsupport::ReadFile((copied / "data" / "Data_00002.bin").string()), "readings");
    // Nothing was checked, so the selected row alone is copied. Fan must be absent here, as the
    // next step relies on its arrival.
    EXPECT_FALSE(fs::exists(disc / "QR7analyser" / "Fan"));
    // The one project of a closing question goes the same way.
    screen->ExportProjectToDisc("Fan");
    EXPECT_TRUE(HasProject((disc / "QR7analyser").string(), "Fan"));
    // A name that climbs out of the folder must have no effect. Joined to the target it would be
    // disc/QR7analyser/../Fan, which is disc/Fan, the path checked next.
    screen->ExportProjectToDisc("../Fan");
    EXPECT_FALSE(fs::exists(disc / "Fan"));
    k2200::set_instrument_disc_folder({});
}

// ---- places to the run-up folder ----

TEST(AnalyserTransfers, PlacesOfAMachineBecomeRunupProjects) {
    TransferRig t;
    ScreenModulAnalyser* screen = t.Open(kAnalyser, "Plant");
    ASSERT_NE(screen, nullptr);
    // Not at the top level: the list there holds machines.
    EXPECT_EQ(t.Entry(screen, 26), std::nullopt);
    t.Select(screen, "M1");
    // The right key goes from the machine to its places. The list is checked and used afresh
    // afterwards, because it now holds P1 and P2 instead of machines.
    t.rig.Key(plat::VK_RIGHT);
    ASSERT_NE(screen->List1(), nullptr);
    t.Select(screen, "P2");
    ASSERT_TRUE(t.Choose(screen, 26));
    EXPECT_EQ(t.titles, (std::vector<std::string>{texts::MenuAnalyzer.ExportToRunup}));
    EXPECT_TRUE(t.asked.empty());
    EXPECT_TRUE(HasProject(AppPaths::RunupDir(), "P2"));
    EXPECT_FALSE(fs::exists(fs::path(AppPaths::RunupDir()) / "P1"));
    k2200::ProjectAnalyser copy;
    ASSERT_EQ(copy.Load(AppPaths::RunupDir(), "P2", true), 0);
    // The place becomes the root of a project of its own: item 0 is P2 and item 1 its single
    // measurement. The machine above it is not taken along.
    ASSERT_EQ(copy.GetItemCount(), 2u);
    EXPECT_EQ(copy.GetRoot()->Kind(), uint32_t(k2200::kItemMeasPlace));
    EXPECT_EQ(copy.GetItemAt(1)->GetName(), "overall");
}

// ---- history folders to the data disc ----

TEST(AnalyserTransfers, ChosenHistoryFoldersGoToTheDiscAndLoseTheirMarks) {
    TransferRig t;
    const fs::path project = fs::path(AppPaths::AnalyserDir()) / "Pump";
    for (const char* name : {"2026_1_2_3_4_5", "2026_3_4_5_6_7"}) {
        fs::create_directories(project / name / "data");
        // Each file holds the name of its history folder, so the copy on the disc shows which of
        // the two was taken.
        testsupport::WriteFile((project / name / "data" / "Data_00002.bin").string(), name);
    }
    const fs::path disc = fs::path(AppPaths::DataDir()).parent_path() / "disc";
    fs::create_directories(disc);
    k2200::set_instrument_disc_folder(disc.string());
    ScreenModulAnalyser* screen = t.Open(kAnalyser, "Pump");
    ASSERT_NE(screen, nullptr);
    screen->BuildTrendList();
    MySelectDlg* trends = screen->List2();
    ASSERT_NE(trends, nullptr);
    ASSERT_EQ(trends->GetCount(), 2u);
    // Row 0 is checked and row 1 merely selected. Marks go before the selection: the folder of row
    // 0 is copied and that of row 1 stays behind.
    trends->SetCellChecked(0, true);
    trends->SelectCell(1, true);
    ASSERT_TRUE(t.Choose(screen, 39));
    const fs::path copied = disc / "QR7analyser" / "Pump";
    EXPECT_EQ(testsupport::ReadFile((copied / "2026_1_2_3_4_5" / "data" / "Data_00002.bin").string()),
              "2026_1_2_3_4_5");
    EXPECT_FALSE(fs::exists(copied / "2026_3_4_5_6_7"));
    // The list is fetched again and not read through the earlier pointer, since the transfer may
    // have built it anew.
    ASSERT_NE(screen->List2(), nullptr);
    EXPECT_FALSE(screen->List2()->HasCheckedCell());
    k2200::set_instrument_disc_folder({});
}

// ---- recordings ----

TEST(AnalyserTransfers, RecordingsAreCopiedUnderThePlacePath) {
    TransferRig t;
    ASSERT_EQ(apptest::MakeFlatProject(AppPaths::AnalyserDir(), "Rec", {{"rec", k2200::DataType::Record}}), 0);
    const std::string records = WriteTwoRecordings("Rec", "rec");
    ScreenModulAnalyser* screen = t.Open(kAnalyser, "Rec");
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->GraphWindow(), nullptr);
    // Exporting takes the recordings from the active measurement's folder. This makes sure it is
    // the one the fixture filled before any copy is judged.
    ASSERT_EQ(screen->GetActiveMeasDataFolder(), records);
    // Several recordings: named prefix_name without asking.
    screen->ExportRecords(false, {"R1", "R2"});
    EXPECT_TRUE(t.rig.prompt.asked.empty());
    for (const char* name : {"R1", "R2"})
        EXPECT_EQ(testsupport::ReadFile(AppPaths::RecorderDir() + "/Rec_" + name + "/data"), name);
    // One recording: the name is asked; a taken or unusable name asks again.
    // The entry's title is the plain name text, which a language may word
    // apart from the new-name one.
    const std::string plain = texts::Messages.EnterName;
    texts::Messages.EnterName = "Name of the copy";
    // The three replies in turn: Rec_R1 is taken by the export above, a/b contains a folder
    // separator, and Kept is accepted. That makes three prompts and two messages, in this order.
    t.rig.prompt.typed = {std::string("Rec_R1"), std::string("a/b"), std::string("Kept")};
    screen->ExportRecords(false, {"R2"});
    // The altered title is kept for the comparison and the shared text put back before any check,
    // so a failing ASSERT cannot leave the changed wording to later tests.
    const std::string title = texts::Messages.EnterName;
    texts::Messages.EnterName = plain;
    ASSERT_EQ(t.rig.prompt.proposed.size(), 3u);
    EXPECT_EQ(t.rig.prompt.proposed[0], "Rec_R2");
    EXPECT_EQ(t.rig.prompt.asked, std::vector<std::string>(3, title));
    ASSERT_GE(t.rig.Boxes().seen.size(), 2u);
    EXPECT_EQ(t.rig.Boxes().seen[0].caption, k2200::InterfaceErrorToText(k2200::RC_EXISTS));
    EXPECT_EQ(t.rig.Boxes().seen[1].caption, texts::Messages.InvalidName);
    EXPECT_EQ(testsupport::ReadFile(AppPaths::RecorderDir() + "/Kept/data"), "R2");
    // The refused name a/b must not have left its first part behind as a folder.
    EXPECT_FALSE(fs::exists(AppPaths::RecorderDir() + "/a"));
}

// The instrument's source slots for one test; one again afterwards, as the
// program starts without a board table.
struct SourceSlots {
    // The second number is the count of source slots, read back as sourceCount. The instrument is
    // one shared object, so the destructor restores one slot however the test ends.
    explicit SourceSlots(uint32_t count) { Instrument::Global().InitCnt(1, count); }
    ~SourceSlots() { Instrument::Global().InitCnt(1, 1); }
};

// Gives the stored recording measurement its source slot.
void SetRecordSlot(const std::string& project, const std::string& item, uint32_t slot) {
    k2200::ProjectAnalyser p;
    ASSERT_EQ(p.Load(AppPaths::AnalyserDir(), project, true), 0);
    // Ids are given when the project is stored, so the item is looked up by its name on disk and
    // then fetched from the loaded copy.
    k2200::k2200_item* it = p.GetItem(apptest::StoredItemId(AppPaths::AnalyserDir(), project, item));
    ASSERT_NE(it, nullptr);
    // The parameters depend on the measurement's type, and the null check catches an item that is
    // no recording. The calling test therefore skips this helper for its Wideband case.
    auto* record = it->Cell().typeParam.Member<k2200::RecordParams>();
    ASSERT_NE(record, nullptr);
    record->source.group = slot;
    // The screen reads the project from disk, so the slot takes effect only if it is saved before
    // the module opens.
    ASSERT_EQ(p.Save(), 0);
}

// The prefix joins project, machine and place with underscores, then adds a letter for the slot if
// the instrument has more than one source and the measurement is a recording. Slot 1 of two at
// Site, M1, P1 gives Site_M1_P1_B, and R1 is copied as Site_M1_P1_B_R1. With one source the letter
// is left out.
TEST(AnalyserTransfers, RecordingNamesStartWithThePlacePathAndTheSlotLetter) {
    struct Case {
        const char* what;
        std::string project;
        std::string place;  // opened from machine M1; empty: the flat project opens at its place
        std::string measurement;
        k2200::DataType type;
        uint32_t sources, slot;
        std::string prefix;
    };
    const std::vector<Case> cases = {
        {"tree", "Site", "P1", "rec", k2200::DataType::Record, 1, 0, "Site_M1_P1"},
        {"tree, slot 1 of two", "Site", "P1", "rec", k2200::DataType::Record, 2, 1, "Site_M1_P1_B"},
        {"flat, slot 0 of two", "Rec", "", "rec", k2200::DataType::Record, 2, 0, "Rec_A"},
        {"no recording measurement", "Site", "P3", "overall", k2200::DataType::Wideband, 2, 1, "Site_M1_P3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared before the rig, so the slot count is set when the program opens and is reset
        // after the rig has been destroyed.
        SourceSlots slots(c.sources);
        TransferRig t;
        ASSERT_EQ(apptest::MakeFlatProject(AppPaths::AnalyserDir(), "Rec", {{"rec", k2200::DataType::Record}}), 0);
        ASSERT_EQ(apptest::MakeTreeProject(AppPaths::AnalyserDir(), "Site",
                                           {{"M1",
                                             {{"P1", {{"rec", k2200::DataType::Record}}},
                                              {"P3", {{"overall", k2200::DataType::Wideband}}}}}}),
                  0);
        if (c.type == k2200::DataType::Record) SetRecordSlot(c.project, c.measurement, c.slot);
        const std::string records = WriteTwoRecordings(c.project, c.measurement);
        ScreenModulAnalyser* screen = t.Open(kAnalyser, c.project);
        ASSERT_NE(screen, nullptr);
        // A tree project opens at its machines, so the test walks into M1 and opens the place with
        // Return. A flat project is at its place already and shows the graph straight away.
        if (!c.place.empty()) {
            t.rig.RowRight(*screen, "M1");
            t.Select(screen, c.place);
            t.rig.Key(plat::VK_RETURN);
        }
        ASSERT_NE(screen->GraphWindow(), nullptr);
        ASSERT_EQ(screen->GetActiveMeasDataFolder(), records);
        ASSERT_EQ(Instrument::Global().sourceCount, c.sources);
        // Messages are counted from here, so the last check covers both exports and ignores any
        // box shown while the screen was opening.
        const size_t boxes = t.rig.Boxes().seen.size();
        // Several: copied under prefix_name without asking.
        screen->ExportRecords(false, {"R1", "R2"});
        EXPECT_TRUE(t.rig.prompt.proposed.empty());
        for (const char* name : {"R1", "R2"})
            EXPECT_EQ(testsupport::ReadFile(AppPaths::RecorderDir() + "/" + c.prefix + "_" + name + "/data"), name);
        // One: the same name is proposed.
        screen->ExportRecords(false, {"R2"});
        ASSERT_EQ(t.rig.prompt.proposed.size(), 1u);
        EXPECT_EQ(t.rig.prompt.proposed[0], c.prefix + "_R2");
        EXPECT_EQ(t.rig.Boxes().seen.size(), boxes);
    }
}

TEST(AnalyserTransfers, RecordingsOfAPlaceWhoseNameMakesNoFileNameAreRefused) {
    TransferRig t;
    // A backslash separates folders on the instrument's file system too.
    ASSERT_EQ(apptest::MakeTreeProject(AppPaths::AnalyserDir(), "Site",
                                       {{"M1", {{"P\\2", {{"rec", k2200::DataType::Record}}}}}}),
              0);
    const std::string records = WriteTwoRecordings("Site", "rec");
    ScreenModulAnalyser* screen = t.Open(kAnalyser, "Site");
    ASSERT_NE(screen, nullptr);
    t.rig.RowRight(*screen, "M1");
    t.Select(screen, "P\\2");
    t.rig.Key(plat::VK_RETURN);
    ASSERT_NE(screen->GraphWindow(), nullptr);
    ASSERT_EQ(screen->GetActiveMeasDataFolder(), records);
    const size_t boxes = t.rig.Boxes().seen.size();
    // Several: one message naming the first unusable name, and nothing copied.
    screen->ExportRecords(false, {"R1", "R2"});
    EXPECT_TRUE(t.rig.prompt.proposed.empty());
    ASSERT_EQ(t.rig.Boxes().seen.size(), boxes + 1);
    EXPECT_EQ(t.rig.Boxes().seen[boxes].caption, texts::Messages.InvalidName);
    EXPECT_EQ(t.rig.Boxes().seen[boxes].text, "Site_M1_P\\2_R1");
    // Nothing at all may have been copied, not even the second recording. The recorder folder may
    // not exist yet, and is_empty would throw on a missing path, so existence is tested first.
    EXPECT_TRUE(!fs::exists(AppPaths::RecorderDir()) || fs::is_empty(AppPaths::RecorderDir()));
    // One: the proposal as it stands is refused and asked again; a plain name is taken.
    t.rig.prompt.typed = {std::string("Site_M1_P\\2_R2"), std::string("Site_M1_P2_R2")};
    screen->ExportRecords(false, {"R2"});
    ASSERT_EQ(t.rig.prompt.proposed.size(), 2u);
    EXPECT_EQ(t.rig.prompt.proposed[0], "Site_M1_P\\2_R2");
    // One message came from the export of two recordings and one from this export. The second name
    // typed is accepted without another.
    ASSERT_EQ(t.rig.Boxes().seen.size(), boxes + 2);
    EXPECT_EQ(t.rig.Boxes().seen[boxes + 1].caption, texts::Messages.InvalidName);
    EXPECT_EQ(testsupport::ReadFile(AppPaths::RecorderDir() + "/Site_M1_P2_R2/data"), "R2");
}

// ---- the online script ----

TEST(AnalyserTransfers, OnlineScriptFromAProjectReadsBack) {
    TransferRig t;
    ScreenModulAnalyser* screen = t.Open(kAnalyser);
    ASSERT_NE(screen, nullptr);
    t.Select(screen, "Pump");
    ASSERT_TRUE(t.Choose(screen, 48));
    EXPECT_TRUE(t.rig.Boxes().seen.empty());
    const std::string path = AppPaths::DataDir() + "/" + k2200::MeasScript::kFileName;
    k2200::MeasScript script;
    ASSERT_EQ(script.LoadFile(path), 0);
    EXPECT_EQ(script.ProjectName, "Pump");
    const uint32_t slots = Instrument::Global().sourceCount;
    ASSERT_GE(slots, 1u);
    ASSERT_EQ(script.GetChannelCount(), slots);
    for (uint32_t i = 0; i < slots; ++i) {
        const k2200::ScriptCard& card = *script.GetChannel(i);
        // All inputs and the tacho are marked as used on every card, whatever the project's two
        // measurements need, and the settings are those the instrument has now.
        for (uint8_t flag : card.AcUsed) EXPECT_EQ(flag, 1);
        for (uint8_t flag : card.DcUsed) EXPECT_EQ(flag, 1);
        EXPECT_EQ(card.TachoUsed, 1);
        EXPECT_TRUE(card.Settings == *Instrument::Global().GetSourceSettings(i));
    }
    // The measurements follow the order of the project, without an entry for the place above them.
    ASSERT_EQ(script.Meases.size(), 2u);
    EXPECT_EQ(script.Meases[0].Item.GetName(), "spectrum");
    EXPECT_EQ(script.Meases[1].Item.GetName(), "overall");
    EXPECT_EQ(script.Meases[1].Item.Cell().typeParam.type, k2200::DataType::Wideband);
    // Nothing of the work copy is left beside it.
    for (const auto& e : fs::directory_iterator(AppPaths::DataDir()))
        EXPECT_EQ(e.path().filename().string().rfind("script.k58.", 0), std::string::npos) << e.path();
}

TEST(AnalyserTransfers, RefusedScriptShowsOneMessageAndKeepsThePreviousOne) {
    struct Case {
        const char* project;
        std::function<void()> prepare;
        std::string caption;
        // Left empty where the test checks the caption alone, as for Broken.
        std::string text;
    };
    const std::vector<Case> cases = {
        {"Plant", [] {}, texts::Messages.ErrReadingProject, texts::Messages.WrongLevel},
        {"Empty", [] { EXPECT_EQ(apptest::MakeFlatProject(AppPaths::AnalyserDir(), "Empty", {}), 0); },
         texts::Messages.ErrReadingProject, texts::Messages.EmptyProject},
        {"Broken",
         [] {
             fs::create_directories(AppPaths::AnalyserDir() + "/Broken");
             testsupport::WriteFile(AppPaths::AnalyserDir() + "/Broken/script", "damaged");
         },
         texts::Messages.CannotOpen, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.project);
        TransferRig t;
        // Runs after the rig has been set up, because the analyser folder must be there to write
        // to, and before the module opens, so that the project is in the list to be selected.
        c.prepare();
        const std::string path = AppPaths::DataDir() + "/" + k2200::MeasScript::kFileName;
        // Plain text that is no script: if it is still there word for word at the end, the refused
        // attempt never wrote to the file.
        testsupport::WriteFile(path, "previous");
        ScreenModulAnalyser* screen = t.Open(kAnalyser);
        ASSERT_NE(screen, nullptr);
        t.Select(screen, c.project);
        ASSERT_TRUE(t.Choose(screen, 48));
        ASSERT_EQ(t.rig.Boxes().seen.size(), 1u);
        EXPECT_EQ(t.rig.Boxes().seen[0].caption, c.caption);
        if (!c.text.empty()) {
            EXPECT_EQ(t.rig.Boxes().seen[0].text, c.text);
        }
        EXPECT_EQ(testsupport::ReadFile(path), "previous");
    }
}

TEST(AnalyserTransfers, ScriptThatCannotBeSavedIsOneMessage) {
    TransferRig t;
    // A folder where the script belongs: the replacement cannot take its name.
    const std::string path = AppPaths::DataDir() + "/" + k2200::MeasScript::kFileName;
    // The folder is given content on purpose. A file cannot be renamed over a folder that is not
    // empty, so the save fails at its last step.
    fs::create_directories(fs::path(path) / "inside");
    ScreenModulAnalyser* screen = t.Open(kAnalyser);
    ASSERT_NE(screen, nullptr);
    t.Select(screen, "Pump");
    ASSERT_TRUE(t.Choose(screen, 48));
    ASSERT_EQ(t.rig.Boxes().seen.size(), 1u);
    EXPECT_EQ(t.rig.Boxes().seen[0].caption, texts::Messages.ErrReadingProject);
    EXPECT_TRUE(fs::is_directory(fs::path(path) / "inside"));
    // The work copy must be cleared away although the step that would have used it up has failed.
    EXPECT_FALSE(fs::exists(path + ".new"));
}

TEST(AnalyserTransfers, FailedSaveOverAPreviousScriptIsOneMessageAndKeepsIt) {
    // A folder in the way of either work copy: the model's own beside the script,
    // or the one the safe replacement fills before the new script takes the name.
    const std::string script = k2200::MeasScript::kFileName;
    // Each round blocks a different stage of saving, with a fresh rig, and both must end alike:
    // one message, the previous script unchanged and the blocking folder untouched.
    for (const std::string& blocker : {script + ".new", script + k2200::kTmpSuffix}) {
        SCOPED_TRACE(blocker);
        TransferRig t;
        const std::string path = AppPaths::DataDir() + "/" + script;
        testsupport::WriteFile(path, "previous");
        const fs::path inTheWay = fs::path(AppPaths::DataDir()) / blocker;
        fs::create_directories(inTheWay / "inside");
        ScreenModulAnalyser* screen = t.Open(kAnalyser);
        ASSERT_NE(screen, nullptr);
        t.Select(screen, "Pump");
        ASSERT_TRUE(t.Choose(screen, 48));
        ASSERT_EQ(t.rig.Boxes().seen.size(), 1u);
        EXPECT_EQ(t.rig.Boxes().seen[0].caption, texts::Messages.ErrReadingProject);
        EXPECT_EQ(testsupport::ReadFile(path), "previous");
        EXPECT_TRUE(fs::is_directory(inTheWay / "inside"));
        // Neither a backup nor a half-written copy is left beside it.
        for (const auto& e : fs::directory_iterator(AppPaths::DataDir())) {
            const std::string name = e.path().filename().string();
            // The script and the blocking folder are expected to be there. Any other name that
            // begins with the script's name would be a leftover.
            if (name != script && name != blocker) {
                // With position 0, rfind looks for a match at the very start alone, so npos means
                // that the name does not begin with the script's name.
                EXPECT_EQ(name.rfind(script, 0), std::string::npos) << name;
            }
        }
    }
}

} // namespace transfers_test
