// The screen base: the stack of screens and the active one, the status bars,
// key dispatch with auto-repeat and disabled buttons, the drop-down menus,
// leaving a screen, the key layers of the instrument keys, the shared heights.
#include <gtest/gtest.h>

#include "app/screens/Screen.h"
#include "app/screens/ScreenLauncher.h"
#include "core/texts/ButtonsSection.h"
#include "app/shell/ShellScreen.h"
#include "tests/app/ScreenRig.h"
#include "ui/keys/KeyPanel.h"
#include "ui/lists/ListBox.h"
#include "ui/lists/SelectList.h"
#include "ui/widgets/MyStatusBar.h"
#include "ui/widgets/SoftButtons.h"

namespace {

using apptest::ScreenRig;

// A screen that counts what the framework asks of it.
class CountingScreen : public Screen {
public:
    void OnCreateScreen() override { ++created; }
    void Close(bool) override { ++closed; }
    void GetTitle(std::string& out) override { out = "Counting"; }
    bool IsMeasuring() const override { return measuring; }
    void UpdateKeyBar() override {
        KeyPanel::Global().SetKeyStr(0, "L1", 1, nullptr, &setLayer1Cmd);
        KeyPanel::Global().SetKeyStr(1, "L3", layerKeyEnabled ? 1 : 0, nullptr, &setLayer3Cmd);
        keysSet = true;
    }
    void SetupKeys() override {
        ++keysSetUp;
        if (MenuBox()) SetupMenuSoftKeys();
    }
    plat::Window* GetLayerWnd() override { return nullptr; }
    void UpdateStatusBar() override { ++statusUpdates; }
    bool OnArrowKey(int vk) override {
        arrows.push_back(vk);
        return true;
    }
    bool OnTabKey() override {
        ++tabs;
        return true;
    }
    bool IsIdle() override { return !measuring; }
    void FillMenu1(MyListBox& menu) override {
        menu.AddTextItem("one", 11, true);
        menu.AddTextItem("two", 12, true);
    }
    void FillMenu2(MyListBox& menu) override { menu.AddTextItem("only", 21, true); }
    void OnMenu1Command(int index, int id, std::string& text) override {
        chosen.push_back(std::to_string(index) + ":" + std::to_string(id) + ":" + text);
    }

