#pragma once
// The base of every full-window instrument screen: the home screen, the module
// screens and the small screens that run modally over another one. A screen is
// a child of the main dialog over the work area; it owns its two status bars
// and the commands that the soft buttons and the instrument keys run, routes
// the keys it is given (HandleKey) to its key operations, and asks the concrete
// screen to act through the virtual operations below.
//
// The screens that exist form a stack in creation order; the last one is the
// active screen, which receives keys and the screen-directed messages of the
// main dialog, and whose status bars are the current ones.
#include <array>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/shell/ShellScreen.h"
#include "platform/gui/Window.h"
#include "ui/keys/Ftion.h"
#include "ui/widgets/MyStatusBar.h"

class Screen;
class MyListBox;
namespace screens {
class GraphKeys;
class GraphWindowKeys;
class PreviewKeys;
} // namespace screens
class MySelectDlg;
namespace k2200 {
class MeasPlaceSettings;
}
struct MainMenuEntry;

namespace screens {

// The six shared heights of the graph windows, from the layout metrics and the
// global settings (F, G text heights, A margin, B row height, M and O the
// minimum static and dynamic heights, C the client height below the top bar).
std::array<int, 6> ComputeGraphHeights(int F, int G, int A, int B, int M, int O, int C);

// The screens in creation order (every screen window that exists).
const std::deque<Screen*>& ScreenStack();
// The last entry of the stack; null when there is none.
Screen* ActiveScreen();
// The y coordinate below the top bar in main-window coordinates, and the one
// below the second bar in the large display modes (MenuTop1 elsewhere).
int MenuTop1();
int MenuTop2();

// Whether the key of a soft button is handled: the button is enabled (soft
// buttons), or the key is enabled in the current key layer (instrument keys).
// Keys without a button are always handled.
bool IsScreenKeyEnabled(int vk);

// Display modes above 1 (the second status bar, the hidden lower lists).
bool LargeDisplayMode();

} // namespace screens

class Screen : public plat::Window, public shell::ShellScreen {
public:
    static constexpr int kLayers = 7;
    static constexpr int kControlId = 1;
    // The instrument keys' pair of the loudspeaker volume: F6 and F7.
    static constexpr int kVolumePair = 2;

    Screen();
    ~Screen() override;

    // Creates the window over the work area of the main window (the parent).
    void Create(plat::Window* parent);
    // Runs the screen modally over the main window; 2 when it was closed.
    int DoModal();
    bool IsModal() const { return modal_; }

    // ---- what the main dialog calls (the shell's screen interface) ----
    plat::Window& ScreenWindow() override { return *this; }
    bool CreateScreen(plat::Window& mainDialog) override;
    void OnOpened() override { OnScreenOpened(); }
    void HandleKey(int vk, plat::LParam data) override;
    void UpdateKeys() override;
    void SetKeyLayer(plat::WParam layer) override;
    void CloseIfIdle() override;
    void BeforeScreenshot() override { OnBeforeScreenshot(); }
    void OnClipboardChanged() override { OnAfterScreenshot(); }

    // ---- key dispatch ----
    // True when handled; flags is the key data (bit 30: the key was already down).
    bool DispatchKey(int vk, plat::LParam flags);
    // The soft buttons or keys of the open menu or list; nothing without one.
    void SetupMenuSoftKeys();
    void SetupListSoftKeys();
    void SetupMenuHwKeys();
    void SetupListHwKeys(bool clearExtraKeys);
    // The user's key F9 and MENU (F11), which a module screen keeps beside a
    // shown list and in its idle views; the list's own menu key F8 comes with
    // SetupListHwKeys.
    void SetupListFunctionKeys();
    // The title of the open list in the status bars; the pane used, or -1.
    int UpdateInfoBar();
    bool HasMenuOrList() const { return menu_ || list1_ || list2_; }

