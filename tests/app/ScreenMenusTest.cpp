// The global commands of a screen: settings dialogs run on copies through
// their slots (copied back, saved, hooks), empty slots say "not available",
// shortcuts, the settings menu, the language toggle, the help file choice,
// the screenshot and the remote-control start.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/screens/Screen.h"
#include "app/screens/ScreenModul.h"
#include "app/screens/ScreenServices.h"
#include "app/screens/ScreenSources.h"
#include "settings/startup/ExitActions.h"
#include "core/records/BearingParams.h"
#include "core/records/IsoMachineClass.h"
#include "core/records/SpeedCheckSettings.h"
#include "core/sensors/ChannelSettings.h"
#include "core/sensors/Sensor.h"
#include "core/sensors/TachoSettings.h"
#include "settings/support/EditStates.h"
#include "core/texts/MenuGlobalsSection.h"
#include "platform/gui/Image.h"
#include "settings/instrument/Instrument.h"
#include "settings/instrument/SourceSlot.h"
#include "settings/paths/AppPaths.h"
#include "settings/store/InstrumentGlobals.h"
#include "settings/store/ModuleSettings.h"
#include "settings/store/SettingsStore.h"
#include "system/power/SystemPowerManagement.h"
#include "tests/app/ScreenRig.h"
#include "tests/support/Eventually.h"
#include "ui/dialogs/MenuDialog.h"
#include "ui/dialogs/MsgDlg.h"
#include "ui/keys/KeyPanel.h"
#include "ui/lists/ListBox.h"
#include "ui/lists/SelectList.h"
#include "ui/text/TypeNames.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using apptest::ScreenRig;

class StubScreen : public Screen {
public:
    void OnCreateScreen() override {}
    void Close(bool) override {}
    void GetTitle(std::string& out) override { out = "Stub"; }
    void UpdateKeyBar() override { keysSet = true; }
    void SetupKeys() override {}
    plat::Window* GetLayerWnd() override { return nullptr; }
    void UpdateStatusBar() override {}
    void OnGlobalsChanged() override { ++globalsChanged; }
    void OnGraphPropertiesChanged() override { ++graphChanged; }
    void OnSensorsChanged() override { ++sensorsChanged; }
    void OnPaint(plat::Dc& dc) override {
        // A picture the screenshot must reproduce: four coloured quarters.
        const plat::Rect r = GetClientRect();
        dc.FillRect({0, 0, r.right / 2, r.bottom / 2}, plat::RGB(200, 10, 10));
        dc.FillRect({r.right / 2, 0, r.right, r.bottom / 2}, plat::RGB(10, 200, 10));
        dc.FillRect({0, r.bottom / 2, r.right, r.bottom}, plat::RGB(10, 10, 200));
    }
    bool CanUpdate() override { return true; }
    int globalsChanged = 0, graphChanged = 0, sensorsChanged = 0;
};

// The data disc for the time of a test.
struct DiscEnv {
    explicit DiscEnv(const std::string& folder) { setenv("K2200_DATA_DISC", folder.c_str(), 1); }
    ~DiscEnv() { unsetenv("K2200_DATA_DISC"); }
};

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class ScreenMenus : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(AppPaths::DataDir());
        std::ofstream(AppPaths::MainCfg()) << "[globals]\r\nfacelift=0\r\n";
        SettingsStore::Global().Open(AppPaths::MainCfg(), AppPaths::ProfilesDir());
        CMsgDlg::SetSafeAnswers(true);
        screens::Services() = screens::ScreenServices();
        screens::Services().notAvailable = [this](int item) { notAvailable.push_back(item); };
        auto s = std::make_unique<StubScreen>();
        screen = s.get();
        rig.Show(std::move(s));
    }
    void TearDown() override {
        screens::Services() = screens::ScreenServices();
        CMsgDlg::SetSafeAnswers(false);
        InstrumentGlobals::Global() = InstrumentGlobals();
        ModuleSettings::Global().speedCheck = k2200::SpeedCheckSettings();
    }
    void Run(int item) {
        std::string text;
        screen->OnMenu4Command(0, item, text);
    }
    // The settings file is UTF-16: its ASCII text with the zero bytes dropped.
    std::string Cfg() {
        std::string text = ReadAll(AppPaths::MainCfg());
        text.erase(std::remove(text.begin(), text.end(), '\0'), text.end());
        return text;
    }

    ScreenRig rig{0};
    StubScreen* screen = nullptr;
    std::vector<int> notAvailable;
};

