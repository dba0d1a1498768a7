// The home screen: its grid and pages, the keys and the mouse that move
// through them, opening a module and coming back to its icon, the hidden
// icons, leaving the program.
#include <gtest/gtest.h>

#include <fstream>

#include "app/screens/ScreenLauncher.h"
#include "app/screens/ScreenMakers.h"
#include "app/screens/ScreenModul.h"
#include "app/shell/ShellScreen.h"
#include "core/files/Disks.h"
#include "settings/paths/AppPaths.h"
#include "tests/app/ScreenRig.h"
#include "tests/app/ServicesSupport.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestData.h"
#include "tests/ui/dialogs/DialogFixture.h"
#include "ui/widgets/GuiResources.h"
#include "ui/widgets/Skin.h"
#include "ui/widgets/SoftButtons.h"
#include "core/texts/ModulsSection.h"

namespace {

using apptest::ScreenRig;
using screens::ComputeIconGrid;
using screens::MoveInGrid;

TEST(IconGrid, ColumnsRowsAndPagesFollowTheRoom) {
    struct Case {
        unsigned count;
        plat::Rect work;
        unsigned columns, rows, perPage, pages;
    };
    // Icons 100 x 100 with gaps of 10; the top offset 20.
    const Case cases[] = {
        {10, {0, 0, 340, 460}, 3, 4, 12, 1}, // room for 3 x 4: one page
        {10, {0, 0, 340, 240}, 3, 2, 6, 2},  // room for 3 x 2: two pages
        {2, {0, 0, 1000, 460}, 2, 1, 2, 1},  // fewer icons than columns
        {5, {0, 0, 50, 50}, 1, 1, 1, 5},     // no room at all: one icon a page
        {0, {0, 0, 340, 460}, 1, 1, 1, 0},
    };
    for (const Case& c : cases) {
        const screens::IconGrid g = ComputeIconGrid(c.count, c.work, 20, 100, 100, 10, 10);
        EXPECT_EQ(g.columns, c.columns) << c.count;
        EXPECT_EQ(g.rows, c.rows) << c.count;
        EXPECT_EQ(g.perPage, c.perPage) << c.count;
        EXPECT_EQ(g.pages, c.pages) << c.count;
    }
}

TEST(IconGrid, ArrowMovesWrapAndSkipMissingPlaces) {
    struct Case {
        int vk;
        unsigned from, n, columns, rows, to;
    };
    const Case cases[] = {
        {plat::VK_RIGHT, 9, 10, 3, 2, 0},  // the last icon goes to the first
        {plat::VK_LEFT, 0, 10, 3, 2, 9},   // and back
        {plat::VK_RIGHT, 4, 10, 3, 2, 5},
        {plat::VK_DOWN, 0, 10, 3, 2, 3},   // next row, same column
        {plat::VK_DOWN, 3, 10, 3, 2, 1},   // after the last row: row 0 of the next column
        {plat::VK_DOWN, 5, 10, 3, 2, 6},   // after the last column: the next page
        {plat::VK_DOWN, 7, 10, 3, 2, 8},   // page 2 row 1 column 1 (index 10) is missing
        {plat::VK_DOWN, 9, 10, 3, 2, 7},   // the next column of the last page
        {plat::VK_DOWN, 8, 10, 3, 2, 0},   // the missing last place of the last page: page 0
        {plat::VK_UP, 0, 10, 3, 2, 8},     // from the first: the last page's last column (its last row is missing)
        {plat::VK_UP, 6, 10, 3, 2, 5},     // page 1 to the last place of page 0
        {plat::VK_UP, 1, 10, 3, 2, 3},     // row 0: the last row of the previous column
    };
    for (const Case& c : cases)
        EXPECT_EQ(MoveInGrid(c.vk, c.from, c.n, c.columns, c.rows), c.to) << c.vk << " from " << c.from;
}

TEST(HiddenIcons, OnlyATrueValueHides) {
    EXPECT_EQ(screens::HiddenModules(R"({"hidden": {"route": true}})"), std::vector<std::string>{"route"});
    EXPECT_TRUE(screens::HiddenModules(R"({"hidden": {"route": "yes"}})").empty());
    EXPECT_TRUE(screens::HiddenModules(R"({"hidden": {"route": false, "zev": 1}})").empty());
    EXPECT_TRUE(screens::HiddenModules(R"({"hidden": ["route"]})").empty());
    EXPECT_TRUE(screens::HiddenModules("{\"hidden\": {\"route\": tr").empty());
    EXPECT_TRUE(screens::HiddenModules("").empty());
}

class LauncherTest : public ::testing::Test {
protected:
    ScreenLauncher& Home() {
        auto* home = rig->CurrentAs<ScreenLauncher>();
        EXPECT_NE(home, nullptr);
        return *home;
    }
    int FocusedModule() {
        const int i = Home().FocusedIndex();
        return i < 0 ? -1 : Home().Icons()[static_cast<size_t>(i)]->GetId();
    }