    // ---- the two selection lists ----
    // Closes the menu and the lists (list 2 only, for list 2) and makes a new
    // list with the control id; the caller fills it, sets its options and
    // calls ActivateTopWindow.
    bool OpenList1(int id);
    bool OpenList2(int id);
    void CloseList1(bool activate);
    void CloseList2(bool activate);
    void CloseAll();
    MySelectDlg* List1() const { return list1_.get(); }
    // List 1 opened as a list of projects or records: the title, F8 as the
    // menu named f8Text, Enter, Esc and Find on (Right too unless rightKey is
    // false), OK and the main screen as the captions, marks allowed. The caller
    // sets what else its list offers and fills it; null when none was opened.
    MySelectDlg* OpenProjectList1(int id, const std::string* title, const std::string* f8Text, bool rightKey = true);
    MySelectDlg* List2() const { return list2_.get(); }
    // List 2 for control id 5 (the signal sources) offers Right on recordings
    // and stored records; other lists by their own option.
    bool IsList2RightOffered() const;
    // One entry of list 2 per file and folder of the folder, by name, each
    // with the id; nothing without list 2.
    void AddDirEntries(const std::string& folder, int id);
    // Lays the top list out again, shows its title, activates the top window.
    void RefreshList();
    // The global menu's entries (flag 1: the dialog of the large display).
    void GetMainMenuEntries(std::vector<MainMenuEntry>& out, int flag);
    virtual bool IsMainMenuItemShown(int type, int flag);
    bool IsMainMenuItemSelectable(int type) { return type == 11 ? CanSelectSignalSource() : true; }

    // ---- the drop-down menu ----
    // Opens menu n (1-4) between left and right, or closes it when it is the
    // open one; false when no menu is open afterwards.
    bool OpenMenu(int left, int right, int menuNumber, int keyIndex);
    void CloseMenu(bool activate);
    // The topmost of menu and screen shown, enabled and focused.
    void ActivateTopWindow();
    MyListBox* MenuBox() const { return menu_.get(); }
    // The columns of the four menus: the screen's width in four.
    void MenuColumn(int menuNumber, int& left, int& right) const;

    // ---- the loudspeaker (the audio volume step -50 ... 100) ----
    static bool CanVolumeDown();
    static bool CanVolumeUp();
    // The loudspeaker sign, a blank, then "overload" while the playback clips,
    // else the volume step + 50.
    static std::string VolumeLabel(bool overloaded, int step);
    // The volume pair of the instrument keys (F6, F7) under the label, each
    // key marked with the way it goes: the listening screens raise on the
    // first key, the record preview lowers on it.
    void SetVolumeKeys(const std::string& label, bool raiseFirst);

    // ---- leaving ----
    bool CloseToMainScreenCmd() { return CloseToMainScreen(); }

    // The area below the top bar.
    plat::Rect GetWorkRect() const;
    CMyStatusBar& TopBar() { return topBar_; }
    CMyStatusBar& SecondBar() { return secondBar_; }
    int KeyLayer() const { return keyLayer_; }
    // Back to layer 0, the screen's own keys (START among them).
    void ResetKeyLayer();
    bool IsLayerAvailable(int layer) const { return layerAvailable_.at(static_cast<size_t>(layer)); }
    int RepeatCount() const { return repeatCount_; }
    const std::array<int, 6>& GraphHeights() const { return graphHeights_; }