TEST_F(ScreenMenus, SettingsDialogsRunOnACopyAndCopyBackOnlyOnOk) {
    auto& services = screens::Services();
    int answer = 1;
    services.runup = [&](RunupGlobals& copy) {
        EXPECT_NE(&copy, &ModuleSettings::Global().runup) << "a copy, not the record";
        copy.maxMemorySize = 777;
        return answer;
    };
    services.speedCheck = [&](k2200::SpeedCheckSettings& copy) {
        copy.channel = 3;
        return answer;
    };
    services.graphProperties = [&](InstrumentGlobalGraphProperties&) { return answer; };
    services.dateTime = [&](InstrumentGlobals& copy) {
        copy.enableSpeedCheck = true;
        return answer;
    };

    ModuleSettings::Global().speedCheck.on = true;
    answer = 2;
    const auto runupBefore = ModuleSettings::Global().runup.maxMemorySize;
    for (int item : {13, 15, 14, 9}) Run(item);
    EXPECT_EQ(ModuleSettings::Global().runup.maxMemorySize, runupBefore);
    EXPECT_NE(ModuleSettings::Global().speedCheck.channel, 3);
    EXPECT_FALSE(InstrumentGlobals::Global().enableSpeedCheck);
    EXPECT_EQ(screen->globalsChanged, 0);
    EXPECT_EQ(screen->graphChanged, 0);
    EXPECT_EQ(Cfg().find("RUNUP GLOBALS"), std::string::npos) << "a cancel saves nothing";

    answer = 1;
    for (int item : {13, 15, 14, 9}) Run(item);
    EXPECT_EQ(ModuleSettings::Global().runup.maxMemorySize, 777);
    EXPECT_EQ(ModuleSettings::Global().speedCheck.channel, 3);
    EXPECT_TRUE(InstrumentGlobals::Global().enableSpeedCheck);
    EXPECT_EQ(screen->globalsChanged, 1) << "run-up only";
    EXPECT_EQ(screen->graphChanged, 1);
    const std::string cfg = Cfg();
    for (const char* section : {"[RUNUP GLOBALS]", "[SPEED CHECK]", "[SPEC SETTINGS]"})
        EXPECT_NE(cfg.find(section), std::string::npos) << section;
    EXPECT_TRUE(notAvailable.empty());
}

TEST_F(ScreenMenus, CancelledGlobalSettingsPutThePreviewedSchemeBack) {
    int answer = 2;
    screens::Services().globalSettings = [&](InstrumentGlobals& copy) {
        copy.colorScheme = 1; // previewed in the dialog
        copy.enableSoundCard = true;
        return answer;
    };
    InstrumentGlobals::Global().colorScheme = 0;
    Run(1);
    EXPECT_EQ(InstrumentGlobals::Global().colorScheme, 0);
    EXPECT_FALSE(InstrumentGlobals::Global().enableSoundCard);
    EXPECT_EQ(screen->globalsChanged, 1) << "the scheme in force went back on screen";
    answer = 1;
    Run(1);
    EXPECT_EQ(InstrumentGlobals::Global().colorScheme, 1);
    EXPECT_TRUE(InstrumentGlobals::Global().enableSoundCard);
    EXPECT_EQ(screen->globalsChanged, 2);
}

