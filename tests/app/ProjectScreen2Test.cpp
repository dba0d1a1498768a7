// The project-folder screen base through a small subclass whose project
// window lists one overall measurement of AC 1 played by a generator: the
// list commands chosen with keys (proposed names, error contexts, typed
// names refused before they reach the subclass), opening and leaving a
// project, the keys per mode, and the measurement road: a real run ended
// once, and every failed start ending in the window's OnMeasStopped with no
// engine left.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include "app/projectscreen/Project2Wnd.h"
#include "app/projectscreen/ScreenModulProject2.h"
#include "app/screens/ScreenKeys.h"
#include "app/shell/ShellScreen.h"
#include "core/buffers/CellWrapper.h"
#include "core/buffers/DataBuffer.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/files/Disks.h"
#include "core/records/ProjectItem.h"
#include "core/texts/ButtonsSection.h"
#include "core/texts/InterfaceErrorSection.h"
#include "core/texts/MenuGlobalsSection.h"
#include "core/texts/MenuProjectSection.h"
#include "core/texts/MenuSection.h"
#include "core/texts/MessagesSection.h"
#include "core/texts/SignalSourceSection.h"
#include "core/units/Unit.h"
#include "graphs/entry/SmartEntry.h"
#include "platform/ResultCodes.h"
#include "settings/projects/ProjectManager.h"
#include "system/utils/MainWindowPost.h"
#include "system/utils/UtilsError.h"
#include "tests/app/AppRig.h"
#include "tests/app/BufferState.h"
#include "tests/app/MenuChoice.h"
#include "tests/app/ScreenRig.h"
#include "ui/keys/KeyPanel.h"
#include "ui/lists/ListBox.h"
#include "ui/lists/SelectList.h"
#include "ui/widgets/SoftButtons.h"
#include "ui/widgets/GuiResources.h"

namespace {

using apptest::AppRig;
namespace fs = std::filesystem;
namespace texts = k2200::texts;

// The module number (one that takes a start argument) the test screen is
// registered under while a test runs.
constexpr unsigned kModule = 19;
// Both the rig, which makes the folders on disk, and the screen, which lists them, take the name
// from here, so the two cannot drift apart.
constexpr const char* kFolder = "QR7projtest";

// Builds a valid wideband measurement. The type is set first because the wideband parameters are
// then fetched by type; if that fetch gives null, the settings are skipped and the defaults stay.
k2200::DataCellTypeParam overall_cell() {
    k2200::DataCellTypeParam p = k2200::DataCellTypeParam::Default();
    p.SetType(k2200::DataType::Wideband, 0, true);
    if (auto* w = p.Member<k2200::WidebandParams>()) {
        w->channel = 0;
        w->fmin = 10.0f;
        w->fmax = 1000.0f;
        w->samples = 4096;
        w->unit = k2200::kG;
        w->detect = k2200::DetectTypes(0);
        w->avgnum = 1;
    }
    return p;
}

// What the window lists for the engine.
enum class MeasList { Overall, Unknown, UnknownThenOverall, Invalid, Empty };

// What the window did, kept by the screen across windows.
struct WindowLog {
    int opened = 0;
    int prepared = 0;
    int beforeMeas = 0;
    int ticks = 0;
    int stopped = 0;
    // Starts as true so that a false proves two things: OnMeasStopped ran, and it found no engine.
    // A test that never reached the stop would still read true.
    bool engineAtStop = true;
    std::vector<int> menu1, menu3;
    // Arrow keys that got through to the window, in order of arrival. The preview strip test uses
    // it to tell which side took a key.
    std::vector<int> arrows;
};

// A project window scripted by the test. The measurement list is fixed at construction, the public
// flags decide what the hooks answer and can be changed while the window is open, and calls are
// counted in a log that belongs to the screen. The log is held by reference, so the screen has to
// outlive the window.
class GeneratorWnd : public Project2Wnd {
public:
    GeneratorWnd(std::string name, WindowLog& log, MeasList list) : Project2Wnd(std::move(name)), log_(log) {
        // The overall measurement is created for every list kind, even when it is not listed, so
        // Overall() does not depend on the case chosen below.
        overall_.CreateBuffer(overall_cell(), 1);
        switch (list) {
        case MeasList::Overall: cells_ = {overall_.GetBuffer()}; break;
        case MeasList::Unknown: cells_ = {Unknown()}; break;
        // The refused measurement stands first, so a run that passes over it still has a
        // measurable one left.
        case MeasList::UnknownThenOverall: cells_ = {Unknown(), overall_.GetBuffer()}; break;
        case MeasList::Invalid: cells_ = {Invalid()}; break;
        // The list stays empty, which leads to the "no measurable graph" message when a start is
        // tried.
        case MeasList::Empty: break;
        }
    }
    k2200::DataBuffer* Overall() const { return overall_.GetBuffer(); }

    bool prepare = true;
    bool keepOnEscape = false;
    bool refuseClose = false;

    void RefreshValues() override {}
    void Relayout() override {}
    void OnOpened() override { ++log_.opened; }
    // The two status texts start with different words so that a test can tell which pane shows
    // which: "window Pump" in pane 0, "second Pump" in pane 1.
    std::string GetStatusText() override { return "window " + GetName(); }
    std::string GetStatusText2() override { return "second " + GetName(); }
    void SetupFunctionKeys() override {}
    // The window's own Left button.
    void SetupButtons() override { ScreenBtnPanel.SetButton(11, nullptr, nullptr, 1); }
    const std::string& GetMenu1Caption() override { return texts::Menu.Set; }
    // False leaves the key unhandled, and the screen then opens the menu filled by FillMenu1.
    // Answering true here would leave the menu tests without a menu; OnKey3 follows the same rule.
    bool OnKey1() override { return false; }
    // The ids 77 and 78 differ from those of the project list's commands (1, 5, 6, 7, 8 and 11),
    // so a logged command can only have come from the window's own menus.
    void FillMenu1(MyListBox& menu) override { menu.AddTextItem("window entry", 77, true); }
    void OnMenu1Command(int command) override { log_.menu1.push_back(command); }
    const std::string& GetMenu3Caption() override { return texts::Menu.Meas; }
    bool OnKey3() override { return false; }
    void FillMenu3(MyListBox& menu) override { menu.AddTextItem("window setting", 78, true); }
    void OnMenu3Command(int command) override { log_.menu3.push_back(command); }
    // Answers true because the key counts as used once it has been logged.
    bool OnArrowKey(int vk) override {
        log_.arrows.push_back(vk);
        return true;
    }
    bool OnKeyTab() override { return false; }
    bool OnKeyF10() override { return false; }
    bool OnKeyF2() override { return false; }
    bool OnKeyF3() override { return false; }
    bool OnKeyEscape() override { return keepOnEscape; }
    bool CanStart() override { return true; }
    // The call is counted before the answer is given, so a refused start also shows as one
    // preparation.
    bool PrepareMeas(bool) override {
        ++log_.prepared;
        return prepare;
    }
    void BeforeMeas() override { ++log_.beforeMeas; }
    // Hands out a copy of the list, but the pointers in it still refer to buffers held by this
    // window's wrappers. They must not be used after the window is gone.
    std::vector<k2200::DataBuffer*> GetMeasList() override { return cells_; }
    void OnTimer() override { ++log_.ticks; }
    void OnMeasStopped() override;
    void SaveProject() override {}
    bool RefuseClose() override { return refuseClose; }
    plat::Window* GetMainList() override { return this; }

private:
    // A measurement of a type no processor knows: the engine refuses it.
    k2200::DataBuffer* Unknown() {
        unknown_.CreateBuffer(overall_cell(), 2);
        // The item is copied out, changed and put back; without SetItem the change would stay in
        // the local copy. Only the type is replaced, so the rest of the cell is the same as in the
        // overall measurement.
        k2200::k2200_item item = unknown_.GetBuffer()->Item();
        item.Cell().typeParam.type = k2200::DataType::Tolm2;
        unknown_.GetBuffer()->SetItem(item);
        return unknown_.GetBuffer();
    }
    // A measurement marked invalid: taken, but nothing measures it.
    k2200::DataBuffer* Invalid() {
        invalid_.CreateBuffer(overall_cell(), 3);
        k2200::k2200_item item = invalid_.GetBuffer()->Item();
        // The type stays a known one, which separates this case from Unknown(): no question is
        // asked about the measurement, yet nothing remains to be measured.
        item.Cell().valid = false;
        invalid_.GetBuffer()->SetItem(item);
        return invalid_.GetBuffer();
    }