    std::unique_ptr<ScreenRig> rig = std::make_unique<ScreenRig>(0);
};

TEST_F(LauncherTest, OpensTheFocusedModuleAndComesBackToItsIcon) {
    rig->OpenHome();
    ScreenLauncher& home = Home();
    ASSERT_EQ(home.Icons().size(), rig->modules.size());
    EXPECT_EQ(screens::ActiveScreen(), &home);
    EXPECT_EQ(FocusedModule(), 1);
    // The icons carry their module numbers and captions.
    EXPECT_EQ(home.Icons()[1]->GetId(), 3);
    EXPECT_EQ(*home.Icons()[1]->Caption(), k2200::texts::Moduls.Runup);

    rig->Key(plat::VK_RIGHT);
    rig->Key(plat::VK_RIGHT);
    EXPECT_EQ(FocusedModule(), 5);
    rig->Key(plat::VK_RETURN);
    ASSERT_TRUE(rig->PumpUntil([&] { return rig->OpenedModule() == 5; }));
    auto* placeholder = rig->CurrentAs<PlaceholderScreen>();
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->Module(), 5u);
    EXPECT_EQ(screens::ActiveScreen(), placeholder);
    rig->Snapshot("placeholder.png");

    // Escape leaves the module; the home screen focuses its icon again.
    rig->Key(plat::VK_ESCAPE);
    ASSERT_TRUE(rig->PumpUntil([&] { return rig->CurrentAs<ScreenLauncher>() != nullptr; }));
    EXPECT_EQ(FocusedModule(), 5);
    EXPECT_FALSE(rig->Ended());
}

TEST_F(LauncherTest, CloseKeyOnTheHomeScreenEndsTheProgram) {
    rig->OpenHome();
    // Escape is consumed by the home screen.
    rig->Key(plat::VK_ESCAPE);
    rig->Pump();
    EXPECT_FALSE(rig->Ended());
    rig->Key(0x78); // F9, the close key
    EXPECT_TRUE(rig->PumpUntil([&] { return rig->Ended(); }));
}

TEST_F(LauncherTest, ExitCombinationBlocksTheShutdown) {
    bool blocked = false;
    screens::LauncherServicesOf().blockShutdown = [&] { blocked = true; };
    rig->OpenHome();
    rig->KeyDown(0x79); // F10 held
    rig->KeyDown(plat::VK_ESCAPE);
    rig->Key(0x78);
    EXPECT_TRUE(rig->PumpUntil([&] { return rig->Ended(); }));
    EXPECT_TRUE(blocked);
}

// The program's home screen runs the disc's "OnButton" scripts, each after
// its confirmation.
TEST(LauncherServices, ButtonCommandFilesRunFromTheDisc) {
    testsupport::TempDir disc;
    k2200::set_instrument_disc_folder(disc.Path().string());
    testsupport::WriteFile(disc.File("OnButton1.sh"), "echo ran > \"$1/ran.txt\"\n");
    testsupport::WriteFile(disc.File("OnStartup1.sh"), "echo wrong > \"$1/wrong.txt\"\n");
    screens::InstallScreenMakers(nullptr);
    ASSERT_TRUE(screens::LauncherServicesOf().runButtonFiles);
    {
        servicestest::ScriptedPrompt prompt;
        prompt.answers = {true, false}; // run it, keep it
        screens::LauncherServicesOf().runButtonFiles();
        EXPECT_EQ(prompt.questions, (std::vector<std::string>{"Execute \"OnButton1.sh\"?", "Delete \"OnButton1.sh\"?"}));
    }
    EXPECT_TRUE(std::filesystem::exists(disc.File("ran.txt")));
    EXPECT_FALSE(std::filesystem::exists(disc.File("wrong.txt")));
    k2200::set_instrument_disc_folder("");
}