TEST_F(ScreenMenus, ItemsWithoutTheirPartSayNotAvailableAndChangeNothing) {
    InstrumentGlobals::Global().logOffOption = true;
    ModuleSettings::Global().speedCheck.on = true;
    const InstrumentGlobals before = InstrumentGlobals::Global();
    // (The calculator menu, 28, is not offered on the small display at all.)
    for (int item : {1, 2, 3, 4, 6, 9, 12, 13, 14, 15, 21, 24, 26, 27, 28, 29, 30}) Run(item);
    EXPECT_EQ(notAvailable, (std::vector<int>{1, 2, 3, 4, 6, 9, 12, 13, 14, 15, 21, 24, 26, 27, 29, 30}));
    EXPECT_EQ(InstrumentGlobals::Global().language, before.language);
    // Items with nothing to do in a plain screen run quietly.
    notAvailable.clear();
    for (int item : {0, 17, 18, 19, 31, 99}) Run(item);
    EXPECT_TRUE(notAvailable.empty());
}

TEST_F(ScreenMenus, ServiceSlotsAreCalled) {
    auto& services = screens::Services();
    std::vector<std::string> calls;
    services.about = [&](Screen& s) { calls.push_back(&s == screen ? "about" : "about?"); };
    services.powerOff = [&](bool logOff) { calls.push_back(logOff ? "logoff" : "poweroff"); };
    services.updateList = [&](Screen&) { calls.push_back("update"); };
    services.calculatorMenu = [&] { calls.push_back("calculator"); };
    services.exportAll = [&] { calls.push_back("export"); };
    services.userNotices = [&](const std::string& file, const std::string&) {
        calls.push_back(fs::path(file).filename().string());
    };
    InstrumentGlobals::Global().logOffOption = true;
    for (int item : {24, 26, 29, 21, 28, 27, 8}) Run(item);
    // The calculator menu belongs to the large display: not offered here.
    EXPECT_EQ(calls, (std::vector<std::string>{"about", "poweroff", "logoff", "update", "export", "user_notices.txt"}));
    EXPECT_TRUE(fs::is_directory(AppPaths::TemplateDir())) << "the template folder is made for the notices";
}

TEST_F(ScreenMenus, ShortcutsRunTheirItemOrAskForOne) {
    auto& services = screens::Services();
    std::vector<int> edited;
    services.shortcuts = [&](std::vector<std::int32_t>& table, const std::vector<std::pair<int, std::string>>& items,
                             int index) {
        edited.push_back(index);
        EXPECT_EQ(table.size(), InstrumentGlobals::kShortcutCount);
        EXPECT_FALSE(items.empty());
        table[static_cast<size_t>(index < 0 ? 0 : index)] = 24;
        return 1;
    };
    int abouts = 0;
    services.about = [&](Screen&) { ++abouts; };
    auto& table = InstrumentGlobals::Global().shortcuts;
    table = {24, 0, 0, 0, 0, 0, 0, 0, 0};
    screen->OnShortcut1();
    EXPECT_EQ(abouts, 1);
    EXPECT_TRUE(edited.empty());
    screen->OnShortcut3();
    EXPECT_EQ(edited, (std::vector<int>{2})) << "an unassigned key edits that key only";
    EXPECT_EQ(table[2], 24);
    EXPECT_NE(Cfg().find("[SHORTCUTS]"), std::string::npos);
    // The key captions: none for an unassigned key, else the item's word.
    table[1] = 0;
    EXPECT_EQ(screen->GetShortcutCaption(1), "");
    EXPECT_FALSE(screen->IsShortcutAvailable(1));
    EXPECT_EQ(screen->GetShortcutCaption(0), ui::GlobalMenuItemToText(24));
    EXPECT_TRUE(screen->IsShortcutAvailable(0));
    EXPECT_EQ(screen->GetShortcutCaption(20), "");
    screen->RunShortcut(9); // beyond the table
    screen->RunShortcut(100);
    EXPECT_EQ(abouts, 1);
    EXPECT_EQ(edited.size(), 1u);
}