    bool measuring = false;
    bool layerKeyEnabled = true;
    int created = 0, closed = 0, keysSetUp = 0, statusUpdates = 0, tabs = 0;
    std::vector<int> arrows;
    std::vector<std::string> chosen;
};

TEST(GraphHeights, FollowTheFormulaAlsoWithANegativeLimit) {
    // F 10, G 40, A 5, B 20, M 0, O 0, C 300: Hmax 450.
    const std::array<int, 6> h = screens::ComputeGraphHeights(10, 40, 5, 20, 0, 0, 300);
    // P 105, Q 85, S 42, T 58.
    EXPECT_EQ(h, (std::array<int, 6>{58, 105, 120, 185, 270, 190}));
    // The minimums win over the metrics.
    EXPECT_EQ(screens::ComputeGraphHeights(10, 40, 5, 20, 100, 200, 300)[1], 200);
    // A client below the bar: Hmax -3 limits every limited height, unclamped.
    const std::array<int, 6> n = screens::ComputeGraphHeights(10, 40, 5, 20, 0, 0, -2);
    EXPECT_EQ(n, (std::array<int, 6>{-3, 105, -4, -4, -4, -3}));
}

class ScreenTest : public ::testing::Test {
protected:
    CountingScreen& Show() {
        auto screen = std::make_unique<CountingScreen>();
        CountingScreen& s = *screen;
        rig.Show(std::move(screen));
        return s;
    }
    ScreenRig rig{0};
};

TEST_F(ScreenTest, StackActiveScreenAndStatusBars) {
    CountingScreen& first = Show();
    EXPECT_EQ(first.created, 1);
    EXPECT_EQ(screens::ActiveScreen(), &first);
    EXPECT_EQ(MainStatusBar, &first.TopBar());
    EXPECT_EQ(MessageStatusBar, &first.SecondBar());
    // A screen over it (as a modal screen is) becomes the active one.
    {
        CountingScreen second;
        second.Create(&rig.Main());
        EXPECT_EQ(screens::ActiveScreen(), &second);
        EXPECT_EQ(screens::ScreenStack().size(), 2u);
        EXPECT_EQ(MainStatusBar, &second.TopBar());
        second.Destroy();
        EXPECT_EQ(screens::ActiveScreen(), &first);
        EXPECT_EQ(MainStatusBar, &first.TopBar());
    }
    // The last screen gone, no screen is active and no bar points into it.
    rig.Show(nullptr);
    EXPECT_EQ(screens::ActiveScreen(), nullptr);
    EXPECT_TRUE(screens::ScreenStack().empty());
    EXPECT_NE(MainStatusBar, &first.TopBar());
}

TEST_F(ScreenTest, HeldArrowMovesOnEveryFourthRepeat) {
    CountingScreen& s = Show();
    BtnPanel::ResetArrowButtons();
    for (int b : {10, 11, 13, 14}) ScreenBtnPanel.SetButtonEnabled(b, 1);
    rig.KeyDown(plat::VK_DOWN);
    EXPECT_EQ(s.arrows.size(), 1u);
    for (int i = 0; i < 8; ++i) rig.RepeatKey(plat::VK_DOWN);
    EXPECT_EQ(s.arrows.size(), 3u); // repeats 4 and 8
    EXPECT_EQ(s.RepeatCount(), 3);
    rig.KeyUp(plat::VK_DOWN);
    rig.Key(plat::VK_DOWN);
    EXPECT_EQ(s.arrows.size(), 4u);
    EXPECT_EQ(s.RepeatCount(), 1);
    // Every handled key refreshes the keys and the status bar.
    EXPECT_GE(s.keysSetUp, 4);
    EXPECT_GE(s.statusUpdates, 4);
}

TEST_F(ScreenTest, DisabledSoftButtonKeyIsNotHandled) {
    CountingScreen& s = Show();
    ScreenBtnPanel.SetButtonEnabled(1, 0); // Tab
    EXPECT_FALSE(s.DispatchKey(plat::VK_TAB, 0));
    EXPECT_EQ(s.tabs, 0);
    ScreenBtnPanel.SetButtonEnabled(1, 1);
    EXPECT_TRUE(s.DispatchKey(plat::VK_TAB, 0));
    EXPECT_EQ(s.tabs, 1);
    // A repeated key other than an arrow is swallowed.
    EXPECT_TRUE(s.DispatchKey(plat::VK_TAB, plat::KF_REPEAT_BIT));
    EXPECT_EQ(s.tabs, 1);
    // A key without a button is handled by nobody here.
    EXPECT_FALSE(s.DispatchKey('Q', 0));
}

TEST_F(ScreenTest, CloseKeyWhileMeasuringDoesNothing) {
    CountingScreen& s = Show();
    s.measuring = true;
    rig.Main().posted.clear();
    EXPECT_TRUE(s.OnCloseKey());
    EXPECT_FALSE(s.CloseScreen());
    rig.Pump();
    EXPECT_EQ(s.closed, 0);
    EXPECT_TRUE(std::find(rig.Main().posted.begin(), rig.Main().posted.end(), shell::kOpenModuleMessage) ==
                rig.Main().posted.end());
    s.measuring = false;
    EXPECT_TRUE(s.OnCloseKey());
    EXPECT_EQ(s.closed, 1);
    // The main dialog opens the home screen (and tells the screen once more).
    EXPECT_TRUE(rig.PumpUntil([&] { return rig.CurrentAs<ScreenLauncher>() != nullptr; }));
}

TEST_F(ScreenTest, MenusOpenCloseReplaceAndChoose) {
    CountingScreen& s = Show();
    for (int b : {5, 6}) ScreenBtnPanel.SetButtonEnabled(b, 1);
    rig.Key(0x74); // F5: menu 1
    ASSERT_NE(s.MenuBox(), nullptr);
    EXPECT_EQ(s.MenuBox()->GetId(), 1);
    EXPECT_TRUE(s.MenuBox()->IsWindowVisible());
    EXPECT_FALSE(s.IsWindowEnabled());
    // The menu's soft keys: OK and Cancel, left and right off.
    EXPECT_EQ(ScreenBtnPanel.Entry(12, 0).EffectiveCaption(), k2200::texts::Buttons.Ok);
    EXPECT_EQ(ScreenBtnPanel.Entry(11, 0).enabled, 0);
    rig.Key(0x74); // the same key closes it
    EXPECT_EQ(s.MenuBox(), nullptr);
    EXPECT_TRUE(s.IsWindowEnabled());
    rig.Key(0x74);
    rig.Key(0x75); // another menu key replaces it
    ASSERT_NE(s.MenuBox(), nullptr);
    EXPECT_EQ(s.MenuBox()->GetId(), 2);
    rig.Key(plat::VK_ESCAPE);
    rig.Pump();
    EXPECT_EQ(s.MenuBox(), nullptr);

    rig.Key(0x74);
    rig.Key(plat::VK_DOWN);
    rig.Key(plat::VK_RETURN);
    ASSERT_TRUE(rig.PumpUntil([&] { return !s.chosen.empty(); }));
    EXPECT_EQ(s.chosen, std::vector<std::string>{"1:12:two"});
    EXPECT_EQ(s.MenuBox(), nullptr);
    EXPECT_TRUE(s.arrows.empty()); // the arrow went to the menu

    // A notification with no menu open still refreshes keys and status.
    const int before = s.statusUpdates;
    s.SendMessage(kListNotifyMessage, listnotify::kEnter, 1);
    EXPECT_EQ(s.statusUpdates, before + 1);
    EXPECT_EQ(s.chosen.size(), 1u);
}

TEST(ScreenKeyLayers, InstrumentKeysOfferTheLayersTheScreenBinds) {
    ScreenRig rig(2);
    ASSERT_TRUE(HardwareKeyMode);
    auto screen = std::make_unique<CountingScreen>();
    CountingScreen& s = *screen;
    rig.Show(std::move(screen));
    EXPECT_TRUE(s.IsLayerAvailable(0));
    EXPECT_TRUE(s.IsLayerAvailable(1));
    EXPECT_TRUE(s.IsLayerAvailable(3));
    EXPECT_FALSE(s.IsLayerAvailable(2));
    // Tab goes to the next available layer, Backspace back to layer 0.
    EXPECT_TRUE(KeyPanel::Global().IsKeyIndexEnabled(KeyPanel::kTab));
    rig.Key(plat::VK_TAB);
    EXPECT_EQ(s.KeyLayer(), 1);
    rig.Key(plat::VK_TAB);
    EXPECT_EQ(s.KeyLayer(), 3);
    rig.Key(plat::VK_TAB);
    EXPECT_EQ(s.KeyLayer(), 0);
    // A disabled layer key offers no layer; with none Tab is disabled.
    s.layerKeyEnabled = false;
    s.UpdateKeys();
    EXPECT_FALSE(s.IsLayerAvailable(3));
    // The home key closes an idle screen.
    rig.Key(plat::VK_HOME);
    EXPECT_GE(s.closed, 1);
    EXPECT_TRUE(rig.PumpUntil([&] { return rig.CurrentAs<ScreenLauncher>() != nullptr; }));
}

} // namespace