// F10 held with F5 offers to copy the settings file to the data disc; only
// Yes copies it, and a copy already on the disc is kept.
TEST_F(LauncherTest, HeldF10WithF5ExportsTheSettingsOnYes) {
    testsupport::TempDir disc;
    k2200::set_instrument_disc_folder(disc.Path().string());
    const std::string copy = disc.File("QR7.cfg.cpy");
    std::filesystem::create_directories(AppPaths::DataDir());
    testsupport::WriteFile(AppPaths::MainCfg(), "[globals]\r\nfacelift=0\r\n");
    rig->OpenHome();
    dialogtest::Script script;
    ASSERT_TRUE(script.Create(nullptr, {0, 0, 1, 1}, 0));
    auto answer = [&](int vk) {
        script.At(10, [&, vk] {
            rig->Desktop().InjectKey(vk, true);
            rig->Desktop().InjectKey(vk, false);
        });
        rig->KeyDown(0x79);
        rig->Key(0x74);
        rig->KeyUp(0x79);
    };
    answer(plat::VK_ESCAPE);  // No
    EXPECT_FALSE(std::filesystem::exists(copy));
    answer(plat::VK_RETURN);  // Yes
    ASSERT_TRUE(std::filesystem::exists(copy));
    EXPECT_EQ(testsupport::ReadFile(copy), testsupport::ReadFile(AppPaths::MainCfg()));
    testsupport::WriteFile(copy, "older copy");
    answer(plat::VK_RETURN);
    EXPECT_EQ(testsupport::ReadFile(copy), "older copy");
    script.Destroy();
    k2200::set_instrument_disc_folder("");
}

TEST_F(LauncherTest, PagesWithTabF10DotsAndDrag) {
    rig->modules = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    rig->OpenHome();
    ScreenLauncher& home = Home();
    ASSERT_GE(home.Pages(), 2u);
    EXPECT_EQ(home.PageDots().size(), home.Pages());
    EXPECT_EQ(home.PageHitRects().size(), home.Pages());
    EXPECT_EQ(home.PageStart(), 0u);
    // Previous disabled, next enabled on the first page.
    EXPECT_EQ(ScreenBtnPanel.Entry(0, 0).enabled, 0);
    EXPECT_EQ(ScreenBtnPanel.Entry(1, 0).enabled, 1);

    rig->Key(plat::VK_TAB);
    EXPECT_EQ(home.PageStart(), home.PerPage());
    EXPECT_EQ(home.GetShownPage(), 1u);
    EXPECT_EQ(home.FocusedIndex(), static_cast<int>(home.PerPage()));
    EXPECT_EQ(ScreenBtnPanel.Entry(0, 0).enabled, 1);
    // Only the icons of the page shown are visible.
    for (unsigned i = 0; i < home.Icons().size(); ++i)
        EXPECT_EQ(home.Icons()[i]->IsWindowVisible(), i >= home.PerPage() && i < 2 * home.PerPage()) << i;
    // The dot of the page shown is filled.
    const plat::Rect dot = home.PageDots()[1];
    const plat::Point centre = home.ClientToScreen(plat::Point{(dot.left + dot.right) / 2, (dot.top + dot.bottom) / 2});
    EXPECT_EQ(rig->At(centre.x, centre.y), GuiResources::Global().lookColor[16]);
    rig->Snapshot("home_page2.png");

    rig->Key(0x79); // F10: previous page
    EXPECT_EQ(home.PageStart(), 0u);

    // Dragging to the left by more than the indicator's width flips forward.
    const plat::Rect client = home.GetClientRect();
    const int y = home.GetWorkRect().top + 5;
    rig->Drag(home.ClientToScreen(plat::Point{client.right - 10, y}), home.ClientToScreen(plat::Point{10, y}));
    EXPECT_EQ(home.GetShownPage(), 1u);
    // A click on the first dot goes back.
    const plat::Rect first = home.PageDots()[0];
    rig->Click(home.ClientToScreen(plat::Point{(first.left + first.right) / 2, (first.top + first.bottom) / 2}));
    EXPECT_EQ(home.GetShownPage(), 0u);
}