// Which global items the MENU dialog (flag 1) and the shortcut list (flag 0)
// offer, by the instrument's state.
TEST_F(ScreenMenus, ItemsAreShownByTheirConditions) {
    struct State {
        bool backlight, speedCheckEnabled, speedCheckOn, remoteScript, helpPage, logOffOption, fullScreen;
    };
    struct Case {
        const char* what;
        State state;
        std::vector<int> hiddenInDialog, hiddenInList;
    };
    const State none{false, false, false, false, false, false, true};
    const Case cases[] = {
        {"nothing there", none, {5, 15, 20, 22, 29}, {5, 15, 20, 22, 29}},
        {"backlight: brightness in the list only", {true, false, false, false, false, false, true}, {5, 15, 20, 22, 29},
         {15, 20, 22, 29}},
        {"speed check enabled", {false, true, false, false, false, false, true}, {5, 20, 22, 29}, {5, 20, 22, 29}},
        {"speed check on", {false, false, true, false, false, false, true}, {5, 20, 22, 29}, {5, 20, 22, 29}},
        {"remote script on the disc", {false, false, false, true, false, false, true}, {5, 15, 22, 29},
         {5, 15, 22, 29}},
        {"help page", {false, false, false, false, true, false, true}, {5, 15, 20, 29}, {5, 15, 20, 29}},
        {"log off on full screen", {false, false, false, false, false, true, true}, {5, 15, 20, 22}, {5, 15, 20, 22}},
        {"log off in a window", {false, false, false, false, false, true, false}, {5, 15, 20, 22, 29},
         {5, 15, 20, 22, 29}},
    };
    // The help page is looked for once per language: its case takes a language of its own.
    const fs::path help = fs::path(screens::HelpFolderPath()) / "DEU";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto backend = std::make_shared<utils::RecordingPowerBackend>();
        backend->hasBacklight = c.state.backlight;
        utils::GetPowerManagement().SetBackend(c.state.backlight ? backend : nullptr);
        utils::GetPowerManagement().Initialize();
        InstrumentGlobals& g = InstrumentGlobals::Global();
        g.enableSpeedCheck = c.state.speedCheckEnabled;
        ModuleSettings::Global().speedCheck.on = c.state.speedCheckOn;
        Instrument::Global().remoteScript = c.state.remoteScript;
        g.language = c.state.helpPage ? "DEU" : "ENG";
        fs::remove_all(help);
        if (c.state.helpPage) {
            fs::create_directories(help);
            std::ofstream(help / "help.htm") << "<p>help</p>";
        }
        g.logOffOption = c.state.logOffOption;
        g.virtualUseWindow = !c.state.fullScreen;
        for (int flag : {1, 0}) {
            std::vector<MainMenuEntry> entries;
            screen->GetMainMenuEntries(entries, flag);
            std::vector<int> hidden;
            for (const MainMenuEntry& e : entries)
                if (!e.visible && e.command != 2 && e.command != 3 && e.command != 28) hidden.push_back(e.command);
            std::sort(hidden.begin(), hidden.end());
            // Always hidden here: no camera or gallery, no interface board set-up, no test.
            std::vector<int> expected = flag ? c.hiddenInDialog : c.hiddenInList;
            expected.insert(expected.end(), {17, 18, 19, 25, 31});
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(hidden, expected) << "flag " << flag;
        }
    }
    utils::GetPowerManagement().SetBackend(nullptr);
    Instrument::Global().remoteScript = false;
    ModuleSettings::Global().speedCheck.on = false;
    fs::remove_all(help);
}

// The shortcut dialog offers "not used" once, then what this screen can carry out.
TEST_F(ScreenMenus, ShortcutListOffersRunnableItemsOnce) {
    std::vector<int> offered;
    screens::Services().shortcuts = [&](std::vector<std::int32_t>&, const std::vector<std::pair<int, std::string>>& items,
                                        int) {
        for (const auto& item : items) offered.push_back(item.first);
        return 2;
    };
    InstrumentGlobals::Global().logOffOption = false;
    screen->EditShortcuts(-1);
    ASSERT_FALSE(offered.empty());
    EXPECT_EQ(offered.front(), 0);
    EXPECT_EQ(std::count(offered.begin(), offered.end(), 0), 1) << "\"not used\" once";
    for (int never : {17, 18, 19, 20, 25, 29})
        EXPECT_EQ(std::count(offered.begin(), offered.end(), never), 0) << never;
    EXPECT_EQ(std::count(offered.begin(), offered.end(), 30), 1);
    EXPECT_EQ(std::count(offered.begin(), offered.end(), 14), 1);
}

