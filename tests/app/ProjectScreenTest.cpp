// The managed project screen base through a small subclass over a project
// manager of folders: the project menu per list state and manager kind, copy
// and rename with proposals, taken names and refused typed names, delete
// with the data-disc copies, clearing that stops at the first failure, the
// start argument, and closing a changed project with or without the export
// question.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include "app/projectscreen/ScreenModulProject.h"
#include "app/shell/ShellScreen.h"
#include "core/files/Disks.h"
#include "core/texts/InterfaceErrorSection.h"
#include "core/texts/MenuProjectSection.h"
#include "core/texts/MenuSection.h"
#include "core/texts/MessagesSection.h"
#include "platform/ResultCodes.h"
#include "settings/projects/ProjectManager.h"
#include "tests/app/AppRig.h"
#include "tests/app/MenuChoice.h"
#include "ui/lists/ListBox.h"
#include "ui/lists/SelectList.h"
#include "system/utils/FilesAndPaths.h"

namespace {

using apptest::AppRig;
namespace fs = std::filesystem;
namespace texts = k2200::texts;

// A module number that takes a start argument.
constexpr unsigned kManagedModule = 12;
constexpr const char* kDiscFolder = "QR7projects";

// A folder manager that records what the screen asks of it.
class RecordingManager : public k2200::ProjectManagerForDirectories {
public:
    explicit RecordingManager(const std::string& root) : ProjectManagerForDirectories(root, kDiscFolder, nullptr) {}
    bool dataExport = false;
    std::set<std::string> failEmpty;
    std::vector<std::string> emptied, noted;
    std::vector<std::vector<std::string>> exported, dataExported;
    int imports = 0;

    bool HasSelectionExport() const override { return dataExport; }
    bool CanExportSelection(const std::string&) const override { return dataExport; }
    void ExportSelection(const std::vector<std::string>& names) override { dataExported.push_back(names); }
    int Export(const std::vector<std::string>& names) override {
        exported.push_back(names);
        return k2200::RC_OK;
    }
    int Empty(const std::string& name) override {
        emptied.push_back(name);
        if (failEmpty.count(name)) return k2200::RC_WRITE;
        return ProjectManagerForDirectories::Empty(name);
    }
    void Import() override { ++imports; }
    void PrepareDiscFolder(const std::string& name) override { noted.push_back(name); }
};

class TestManagedScreen : public ScreenModulProject {
public:
    explicit TestManagedScreen(bool dataExport) : manager_(Root()) {
        manager_.dataExport = dataExport;
        manager = &manager_;
        listTitle = &texts::MenuProject.ProjectList;
        listMenuCaption = &texts::Menu.Project;
    }
    static std::string Root() { return (fs::path(AppPaths::DataDir()) / "projects").string(); }

    RecordingManager& Manager() { return manager_; }
    bool changed = false;
    std::set<std::string> failOpen;
    std::vector<std::string> loaded;
    std::vector<bool> closings;
    int beforeOpen = 0;
    int openedCalls = 0;

    bool IsProjectChanged() override { return changed; }
    void OnBeforeOpen() override { ++beforeOpen; }
    bool OpenProjectData(const std::string& name) override {
        loaded.push_back(name);
        return !failOpen.count(name);
    }
    void OnProjectOpened() override { ++openedCalls; }
    void OnProjectClosing(bool quiet) override { closings.push_back(quiet); }

    void UpdateKeyBar() override {
        if (ProjectList()) SetupListHwKeys(true);
    }
    void SetupKeys() override {
        if (ProjectList()) SetupListSoftKeys();
    }
    void UpdateStatusBar() override { UpdateInfoBar(); }
    void StopMeas() override {}
    void OnMeasStopped() override {}

private:
    RecordingManager manager_;
};

struct ManagedRig {
    explicit ManagedRig(std::vector<std::string> projects = {"Fan", "Pump"}, bool dataExport = false,
                        const std::string& globals = {})
        : rig("[globals]\r\nfacelift=0\r\n" + globals, [&] {
              for (const std::string& name : projects) {
                  fs::create_directories(fs::path(TestManagedScreen::Root()) / name);
                  testsupport::WriteFile((fs::path(TestManagedScreen::Root()) / name / "data").string(), "1");
              }
          }) {
        shell::RegisterModuleScreen(kManagedModule, [this, dataExport] {
            auto screen = std::make_unique<TestManagedScreen>(dataExport);
            if (setUp) setUp(*screen);
            return screen;
        });
        EXPECT_TRUE(rig.Open());
        rig.Boxes();
    }
    ~ManagedRig() { shell::RegisterModuleScreen(kManagedModule, {}); }