    WindowLog& log_;
    k2200::CellWrapper overall_, unknown_, invalid_;
    // Plain pointers into the wrappers declared above. Members are destroyed in reverse order, so
    // the list goes before the buffers it points to.
    std::vector<k2200::DataBuffer*> cells_;
};

// The screen under test with its subclass hooks filled in. Each project command first records its
// arguments, then throws if the name is scripted to fail, and otherwise does the real work on the
// folders through a project manager. Tests can therefore check both what the screen asked for and
// what became of the disk.
class TestProjectScreen : public ScreenModulProject2 {
public:
    std::string defaultName = "Test";
    MeasList measList = MeasList::Overall;
    // Project names whose command is to throw. They are filled by the rig's setUp function before
    // the screen is shown, since a start argument can open a project before the test gets hold of
    // the screen.
    std::set<std::string> failCreate, failOpen, failClear, abortClear;
    std::vector<std::string> created, cleared;
    std::vector<std::pair<std::string, std::string>> copies, renames;
    int closed = 0;
    // Lives in the screen rather than the window, so the counts go on when a project is closed and
    // another window is made.
    WindowLog log;

    // Gives null while the list is shown, because there is no window to cast. The pointer is good
    // until the project is closed; reopening makes a new window.
    GeneratorWnd* Wnd() const { return dynamic_cast<GeneratorWnd*>(Window()); }

    bool recordPreview = false;
    bool HasRecordPreview() override { return recordPreview; }
    std::string GetProjectsFolderName() override { return kFolder; }
    std::string GetDefaultProjectName() override { return defaultName; }
    const std::string& GetMenu1Caption() override { return texts::Menu.Project; }
    void CreateProject(const std::string& name) override {
        created.push_back(name);
        // Thrown before the manager is called, so no folder is made. The first text is the one the
        // message box shows; the name is already in the record, so a refused attempt can be
        // counted.
        if (failCreate.count(name)) throw utils::UtilsError("disk is full", "test: create refused");
        // The manager reports failure by a result, which is turned into an exception here. The
        // screen thus meets a real failure and a scripted one in the same form.
        utils::ThrowOnError(Manager().Create(name));
    }
    void CopyProject(const std::string& source, const std::string& name) override {
        copies.emplace_back(source, name);
        utils::ThrowOnError(Manager().Copy(source, name));
    }
    void RenameProject(const std::string& oldName, const std::string& newName) override {
        renames.emplace_back(oldName, newName);
        utils::ThrowOnError(Manager().Rename(oldName, newName));
    }
    void ClearProject(const std::string& name) override {
        cleared.push_back(name);
        // The abort is tested first, so a name in both sets aborts. Either throw comes before
        // Empty, which leaves the project's files in place.
        if (abortClear.count(name)) throw utils::UtilsErrorUserAbort();
        if (failClear.count(name)) throw utils::UtilsError("file is locked", "test: clear refused");
        utils::ThrowOnError(Manager().Empty(name));
    }
    std::unique_ptr<Project2Wnd> CreateProjectWnd(const std::string& name) override {
        // Throwing instead of returning a window is how a project that cannot be read is reported;
        // the screen is then expected to show the error and keep its list.
        if (failOpen.count(name)) throw utils::UtilsError("project file damaged", "test: open refused");
        return std::make_unique<GeneratorWnd>(name, log, measList);
    }
    // Counts finished closings and returns the running count: 1 after the first project, 2 after
    // the second. A refused closing must not arrive here.
    int OnProjectClosed(bool) override { return ++closed; }
    // The Clear entry of the menu follows this answer, so a project folder without a file in it
    // leaves that entry disabled.
    bool ProjectHasData(const std::string& name) override { return Manager().HasContent(name); }

private:
    k2200::ProjectManagerForDirectories& Manager() {
        // A new manager replaces the old one on each call, which ends the life of the reference
        // returned before. Use the result within the same statement and do not keep it.
        manager_ = std::make_unique<k2200::ProjectManagerForDirectories>(GetProjectsDir(), kFolder, nullptr);
        return *manager_;
    }
    std::unique_ptr<k2200::ProjectManagerForDirectories> manager_;
};

void GeneratorWnd::OnMeasStopped() {
    ++log_.stopped;
    ScreenModulProject2* screen = GetParentScreen();
    // A window without a parent screen also gives false here, so the value means "no engine could
    // be reached" rather than proving that the screen was there.
    log_.engineAtStop = screen && screen->Engine() != nullptr;
}

// Project folders (each with one file) in the test module's folder, the
// generator on AC 1, and the test screen under its module number.
struct Rig {
    // Each project is a folder name with a flag that says whether it holds a file; the default is
    // an empty Fan and a filled Pump. The setUp function, if given, is run on each screen before
    // the shell receives it.
    explicit Rig(std::map<std::string, bool> projects = {{"Fan", false}, {"Pump", true}},
                 std::function<void(TestProjectScreen&)> setUp = {})
        : rig(AppRig::GeneratorSettings("tone.json"), [&] {
              // The file name has to be the one given to GeneratorSettings, which is where the
              // rig's settings look for the tone.
              AppRig::WriteTone("tone.json", 80.0, 1.0);
              for (const auto& [name, data] : projects) {
                  fs::create_directories(Folder() / name);
                  // One small file is enough for a project to count as having data; its content
                  // does not matter to these tests.
                  if (data) testsupport::WriteFile((Folder() / name / "data").string(), "1");
              }
          }) {
        // The factory keeps a pointer to this rig and reads setUp_ when a screen is made, not now.
        // That is why setUp_ can be assigned a few lines later, as long as it is before the module
        // is opened.
        shell::RegisterModuleScreen(kModule, [this] {
            auto screen = std::make_unique<TestProjectScreen>();
            if (setUp_) setUp_(*screen);
            return screen;
        });
        setUp_ = std::move(setUp);
        EXPECT_TRUE(rig.Open());
        rig.Boxes();
    }
    // The registered factory points to this object, so it is replaced by an empty one before the
    // members are destroyed. Otherwise the shell would keep a factory that refers to a dead rig.
    ~Rig() { shell::RegisterModuleScreen(kModule, {}); }