namespace {

// A screen with a list that the test fills.
class ListScreen : public CountingScreen {
public:
    void SetupKeys() override {
        if (List1() || List2()) SetupListSoftKeys();
    }
    void UpdateKeyBar() override {
        SetupListHwKeys(false);
        keysSet = true;
    }
    void OnList1Command(plat::WParam wp, plat::LParam, int id, int index, std::string& text) override {
        commands.push_back("1:" + std::to_string(wp) + ":" + std::to_string(id) + ":" + std::to_string(index) + ":" +
                           text);
        if (wp == listnotify::kEnter || wp == listnotify::kEscape) CloseList1(true);
    }
    void OnList2Command(plat::WParam wp, plat::LParam, int id, int, std::string& text) override {
        commands.push_back("2:" + std::to_string(wp) + ":" + std::to_string(id) + ":" + text);
        if (wp == listnotify::kEnter || wp == listnotify::kEscape) CloseList2(true);
    }
    // Opens list 1 with n entries, Enter and Escape offered.
    MySelectDlg& Open1(int n, const std::string* title = nullptr) {
        OpenList1(3);
        MySelectDlg& l = *List1();
        for (int i = 0; i < n; ++i) l.AddItem("entry " + std::to_string(i), 100 + i);
        l.enterKeyEnabled = l.escapeKeyEnabled = 1;
        l.pageKeysEnabled = 1;
        l.title = title;
        l.RecalcLayout(false);
        ActivateTopWindow();
        UpdateKeys();
        UpdateInfoBar();
        return l;
    }
    std::vector<std::string> commands;
};

class ScreenListTest : public ::testing::Test {
protected:
    ListScreen& Show(int mode) {
        rig = std::make_unique<ScreenRig>(mode);
        auto screen = std::make_unique<ListScreen>();
        ListScreen& s = *screen;
        rig->Show(std::move(screen));
        return s;
    }
    std::unique_ptr<ScreenRig> rig;
};

TEST_F(ScreenListTest, KeysGoToTheListAndItsCommandsToTheScreen) {
    ListScreen& s = Show(0);
    const std::string title = "Pick one";
    s.Open1(3, &title);
    EXPECT_FALSE(s.IsWindowEnabled());
    EXPECT_TRUE(s.List1()->IsWindowVisible());
    // The title goes into the top bar's last pane.
    EXPECT_EQ(s.TopBar().Pane(s.TopBar().GetLastPane()).leftText, title);
    rig->Key(plat::VK_DOWN);
    EXPECT_TRUE(s.arrows.empty());
    EXPECT_EQ(s.List1()->GetCurIndex(), 1u);
    rig->Key(plat::VK_RETURN);
    ASSERT_TRUE(rig->PumpUntil([&] { return !s.commands.empty(); }));
    EXPECT_EQ(s.commands.back(), "1:1:101:1:entry 1");
    EXPECT_EQ(s.List1(), nullptr);
    EXPECT_TRUE(s.IsWindowEnabled());
}

TEST_F(ScreenListTest, SoftKeysFollowTheEntries) {
    ListScreen& s = Show(0);
    s.Open1(0);
    // An empty list: Enter and Right off.
    EXPECT_EQ(ScreenBtnPanel.Entry(12, 0).enabled, 0);
    EXPECT_EQ(ScreenBtnPanel.Entry(10, 0).enabled, 0);
    EXPECT_EQ(ScreenBtnPanel.Entry(2, 0).enabled, 1);
    s.CloseList1(true);
    s.Open1(1);
    // One entry: Enter on, the arrows and page keys off.
    EXPECT_EQ(ScreenBtnPanel.Entry(12, 0).enabled, 1);
    EXPECT_EQ(ScreenBtnPanel.Entry(14, 0).enabled, 0);
    EXPECT_EQ(ScreenBtnPanel.Entry(13, 0).enabled, 0);
    EXPECT_EQ(ScreenBtnPanel.Entry(0, 0).enabled, 0);
    EXPECT_EQ(ScreenBtnPanel.Entry(1, 0).enabled, 0);
    s.CloseList1(true);
    s.Open1(5);
    EXPECT_EQ(ScreenBtnPanel.Entry(14, 0).enabled, 1);
    EXPECT_EQ(ScreenBtnPanel.Entry(1, 0).EffectiveCaption(), k2200::texts::Buttons.PageDown);
}

TEST_F(ScreenListTest, LargeModeShowsOnlyTheTopList) {
    ListScreen& s = Show(2);
    s.Open1(3);
    s.OpenList2(4);
    s.List2()->AddItem("second", 7);
    s.List2()->enterKeyEnabled = 1;
    s.List2()->RecalcLayout(false);
    s.ActivateTopWindow();
    s.UpdateKeys();
    EXPECT_TRUE(s.List2()->IsWindowVisible());
    EXPECT_FALSE(s.List1()->IsWindowVisible());
    // The instrument keys drive list 2.
    EXPECT_TRUE(KeyPanel::Global().IsKeyIndexEnabled(KeyPanel::kEnter));
    EXPECT_FALSE(KeyPanel::Global().IsKeyIndexEnabled(KeyPanel::kUp)); // one entry
    rig->Key(plat::VK_RETURN);
    ASSERT_TRUE(rig->PumpUntil([&] { return !s.commands.empty(); }));
    EXPECT_EQ(s.commands.back(), "2:1:7:second");
    // List 1 comes back on top.
    EXPECT_EQ(s.List2(), nullptr);
    ASSERT_NE(s.List1(), nullptr);
    EXPECT_TRUE(s.List1()->IsWindowVisible());
}

} // namespace