    // ---- the screen's own operations ----
    virtual void OnScreenOpened() {}
    virtual void OnCreateScreen() = 0;
    virtual bool CanClose() { return true; }
    void Close(bool programEnds) override = 0;
    virtual void GetTitle(std::string& out) = 0;
    bool IsMeasuring() const override { return false; }
    virtual bool HasStartNext() { return false; }
    virtual bool CanStartNext() { return false; }
    virtual bool IsStartLocked() { return false; }
    virtual int GetStatusLines() { return 2; }
    virtual bool CanSelectSignalSource() { return true; }
    virtual bool CanEditTrigger() { return true; }
    virtual bool CanEditGraphProperties() { return true; }
    virtual bool CanUseProfiles() { return true; }
    virtual void RedrawValues() {}
    virtual void UpdateKeyBar() = 0;
    virtual void SetupKeys() = 0;
    virtual plat::Window* GetLayerWnd() = 0;
    virtual void UpdateStatusBar() = 0;
    virtual void FillMenu1(MyListBox& menu) { (void)menu; }
    // The sensors menu: the instrument's channels and inputs.
    virtual void FillMenu2(MyListBox& menu);
    virtual void FillMenu3(MyListBox& menu) { (void)menu; }
    // The settings menu: the instrument-wide items this screen offers.
    virtual void FillMenu4(MyListBox& menu);
    virtual bool OnMenuKey1() { return MenuKey(1); }
    virtual bool OnMenuKey2() { return MenuKey(2); }
    virtual bool OnMenuKey3() { return MenuKey(3); }
    virtual bool OnMenuKey4() { return MenuKey(4); }
    virtual void OnMenu1Command(int index, int id, std::string& text) { (void)index, (void)id, (void)text; }
    // id: the command in the low byte, the channel or input above it.
    virtual void OnMenu2Command(int index, int id, std::string& text);
    virtual void OnMenu3Command(int index, int id, std::string& text) { (void)index, (void)id, (void)text; }
    // Carries out global menu item id (the settings menu, the shortcuts and
    // the main menu dialog call it); index and text are not used here.
    virtual void OnMenu4Command(int index, int id, std::string& text);
    virtual bool OnCloseKey();
    virtual bool OnEnterKey() { return false; }
    virtual bool OnEscKey() { return false; }
    virtual bool OnTabKey() { return false; }
    virtual bool OnF2Key() { return false; }
    virtual bool OnF3Key() { return false; }
    virtual bool OnF10Key() { return false; }
    virtual bool OnExtraKey1() { return false; }
    virtual bool OnExtraKey2() { return false; }
    virtual bool OnExtraKey3() { return false; }
    virtual bool OnList1F2Key() { return false; }
    virtual bool OnList1F3Key() { return false; }
    virtual bool OnList2F2Key() { return false; }
    // The profile list (control id 6): deletes the chosen stored profile.
    virtual bool OnList2F3Key();
    virtual bool OnList1RightKey() { return false; }
    // The signal-source list (control id 5): the current recording's properties.
    virtual bool OnList2RightKey();
    virtual bool OnArrowKey(int vk) {
        (void)vk;
        return false;
    }
    virtual bool OnSpaceKey() { return false; }
    virtual bool OnLeftKey() { return OnArrowKey(plat::VK_LEFT); }
    virtual bool OnRightKey() { return OnArrowKey(plat::VK_RIGHT); }
    virtual bool OnUpKey() { return OnArrowKey(plat::VK_UP); }
    virtual bool OnDownKey() { return OnArrowKey(plat::VK_DOWN); }
    // The update list (control id 1): the chosen package becomes the request.
    virtual void OnList1Command(plat::WParam wp, plat::LParam lp, int id, int index, std::string& text);
    // wp: the code (1 Enter, 4 Right), lp: the list's control id; the default
    // handles the profile list (6) and the signal-source list (5).
    virtual void OnList2Command(plat::WParam wp, plat::LParam lp, int id, int index, std::string& text);
    // The find dialog over the list: the found entry, else the first one.
    virtual void FindInList(MySelectDlg* list);
    virtual bool CloseScreen();
    virtual bool CloseToMainScreen();
    virtual bool IsIdle() { return false; }
    virtual bool OnKeyB() { return false; }
    // "ENG" to "CZE", anything else to "ENG", when that language's file exists.
    virtual void ToggleLanguage();
    virtual void OnBeforeScreenshot() {}
    virtual void OnAfterScreenshot() {}
    virtual void OnMeasSettingsChanged() {}
    virtual void OnGlobalsChanged() {}
    virtual void OnGraphPropertiesChanged() {}
    virtual void OnSensorsChanged() {}
    virtual bool CanUpdate() { return false; }
    virtual void OnShortcut1() { RunShortcut(0); }
    virtual void OnShortcut2() { RunShortcut(1); }
    virtual void OnShortcut3() { RunShortcut(2); }
    virtual void OnShortcut4() { RunShortcut(3); }
    virtual void OnShortcut5() { RunShortcut(4); }
    virtual void OnShortcut6() { RunShortcut(5); }
    virtual void OnShortcut7() { RunShortcut(6); }
    virtual void OnShortcut8() { RunShortcut(7); }
    virtual void OnShortcut9() { RunShortcut(8); }
    virtual bool CanRunTest() { return false; }
    virtual void RunTest() {}

