// The analyser screen's menu-1 commands chosen with keys: on the project
// list new and bump-test projects, copies, deleting (also the data-disc copy),
// clearing data and the entries' states for locked projects; on an open
// project the running-speed entry and the trend list with deleting of trends.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <optional>
#include <set>

#include "app/analyser/Analyzer.h"
#include "app/analyser/ProjectList.h"
#include "app/analyser/ScreenModulAnalyser.h"
#include "core/cells/BumpTestSettings.h"
#include "core/files/Disks.h"
#include "core/projects/ProjectAnalyser.h"
#include "core/units/ValueWithUnit.h"
#include "graphs/entry/SmartEntry.h"
#include "graphs/entry/SpeedEntry.h"
#include "core/texts/AnalyzerSection.h"
#include "core/texts/CommonSection.h"
#include "core/texts/MeasDlgSection.h"
#include "core/texts/InterfaceErrorSection.h"
#include "core/texts/MenuAnalyzerSection.h"
#include "core/texts/MenuProjectSection.h"
#include "core/texts/MessagesSection.h"
#include "core/texts/ModulsSection.h"
#include "tests/app/AnalyserFixtures.h"
#include "tests/app/AppRig.h"
#include "ui/dialogs/MsgDlg.h"
#include "ui/lists/ListBox.h"
#include "ui/lists/SelectList.h"