TEST_F(ScreenMenus, SettingsMenuListsItsItemsInOrder) {
    InstrumentGlobals::Global().enableSpeedCheck = false;
    ModuleSettings::Global().speedCheck.on = false;
    MyListBox menu;
    screen->FillMenu4(menu);
    std::vector<int> ids;
    for (unsigned i = 0; i < menu.GetCount(); ++i) ids.push_back(menu.GetCell(i)->id);
    // No help folder in the test's program folder; full screen shows Display.
    EXPECT_EQ(ids, (std::vector<int>{12, 1, 6, 13, 14, 9, 8, 7, 24, 23, 2, 11}));
    fs::create_directories(screens::HelpFolderPath());
    InstrumentGlobals::Global().enableSpeedCheck = true;
    MyListBox again;
    screen->FillMenu4(again);
    EXPECT_EQ(again.GetCell(6)->id, 15);
    EXPECT_EQ(again.GetCell(10)->id, 22);
    EXPECT_EQ(again.GetCount(), 14u);
}

TEST_F(ScreenMenus, SettingsMenuOpensOverTheScreen) {
    ASSERT_TRUE(screen->OnMenuKey4());
    MyListBox* menu = screen->MenuBox();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetCount(), 12u);
    rig.Snapshot("settings_menu.png");
    // The menu covers the screen's last quarter, over the stub's picture.
    const plat::Rect r = menu->GetWindowRect();
    const plat::Point inside = menu->GetParent() ? menu->GetParent()->ClientToScreen(plat::Point{r.left + 5, r.top + 5})
                                                 : plat::Point{r.left + 5, r.top + 5};
    EXPECT_NE(rig.At(inside.x, inside.y), plat::RGB(10, 10, 200));
    EXPECT_NE(rig.At(inside.x, inside.y), plat::RGB(10, 200, 10));
}