    static fs::path Folder() { return fs::path(AppPaths::DataDir()) / kFolder; }

    // Returns null if the active module is not the test screen. With a project name as parameter
    // the screen may come up with that project open instead of the list.
    TestProjectScreen* Open(const std::string& parameter = {}) {
        rig.OpenModule(kModule, parameter);
        return rig.ModuleAs<TestProjectScreen>();
    }
    std::vector<std::string> Captions() const {
        std::vector<std::string> out;
        // The cast is there because Boxes() is not const while this method is; the boxes are only
        // read. Captions keep the order in which the boxes appeared.
        for (const apptest::SeenBox& b : const_cast<AppRig&>(rig).Boxes().seen) out.push_back(b.caption);
        return out;
    }

    AppRig rig;

private:
    std::function<void(TestProjectScreen&)> setUp_;
};

// ---- the list and its commands ----

TEST(ProjectScreen2, ListShowsTheFoldersSortedWithoutRegardToCase) {
    Rig t({{"beta", false}, {"Alpha", false}, {"gamma", true}});
    TestProjectScreen* screen = t.Open();
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->ProjectList(), nullptr);
    EXPECT_EQ(apptest::ListRows(screen->ProjectList()), (std::vector<std::string>{"Alpha", "beta", "gamma"}));
    // List and window exclude each other: the screen has one or the other, which the tests use to
    // tell its mode.
    EXPECT_EQ(screen->Window(), nullptr);
    EXPECT_EQ(AppRig::Caption(5), texts::Menu.Project);
    EXPECT_EQ(AppRig::Caption(9), texts::Menu.MainScreen);
    EXPECT_FALSE(AppRig::Enabled(7));
    EXPECT_TRUE(t.rig.log.Contains("importing from flash..."));
    EXPECT_TRUE(t.rig.log.Contains("imported"));
    t.rig.Snapshot("project-screen-list.png");
}