namespace {

using apptest::AppRig;
namespace fs = std::filesystem;
namespace texts = k2200::texts;

// The key that opens menu 1. Choose passes it on, and tests that just read the entries' states
// press it themselves and close the menu again with Escape.
constexpr int kF5 = 0x74;

// A rig with flat projects of the given names in the analyser and route folders.
struct ListRig {
    // The prepare step captures names by reference, so it may run no later than this constructor,
    // while the parameter still exists.
    explicit ListRig(std::vector<std::string> names = {"Pump"})
        : rig("[globals]\r\nfacelift=0\r\n", [&] {
              for (const std::string& folder : {AppPaths::AnalyserDir(), AppPaths::RouteDir()})
                  for (const std::string& name : names)
                      EXPECT_EQ(apptest::MakeFlatProject(folder, name, apptest::SpectrumAndOverall()), 0);
          }) {
        EXPECT_TRUE(rig.Open());
        rig.Boxes();
    }
    // The result can be null, so each test asserts it before going on. A parameter such as "Pump"
    // opens that project directly; without one the module starts on the project list.
    ScreenModulAnalyser* Open(unsigned module, const std::string& parameter = {}) {
        rig.OpenModule(module, parameter);
        return rig.ModuleAs<ScreenModulAnalyser>();
    }
    // Opens menu 1, moves to the entry with that id and presses Enter; false
    // when the entry is missing or cannot be chosen.
    bool Choose(ScreenModulAnalyser* screen, int id) { return rig.ChooseMenuEntry(*screen, kF5, id); }
    // Reads the texts from the list on screen, so the order counts too. An empty result means
    // either a list without rows or no list at all.
    std::vector<std::string> Rows(ScreenModulAnalyser* screen) const {
        std::vector<std::string> rows;
        if (MySelectDlg* list = screen->List1())
            for (unsigned i = 0; i < list->GetCount(); ++i) rows.push_back(list->GetCellText(i));
        return rows;
    }
    AppRig rig;
};

// Looks for the project's script file and not just its folder, so a bare directory of that name
// does not count as a project.
bool HasProject(const std::string& folder, const std::string& name) {
    return fs::exists(fs::path(folder) / name / "script");
}

// ---- new projects ----

TEST(AnalyserProjectCommands, NewProjectProposesAFreeNameAndSelectsTheNewRow) {
    ListRig t;
    ScreenModulAnalyser* screen = t.Open(1);
    ASSERT_NE(screen, nullptr);
    // A taken name shows the store's text and asks again with the text typed.
    t.rig.prompt.typed = {std::string("Pump"), std::string("Fan")};
    // This one call runs through both prompts: "Pump" is already in the folder and is refused with
    // a message box, then "Fan" is accepted. Hence two prompts but a single box below.
    ASSERT_TRUE(t.Choose(screen, 1));
    ASSERT_EQ(t.rig.prompt.asked.size(), 2u);
    EXPECT_EQ(t.rig.prompt.asked[0], texts::Messages.EnterSetName);
    // Number 01 is still free because the folder holds just "Pump".
    EXPECT_EQ(t.rig.prompt.proposed[0], texts::Moduls.Analyzer + "01");
    EXPECT_EQ(t.rig.prompt.proposed[1], "Pump");
    EXPECT_EQ(t.rig.prompt.limits[0], 100);
    // The name becomes a folder name, so the prompt has to refuse path separators, wildcards and
    // the other characters listed here.
    EXPECT_EQ(t.rig.prompt.refusedSets[0], "./\\|?*<>:\"");
    ASSERT_EQ(t.rig.Boxes().seen.size(), 1u);
    EXPECT_NE(t.rig.Boxes().seen[0].caption, "");
    const std::string folder = screen->ProjectFolder();
    EXPECT_TRUE(HasProject(folder, "Fan"));
    // The kind is read back from the project folder, so this checks what was stored and not what
    // the screen holds in memory.
    const analyser::ProjectKind kind = analyser::ReadProjectKind(folder, "Fan");
    EXPECT_EQ(kind.kind, uint32_t(k2200::kItemMeasPlace));
    EXPECT_FALSE(kind.bumpTest);
    // The new row is sorted in before "Pump" and not appended, so the selection has to follow the
    // name. Keeping the old row number or taking the last row would not do in general.
    EXPECT_EQ(t.Rows(screen), (std::vector<std::string>{"Fan", "Pump"}));
    EXPECT_EQ(screen->List1()->GetCurCellText(), "Fan");
    t.rig.Snapshot("analyser-new-project");
}

TEST(AnalyserProjectCommands, CancelledNameMakesNothing) {
    ListRig t;
    ScreenModulAnalyser* screen = t.Open(1);
    ASSERT_NE(screen, nullptr);
    t.rig.prompt.typed = {std::nullopt};
    // Choose reports whether the entry could be chosen, not whether the command did its work, so
    // it is true even though the prompt is cancelled.
    ASSERT_TRUE(t.Choose(screen, 1));
    EXPECT_EQ(t.Rows(screen), (std::vector<std::string>{"Pump"}));
    // Counts the directory entries themselves, because a half-made project folder might not show
    // up as a row.
    EXPECT_EQ(std::distance(fs::directory_iterator(screen->ProjectFolder()), fs::directory_iterator()), 1);
}

TEST(AnalyserProjectCommands, BumpTestProjectIsABumpTestPlaceWithItsMeasurements) {
    ListRig t;
    ScreenModulAnalyser* screen = t.Open(1);
    ASSERT_NE(screen, nullptr);
    t.rig.prompt.typed = {std::string("Hammer")};
    int settingsAsked = 0;
    // Counts the call and accepts in one expression: the counter is 1 after the first call, so the
    // result is true. The settings passed in stay unchanged.
    screen->Dialogs().bumpTestParams = [&](k2200::BumpTestSettings&) { return ++settingsAsked > 0; };
    ASSERT_TRUE(t.Choose(screen, 56));
    EXPECT_EQ(settingsAsked, 1);
    ASSERT_EQ(t.rig.prompt.proposed.size(), 1u);
    EXPECT_EQ(t.rig.prompt.proposed[0], texts::Moduls.BumpTest + "01");
    EXPECT_EQ(t.rig.prompt.asked[0], texts::Messages.EnterSetName);
    const std::string folder = screen->ProjectFolder();
    const analyser::ProjectKind kind = analyser::ReadProjectKind(folder, "Hammer");
    EXPECT_EQ(kind.kind, uint32_t(k2200::kItemMeasPlace));
    EXPECT_TRUE(kind.bumpTest);
    k2200::ProjectAnalyser project;
    ASSERT_EQ(project.Load(folder, "Hammer", true), 0);
    const k2200::k2200_item* top = project.GetRoot();
    ASSERT_NE(top, nullptr);
    // The measurements hang below the root place, so a project made without them would have a root
    // with no children.
    EXPECT_FALSE(project.GetChildren(top->id).empty());
    EXPECT_EQ(screen->List1()->GetCurCellText(), "Hammer");
}

// ---- copies ----

TEST(AnalyserProjectCommands, CopyProposesTheCopyNameAndCopiesTheFolder) {
    struct Case {
        std::string source;
        std::string proposed;
    };
    // The second case shows that an existing copy suffix is replaced, not extended or counted up:
    // "Pump_copy03" leads to "Pump_copy01", which is free because the source is the sole project
    // in the folder.
    const Case cases[] = {{"Pump", "Pump_copy01"}, {"Pump_copy03", "Pump_copy01"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        ListRig t({c.source});
        ScreenModulAnalyser* screen = t.Open(1);
        ASSERT_NE(screen, nullptr);
        t.rig.prompt.typed = {std::string("Copied")};
        ASSERT_TRUE(t.Choose(screen, 5));
        ASSERT_EQ(t.rig.prompt.proposed.size(), 1u);
        EXPECT_EQ(t.rig.prompt.proposed[0], c.proposed);
        // A copy's name is limited to 49 characters, where a new project may have 100.
        EXPECT_EQ(t.rig.prompt.limits[0], 49);
        EXPECT_EQ(t.rig.prompt.asked[0], texts::Messages.EnterSetName);
        // The source must survive, since a move would also produce the "Copied" folder.
        EXPECT_TRUE(HasProject(screen->ProjectFolder(), c.source));
        EXPECT_TRUE(HasProject(screen->ProjectFolder(), "Copied"));
        EXPECT_EQ(screen->List1()->GetCurCellText(), "Copied");
    }
}

TEST(AnalyserProjectCommands, CopyIsOfferedOnlyWithoutCheckedRows) {
    ListRig t({"Fan", "Pump"});
    ScreenModulAnalyser* screen = t.Open(1);
    ASSERT_NE(screen, nullptr);
    screen->List1()->SetCellChecked(1, true);
    // A name is queued although no prompt is expected: if the command did run, it would make the
    // copy and the last check would notice it.
    t.rig.prompt.typed = {std::string("Copied")};
    EXPECT_FALSE(t.Choose(screen, 5));
    EXPECT_TRUE(t.rig.prompt.asked.empty());
    EXPECT_FALSE(HasProject(screen->ProjectFolder(), "Copied"));
}

// ---- deleting and clearing ----

TEST(AnalyserProjectCommands, DeleteAsksAndRemovesTheChosenProjectsAndTheirDiscCopies) {
    struct Case {
        std::vector<unsigned> checked; // none: the current row (row 1)
        int answer;
        // Empty for several checked rows, where the question gives their number instead of a name.
        std::string question;
        std::vector<std::string> rowsAfter;
        std::string selectedAfter;
    };
    // After "Gear" in row 1 is deleted, row 1 holds "Pump" and that becomes the selected row.
    // Answering No leaves rows, folders and selection as they were. With rows 0 and 2 checked,
    // "Fan" and "Pump" go and "Gear" stays.
    const Case cases[] = {
        {{}, msgbits::kNo, texts::Messages.Delete + " Gear?", {"Fan", "Gear", "Pump"}, "Gear"},
        {{}, msgbits::kYes, texts::Messages.Delete + " Gear?", {"Fan", "Pump"}, "Pump"},
        {{0, 2}, msgbits::kYes, "", {"Gear"}, "Gear"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        ListRig t({"Fan", "Gear", "Pump"});
        const fs::path disc = fs::path(AppPaths::DataDir()).parent_path() / "disc";
        // The disc copies are bare folders here, which is why they are checked further down with
        // fs::exists and not with HasProject.
        for (const char* name : {"Fan", "Gear", "Pump"}) fs::create_directories(disc / "QR7analyser" / name);
        // This setting is made through a free function and does not belong to the rig, so the end
        // of the loop body resets it for whatever runs next.
        k2200::set_instrument_disc_folder(disc.string());
        ScreenModulAnalyser* screen = t.Open(1);
        ASSERT_NE(screen, nullptr);
        MySelectDlg* list = screen->List1();
        ASSERT_EQ(list->GetCount(), 3u);
        // "Gear" is the current row in all cases. In the last one it must stay although it is
        // current, which shows that checked rows take precedence over the current row.
        list->SelectCell(1, true);
        for (unsigned i : c.checked) list->SetCellChecked(i, true);
        t.rig.Boxes().planned = {c.answer};
        ASSERT_TRUE(t.Choose(screen, 7));
        ASSERT_FALSE(t.rig.Boxes().seen.empty());
        // Takes the text store's wording up to its %d and adds the expected number, 2 for two
        // checked rows. The wording after the number is left out of the comparison.
        const std::string question = c.question.empty()
                                         ? texts::Messages.DeleteItems.substr(0, texts::Messages.DeleteItems.find("%d")) + "2"
                                         : c.question;
        EXPECT_EQ(t.rig.Boxes().seen[0].caption.substr(0, question.size()), question);
        EXPECT_EQ(t.rig.Boxes().seen[0].mask, msgbits::kYes | msgbits::kNo);
        EXPECT_EQ(t.Rows(screen), c.rowsAfter);
        // The project folder and its disc copy must share the same fate: both kept or both gone.
        for (const char* name : {"Fan", "Gear", "Pump"}) {
            const bool kept = std::count(c.rowsAfter.begin(), c.rowsAfter.end(), name) > 0;
            EXPECT_EQ(HasProject(screen->ProjectFolder(), name), kept) << name;
            EXPECT_EQ(fs::exists(disc / "QR7analyser" / name), kept) << name;
        }
        // The list is fetched again from the screen here, because a pointer taken before the
        // command may no longer be the list shown.
        ASSERT_NE(screen->List1(), nullptr);
        EXPECT_EQ(screen->List1()->GetCurCellText(), c.selectedAfter);
        k2200::set_instrument_disc_folder({});
    }
}

TEST(AnalyserProjectCommands, ClearDataRemovesTheReadingsAfterTheQuestion) {
    ListRig t({"Fan", "Pump"});
    ScreenModulAnalyser* screen = t.Open(1);
    ASSERT_NE(screen, nullptr);
    const std::string folder = screen->ProjectFolder();
    MySelectDlg* list = screen->List1();
    // Without readings there is nothing to clear.
    t.rig.Key(kF5);
    for (unsigned i = 0; i < screen->MenuBox()->GetCount(); ++i)
        if (screen->MenuBox()->GetCellId(i) == 8) {
            EXPECT_FALSE(screen->MenuBox()->GetRow(i)->selectable);
        }
    // Closes the menu so that the next F5 opens it afresh.
    t.rig.Key(plat::VK_ESCAPE);
    // An empty folder with a dated name is enough to count as readings, as the check on the next
    // line confirms. Both projects get one so that clearing the wrong project would be noticed.
    for (const char* name : {"Fan", "Pump"}) fs::create_directories(fs::path(folder) / name / "2026_1_2_3_4_5");
    ASSERT_TRUE(k2200::ProjectAnalyser::ProjectHasData(folder, "Pump"));
    list = screen->List1();
    list->SelectCell(1, true);
    t.rig.Boxes().planned = {msgbits::kYes};
    ASSERT_TRUE(t.Choose(screen, 8));
    ASSERT_EQ(t.rig.Boxes().seen.size(), 1u);
    EXPECT_EQ(t.rig.Boxes().seen[0].caption, texts::Messages.Clear + " Pump?");
    EXPECT_FALSE(k2200::ProjectAnalyser::ProjectHasData(folder, "Pump"));
    // "Fan" was neither current nor checked, so its readings have to remain.
    EXPECT_TRUE(k2200::ProjectAnalyser::ProjectHasData(folder, "Fan"));
    ASSERT_NE(screen->List1(), nullptr);
    EXPECT_EQ(screen->List1()->GetCurCellText(), "Pump");
}

TEST(AnalyserProjectCommands, LockedProjectOffersNoDeleteRenameOrClear) {
    ListRig t({"Fan", "Pump"});
    ScreenModulAnalyser* screen = t.Open(1);
    ASSERT_NE(screen, nullptr);
    const std::string folder = screen->ProjectFolder();
    // Gives the locked project readings, so that it is the lock and not a lack of data that keeps
    // the clear entry (8) out of its set.
    fs::create_directories(fs::path(folder) / "Pump" / "2026_1_2_3_4_5");
    ASSERT_EQ(k2200::ProjectAnalyser::CreateLock(folder, "Pump"), 0);
    struct Case {
        unsigned row;
        std::set<int> enabled;
    };
    // The locked project offers Unlock (50) in place of Lock (49).
    const Case cases[] = {{0, {1, 56, 5, 6, 7, 10, 11, 15, 48, 49}}, {1, {1, 56, 5, 50}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        screen->List1()->SelectCell(c.row, true);
        t.rig.Key(kF5);
        std::set<int> enabled;
        for (unsigned i = 0; i < screen->MenuBox()->GetCount(); ++i)
            if (screen->MenuBox()->GetRow(i)->selectable) enabled.insert(screen->MenuBox()->GetCellId(i));
        EXPECT_EQ(enabled, c.enabled);
        t.rig.Key(plat::VK_ESCAPE);
    }
}

// ---- the trend list ----

TEST(AnalyserProjectCommands, TrendListShowsDatedFoldersAndDeletesTheChosenOne) {
    ListRig t;
    const std::string folder = AppPaths::AnalyserDir();
    // Two names are complete dates. "notes" and "2026_x" must be left out of the list, the latter
    // although it begins like a year.
    for (const char* name : {"2026_1_2_3_4_5", "2026_3_4_5_6_7", "notes", "2026_x"})
        fs::create_directories(fs::path(folder) / "Pump" / name);
    ScreenModulAnalyser* screen = t.Open(1, "Pump");
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->GetAnalyzer().IsProjectOpen());
    // Builds the list directly instead of going through a menu entry. It appears as the screen's
    // second list, separate from the project list.
    screen->BuildTrendList();
    MySelectDlg* trends = screen->List2();
    ASSERT_NE(trends, nullptr);
    ASSERT_EQ(trends->GetCount(), 2u);
    EXPECT_EQ(trends->GetCellText(0), analyser::TrendRowText("2026_1_2_3_4_5", 0));
    EXPECT_EQ(trends->GetCellText(1), analyser::TrendRowText("2026_3_4_5_6_7", 0));
    // Without a shown history the last row is selected.
    EXPECT_EQ(trends->GetCurIndex(), 1u);
    // Moves away from the preselected last row, so that a delete which ignored the selection would
    // remove the wrong folder and fail below.
    trends->SelectCell(0, true);
    t.rig.Boxes().planned = {msgbits::kYes};
    ASSERT_TRUE(t.Choose(screen, 38));
    ASSERT_EQ(t.rig.Boxes().seen.size(), 1u);
    EXPECT_EQ(t.rig.Boxes().seen[0].mask, msgbits::kYes | msgbits::kNo);
    EXPECT_FALSE(fs::exists(fs::path(folder) / "Pump" / "2026_1_2_3_4_5"));
    EXPECT_TRUE(fs::exists(fs::path(folder) / "Pump" / "2026_3_4_5_6_7"));
    EXPECT_TRUE(fs::exists(fs::path(folder) / "Pump" / "notes"));
    ASSERT_NE(screen->List2(), nullptr);
    ASSERT_EQ(screen->List2()->GetCount(), 1u);
    EXPECT_EQ(screen->List2()->GetCellText(0), analyser::TrendRowText("2026_3_4_5_6_7", 0));
}

// ---- the running speed ----

// The entry dialogs answered from a queue of typed texts (nullopt: cancel).
class TypedEntries : public smart::EntryDialogs {
public:
    // Installs itself as the dialogs in use and remembers the earlier ones, which the destructor
    // puts back. Several such objects must therefore end in the reverse order of their creation.
    TypedEntries() { previous_ = smart::SetDialogs(this); }
    ~TypedEntries() override { smart::SetDialogs(previous_); }
    // Hands out one queued text per prompt. An empty queue answers as a cancel, so an unexpected
    // further prompt ends the entry instead of asking again without end.
    std::optional<std::string> TypeText(const std::string& title, const std::string&, int, int,
                                        const std::string&) override {
        titles.push_back(title);
        if (typed.empty()) return std::nullopt;
        std::optional<std::string> t = typed.front();
        typed.pop_front();
        return t;
    }
    void ShowError(const std::string&, const std::string& text) override { errors.push_back(text); }
    // Choices from a list are answered as cancelled, since these tests only type texts.
    std::optional<int> Select(const std::string&, const std::vector<std::string>&, int) override { return std::nullopt; }
    std::deque<std::optional<std::string>> typed;
    std::vector<std::string> titles, errors;

private:
    smart::EntryDialogs* previous_ = nullptr;
};

TEST(AnalyserProjectCommands, SpeedIsEnteredShownAndCancelledFromTheMenu) {
    ListRig t;
    ScreenModulAnalyser* screen = t.Open(1, "Pump");
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->GraphWindow(), nullptr);
    TypedEntries entries;
    const k2200::Unit unit = RunningSpeedEntry::DialogUnit(true, false);
    // The dialog takes the number in its own unit while the speed is compared in Hz. If that unit
    // is turns per minute, 1500 gives 1500 / 60 = 25 Hz.
    const double hz = k2200::ValueWithUnit(1500.0, unit).ConvertTo(k2200::kHz).Value();
    const int last = screen->TopBar().GetLastPane();
    struct Step {
        const char* what;
        int id;
        std::vector<std::optional<std::string>> typed;
        double expectedHz;
        bool speedShown;
        bool cancelOffered;
    };
    // The steps share one screen and build on each other: the first leaves no speed, the second
    // enters one after two refused texts, and the third can be chosen only because the second has
    // set a speed.
    const Step steps[] = {
        {"cancelled dialog", 33, {std::nullopt}, 0, false, false},
        {"unreadable, too fast, then 1500", 33, {std::string("fast"), std::string("9999999"), std::string("1500")}, hz,
         true, true},
        {"cancel speed", 34, {}, 0, false, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // Replaces the whole queue, so a text left over from one step cannot answer a prompt of
        // the next.
        entries.typed.assign(s.typed.begin(), s.typed.end());
        ASSERT_TRUE(t.Choose(screen, s.id));
        SpeedEntry& speed = screen->GetAnalyzer().BindSpeed();
        EXPECT_NEAR(speed.GetSpeedHz().first, s.expectedHz, 1e-9);
        // Refreshes the status line explicitly, so the pane read next belongs to this step.
        screen->UpdateStatusBar();
        const std::string pane = AppRig::Pane(last, CMyStatusBar::kRight);
        EXPECT_EQ(pane.find(texts::Common.Speed + ": ") != std::string::npos, s.speedShown) << pane;
        t.rig.Key(kF5);
        bool cancel = false;
        // Checks whether the entry is there at all, not whether it is selectable: without a speed
        // the menu must not contain it.
        for (unsigned i = 0; i < screen->MenuBox()->GetCount(); ++i) cancel |= screen->MenuBox()->GetCellId(i) == 34;
        EXPECT_EQ(cancel, s.cancelOffered);
        t.rig.Key(plat::VK_ESCAPE);
    }
    // Counted over all steps: "fast" and "9999999" are both turned down, yet just one error is
    // shown through the dialogs. Cancelling shows none.
    EXPECT_EQ(entries.errors.size(), 1u);
    ASSERT_FALSE(entries.titles.empty());
    // A search that may match only at position 0 is a test for the beginning, so the title may go
    // on after this text.
    EXPECT_EQ(entries.titles[0].rfind(texts::MenuAnalyzer.EnterSpeed, 0), 0u);
}

TEST(AnalyserProjectCommands, StatusLineShowsLinearSpeedAndDiameterOfARoll) {
    AppRig rig("[globals]\r\nfacelift=0\r\n", [] {
        const std::string folder = AppPaths::AnalyserDir();
        ASSERT_EQ(apptest::MakeFlatProject(folder, "Roll", apptest::SpectrumAndOverall()), 0);
        k2200::ProjectAnalyser project;
        ASSERT_EQ(project.Load(folder, "Roll", true), 0);
        // The place's quantity in metres is the roll's diameter. It makes the speed entry linear,
        // which is asserted once the project is open.
        project.GetRoot()->Place().quantity = k2200::ValueWithUnit(0.5, k2200::kMeter);
        // The quantity was written straight into the item, so the project is told of the change
        // before it is saved.
        project.SetContentModified(true);
        ASSERT_EQ(project.Save(), 0);
    });
    ASSERT_TRUE(rig.Open());
    rig.OpenModule(1, "Roll");
    auto* screen = rig.ModuleAs<ScreenModulAnalyser>();
    ASSERT_NE(screen, nullptr);
    SpeedEntry& speed = screen->GetAnalyzer().BindSpeed();
    ASSERT_TRUE(speed.IsLinear());
    const int last = screen->TopBar().GetLastPane();
    struct Case {
        const char* what;
        std::function<void()> change;
        bool linearUndefined;
        bool speedDefined;
    };
    // The order matters, because both cases use the same speed entry and the first needs it
    // untouched. In the second, 2 m/s on a roll of 0.5 m is 2 / (pi * 0.5), about 1.27 turns per
    // second, so the running speed is defined as well.
    const Case cases[] = {
        {"nothing entered", [] {}, true, false},
        {"2 m/s", [&] { speed.SetSpeed(k2200::ValueWithUnit(2.0, k2200::kMPerS), 0); }, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        screen->UpdateStatusBar();
        const std::string pane = AppRig::Pane(last, CMyStatusBar::kRight);
        EXPECT_NE(pane.find("LS: "), std::string::npos) << pane;
        // Must hold both ways: the undefined text appears after the label while nothing is entered
        // and is gone once a speed is set.
        EXPECT_EQ(pane.find("LS: " + texts::MeasDlg.Undef) != std::string::npos, c.linearUndefined) << pane;
        // The diameter comes from the project and not from the speed, so it is shown in both
        // cases. Digits after 0.5 are left open.
        EXPECT_NE(pane.find("D: 0.5"), std::string::npos) << pane;
        // A linear place always waits for a speed: undefined until one is entered.
        EXPECT_NE(pane.find(texts::Common.Speed + ": "), std::string::npos) << pane;
        // Here the comparison is turned round: not finding the undefined text means that the speed
        // is defined.
        EXPECT_EQ(pane.find(texts::Common.Speed + ": " + texts::MeasDlg.Undef) == std::string::npos, c.speedDefined)
            << pane;
    }
}

} // namespace