TEST_F(ScreenMenus, LanguageToggleNeedsTheOtherLanguagesFile) {
    struct Case {
        std::string language, expected;
        bool fileThere;
    };
    const Case cases[] = {{"ENG", "CZE", true}, {"eng", "ENG", true}, {"DEU", "ENG", true}, {"ENG", "ENG", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        fs::remove_all(AppPaths::LangDir());
        fs::create_directories(AppPaths::LangDir());
        if (c.fileThere) std::ofstream(fs::path(AppPaths::LangDir()) / (c.expected + ".txt")) << "";
        InstrumentGlobals::Global().language = c.language;
        const int changes = screen->globalsChanged;
        screen->ToggleLanguage();
        EXPECT_EQ(InstrumentGlobals::Global().language, c.fileThere ? c.expected : c.language);
        EXPECT_EQ(screen->globalsChanged, changes + (c.fileThere ? 1 : 0));
    }
    InstrumentGlobals::Global().language = "ENG";
}

TEST(HelpFile, LanguageThenEnglishThenAnyFolder) {
    testsupport::TempDir dir;
    const fs::path help = dir.Path();
    auto page = [&](const std::string& folder) {
        fs::create_directories(help / folder);
        std::ofstream(help / folder / "help.htm") << "<p>x</p>";
        return (help / folder / "help.htm").string();
    };
    EXPECT_EQ(screens::FindHelpFile(help.string(), "CZE"), "");
    fs::create_directories(help / "_images");
    const std::string deu = page("DEU");
    EXPECT_EQ(screens::FindHelpFile(help.string(), "CZE"), deu) << "the one other language folder";
    const std::string eng = page("ENG");
    EXPECT_EQ(screens::FindHelpFile(help.string(), "CZE"), eng);
    const std::string cze = page("CZE");
    EXPECT_EQ(screens::FindHelpFile(help.string(), "CZE"), cze);
    EXPECT_EQ(screens::FindHelpFile((help / "missing").string(), "CZE"), "");
}

TEST_F(ScreenMenus, ScreenshotIsTheScreensClientAreaPixelForPixel) {
    const std::string file = rig.Dir().File("shot.png");
    screen->screenshotPath = file;
    rig.Pump();
    Run(23);
    plat::Bitmap saved;
    ASSERT_EQ(plat::load_image(file, saved), k2200::RC_OK);
    const plat::Rect client = screen->GetClientRect();
    ASSERT_EQ(saved.Width(), client.Width());
    ASSERT_EQ(saved.Height(), client.Height());
    const plat::Bitmap& frame = rig.Frame();
    const plat::Point origin = screen->ClientToScreen(plat::Point{0, 0});
    int differing = 0;
    for (int y = 0; y < saved.Height(); ++y)
        for (int x = 0; x < saved.Width(); ++x)
            if (saved.GetPixel(x, y) != frame.GetPixel(origin.x + x, origin.y + y)) ++differing;
    EXPECT_EQ(differing, 0);
    // Below the status bars: the screen's own blue lower half.
    EXPECT_EQ(saved.GetPixel(client.Width() / 2, client.Height() * 3 / 4), plat::RGB(10, 10, 200));
}

TEST_F(ScreenMenus, RemoteControlRunsOnlyARegularScriptOfTheDisc) {
    const fs::path disc = rig.Dir().Path() / "disc";
    fs::create_directories(disc);
    DiscEnv env(disc.string());
    EXPECT_FALSE(screens::RunRemoteControl()) << "no script";
    // A link to a script elsewhere is refused.
    std::ofstream(rig.Dir().Path() / "elsewhere.sh") << "echo linked > linked.txt\n";
    fs::create_symlink(rig.Dir().Path() / "elsewhere.sh", disc / "remote.sh");
    EXPECT_FALSE(screens::RunRemoteControl());
    fs::remove(disc / "remote.sh");
    // A plain script runs in the disc folder; its name is not a command string.
    std::ofstream(disc / "remote.sh") << "pwd > ran.txt\n";
    ASSERT_TRUE(screens::RunRemoteControl());
    ASSERT_TRUE(testsupport::Eventually([&] { return !ReadAll((disc / "ran.txt").string()).empty(); }));
    EXPECT_EQ(ReadAll((disc / "ran.txt").string()), fs::canonical(disc).string() + "\n");
    EXPECT_FALSE(fs::exists(disc / "linked.txt"));
}

TEST_F(ScreenMenus, AppearanceChangeOfModeIsStoredAndAsksForTheRestart) {
    auto& services = screens::Services();
    services.appearance = [](InstrumentGlobals&, int& mode, bool& right) {
        mode = 2;
        right = true;
        return 1;
    };
    RestartRequested = false;
    Run(6);
    EXPECT_FALSE(RestartRequested) << "the safe answer is No";
    const std::string cfg = Cfg();
    EXPECT_NE(cfg.find("facelift=2"), std::string::npos) << "kept for the next start";
    EXPECT_EQ(screen->globalsChanged, 1);
}

// A scheme file deleted inside a cancelled dialog has reset the running
// scheme: it goes back on screen and the settings are saved.
TEST_F(ScreenMenus, AppearanceCancelAfterDeletingTheRunningSchemeSavesIt) {
    InstrumentGlobals& globals = InstrumentGlobals::Global();
    globals.colorScheme = 2;
    globals.colorSchemeName = "blue";
    screens::Services().appearance = [](InstrumentGlobals&, int&, bool&) {
        InstrumentGlobals::Global().colorScheme = 0;
        InstrumentGlobals::Global().colorSchemeName.clear();
        return 0;
    };
    Run(6);
    EXPECT_NE(Cfg().find("color scheme=0"), std::string::npos);
    EXPECT_EQ(screen->globalsChanged, 1);
}

// The keyboard dialog saves the section only when the backlight changed.
TEST_F(ScreenMenus, KeyboardSavesOnlyAChangedBacklight) {
    bool toggle = false;
    screens::Services().keyboard = [&](InstrumentGlobals& copy) {
        copy.language = "XYZ";
        if (toggle) copy.keyboardBacklight = !copy.keyboardBacklight;
        return 1;
    };
    Run(3);
    EXPECT_EQ(Cfg().find("XYZ"), std::string::npos);
    toggle = true;
    Run(3);
    EXPECT_NE(Cfg().find("XYZ"), std::string::npos);
}

std::vector<int> MenuIds(Screen& screen) {
    MyListBox menu;
    screen.FillMenu2(menu);
    std::vector<int> ids;
    for (unsigned i = 0; i < menu.GetCount(); ++i) ids.push_back(menu.GetCell(i)->id);
    return ids;
}

TEST_F(ScreenMenus, SensorsMenuOffersAllChannelItemsOnlyForTwoOrMore) {
    Instrument& instrument = Instrument::Global();
    instrument.InitCnt(1, 1);
    instrument.InitChannelsCnt(1, 1);
    // One AC channel, one DC channel, one tacho input: no "All" items.
    EXPECT_EQ(MenuIds(*screen), (std::vector<int>{1, 5, 7, 9}));
    instrument.InitChannelsCnt(2, 2);
    EXPECT_EQ(MenuIds(*screen), (std::vector<int>{1, 256 + 1, 2, 3, 4, 5, 256 + 5, 6, 7, 9}));
    instrument.InitCnt(2, 2);
    const std::vector<int> two = MenuIds(*screen);
    EXPECT_NE(std::find(two.begin(), two.end(), 8), two.end()) << "all tacho inputs with two";
    EXPECT_NE(std::find(two.begin(), two.end(), 7 * 256 + 1), two.end()) << "AC channel 8 of the second board";
    instrument.ReleaseSlots();
}

TEST_F(ScreenMenus, ChannelDialogSavesOnlyWhatChanged) {
    Instrument& instrument = Instrument::Global();
    instrument.InitCnt(1, 1);
    int answer = 2;
    uint8_t group = 3;
    screens::Services().acPoint = [&](k2200::Sensor&, k2200::BearingParams&, k2200::IsoMachineClass& machine) {
        machine.group = group;
        return answer;
    };
    int measChanges = 0;
    struct Counting : StubScreen {
        int* count = nullptr;
        void OnMeasSettingsChanged() override { ++*count; }
    };
    auto counting = std::make_unique<Counting>();
    counting->count = &measChanges;
    Counting& s = *counting;
    rig.Show(std::move(counting));
    std::string text;
    s.OnMenu2Command(0, 1, text); // cancelled
    EXPECT_EQ(measChanges, 0);
    EXPECT_EQ(Cfg().find("MACHINE SETTINGS"), std::string::npos);
    answer = 1;
    s.OnMenu2Command(0, 1, text);
    EXPECT_EQ(instrument.GetMachineSettings(0)->group, 3);
    EXPECT_EQ(measChanges, 1);
    const std::string cfg = Cfg();
    EXPECT_NE(cfg.find("MACHINE SETTINGS"), std::string::npos);
    EXPECT_EQ(cfg.find("[sensor"), std::string::npos) << "an unchanged sensor is not saved";
    // Confirmed without a change: nothing more to tell.
    s.OnMenu2Command(0, 1, text);
    EXPECT_EQ(measChanges, 1);
    // A DC channel and a tacho input: the same rule.
    screens::Services().dcSensor = [](k2200::ChannelSettings& dc, EditStates* all) {
        EXPECT_EQ(all, nullptr) << "one channel, no change set";
        dc.name = "probe";
        return 1;
    };
    screens::Services().tachoSensor = [](k2200::TachoSettings&, EditStates*) { return 1; };
    s.OnMenu2Command(0, 5, text);
    EXPECT_EQ(instrument.GetDcChannel(0)->name, "probe");
    EXPECT_EQ(measChanges, 2);
    s.OnMenu2Command(0, 7, text);
    EXPECT_EQ(measChanges, 2) << "an unchanged tacho input";
    instrument.ReleaseSlots();
}

TEST_F(ScreenMenus, SignalSourceListOffersFoldersAndChecksOnlyRecordings) {
    for (const std::string& folder : {AppPaths::DemoDir(), AppPaths::GeneratorDir(), AppPaths::WavDir()})
        fs::create_directories(folder);
    std::ofstream(fs::path(AppPaths::DemoDir()) / "pump") << "x";
    std::ofstream(fs::path(AppPaths::GeneratorDir()) / "sine") << "x";
    Instrument::Global().InitCnt(1, 2);
    Run(11);
    MySelectDlg* list = screen->List2();
    ASSERT_NE(list, nullptr);
    std::vector<std::pair<int, std::string>> entries;
    for (unsigned i = 0; i < list->GetCount(); ++i) entries.emplace_back(list->GetCell(i)->id, list->GetCell(i)->GetText());
    ASSERT_GE(entries.size(), 3u);
    EXPECT_EQ(entries[0].first, SourceSlot::kBoard);
    EXPECT_NE(std::find(entries.begin(), entries.end(), std::make_pair(2, std::string("pump"))), entries.end());
    EXPECT_NE(std::find(entries.begin(), entries.end(), std::make_pair(3, std::string("sine"))), entries.end());
    EXPECT_EQ(list->GetCurCellId(), SourceSlot::kBoard) << "the live boards are the source";
    for (unsigned i = 0; i < list->GetCount(); ++i) {
        list->SetCellChecked(i, true);
        EXPECT_FALSE(list->IsCellChecked(i)) << "only recordings and WAV files are checked";
    }
    // Enter on the demo entry makes every slot a demo source.
    for (unsigned i = 0; i < list->GetCount(); ++i)
        if (list->GetCell(i)->GetText() == "pump") list->SetCurSel(i);
    std::string text = "pump";
    screen->OnList2Command(1, 5, SourceSlot::kDemo, 0, text);
    for (uint32_t i = 0; i < Instrument::Global().sourceCount; ++i)
        EXPECT_EQ(Instrument::Global().GetSlot(i)->kind, SourceSlot::kDemo);
    EXPECT_EQ(screen->sensorsChanged, 1);
    EXPECT_EQ(screens::Playlist(), nullptr);
    EXPECT_EQ(Instrument::Global().GetSlot(1)->kind, SourceSlot::kDemo);
    Instrument::Global().ReleaseSources();
    Instrument::Global().ReleaseSlots();
}

} // namespace