#include <filesystem>
#include <fstream>

namespace {

TEST_F(ScreenListTest, FolderEntriesByName) {
    ListScreen& s = Show(0);
    const std::string folder = rig->Dir().File("listed");
    std::filesystem::create_directories(folder + "/sub");
    std::ofstream(folder + "/b.txt") << "b";
    std::ofstream(folder + "/a.txt") << "a";
    s.AddDirEntries(folder, 9); // no list 2: nothing
    s.Open1(1);
    s.OpenList2(4);
    s.AddDirEntries(folder, 9);
    ASSERT_EQ(s.List2()->GetCount(), 3u);
    EXPECT_EQ(s.List2()->GetCellText(0), "a.txt");
    EXPECT_EQ(s.List2()->GetCellText(1), "b.txt");
    EXPECT_EQ(s.List2()->GetCellText(2), "sub");
    EXPECT_EQ(s.List2()->GetCellId(2), 9);
    // A folder that is not there adds nothing.
    s.AddDirEntries(folder + "/none", 9);
    EXPECT_EQ(s.List2()->GetCount(), 3u);
}

} // namespace

#include "ui/text/DateTexts.h"

namespace {

TEST_F(ScreenListTest, FileListShowsTheCurrentEntrysTime) {
    ListScreen& s = Show(0);
    s.OpenList1(3);
    const plat::FileTime t = 133'000'000'000'000'000;
    s.List1()->AddItemWithData("record.wav", t, 1);
    s.List1()->hasItemData = true;
    s.List1()->RecalcLayout(false);
    s.ActivateTopWindow();
    s.UpdateInfoBar();
    EXPECT_EQ(s.TopBar().Pane(s.TopBar().GetLastPane()).rightText, ui::FileTimeToText(t));
    // Closing the list clears it.
    s.CloseList1(true);
    EXPECT_TRUE(s.TopBar().Pane(s.TopBar().GetLastPane()).rightText.empty());
}

} // namespace