TEST_F(LauncherTest, DoubleClickOpensSingleClickDoesNot) {
    rig->OpenHome();
    Icon& icon = *Home().Icons()[2];
    const plat::Rect r = icon.GetClientRect();
    const plat::Point centre = icon.ClientToScreen(plat::Point{r.Width() / 2, r.Height() / 2});
    rig->Click(centre);
    EXPECT_EQ(FocusedModule(), 5);
    EXPECT_EQ(rig->OpenedModule(), 0u);
    rig->DoubleClick(centre);
    EXPECT_TRUE(rig->PumpUntil([&] { return rig->OpenedModule() == 5; }));
}

TEST_F(LauncherTest, IconsFileHidesModules) {
    std::ofstream(AppPaths::DataDir() + "/icons.json") << R"({"hidden": {"route": true, "runup": true, "zev": "yes"}})";
    rig->modules = {1, 2, 3, 12};
    rig->OpenHome();
    ASSERT_EQ(Home().Icons().size(), 2u);
    EXPECT_EQ(Home().Icons()[0]->GetId(), 1);
    EXPECT_EQ(Home().Icons()[1]->GetId(), 12);
}

TEST_F(LauncherTest, WithoutIconsNothingOpens) {
    rig->modules = {};
    rig->OpenHome();
    EXPECT_FALSE(Home().OnArrowKey(plat::VK_RIGHT));
    rig->Key(plat::VK_RETURN);
    rig->Pump();
    EXPECT_EQ(rig->OpenedModule(), 0u);
    EXPECT_TRUE(Home().IsFocusInLauncher());
}

TEST(LauncherLook, ModeTwoHomeScreen) {
    ScreenRig rig(2);
    rig.OpenHome();
    auto* home = rig.CurrentAs<ScreenLauncher>();
    ASSERT_NE(home, nullptr);
    ASSERT_FALSE(home->Icons().empty());
    // The focused icon shows the focused frame's colour at its corner.
    const plat::Point focused = home->Icons()[0]->ClientToScreen(plat::Point{2, 2});
    EXPECT_EQ(rig.At(focused.x, focused.y), plat::RGB(250, 200, 40));
    const plat::Point other = home->Icons()[1]->ClientToScreen(plat::Point{2, 2});
    EXPECT_EQ(rig.At(other.x, other.y), plat::RGB(60, 90, 150));
    // Moving the focus moves the frame.
    rig.Key(plat::VK_RIGHT);
    EXPECT_EQ(rig.At(other.x, other.y), plat::RGB(250, 200, 40));
    EXPECT_EQ(rig.At(focused.x, focused.y), plat::RGB(60, 90, 150));
    rig.Snapshot("home_mode2.png");
}

} // namespace

// ---- the home screen in the program's main dialog ----

#include "app/analyser/ScreenModulAnalyser.h"
#include "app/screens/ScreenMakers.h"
#include "tests/app/AppRig.h"

namespace {

TEST(LauncherInMainDialog, OpensModulesComesBackAndCloses) {
    apptest::AppRig rig;
    ASSERT_TRUE(rig.Open());
    auto* home = dynamic_cast<ScreenLauncher*>(rig.dialog->HomeScreen());
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(rig.dialog->ActiveScreen(), home);
    // Mode 0: analyser, run-up, recorder, balancer, Korim, ...
    ASSERT_EQ(home->Icons().size(), screens::InstrumentModules().size());
    rig.Key(plat::VK_RIGHT);
    rig.Key(plat::VK_RETURN);
    ASSERT_TRUE(rig.PumpUntil([&] { return rig.dialog->ModuleScreen() != nullptr; }));
    auto* runup = dynamic_cast<ScreenModulAnalyser*>(rig.dialog->ModuleScreen());
    ASSERT_NE(runup, nullptr);
    EXPECT_TRUE(runup->IsRunup());
    EXPECT_EQ(screens::ActiveScreen(), runup);
    // The USB channel's keys never reach the screen.
    rig.Key(0x7C);
    EXPECT_EQ(rig.dialog->ModuleScreen(), runup);
    rig.Key(plat::VK_ESCAPE);
    ASSERT_TRUE(rig.PumpUntil([&] { return rig.dialog->HomeScreen() != nullptr; }));
    home = dynamic_cast<ScreenLauncher*>(rig.dialog->HomeScreen());
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->Icons()[static_cast<size_t>(home->FocusedIndex())]->GetId(), 3);
    // Escape is the home screen's own; the close key ends the program.
    rig.Key(plat::VK_ESCAPE);
    rig.Pump();
    EXPECT_FALSE(rig.dialog->CleanedUp());
    rig.Key(0x78);
    EXPECT_TRUE(rig.PumpUntil([&] { return rig.dialog->CleanedUp(); }));
}