namespace {

class ModuleScreen : public ScreenModul {
public:
    void Close(bool) override {}
    void GetTitle(std::string& out) override { out = "Module"; }
    void UpdateKeyBar() override { keysSet = true; }
    void SetupKeys() override {}
    void UpdateStatusBar() override {}
    void StopMeas() override {}
    void OnMeasStopped() override {}
};

TEST_F(ScreenMenus, ModuleSensorsReplaceTheOwnOnesUntilRestored) {
    Instrument& instrument = Instrument::Global();
    instrument.InitCnt(1, 1);
    k2200::Sensor own = *instrument.GetStoredAcChannel(0);
    own.name = "own";
    instrument.SetStoredAcChannel(0, &own);
    auto module = std::make_unique<ModuleScreen>();
    ModuleScreen& m = *module;
    rig.Show(std::move(module));
    k2200::Sensor mine[2];
    mine[0].name = "module 0";
    mine[1].name = "module 1";
    m.ApplyModuleSensors(mine, 2);
    EXPECT_EQ(instrument.GetStoredAcChannel(0)->name, "module 0");
    EXPECT_EQ(instrument.GetStoredAcChannel(1)->name, "module 1");
    ASSERT_EQ(m.KeptChannelSensors().size(), 2u);
    // The module's sensor edited meanwhile comes back to the module.
    k2200::Sensor edited = mine[0];
    edited.name = "module 0 edited";
    instrument.SetStoredAcChannel(0, &edited);
    k2200::Sensor previous[2];
    m.RestoreChannelSensors(previous, 2);
    EXPECT_EQ(previous[0].name, "module 0 edited");
    EXPECT_EQ(instrument.GetStoredAcChannel(0)->name, "own");
    EXPECT_TRUE(m.KeptChannelSensors().empty());
    previous[0].name = "untouched";
    m.RestoreChannelSensors(previous, 2); // nothing kept: nothing happens
    EXPECT_EQ(previous[0].name, "untouched");
    EXPECT_EQ(m.CheckTachoPulses(), 1);
    instrument.ReleaseSlots();
}

} // namespace