    // ---- global commands ----
    void RunGlobalItem(int item);
    // The item of shortcut index (0-8); an unassigned one asks for its item.
    void RunShortcut(unsigned index);
    // The key caption of shortcut index: empty when unassigned, else its item's one-word text.
    std::string GetShortcutCaption(int index) const;
    bool IsShortcutAvailable(int index);
    // The shortcut dialog for one shortcut, or all with -1.
    void EditShortcuts(int index);
    void EditGlobalSettings();
    void EditAppearance();
    void EditLanguage();
    void EditGraphProperties();
    // Texts, keys and the whole main window again after a language or look change.
    void RefreshAfterGlobalsChange();
    void ShowHelp();
    void EnterHwConfigNumber();
    virtual void TakeScreenshot();
    virtual bool IsDialogScreenshot() { return false; }
    // The profile list and the signal-source list (list 2, ids 6 and 5).
    void OpenProfileList();
    void OpenSignalSourceList();
    // A file the screenshots are written to instead of asking for a name
    // (service runs and checks); empty asks.
    std::string screenshotPath;
    void OnProfileChosen(int itemId, const std::string& text);
    // The sensor dialogs of the sensors menu.
    void EditAcChannel(int channel);
    void EditAllAc(int part);
    void EditDcChannel(int channel);
    int EditAllDc();
    void EditTachoInput(int input);
    void EditAllTacho();
    void EditSettlingProlongation();

    // ---- hardware-key layers over graphs (layer 0-4) ----
    // Over a graph window (analyser, bump test); nothing without one.
    void SetupGraphWndHwKeys(screens::GraphWindowKeys* wnd, int layer, bool escKey);
    // Over one graph (bump-test sub-screen, deflection shapes).
    void SetupGraphHwKeys(screens::GraphKeys* graph, bool recordPreview, int layer, bool spectralInKey4,
                          bool hideSpectral);
    // Layer 1: the record preview and the player; nothing without a preview.
    void SetupPreviewHwKeys(screens::PreviewKeys* preview);
    // Layer 0's first key (F2): Record, STOP, START NEXT or START. The bump
    // test's level step shows it without graphs: the START its message names.
    void MeasurementKey(bool recordPreview, bool hasGraph);
    // The record preview the screen shows, if any, and whether layer 1 showed it.
    screens::PreviewKeys* keyPreview = nullptr;
    bool previewShown = false;
    void OnSourceChosen(int itemId, const std::string& text);

    plat::LResult WindowProc(std::uint32_t msg, plat::WParam wp, plat::LParam lp) override;