TEST(LauncherInMainDialog, OpenSettingStartsInTheModule) {
    apptest::AppRig rig("[globals]\r\nfacelift=0\r\nopen=octave\r\n");
    ASSERT_TRUE(rig.Open());
    ASSERT_TRUE(rig.PumpUntil([&] { return rig.dialog->ModuleScreen() != nullptr; }));
    auto* octave = dynamic_cast<ScreenModulAnalyser*>(rig.dialog->ModuleScreen());
    ASSERT_NE(octave, nullptr);
    EXPECT_TRUE(octave->IsOctave());
    // The home screen was never left, so its first icon has the focus.
    rig.Key(plat::VK_ESCAPE);
    ASSERT_TRUE(rig.PumpUntil([&] { return rig.dialog->HomeScreen() != nullptr; }));
    auto* home = dynamic_cast<ScreenLauncher*>(rig.dialog->HomeScreen());
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->FocusedIndex(), 0);
}

} // namespace

#include "core/texts/MenuGlobalsSection.h"
#include "ui/keys/KeyPanel.h"

namespace {

TEST(LauncherKeys, InstrumentKeysOfTheLargeDisplay) {
    ScreenRig rig(2);
    rig.OpenHome();
    ASSERT_TRUE(HardwareKeyMode);
    KeyPanel& keys = KeyPanel::Global();
    EXPECT_EQ(keys.GetKeyCaption(9), k2200::texts::MenuGlobals.MENU);
    EXPECT_TRUE(keys.IsKeyIndexEnabled(KeyPanel::kEnter));
    EXPECT_TRUE(keys.IsKeyIndexEnabled(KeyPanel::kRight));
    EXPECT_FALSE(keys.IsKeyIndexEnabled(KeyPanel::kEsc));
    // The arrows move the focus through the commands of the keys.
    auto* home = rig.CurrentAs<ScreenLauncher>();
    ASSERT_NE(home, nullptr);
    rig.Key(plat::VK_RIGHT);
    EXPECT_EQ(home->FocusedIndex(), 1);
    rig.Key(plat::VK_RETURN);
    EXPECT_TRUE(rig.PumpUntil([&] { return rig.OpenedModule() == static_cast<unsigned>(rig.modules[1]); }));
}

} // namespace

#include "app/screens/ScreenModul.h"
#include "settings/instrument/Instrument.h"
#include "settings/store/InstrumentGlobals.h"