    TestManagedScreen* Open(const std::string& parameter = {}) {
        rig.OpenModule(kManagedModule, parameter);
        return rig.ModuleAs<TestManagedScreen>();
    }

    std::function<void(TestManagedScreen&)> setUp;
    AppRig rig;
};

bool Exists(const std::string& name) { return fs::exists(fs::path(TestManagedScreen::Root()) / name); }

TEST(ProjectScreen, OpeningImportsAndShowsTheManagersList) {
    ManagedRig t({"pump", "Fan"});
    TestManagedScreen* screen = t.Open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->Manager().imports, 1);
    EXPECT_EQ(screen->beforeOpen, 1);
    EXPECT_EQ(apptest::ListRows(screen->ProjectList()), (std::vector<std::string>{"Fan", "pump"}));
    EXPECT_EQ(screen->projectName, "");
    EXPECT_TRUE(t.rig.log.Contains("importing from flash..."));
    EXPECT_TRUE(t.rig.log.Contains("creating project list..."));
}

TEST(ProjectScreen, MenuFollowsTheListAndTheManagersExports) {
    using Entry = apptest::MenuEntry;
    const auto& m = texts::MenuProject;
    struct Case {
        const char* what;
        std::vector<std::string> projects;
        bool dataExport;
        std::vector<unsigned> checked;
        std::map<int, Entry> entries;
    };
    const Case cases[] = {
        {"empty list",
         {},
         false,
         {},
         {{5, {m.Copy, false}}, {6, {m.Rename, false}}, {7, {m.Delete, false}}, {8, {m.ClearData, false}},
          {13, {m.Export, false}}}},
        {"one current row",
         {"Fan", "Pump"},
         false,
         {},
         {{5, {m.Copy, true}}, {6, {m.Rename, true}}, {7, {m.Delete, true}}, {8, {m.ClearData, true}},
          {13, {m.Export, true}}}},
        {"two checked rows",
         {"Fan", "Pump"},
         false,
         {0, 1},
         {{5, {m.Copy, false}}, {6, {m.Rename, false}}, {7, {m.Delete, true}}, {8, {m.ClearData, true}},
          {13, {m.Export, true}}}},
        {"data export",
         {"Fan"},
         true,
         {},
         {{5, {m.Copy, true}}, {6, {m.Rename, true}}, {7, {m.Delete, true}}, {8, {m.ClearData, true}},
          {12, {m.ExportData, true}}, {13, {m.ExportProject, true}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ManagedRig t(c.projects, c.dataExport);
        TestManagedScreen* screen = t.Open();
        ASSERT_NE(screen, nullptr);
        for (unsigned i : c.checked) screen->ProjectList()->SetCellChecked(i, true);
        EXPECT_EQ(apptest::Menu1Entries(t.rig, *screen), c.entries);
    }

    // On an empty list the ids do nothing.
    ManagedRig t(std::vector<std::string>{});
    TestManagedScreen* screen = t.Open();
    ASSERT_NE(screen, nullptr);
    for (int id : {5, 6, 7, 8}) {
        std::string text;
        screen->OnMenu1Command(0, id, text);
    }
    EXPECT_TRUE(t.rig.prompt.asked.empty());
    EXPECT_TRUE(t.rig.Boxes().seen.empty());
}

TEST(ProjectScreen, ExportEntriesHandTheSelectedProjectsToTheManager) {
    using Names = std::vector<std::vector<std::string>>;
    struct Case {
        bool dataExport;
        int id;
        std::vector<unsigned> checked;
        Names exported, dataExported;
    };
    const Case cases[] = {
        {false, 13, {}, {{"Fan"}}, {}},
        {false, 13, {1, 2}, {{"Gear", "Pump"}}, {}},
        {true, 13, {}, {{"Fan"}}, {}},
        {true, 12, {0, 2}, {}, {{"Fan", "Pump"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ManagedRig t({"Fan", "Gear", "Pump"}, c.dataExport);
        TestManagedScreen* screen = t.Open();
        ASSERT_NE(screen, nullptr);
        for (unsigned i : c.checked) screen->ProjectList()->SetCellChecked(i, true);
        ASSERT_TRUE(apptest::ChooseMenu1(t.rig, *screen, c.id));
        EXPECT_EQ(screen->Manager().exported, c.exported);
        EXPECT_EQ(screen->Manager().dataExported, c.dataExported);
    }
}

TEST(ProjectScreen, CopyProposesAFreeNameRetriesTakenNamesAndNotesTheCopy) {
    struct Case {
        std::vector<std::string> projects;
        std::string source;
        std::string proposed;
    };
    const Case cases[] = {
        {{"Pump"}, "Pump", "Pump_copy01"},
        {{"Pump", "Pump_copy01"}, "Pump", "Pump_copy02"},
        {{"Pump_copy03"}, "Pump_copy03", "Pump_copy01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        ManagedRig t(c.projects);
        TestManagedScreen* screen = t.Open();
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(screen->ProjectList()->SelectCellByTextOnly(c.source));
        // A taken name shows the text of code 9 and asks again with it.
        t.rig.prompt.typed = {c.source, std::string("Copy")};
        ASSERT_TRUE(apptest::ChooseMenu1(t.rig, *screen, 5));
        ASSERT_EQ(t.rig.prompt.proposed.size(), 2u);
        EXPECT_EQ(t.rig.prompt.proposed[0], c.proposed);
        EXPECT_EQ(t.rig.prompt.proposed[1], c.source);
        EXPECT_EQ(t.rig.prompt.asked[0], texts::Messages.EnterNewName);
        EXPECT_EQ(t.rig.prompt.limits[0], 49);
        ASSERT_EQ(t.rig.Boxes().seen.size(), 1u);
        EXPECT_EQ(t.rig.Boxes().seen[0].caption, k2200::InterfaceErrorToText(k2200::RC_EXISTS));
        EXPECT_TRUE(fs::exists(fs::path(TestManagedScreen::Root()) / "Copy" / "data"));
        EXPECT_EQ(screen->Manager().noted, (std::vector<std::string>{"Copy"}));
        EXPECT_EQ(screen->ProjectList()->GetCurCellText(), "Copy");
    }
}

TEST(ProjectScreen, TypedNamesThatAreNoSingleEntryAreRefusedBeforeTheManager) {
    for (const std::string& bad : {std::string(".."), std::string("../x"), std::string("a\\b"), std::string("\x01")}) {
        SCOPED_TRACE(bad);
        ManagedRig t({"Pump"});
        TestManagedScreen* screen = t.Open();
        ASSERT_NE(screen, nullptr);
        for (int id : {5, 6}) {
            t.rig.prompt.typed = {bad, std::nullopt};
            ASSERT_TRUE(apptest::ChooseMenu1(t.rig, *screen, id));
        }
        ASSERT_EQ(t.rig.Boxes().seen.size(), 2u);
        for (const apptest::SeenBox& b : t.rig.Boxes().seen)
            EXPECT_EQ(b.caption, k2200::InterfaceErrorToText(k2200::RC_INVALID_NAME));
        EXPECT_EQ(apptest::ListRows(screen->ProjectList()), (std::vector<std::string>{"Pump"}));
        EXPECT_FALSE(fs::exists(fs::path(AppPaths::DataDir()) / "x"));
        EXPECT_TRUE(screen->Manager().noted.empty());
    }
}

TEST(ProjectScreen, RenameRenamesHereAndOnTheDataDisc) {
    ManagedRig t({"Fan", "Pump"});
    const fs::path disc = fs::path(AppPaths::DataDir()).parent_path() / "disc";
    fs::create_directories(disc / kDiscFolder / "Pump");
    k2200::set_instrument_disc_folder(disc.string());
    TestManagedScreen* screen = t.Open();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->ProjectList()->SelectCellByTextOnly("Pump"));
    t.rig.prompt.typed = {std::string("Blower")};
    ASSERT_TRUE(apptest::ChooseMenu1(t.rig, *screen, 6));
    EXPECT_EQ(t.rig.prompt.proposed, (std::vector<std::string>{"Pump"}));
    EXPECT_EQ(apptest::ListRows(screen->ProjectList()), (std::vector<std::string>{"Blower", "Fan"}));
    EXPECT_EQ(screen->ProjectList()->GetCurCellText(), "Blower");
    EXPECT_TRUE(fs::exists(disc / kDiscFolder / "Blower"));
    EXPECT_FALSE(fs::exists(disc / kDiscFolder / "Pump"));
    k2200::set_instrument_disc_folder({});
}

TEST(ProjectScreen, DeleteRemovesTheChosenProjectsAndTheirDiscCopies) {
    ManagedRig t({"Fan", "Gear", "Pump"});
    const fs::path disc = fs::path(AppPaths::DataDir()).parent_path() / "disc";
    for (const char* name : {"Fan", "Gear", "Pump"}) fs::create_directories(disc / kDiscFolder / name);
    k2200::set_instrument_disc_folder(disc.string());
    TestManagedScreen* screen = t.Open();
    ASSERT_NE(screen, nullptr);
    screen->ProjectList()->SetCellChecked(1, true);
    screen->ProjectList()->SetCellChecked(2, true);
    t.rig.Boxes().planned = {msgbits::kYes};
    ASSERT_TRUE(apptest::ChooseMenu1(t.rig, *screen, 7));
    const std::string two = texts::Messages.DeleteItems.substr(0, texts::Messages.DeleteItems.find("%d")) + "2";
    ASSERT_FALSE(t.rig.Boxes().seen.empty());
    EXPECT_EQ(t.rig.Boxes().seen[0].caption.substr(0, two.size()), two);
    EXPECT_EQ(apptest::ListRows(screen->ProjectList()), (std::vector<std::string>{"Fan"}));
    EXPECT_EQ(screen->ProjectList()->GetCurCellText(), "Fan");
    for (const char* name : {"Gear", "Pump"}) {
        EXPECT_FALSE(Exists(name)) << name;
        EXPECT_FALSE(fs::exists(disc / kDiscFolder / name)) << name;
    }
    EXPECT_TRUE(fs::exists(disc / kDiscFolder / "Fan"));
    k2200::set_instrument_disc_folder({});
}

TEST(ProjectScreen, ClearStopsAtTheFirstFailure) {
    struct Case {
        const char* what;
        std::set<std::string> fail;
        std::vector<std::string> emptied;
        std::vector<std::string> noted;
        bool box;
    };
    const Case cases[] = {
        {"all cleared", {}, {"Fan", "Gear", "Pump"}, {"Fan", "Gear", "Pump"}, false},
        {"second fails", {"Gear"}, {"Fan", "Gear"}, {"Fan"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ManagedRig t({"Fan", "Gear", "Pump"});
        t.setUp = [&](TestManagedScreen& s) { s.Manager().failEmpty = c.fail; };
        TestManagedScreen* screen = t.Open();
        ASSERT_NE(screen, nullptr);
        for (unsigned i : {0u, 1u, 2u}) screen->ProjectList()->SetCellChecked(i, true);
        t.rig.Boxes().planned = {msgbits::kYes};
        ASSERT_TRUE(apptest::ChooseMenu1(t.rig, *screen, 8));
        EXPECT_EQ(screen->Manager().emptied, c.emptied);
        EXPECT_EQ(screen->Manager().noted, c.noted);
        ASSERT_EQ(t.rig.Boxes().seen.size(), c.box ? 2u : 1u);
        if (c.box) {
            EXPECT_EQ(t.rig.Boxes().seen[1].caption, texts::Messages.CannotClearItem);
            EXPECT_EQ(t.rig.Boxes().seen[1].text, k2200::InterfaceErrorToText(k2200::RC_WRITE));
        }
        EXPECT_EQ(fs::exists(fs::path(TestManagedScreen::Root()) / "Pump" / "data"), c.box);
        EXPECT_EQ(screen->ProjectList()->GetCurIndex(), 0u);
    }
}

TEST(ProjectScreen, StartArgumentIsCheckedBeforeTheProjectOpens) {
    struct Case {
        std::string argument;
        bool opens;
        std::vector<std::string> loaded;
        std::string log;
    };
    const Case cases[] = {
        {"Pump", true, {"Pump"}, "project opened"},
        {"Gone", false, {"Gone"}, "project not opened"},
        {"..", false, {}, "start project name refused"},
        {"../Pump", false, {}, "start project name refused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        ManagedRig t({"Pump"});
        t.setUp = [](TestManagedScreen& s) { s.failOpen = {"Gone"}; };
        TestManagedScreen* screen = t.Open(c.argument);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->loaded, c.loaded);
        EXPECT_EQ(screen->projectName, c.opens ? c.argument : "");
        EXPECT_EQ(screen->openedCalls, c.opens ? 1 : 0);
        EXPECT_EQ(screen->ProjectList() == nullptr, c.opens);
        EXPECT_TRUE(t.rig.log.Contains(c.log));
        std::string title;
        screen->GetTitle(title);
        EXPECT_EQ(title, screen->projectName);
    }
}

TEST(ProjectScreen, ClosingAChangedProjectNotesOrAsksAboutTheExport) {
    struct Case {
        const char* what;
        bool question;
        bool dataExport;
        bool changed;
        int answer;
        std::vector<std::string> noted;
        size_t exports, dataExports;
        size_t boxes;
    };
    const Case cases[] = {
        {"unchanged", true, false, false, 0, {}, 0, 0, 0},
        {"no question", false, false, true, 0, {"Pump"}, 0, 0, 0},
        {"question, no", true, false, true, msgbits::kNo, {"Pump"}, 0, 0, 1},
        {"question, yes", true, false, true, msgbits::kYes, {}, 1, 0, 1},
        {"question, yes, data export", true, true, true, msgbits::kYes, {"Pump"}, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ManagedRig t({"Fan", "Pump"}, c.dataExport, c.question ? "export question=1\r\n" : "export question=0\r\n");
        t.setUp = [&](TestManagedScreen& s) { s.changed = c.changed; };
        TestManagedScreen* screen = t.Open("Pump");
        ASSERT_NE(screen, nullptr);
        ASSERT_EQ(screen->projectName, "Pump");
        if (c.answer) t.rig.Boxes().planned = {c.answer};
        // F9 leaves the project for the list with its row selected.
        t.rig.Key(plat::VK_F9);
        EXPECT_EQ(screen->projectName, "");
        EXPECT_EQ(screen->closings, (std::vector<bool>{false}));
        ASSERT_NE(screen->ProjectList(), nullptr);
        EXPECT_EQ(screen->ProjectList()->GetCurCellText(), "Pump");
        EXPECT_EQ(screen->Manager().noted, c.noted);
        EXPECT_EQ(screen->Manager().exported.size(), c.exports);
        EXPECT_EQ(screen->Manager().dataExported.size(), c.dataExports);
        ASSERT_EQ(t.rig.Boxes().seen.size(), c.boxes);
        if (c.boxes) {
            // The disc by the name the instrument gives it.
            std::string question = utils::ToNextGenerationName(texts::Messages.LoadToQuesselQuestion);
            question.replace(question.find("%s"), 2, "Pump");
            EXPECT_EQ(question.find("QR7"), std::string::npos) << question;
            EXPECT_EQ(t.rig.Boxes().seen[0].caption, question);
        }
        EXPECT_TRUE(t.rig.log.Contains("project closed"));
    }

    // A quiet close (the program ends) only notes the change.
    ManagedRig t({"Pump"}, false, "export question=1\r\n");
    t.setUp = [](TestManagedScreen& s) { s.changed = true; };
    TestManagedScreen* screen = t.Open("Pump");
    ASSERT_NE(screen, nullptr);
    screen->CloseProject(true);
    EXPECT_EQ(screen->closings, (std::vector<bool>{true}));
    EXPECT_EQ(screen->Manager().noted, (std::vector<std::string>{"Pump"}));
    EXPECT_TRUE(t.rig.Boxes().seen.empty());
    // In the list state a close only removes the child windows.
    screen->CloseProject(false);
    EXPECT_EQ(screen->closings.size(), 1u);
}

TEST(ProjectScreen, EnterOnARowOpensTheProjectAndRemovesTheList) {
    ManagedRig t({"Fan", "Pump"});
    TestManagedScreen* screen = t.Open();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->ProjectList()->SelectCellByTextOnly("Pump"));
    t.rig.Key(plat::VK_RETURN);
    EXPECT_EQ(screen->projectName, "Pump");
    EXPECT_EQ(screen->ProjectList(), nullptr);
    EXPECT_EQ(screen->openedCalls, 1);
    // Escape (F9) goes back; on the list it leaves the module.
    t.rig.Key(plat::VK_F9);
    ASSERT_NE(screen->ProjectList(), nullptr);
    t.rig.Key(plat::VK_F9);
    t.rig.Pump();
    EXPECT_EQ(t.rig.ModuleAs<TestManagedScreen>(), nullptr);
}

} // namespace