    // ---- screen services (ScreenServices.cpp), also for the global menu ----
    // List 2 as the profile list: save to the current one, save as new,
    // factory, the stored profiles.
    void FillProfileList();
    // Asks for a name and saves the settings as that profile; the name, or
    // empty when nothing was saved.
    std::string SaveSettingsAsNewProfile();
    // List 1 (control id 1) over the update folder's packages.
    void ShowUpdateList();
    // A driver or interface-board package handed on at the program's end.
    void InstallDriverPackage(const std::string& name);
    // Power off (or log off) after the question on the instrument.
    static void PowerOff(bool logOff);
    // After a profile or the factory settings were loaded: the colour scheme,
    // the language texts and keys, and every settings hook of the screen.
    void ApplyLoadedSettings();
    // The about dialog, and its two repair requests.
    void ShowAbout();
    // The project's sensors on the instrument's channels (ProjectSensors.h);
    // the used sensors shown unless the screen keeps its sensor settings.
    void ApplyProjectSensors(const k2200::MeasPlaceSettings& first, const std::set<unsigned>& usedAc,
                             std::set<unsigned>& usedDc, bool& changed);
    virtual bool KeepsSensorSettings() { return false; }
    // True when a measurement must not start for a low battery (with ask the
    // user may go on); false without the main dialog's battery indicator.
    bool CheckBattery(bool ask);

protected:
    void OnCreate() override;
    void OnDestroy() override;
    // Opens or closes menu n, fills it and shows it.
    bool MenuKey(int n);
    // A notification of the menu (message 0x8005).
    void OnMenuNotify(plat::WParam code, plat::LParam menuNumber);
    // A command of a selection list (message 0x8006).
    void OnListNotify(plat::WParam wp, plat::LParam lp);
    // The key for the open list; false when no list is open.
    bool DispatchListKey(int vk, bool repeated, bool& result);
    MySelectDlg* TopList() const { return list2_ ? list2_.get() : list1_.get(); }
    std::unique_ptr<MySelectDlg> CreateSelectList(int id);

    // The commands the keys run (bound to this screen's virtual operations).
    FtionBool<Screen> menuKey1Cmd, menuKey2Cmd, menuKey3Cmd, menuKey4Cmd, closeKeyCmd, enterKeyCmd, escKeyCmd,
        tabKeyCmd, f2KeyCmd, f3KeyCmd, f10KeyCmd, extraKey1Cmd, extraKey2Cmd, extraKey3Cmd, list1F2KeyCmd,
        list1F3KeyCmd, list2F2KeyCmd, list2F3KeyCmd, list1RightKeyCmd, list2RightKeyCmd, spaceKeyCmd;
    FtionBool<Screen> leftKeyCmd, rightKeyCmd, upKeyCmd, downKeyCmd;
    FtionVoid<Screen> setLayer0Cmd, nextLayerCmd, setLayer1Cmd, setLayer2Cmd, setLayer3Cmd, setLayer4Cmd,
        setLayer5Cmd, setLayer6Cmd, nothingCmd;
    FtionBool<Screen> closeScreenCmd, closeToMainScreenCmd;
    FtionVoid<Screen> findCmd;
    FtionVoid<Screen> volumeUpCmd, volumeDownCmd, muteCmd;
    FtionVoid<Screen> shortcut1Cmd, shortcut2Cmd, shortcut3Cmd, shortcut4Cmd, shortcut5Cmd, shortcut6Cmd,
        shortcut7Cmd, shortcut8Cmd, shortcut9Cmd;

    // Set when the screen's key bar filled the keys (hardware-key mode).
    bool keysSet = false;

private:
    void KeyDefaults();
    void SetLayer(int layer);
    void SetLayer0() { SetLayer(0); }
    void SetLayer1() { SetLayer(1); }
    void SetLayer2() { SetLayer(2); }
    void SetLayer3() { SetLayer(3); }
    void SetLayer4() { SetLayer(4); }
    void SetLayer5() { SetLayer(5); }
    void SetLayer6() { SetLayer(6); }
    void NextLayer();
    void Nothing() {}
    void FindTop() { FindInList(TopList()); }
    void VolumeUp();
    void VolumeDown();
    void ToggleMute();
    // The end of a close: the modal loop or the main dialog's home screen.
    void Leave();

    bool modal_ = false;
    std::array<bool, kLayers> layerAvailable_{};
    bool extraLayers_ = false;
    bool layerWndShown_ = false;
    plat::Window* shownLayerWnd_ = nullptr;
    int repeatSkip_ = 0;
    int repeatCount_ = 1;
    int keyLayer_ = 0;
    std::string menuInfoText_;
    std::unique_ptr<MyListBox> menu_;
    std::unique_ptr<MySelectDlg> list1_;
    std::unique_ptr<MySelectDlg> list2_;
    CMyStatusBar topBar_;
    CMyStatusBar secondBar_;
    std::array<int, 6> graphHeights_{};
};