namespace {

// Presses Escape while any dialog runs its modal loop (a drop-down open in
// it first, then the dialog), as a person who declines each question.
class SettingsCanceller : public plat::Window {
public:
    void Start() {
        Create(nullptr, {0, 0, 1, 1}, 0);
        SetTimer(kTimer, 5);
    }
    int pressed = 0;

protected:
    static constexpr std::uintptr_t kTimer = 78;
    void OnTimer(std::uintptr_t id) override {
        plat::Desktop* desktop = plat::Desktop::Current();
        if (id != kTimer || !desktop || desktop->ModalDepth() == 0) return;
        ++pressed;
        desktop->InjectKey(plat::VK_ESCAPE, true);
        desktop->InjectKey(plat::VK_ESCAPE, false);
    }
};

// The embedded default configuration: every module the program builds is an
// icon of the home screen, and the keys open each one's own screen.
TEST(LauncherInMainDialog, TheDefaultConfigurationReachesEveryBuiltModule) {
    const std::string defaults = std::string(K2200_SOURCE_DIR) + "/data/default";
    apptest::AppRig rig(testsupport::ReadFile(defaults + "/QR7.cfg"), [&] {
        std::filesystem::create_directories(AppPaths::DemoDir());
        std::filesystem::copy_file(defaults + "/demo/machine.txt", AppPaths::DemoDir() + "/machine.txt");
    });
    ASSERT_TRUE(rig.Open());
    // Modules that ask for their settings as they open: the person cancels.
    SettingsCanceller canceller;
    canceller.Start();
    auto* home = dynamic_cast<ScreenLauncher*>(rig.dialog->HomeScreen());
    ASSERT_NE(home, nullptr);
    std::vector<unsigned> shown;
    for (const auto& icon : home->Icons()) shown.push_back(static_cast<unsigned>(icon->GetId()));
    const std::vector<unsigned> built{1, 2, 3, 9, 5, 4, 19, 8, 7, 6, 14, 18, 11, 12, 20, 10, 13};
    EXPECT_EQ(shown, built);
    for (size_t i = 0; i < shown.size(); ++i) {
        home = dynamic_cast<ScreenLauncher*>(rig.dialog->HomeScreen());
        ASSERT_NE(home, nullptr) << i;
        // Back from the previous module its icon has the focus: one step on.
        if (i > 0) rig.Key(plat::VK_RIGHT);
        ASSERT_EQ(home->FocusedIndex(), static_cast<int>(i));
        rig.Key(plat::VK_RETURN);
        ASSERT_TRUE(rig.PumpUntil([&] { return rig.dialog->ModuleScreen() != nullptr; })) << shown[i];
        EXPECT_EQ(Instrument::Global().currentModule.load(), shown[i]);
        EXPECT_EQ(dynamic_cast<PlaceholderScreen*>(rig.dialog->ModuleScreen()), nullptr) << shown[i];
        // Back home the way a module screen leaves.
        rig.dialog->PostMessage(0x800A, 0, 0);
        ASSERT_TRUE(rig.PumpUntil([&] { return rig.dialog->HomeScreen() != nullptr; })) << shown[i];
    }
}

// Without the list the instrument's own modules are offered.
TEST(HomeModules, TheConfiguredListNamesNumbersInOrder) {
    InstrumentGlobals& g = InstrumentGlobals::Global();
    const std::string saved = g.homeModules;
    struct Case {
        const char* list;
        std::vector<unsigned> modules;
    };
    const Case cases[] = {
        {"6, 14,2", {6, 14, 2}},
        {"6,6, 0, 21, x, 3", {6, 3}},  // repeats, numbers outside 1-20 and words passed over
    };
    for (const Case& c : cases) {
        g.homeModules = c.list;
        EXPECT_EQ(Instrument::Global().GetModules(), c.modules) << c.list;
    }
    g.homeModules = " , x";
    EXPECT_FALSE(Instrument::Global().GetModules().empty());
    EXPECT_EQ(Instrument::Global().GetModules().front(), 1u);
    g.homeModules = saved;
}

} // namespace

// ---- the lists of the project modules on the large display ----

#include "ui/widgets/MyStatusBar.h"

namespace {

// Each project module opens on its list, whose title the second bar shows over
// the module's top bar: the window seen in the bar's rows is that bar.
TEST(ModuleListTitles, TheListsTitleIsSeenOverTheTopBar) {
    for (unsigned module : {4u, 5u, 12u, 19u, 20u}) {
        SCOPED_TRACE(module);
        apptest::AppRig rig("[globals]\r\nfacelift=2\r\n");
        ASSERT_TRUE(rig.Open());
        rig.OpenModule(module);
        auto* screen = dynamic_cast<Screen*>(rig.dialog->ModuleScreen());
        ASSERT_NE(screen, nullptr);
        rig.Pump();
        const CMyStatusBar& second = screen->SecondBar();
        ASSERT_TRUE(second.IsWindowVisible());
        EXPECT_FALSE(second.GetMessage().empty());
        const plat::Rect top = screen->TopBar().ClientToScreen(screen->TopBar().GetClientRect());
        EXPECT_EQ(rig.desktop->WindowFromPoint({top.left + top.Width() / 2, top.top + 2}), &second);
        rig.Snapshot("module_list_" + std::to_string(module) + ".png");
    }
}

} // namespace