TEST(ProjectScreen2, MenuEntriesFollowRowsChecksAndData) {
    struct Case {
        const char* what;
        std::map<std::string, bool> projects;
        std::vector<unsigned> checked;
        unsigned current;
        std::map<int, bool> entries;
    };
    // The tests below show the ids: 1 New, 5 Copy, 6 Rename, 7 Delete, 8 Clear, 11 Export. Checked
    // rows turn off Copy and Rename and replace the current row for the others. In the last case
    // Pump, the current row, has data, but only Fan is checked, so Clear is disabled.
    const Case cases[] = {
        {"empty list", {}, {}, 0, {{1, true}, {5, false}, {6, false}, {7, false}, {8, false}, {11, false}}},
        {"current row without data", {{"Fan", false}, {"Pump", true}}, {}, 0,
         {{1, true}, {5, true}, {6, true}, {7, true}, {8, false}, {11, true}}},
        {"current row with data", {{"Fan", false}, {"Pump", true}}, {}, 1,
         {{1, true}, {5, true}, {6, true}, {7, true}, {8, true}, {11, true}}},
        {"checked rows, one with data", {{"Fan", false}, {"Pump", true}}, {0, 1}, 0,
         {{1, true}, {5, false}, {6, false}, {7, true}, {8, true}, {11, true}}},
        {"checked row without data", {{"Fan", false}, {"Pump", true}}, {0}, 1,
         {{1, true}, {5, false}, {6, false}, {7, true}, {8, false}, {11, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig t(c.projects);
        TestProjectScreen* screen = t.Open();
        ASSERT_NE(screen, nullptr);
        MySelectDlg* list = screen->ProjectList();
        ASSERT_NE(list, nullptr);
        for (unsigned i : c.checked) list->SetCellChecked(i, true);
        // An empty list has no row to select, so the first case skips this.
        if (list->GetCount() > 0) list->SelectCell(c.current, true);
        std::map<int, bool> enabled;
        for (const auto& [id, entry] : apptest::Menu1Entries(t.rig, *screen)) enabled[id] = entry.enabled;
        EXPECT_EQ(enabled, c.entries);
    }
}

TEST(ProjectScreen2, NewProposesTheFirstFreeNameAndShowsErrorsWithTheirContext) {
    struct Case {
        const char* what;
        std::string defaultName;
        std::map<std::string, bool> projects;
        std::string proposed;
    };
    // Numbers have two digits and count up from 01 to the first free one: with Test01 and Test02
    // present, Test03 is proposed. An empty default name leaves the bare number, so 01 being taken
    // gives 02.
    const Case cases[] = {
        {"none taken", "Test", {}, "Test01"},
        {"01 taken", "Test", {{"Test01", false}}, "Test02"},
        {"01 and 02 taken", "Test", {{"Test01", false}, {"Test02", false}}, "Test03"},
        {"empty default name", "", {{"01", false}}, "02"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig t(c.projects, [&](TestProjectScreen& s) { s.defaultName = c.defaultName; });
        TestProjectScreen* screen = t.Open();
        ASSERT_NE(screen, nullptr);
        // An empty optional stands for a cancelled prompt. The proposal is still recorded, and no
        // project may be created.
        t.rig.prompt.typed = {std::nullopt};
        ASSERT_TRUE(apptest::ChooseMenu1(t.rig, *screen, 1));
        ASSERT_EQ(t.rig.prompt.proposed.size(), 1u);
        EXPECT_EQ(t.rig.prompt.proposed[0], c.proposed);
        EXPECT_EQ(t.rig.prompt.asked[0], texts::Messages.EnterNewName);
        // The length limit and the refused characters are handed to the prompt for use while
        // typing. The scripted prompt does not apply them, as the next test shows by typing such
        // names past it.
        EXPECT_EQ(t.rig.prompt.limits[0], 49);
        EXPECT_EQ(t.rig.prompt.refusedSets[0], "./\\|?*<>:\"");
        EXPECT_TRUE(screen->created.empty());
    }

    // A refused name shows the subclass's error under the context and asks
    // again with the typed text; the made project is selected.
    Rig t({{"Pump", false}}, [](TestProjectScreen& s) { s.failCreate = {"Full"}; });
    TestProjectScreen* screen = t.Open();
    ASSERT_NE(screen, nullptr);
    // Two answers for one command: the first is refused, so the screen has to ask a second time to
    // reach the other.
    t.rig.prompt.typed = {std::string("Full"), std::string("Fan")};
    ASSERT_TRUE(apptest::ChooseMenu1(t.rig, *screen, 1));
    ASSERT_EQ(t.rig.prompt.proposed.size(), 2u);
    // The second prompt offers the refused text again for correction, not a newly worked out free
    // name.
    EXPECT_EQ(t.rig.prompt.proposed[1], "Full");
    ASSERT_EQ(t.rig.Boxes().seen.size(), 1u);
    EXPECT_EQ(t.rig.Boxes().seen[0].caption, texts::Messages.ErrCreatingProject);
    EXPECT_EQ(t.rig.Boxes().seen[0].text, "disk is full");
    EXPECT_TRUE(t.rig.log.Contains(texts::Messages.ErrCreatingProject));
    EXPECT_EQ(screen->created, (std::vector<std::string>{"Full", "Fan"}));
    EXPECT_TRUE(fs::is_directory(Rig::Folder() / "Fan"));
    EXPECT_EQ(apptest::ListRows(screen->ProjectList()), (std::vector<std::string>{"Fan", "Pump"}));
    // The new project sorts before Pump, so the selection has to follow the name and not the old
    // row index.
    EXPECT_EQ(screen->ProjectList()->GetCurCellText(), "Fan");
}

TEST(ProjectScreen2, TypedNamesThatAreNoSingleEntryNeverReachTheSubclass) {
    // The parent folder, both kinds of path separator and a control character. Each could lead
    // outside the projects folder or give no usable entry name, so the screen must turn it down
    // itself before calling a hook.
    for (const std::string& bad : {std::string(".."), std::string("a/b"), std::string("a\\b"), std::string("x\ty")}) {
        SCOPED_TRACE(bad);
        Rig t({{"Pump", false}});
        TestProjectScreen* screen = t.Open();
        ASSERT_NE(screen, nullptr);
        // New, then Copy and Rename of Pump: each refused, then cancelled.
        for (int id : {1, 5, 6}) {
            // Each command uses up both answers: the bad name brings an error box, then the cancel
            // ends the repeated question. Three commands thus give three boxes in the order of the
            // ids.
            t.rig.prompt.typed = {bad, std::nullopt};
            ASSERT_TRUE(apptest::ChooseMenu1(t.rig, *screen, id));
        }
        EXPECT_TRUE(screen->created.empty());
        EXPECT_TRUE(screen->copies.empty());
        EXPECT_TRUE(screen->renames.empty());
        const std::vector<std::string> expected = {texts::Messages.ErrCreatingProject,
                                                   texts::Messages.ErrCopyingProject,
                                                   texts::Messages.ErrRenamingProject};
        EXPECT_EQ(t.Captions(), expected);
        for (const apptest::SeenBox& b : t.rig.Boxes().seen)
            EXPECT_EQ(b.text, k2200::InterfaceErrorToText(k2200::RC_INVALID_NAME));
        EXPECT_EQ(apptest::ListRows(screen->ProjectList()), (std::vector<std::string>{"Pump"}));
    }
}

TEST(ProjectScreen2, CopyProposesFromTheCopyBaseAndSelectsTheCopy) {
    struct Case {
        std::map<std::string, bool> projects;
        std::string source;
        std::string proposed;
    };
    // An existing copy ending is removed before counting. The source Pump_copy03 goes back to the
    // base Pump, and as Pump_copy01 is free that name is proposed, not Pump_copy04 or a doubled
    // ending.
    const Case cases[] = {
        {{{"Pump", true}}, "Pump", "Pump_copy01"},
        {{{"Pump", true}, {"Pump_copy01", false}}, "Pump", "Pump_copy02"},
        {{{"Pump_copy03", true}}, "Pump_copy03", "Pump_copy01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        Rig t(c.projects);
        TestProjectScreen* screen = t.Open();
        ASSERT_NE(screen, nullptr);
        // Selecting by text keeps the case independent of the sort order, since Pump stands before
        // Pump_copy01 in one case and alone in another.
        ASSERT_TRUE(screen->ProjectList()->SelectCellByTextOnly(c.source));
        t.rig.prompt.typed = {std::string("Copy")};
        ASSERT_TRUE(apptest::ChooseMenu1(t.rig, *screen, 5));
        ASSERT_EQ(t.rig.prompt.proposed.size(), 1u);
        EXPECT_EQ(t.rig.prompt.proposed[0], c.proposed);
        EXPECT_EQ(screen->copies, (std::vector<std::pair<std::string, std::string>>{{c.source, "Copy"}}));
        EXPECT_TRUE(fs::is_directory(Rig::Folder() / "Copy"));
        EXPECT_EQ(screen->ProjectList()->GetCurCellText(), "Copy");
    }

    // A taken name: the manager's error under the copy context, asked again.
    Rig t({{"Fan", false}, {"Pump", true}});
    TestProjectScreen* screen = t.Open();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->ProjectList()->SelectCellByTextOnly("Pump"));
    // Fan already exists, so this time the error comes from the real manager and not from a
    // scripted throw. The cancel then ends the repeated question.
    t.rig.prompt.typed = {std::string("Fan"), std::nullopt};
    ASSERT_TRUE(apptest::ChooseMenu1(t.rig, *screen, 5));
    ASSERT_EQ(t.rig.prompt.proposed.size(), 2u);
    EXPECT_EQ(t.rig.prompt.proposed[1], "Fan");
    ASSERT_EQ(t.rig.Boxes().seen.size(), 1u);
    EXPECT_EQ(t.rig.Boxes().seen[0].caption, texts::Messages.ErrCopyingProject);
    EXPECT_EQ(t.rig.Boxes().seen[0].text, k2200::InterfaceErrorToText(k2200::RC_EXISTS));
    EXPECT_EQ(apptest::ListRows(screen->ProjectList()), (std::vector<std::string>{"Fan", "Pump"}));
}

TEST(ProjectScreen2, RenameToTheSameNameCallsNothingAnotherNameRenames) {
    Rig t({{"Fan", false}, {"Pump", true}});
    TestProjectScreen* screen = t.Open();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->ProjectList()->SelectCellByTextOnly("Pump"));
    t.rig.prompt.typed = {std::string("Pump")};
    ASSERT_TRUE(apptest::ChooseMenu1(t.rig, *screen, 6));
    EXPECT_EQ(t.rig.prompt.proposed, (std::vector<std::string>{"Pump"}));
    // An unchanged name ends the command quietly: the hook is not called, so the manager cannot
    // complain that the name is taken by the project itself.
    EXPECT_TRUE(screen->renames.empty());

    t.rig.prompt.typed = {std::string("Blower")};
    ASSERT_TRUE(apptest::ChooseMenu1(t.rig, *screen, 6));
    EXPECT_EQ(screen->renames, (std::vector<std::pair<std::string, std::string>>{{"Pump", "Blower"}}));
    EXPECT_EQ(apptest::ListRows(screen->ProjectList()), (std::vector<std::string>{"Blower", "Fan"}));
    // Blower sorts to the front, from row 1 to row 0, and the selection goes with it.
    EXPECT_EQ(screen->ProjectList()->GetCurCellText(), "Blower");
    // The file inside has moved along, so the folder was renamed and not made anew.
    EXPECT_TRUE(fs::exists(Rig::Folder() / "Blower" / "data"));
}

TEST(ProjectScreen2, DeleteAsksAndKeepsTheRowIndex) {
    struct Case {
        const char* what;
        std::vector<unsigned> checked;
        unsigned current;
        int answer;
        std::string question;
        std::vector<std::string> rows;
        std::string selected;
    };
    // Cuts the message at its number placeholder and puts in the expected count of 2. Only this
    // beginning is compared later, so the wording after the number is left open.
    const std::string two = texts::Messages.DeleteItems.substr(0, texts::Messages.DeleteItems.find("%d")) + "2";
    // After a deletion the row index is kept, or moved back if it is past the end. Deleting Gear
    // at index 1 brings Pump to index 1; deleting Pump at index 2 leaves two rows, so Gear at
    // index 1 is selected. Checked rows take precedence over the current one: Fan is current in
    // the last case and stays.
    const Case cases[] = {
        {"no", {}, 1, msgbits::kNo, texts::Messages.Delete + " Gear?", {"Fan", "Gear", "Pump"}, "Gear"},
        {"current row", {}, 1, msgbits::kYes, texts::Messages.Delete + " Gear?", {"Fan", "Pump"}, "Pump"},
        {"last row", {}, 2, msgbits::kYes, texts::Messages.Delete + " Pump?", {"Fan", "Gear"}, "Gear"},
        {"checked rows", {1, 2}, 0, msgbits::kYes, "", {"Fan"}, "Fan"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig t({{"Fan", false}, {"Gear", true}, {"Pump", true}});
        TestProjectScreen* screen = t.Open();
        ASSERT_NE(screen, nullptr);
        for (unsigned i : c.checked) screen->ProjectList()->SetCellChecked(i, true);
        screen->ProjectList()->SelectCell(c.current, true);
        t.rig.Boxes().planned = {c.answer};
        ASSERT_TRUE(apptest::ChooseMenu1(t.rig, *screen, 7));
        // Stops here if no question was shown, because the following checks read the first box.
        ASSERT_FALSE(t.rig.Boxes().seen.empty());
        if (!c.question.empty())
            EXPECT_EQ(t.rig.Boxes().seen[0].caption, c.question);
        else
            EXPECT_EQ(t.rig.Boxes().seen[0].caption.substr(0, two.size()), two);
        EXPECT_EQ(apptest::ListRows(screen->ProjectList()), c.rows);
        // Looks at the disk as well as the list: a folder must exist exactly when its row is
        // expected to be left.
        for (const char* name : {"Fan", "Gear", "Pump"})
            EXPECT_EQ(fs::exists(Rig::Folder() / name),
                      std::find(c.rows.begin(), c.rows.end(), std::string(name)) != c.rows.end());
        EXPECT_EQ(screen->ProjectList()->GetCurCellText(), c.selected);
    }
}

TEST(ProjectScreen2, ClearGoesOnAfterAFailedProjectAndShowsAnAbortWithoutContext) {
    // Three projects, three outcomes: Fan fails with an error, Gear is aborted, and Pump, which
    // comes last, is really cleared. Pump shows that neither earlier outcome stops the loop.
    Rig t({{"Fan", true}, {"Gear", true}, {"Pump", true}}, [](TestProjectScreen& s) {
        s.failClear = {"Fan"};
        s.abortClear = {"Gear"};
    });
    TestProjectScreen* screen = t.Open();
    ASSERT_NE(screen, nullptr);
    for (unsigned i : {0u, 1u, 2u}) screen->ProjectList()->SetCellChecked(i, true);
    // One answer is planned because the question is asked once for all checked rows.
    t.rig.Boxes().planned = {msgbits::kYes};
    ASSERT_TRUE(apptest::ChooseMenu1(t.rig, *screen, 8));
    EXPECT_EQ(screen->cleared, (std::vector<std::string>{"Fan", "Gear", "Pump"}));
    // The question, then Fan's error under its context; the abort shows nothing.
    ASSERT_EQ(t.rig.Boxes().seen.size(), 2u);
    EXPECT_EQ(t.rig.Boxes().seen[1].caption, texts::Messages.ErrClearingProject);
    EXPECT_EQ(t.rig.Boxes().seen[1].text, "file is locked");
    EXPECT_TRUE(fs::exists(Rig::Folder() / "Fan" / "data"));
    EXPECT_TRUE(fs::exists(Rig::Folder() / "Gear" / "data"));
    // Clearing removes the content and not the project, so Pump's file is gone while its row is
    // still in the list below.
    EXPECT_FALSE(fs::exists(Rig::Folder() / "Pump" / "data"));
    EXPECT_EQ(apptest::ListRows(screen->ProjectList()), (std::vector<std::string>{"Fan", "Gear", "Pump"}));
    EXPECT_EQ(screen->ProjectList()->GetCurIndex(), 0u);
}

TEST(ProjectScreen2, ExportCopiesTheChosenProjectFoldersToTheDataDisc) {
    Rig t({{"Fan", false}, {"Gear", true}, {"Pump", true}});
    // The disc is played by a folder beside the data directory, so exported files cannot be
    // mistaken for the originals.
    const fs::path disc = fs::path(AppPaths::DataDir()).parent_path() / "disc";
    fs::create_directories(disc);
    k2200::set_instrument_disc_folder(disc.string());
    TestProjectScreen* screen = t.Open();
    ASSERT_NE(screen, nullptr);
    screen->ProjectList()->SetCellChecked(1, true);
    screen->ProjectList()->SetCellChecked(2, true);
    ASSERT_TRUE(apptest::ChooseMenu1(t.rig, *screen, 11));
    EXPECT_TRUE(fs::exists(disc / kFolder / "Gear" / "data"));
    EXPECT_TRUE(fs::exists(disc / kFolder / "Pump" / "data"));
    // Fan was not checked, so it must not have been copied.
    EXPECT_FALSE(fs::exists(disc / kFolder / "Fan"));
    // The disc folder is set outside the rig and would outlast it, so it is put back for the tests
    // that follow.
    k2200::set_instrument_disc_folder({});
}

// ---- opening and leaving a project ----

TEST(ProjectScreen2, StartArgumentOpensTheProjectOrFallsBackToTheList) {
    struct Case {
        std::string argument;
        bool opens;
        std::string box;
        std::string log;
    };
    // Broken passes the name check and fails when its window is made, so the user sees a box. The
    // two names with ".." are refused earlier: they leave a line in the log, show no box and bring
    // up the list.
    const Case cases[] = {
        {"Pump", true, "", "project \"Pump\" opened"},
        {"Broken", false, texts::Messages.ErrOpeningProject, "error while opening project \"Broken\""},
        {"../Pump", false, "", "start project name refused"},
        {"Pump/..", false, "", "start project name refused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        // The failure has to be scripted through setUp, because the start argument is used while
        // the module opens, before Open returns.
        Rig t({{"Pump", true}, {"Broken", false}}, [](TestProjectScreen& s) { s.failOpen = {"Broken"}; });
        TestProjectScreen* screen = t.Open(c.argument);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->Window() != nullptr, c.opens);
        // Together with the line above this checks that exactly one of window and list is present.
        EXPECT_EQ(screen->ProjectList() == nullptr, c.opens);
        EXPECT_TRUE(t.rig.log.Contains(c.log));
        if (c.box.empty()) {
            EXPECT_TRUE(t.rig.Boxes().seen.empty());
        } else {
            ASSERT_EQ(t.rig.Boxes().seen.size(), 1u);
            EXPECT_EQ(t.rig.Boxes().seen[0].caption, c.box);
            EXPECT_EQ(t.rig.Boxes().seen[0].text, "project file damaged");
        }
        if (c.opens) {
            EXPECT_EQ(screen->log.opened, 1);
            EXPECT_EQ(screen->GetProjectName(), "Pump");
            EXPECT_EQ(AppRig::Pane(0), "window Pump");
            EXPECT_EQ(AppRig::Pane(1), "second Pump");
        }
    }
}

TEST(ProjectScreen2, KeysPerModeAndLeavingWithEscapeAndF9) {
    Rig t({{"Fan", false}, {"Pump", true}});
    TestProjectScreen* screen = t.Open();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->ProjectList()->SelectCellByTextOnly("Pump"));
    t.rig.Key(plat::VK_RETURN);
    ASSERT_NE(screen->Wnd(), nullptr);
    EXPECT_EQ(screen->ProjectList(), nullptr);
    // Without a preview strip the project window fills the whole work area.
    EXPECT_EQ(screen->Wnd()->GetWindowRect(), screen->GetWorkRect());
    EXPECT_EQ(AppRig::Caption(5), texts::Menu.Set);
    EXPECT_EQ(AppRig::Caption(7), texts::Menu.Meas);
    EXPECT_EQ(AppRig::Caption(9), texts::Menu.CloseProject);
    EXPECT_EQ(AppRig::Caption(12), texts::Buttons.Start);
    EXPECT_TRUE(AppRig::Enabled(12));
    EXPECT_EQ(AppRig::Caption(2), texts::Buttons.Close);

    // Menus 1 and 3 are the window's.
    ASSERT_TRUE(apptest::ChooseMenu1(t.rig, *screen, 77));
    t.rig.Key(plat::VK_F7);
    ASSERT_NE(screen->MenuBox(), nullptr);
    t.rig.Key(plat::VK_RETURN);
    EXPECT_EQ(screen->log.menu1, (std::vector<int>{77}));
    EXPECT_EQ(screen->log.menu3, (std::vector<int>{78}));

    // A window that keeps Escape stays; one that refuses closing stays for F9.
    screen->Wnd()->keepOnEscape = true;
    // The window is asked first about Escape, and its true answer means the key is used up.
    t.rig.Key(plat::VK_ESCAPE);
    ASSERT_NE(screen->Wnd(), nullptr);
    screen->Wnd()->refuseClose = true;
    // F9 takes another road: the window is asked through RefuseClose. keepOnEscape is still true
    // when the next F9 closes the project, so that flag has no say over F9.
    t.rig.Key(plat::VK_F9);
    ASSERT_NE(screen->Wnd(), nullptr);
    screen->Wnd()->refuseClose = false;
    t.rig.Key(plat::VK_F9);
    EXPECT_EQ(screen->Window(), nullptr);
    ASSERT_NE(screen->ProjectList(), nullptr);
    EXPECT_EQ(screen->ProjectList()->GetCurCellText(), "Pump");
    // Only the closing that went through is counted; the kept Escape and the refused F9 left no
    // trace.
    EXPECT_EQ(screen->closed, 1);

    // Escape leaves the project for the list, then the screen.
    t.rig.Key(plat::VK_RETURN);
    // Reopening made a new window whose flags are back at their defaults, so Escape is no longer
    // held and leaves the project.
    ASSERT_NE(screen->Wnd(), nullptr);
    t.rig.Key(plat::VK_ESCAPE);
    EXPECT_EQ(screen->Window(), nullptr);
    EXPECT_EQ(screen->closed, 2);
    ASSERT_NE(screen->ProjectList(), nullptr);
    EXPECT_EQ(screen->ProjectList()->GetCurCellText(), "Pump");
    t.rig.Key(plat::VK_ESCAPE);
    t.rig.Pump();
    // The rig is asked for the module again, since the old screen pointer must not be used once
    // the screen has closed.
    EXPECT_EQ(t.rig.ModuleAs<TestProjectScreen>(), nullptr);
}

TEST(ProjectScreen2, AProjectThatCannotOpenKeepsTheList) {
    Rig t({{"Broken", false}, {"Pump", true}}, [](TestProjectScreen& s) { s.failOpen = {"Broken"}; });
    TestProjectScreen* screen = t.Open();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->ProjectList()->SelectCellByTextOnly("Broken"));
    t.rig.Key(plat::VK_RETURN);
    EXPECT_EQ(screen->Window(), nullptr);
    ASSERT_NE(screen->ProjectList(), nullptr);
    EXPECT_EQ(apptest::ListRows(screen->ProjectList()), (std::vector<std::string>{"Broken", "Pump"}));
    EXPECT_EQ(t.Captions(), (std::vector<std::string>{texts::Messages.ErrOpeningProject}));
}

TEST(ProjectScreen2, WindowSizeChangeAppliesAnchorsAndOneFontToItsDisplays) {
    Rig t({{"Pump", true}});
    TestProjectScreen* screen = t.Open("Pump");
    ASSERT_NE(screen, nullptr);
    GeneratorWnd* wnd = screen->Wnd();
    ASSERT_NE(wnd, nullptr);
    smart::DisplayStyle plain;
    smart::DisplayStyle bold;
    bold.bold = true;
    smart::DisplayStyle fixed;
    // The style keeps a pointer to this font, so the font is declared before the displays that use
    // it and has to outlive them. The last comparison checks that very pointer.
    const plat::Font own = plat::Font::FromPixels(11, "Arial");
    fixed.font = &own;
    fixed.fixedFont = true;
    smart::Display shortTitle, longTitle, fixedBox;
    ASSERT_TRUE(shortTitle.Create(wnd, {0, 0, 300, 80}, plain, "A"));
    ASSERT_TRUE(longTitle.Create(wnd, {0, 100, 200, 160}, bold, "A rather long title for a narrow box"));
    ASSERT_TRUE(fixedBox.Create(wnd, {0, 200, 100, 240}, fixed, "X"));
    // The first four numbers are percentages of the window size for left, top, right and bottom.
    // The other two displays get no anchor.
    wnd->Anchors().Add(&shortTitle, PercentAnchor{10, 20, 60, 40, 15});

    const plat::Rect work = screen->GetWorkRect();
    // A size of 400 by 300 makes the percentages easy to follow: 10% and 60% of 400 give 40 and
    // 240, 20% and 40% of 300 give 60 and 120, which is the rectangle expected next.
    wnd->MoveWindow({work.left, work.top, work.left + 400, work.top + 300});
    EXPECT_EQ(shortTitle.GetWindowRect(), (plat::Rect{40, 60, 240, 120}));
    const plat::Font* a = shortTitle.GetStyle().font;
    const plat::Font* b = longTitle.GetStyle().font;
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // One size for both, set by the long title; each in its own weight.
    EXPECT_EQ(a->pixelHeight, b->pixelHeight);
    // The long text does not fit its narrow box at the size of the range's last font, so a smaller
    // one must have been chosen. The short title would hardly show this by itself.
    EXPECT_LT(a->pixelHeight, GuiResources::Global().fontRange.Get(FontRange::kCount - 1).pixelHeight);
    EXPECT_EQ(a->weight, GuiResources::Global().fontRange.Get(0).weight);
    EXPECT_EQ(b->weight, GuiResources::Global().fontRangeBold.Get(0).weight);
    // A display with a fixed font is left out of the common size and keeps its own font object.
    EXPECT_EQ(fixedBox.GetStyle().font, &own);
    // The displays are local objects but children of the project window, so they are destroyed by
    // hand while that window still exists.
    shortTitle.Destroy();
    longTitle.Destroy();
    fixedBox.Destroy();
}

TEST(ProjectScreen2, InstrumentKeysPerModeOnTheLargeDisplay) {
    // This test shows the screen directly and not through the module registration, so it uses
    // another rig and makes the project folder itself.
    apptest::ScreenRig rig(2);
    ASSERT_TRUE(HardwareKeyMode);
    fs::create_directories(fs::path(AppPaths::DataDir()) / kFolder / "Pump");
    auto made = std::make_unique<TestProjectScreen>();
    // The plain pointer is taken before ownership moves to the rig; afterwards the unique pointer
    // is empty.
    TestProjectScreen* screen = made.get();
    rig.Show(std::move(made));
    rig.Pump();
    KeyPanel& keys = KeyPanel::Global();
    ASSERT_NE(screen->ProjectList(), nullptr);
    // List mode: the list's keys with the subclass's menu key.
    EXPECT_EQ(keys.GetKeyCaption(6), texts::Menu.Project);
    EXPECT_TRUE(keys.IsKeyIndexEnabled(6));
    EXPECT_EQ(keys.GetKeyCaption(8), "");
    EXPECT_EQ(keys.GetKeyCaption(9), texts::MenuGlobals.MENU);
    EXPECT_TRUE(keys.IsKeyIndexEnabled(KeyPanel::kEnter));

    ASSERT_TRUE(screen->OpenProject("Pump"));
    rig.Pump();
    struct Key {
        int index;
        std::string caption;
        bool enabled;
    };
    // The window's two menus sit on keys 6 and 8 here, where the other layout has them on 5 and 7.
    // Key 8 had no caption in list mode, so its text shows that the keys were set anew for the
    // project.
    const Key project[] = {
        {0, texts::Buttons.Start, true},
        {6, texts::Menu.Set, true},
        {8, texts::Menu.Meas, true},
        {9, texts::MenuGlobals.MENU, true},
        {KeyPanel::kEnter, "", true},
        {KeyPanel::kEsc, "", true},
    };
    for (const Key& k : project) {
        SCOPED_TRACE(k.index);
        EXPECT_EQ(keys.GetKeyCaption(k.index), k.caption);
        EXPECT_EQ(keys.IsKeyIndexEnabled(k.index), k.enabled);
    }
    // A refused start through instrument key 0 still ends once.
    screen->Wnd()->prepare = false;
    rig.Key(plat::VK_F2);
    EXPECT_EQ(screen->log.prepared, 1);
    EXPECT_EQ(screen->log.stopped, 1);
    EXPECT_EQ(screen->Engine(), nullptr);
    // Escape in project mode goes back to the list with the row selected.
    rig.Key(plat::VK_ESCAPE);
    ASSERT_NE(screen->ProjectList(), nullptr);
    EXPECT_EQ(screen->ProjectList()->GetCurCellText(), "Pump");
    EXPECT_EQ(keys.GetKeyCaption(6), texts::Menu.Project);
}

// A record preview strip that counts the commands of its keys and enables
// the arrow buttons while it is active, as the real strip does.
class CountingCommand : public Ftion {
public:
    // A command can be run through either call, and both add to the same count, so a test need not
    // know which one the key handling uses.
    void Call() override { ++calls; }
    bool CallBool() override {
        ++calls;
        return true;
    }
    int calls = 0;
};

// Lends out pointers to its own four commands, so it has to live longer than any strip or screen
// that uses them. All four are marked as enabled; the remaining answers are fixed.
class CountingPreviewKeys : public screens::PreviewKeys {
public:
    void Activate() override {}
    screens::KeyPairCmds Cursor() override { return {{&left, true}, {&right, true}}; }
    screens::KeyPairCmds Channel() override { return {{&up, true}, {&down, true}}; }
    bool Overloaded() const override { return false; }
    int VolumeStep() const override { return 0; }
    bool Muted() const override { return false; }
    CountingCommand left, right, up, down;
};

class FakeStrip : public PreviewStrip {
public:
    explicit FakeStrip(CountingPreviewKeys& keys) : keys_(keys) {}
    bool Create(plat::Window& parent, const plat::Rect& rect) override {
        return wnd_.Create(&parent, rect, plat::WS_CHILD | plat::WS_VISIBLE);
    }
    void Activate(bool active) override { active_ = active; }
    bool IsActive() const override { return active_; }
    void Refresh() override {
        // The buttons are set only while the strip is active. Button 11 is also the one the
        // project window sets for itself, so both sides have a claim to it and the active flag
        // decides.
        if (active_)
            for (int b : {10, 11, 13, 14}) ScreenBtnPanel.SetButton(b, nullptr, nullptr, 1);
    }
    plat::Window& StripWindow() override { return wnd_; }
    screens::PreviewKeys* Keys() override { return &keys_; }

private:
    CountingPreviewKeys& keys_;
    plat::Window wnd_;
    bool active_ = false;
};

TEST(ProjectScreen2, RecordPreviewStripTakesTheArrowsWhileActive) {
    // The order of the locals matters. They are destroyed in reverse: first the rig with its
    // strip, then the guard that clears the service hooks, and last the keys the strip refers to.
    CountingPreviewKeys keys;
    // A guard object is used because a failed ASSERT returns from the test at once; its destructor
    // clears the hooks in that case too.
    struct Restore {
        ~Restore() {
            ModuleServices().previewStrip = nullptr;
            ModuleServices().previewHeight = nullptr;
        }
    } restore;
    ModuleServices().previewStrip = [&keys]() -> std::unique_ptr<PreviewStrip> {
        return std::make_unique<FakeStrip>(keys);
    };
    // The strip's height is taken from the top of the work area, so the project window is expected
    // to begin 80 lower.
    ModuleServices().previewHeight = [] { return 80; };
    Rig t({{"Pump", true}}, [](TestProjectScreen& s) { s.recordPreview = true; });
    TestProjectScreen* screen = t.Open("Pump");
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->Wnd(), nullptr);
    ASSERT_NE(screen->GetPreviewLayer(), nullptr);
    const plat::Rect work = screen->GetWorkRect();
    EXPECT_EQ(screen->Wnd()->GetWindowRect().top, work.top + 80);
    EXPECT_EQ(screen->GetLayerWnd(), &screen->GetPreviewLayer()->StripWindow());
    EXPECT_EQ(AppRig::Caption(4), texts::SignalSource.Record);
    EXPECT_TRUE(AppRig::Enabled(4));

    struct Step {
        int vk;
        bool active;
        int left, right, up, down;
        std::vector<int> window;
    };
    // The counts are running totals after each key. F3 turns the strip on, the four arrows each
    // reach one command, and the second F3 turns it off. The last Left then leaves the strip's
    // count at 1 and arrives at the window instead.
    const Step steps[] = {
        {plat::VK_F3, true, 0, 0, 0, 0, {}},
        {plat::VK_LEFT, true, 1, 0, 0, 0, {}},
        {plat::VK_RIGHT, true, 1, 1, 0, 0, {}},
        {plat::VK_UP, true, 1, 1, 1, 0, {}},
        {plat::VK_DOWN, true, 1, 1, 1, 1, {}},
        {plat::VK_F3, false, 1, 1, 1, 1, {}},
        {plat::VK_LEFT, false, 1, 1, 1, 1, {plat::VK_LEFT}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.vk);
        t.rig.Key(s.vk);
        EXPECT_EQ(screen->GetPreviewLayer()->IsActive(), s.active);
        EXPECT_EQ(keys.left.calls, s.left);
        EXPECT_EQ(keys.right.calls, s.right);
        EXPECT_EQ(keys.up.calls, s.up);
        EXPECT_EQ(keys.down.calls, s.down);
        EXPECT_EQ(screen->log.arrows, s.window);
    }
    // Back at the list the strip goes with the window.
    t.rig.Key(plat::VK_F9);
    ASSERT_NE(screen->ProjectList(), nullptr);
    // The strip belongs to project mode, so the pointer taken from the screen earlier is no longer
    // good once the list is back.
    EXPECT_EQ(screen->GetPreviewLayer(), nullptr);
}

// ---- the measurement road ----

TEST(ProjectScreen2, EveryFailedStartEndsInOnMeasStoppedWithNoEngineLeft) {
    struct Case {
        const char* what;
        MeasList list;
        bool prepare;
        std::vector<int> answers;
        std::vector<std::string> boxes;
        int beforeMeas;
    };
    // The answers are used up by the boxes in order. With an unknown type, Stop ends after one
    // box, while Run Meas goes on, finds nothing left and shows a second. BeforeMeas is reached in
    // every case but the first, where the window refuses in PrepareMeas.
    const Case cases[] = {
        {"window refuses", MeasList::Overall, false, {}, {}, 0},
        {"refused measurement, stop", MeasList::Unknown, true, {msgbits::kStopMeas}, {texts::Messages.Error}, 1},
        {"refused measurement, run on, nothing left", MeasList::Unknown, true, {msgbits::kRunMeas},
         {texts::Messages.Error, texts::Messages.NoMeasurableGraph}, 1},
        {"no measurement", MeasList::Empty, true, {}, {texts::Messages.NoMeasurableGraph}, 1},
        {"nothing measurable", MeasList::Invalid, true, {}, {texts::Messages.NoMeasurableGraph}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig t({{"Pump", true}}, [&](TestProjectScreen& s) { s.measList = c.list; });
        TestProjectScreen* screen = t.Open("Pump");
        ASSERT_NE(screen, nullptr);
        ASSERT_NE(screen->Wnd(), nullptr);
        // Set on the open window, after the project was opened and before the start, because the
        // flag belongs to the window and not to the screen.
        screen->Wnd()->prepare = c.prepare;
        t.rig.Boxes().planned.assign(c.answers.begin(), c.answers.end());
        t.rig.Key(plat::VK_RETURN);
        // The end may come through the message queue, so messages are handled until it has been
        // reported. If it never is, the count checks below fail.
        t.rig.PumpUntil([&] { return screen->log.stopped > 0; });
        EXPECT_EQ(screen->log.prepared, 1);
        EXPECT_EQ(screen->log.beforeMeas, c.beforeMeas);
        EXPECT_EQ(screen->log.stopped, 1);
        // The order matters here: the engine must already be gone when the window is told of the
        // stop, so that the window can react as if idle.
        EXPECT_FALSE(screen->log.engineAtStop);
        EXPECT_EQ(screen->Engine(), nullptr);
        EXPECT_FALSE(screen->IsMeasuring());
        EXPECT_EQ(t.Captions(), c.boxes);
        if (c.list == MeasList::Unknown) {
            ASSERT_FALSE(t.rig.Boxes().seen.empty());
            EXPECT_EQ(t.rig.Boxes().seen[0].mask, msgbits::kRunMeas | msgbits::kStopMeas);
            // The box must name the reason somewhere in its text; the rest of the wording is left
            // open.
            EXPECT_NE(t.rig.Boxes().seen[0].text.find(texts::Messages.UnknownDataType), std::string::npos);
        }
        // A late report of the end and the timer change nothing.
        t.rig.dialog->PostMessage(utils::kMsgMeasStopped, 0, 0);
        // The condition is never true, so this runs to its limit and gives the posted message and
        // any timer time to do harm. The counts are then checked again.
        t.rig.PumpUntil([] { return false; }, 30);
        EXPECT_EQ(screen->log.stopped, 1);
        EXPECT_EQ(screen->log.ticks, 0);
        EXPECT_EQ(AppRig::Caption(12), texts::Buttons.Start);
        EXPECT_TRUE(AppRig::Enabled(12));
    }
}

TEST(ProjectScreen2, ARunOnTheGeneratorMeasuresAndEndsOnce) {
    // The first measurement is refused and the second can be measured, so the run must carry on
    // with a shortened list.
    Rig t({{"Pump", true}}, [](TestProjectScreen& s) { s.measList = MeasList::UnknownThenOverall; });
    TestProjectScreen* screen = t.Open("Pump");
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->Wnd(), nullptr);
    // The refused first measurement is passed over with Run Meas.
    t.rig.Boxes().planned = {msgbits::kRunMeas};
    t.rig.Key(plat::VK_RETURN);
    // Checked at once and without waiting: after the answered question the start has to leave an
    // engine behind.
    ASSERT_NE(screen->Engine(), nullptr);
    EXPECT_TRUE(t.rig.log.Contains("Starting meas"));
    EXPECT_EQ(AppRig::Caption(2), texts::Buttons.Stop);
    // While the run lasts, Start and menu 1 are locked, and button 2 changes from Close to Stop.
    EXPECT_FALSE(AppRig::Enabled(12));
    EXPECT_FALSE(AppRig::Enabled(5));
    // The buffer belongs to the window, so this pointer is good only while the project stays open.
    k2200::DataBuffer* overall = screen->Wnd()->Overall();
    // Waits for both signs of a living run: data in the measured buffer and at least one timer
    // call to the window.
    ASSERT_TRUE(t.rig.WaitUntil([&] { return apptest::HasData(overall) && screen->log.ticks > 0; }));
    // During a run Escape stops the measurement and does not close the project, unlike the same
    // key when idle.
    t.rig.Key(plat::VK_ESCAPE);
    ASSERT_TRUE(t.rig.WaitUntil([&] { return screen->log.stopped > 0; }));
    EXPECT_EQ(screen->Engine(), nullptr);
    // A normal end keeps the same order as a failed start: first the engine goes, then the window
    // is told.
    EXPECT_FALSE(screen->log.engineAtStop);
    EXPECT_TRUE(t.rig.log.Contains("Meas stopped"));
    // The project stays open; the device's late report acts no more.
    ASSERT_NE(screen->Wnd(), nullptr);
    t.rig.dialog->PostMessage(utils::kMsgMeasStopped, 0, 0);
    t.rig.PumpUntil([] { return false; }, 30);
    // A second report of the end must not reach the window again, or work done at the stop would
    // be done twice.
    EXPECT_EQ(screen->log.stopped, 1);
    EXPECT_EQ(AppRig::Caption(2), texts::Buttons.Close);
    EXPECT_TRUE(AppRig::Enabled(12));
    t.rig.Snapshot("project-screen-after-run.png");
}

} // namespace