#include <algorithm>

#include "tests/ui/dialogs/DialogFixture.h"
#include "ui/dialogs/MenuDialog.h"
#include "ui/dialogs/MyDialog.h"

namespace {

// F2 over a list with its find key opens the find dialog on the list's
// entries: the chosen entry becomes the list's current one; leaving the
// dialog without a choice goes back to the first entry.
TEST_F(ScreenListTest, FindKeySelectsTheFoundEntry) {
    ListScreen& s = Show(0);
    MySelectDlg& list = s.Open1(4);
    list.AddItem("valve", 200);
    list.findKeyShown = 1;
    list.RecalcLayout(false);
    list.SetCurIndex(2);
    s.UpdateKeys();
    dialogtest::Script script;
    ASSERT_TRUE(script.Create(nullptr, {0, 0, 1, 1}, 0));
    auto press = [&](int vk) {
        rig->Desktop().InjectKey(vk, true);
        rig->Desktop().InjectKey(vk, false);
    };
    script.At(10, [&] { rig->Desktop().InjectChar('v'); });
    script.At(20, [&] { press(plat::VK_RETURN); });
    rig->Key(0x71);
    EXPECT_EQ(list.GetCurCellText(), "valve");
    EXPECT_EQ(s.List1(), &list);

    script.At(10, [&] { press(plat::VK_ESCAPE); });
    rig->Key(0x71);
    EXPECT_EQ(list.GetCurIndex(), 0u);
    // Without the find key F2 does nothing.
    list.findKeyShown = 0;
    list.SetCurIndex(3);
    s.UpdateKeys();
    rig->Key(0x71);
    EXPECT_EQ(list.GetCurIndex(), 3u);
    script.Destroy();
}

} // namespace

namespace {

// A screen that records the global-menu commands it gets.
class GlobalMenuScreen : public CountingScreen {
public:
    void OnMenu4Command(int, int id, std::string&) override { commands.push_back(id); }
    std::vector<int> commands;
};

// On the large display the global menu is a dialog over the screen: Enter
// hands the chosen entry's command to the screen, Escape hands nothing.
TEST(ScreenGlobalMenu, LargeDisplayShowsItAsADialog) {
    ScreenRig rig(2);
    auto screen = std::make_unique<GlobalMenuScreen>();
    GlobalMenuScreen& s = *screen;
    rig.Show(std::move(screen));
    dialogtest::Script script;
    ASSERT_TRUE(script.Create(nullptr, {0, 0, 1, 1}, 0));
    auto press = [&](int vk) {
        rig.Desktop().InjectKey(vk, true);
        rig.Desktop().InjectKey(vk, false);
    };
    int running = 0;
    script.At(10, [&] {
        running = MyDialog::RunningCount();
        press(plat::VK_ESCAPE);
    });
    EXPECT_TRUE(s.OnMenuKey4());
    EXPECT_EQ(running, 1);
    EXPECT_TRUE(s.commands.empty());
    EXPECT_EQ(s.MenuBox(), nullptr);  // no menu box on this display

    script.At(10, [&] { press(plat::VK_RETURN); });
    EXPECT_TRUE(s.OnMenuKey4());
    ASSERT_EQ(s.commands.size(), 1u);
    // The first command shown on this display (command 0 heads the settings).
    std::vector<MainMenuEntry> entries;
    s.GetMainMenuEntries(entries, 1);
    const auto first = std::find_if(entries.begin(), entries.end(), [](const MainMenuEntry& e) {
        return e.command != 0 && e.visible && e.selectable;
    });
    ASSERT_NE(first, entries.end());
    EXPECT_EQ(s.commands[0], first->command);
    EXPECT_EQ(MyDialog::RunningCount(), 0);
    script.Destroy();
}

} // namespace
