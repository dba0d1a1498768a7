/*
 * Runs the screens of the instrument: creation and closing, status bars, keys, and the menus and
 * lists that lie over them. Created screens stand on a shared stack whose last entry is active and
 * owns the current status bars; OnCreate pushes, OnDestroy removes and hands the bars back.
 * HandleKey passes a key to the hardware panel or to DispatchKey, which offers it to the open
 * menu, the top list and then the screen, and afterwards the keys are set up anew. Closing runs
 * Close, then Leave.
 */
#include "app/screens/Screen.h"

#include <algorithm>

#include "core/log/Logger.h"
#include "core/text/Format.h"
#include "core/texts/ErrorSection.h"
#include "core/texts/MenuSection.h"
#include "engine/recordings/AudioPlayer.h"
#include "platform/audio/AudioPlayback.h"
#include "platform/gui/Desktop.h"
#include "settings/store/InstrumentGlobals.h"
#include "core/texts/ButtonsSection.h"
#include "ui/lists/ListBox.h"
#include "ui/lists/SelectList.h"
#include "ui/dialogs/MenuDialog.h"
#include "core/texts/MenuGlobalsSection.h"
#include "ui/keys/KeyPanel.h"
#include "ui/text/TextExtent.h"
#include "ui/utils/WindowHelpers.h"
#include "ui/widgets/DisplaySettings.h"
#include "ui/widgets/GuiResources.h"
#include "ui/widgets/MyButton.h"
#include "ui/widgets/MyStaticDisplay.h"
#include "ui/widgets/ScreenLayout.h"
#include "ui/widgets/SoftButtons.h"

namespace screens {

namespace {

struct ScreenState {
    // The pointers are not owned: OnCreate appends a screen and OnDestroy removes it. Outside
    // these two, active is the last entry, or null when the stack is empty.
    std::deque<Screen*> stack;
    Screen* active = nullptr;
    int menuTop1 = 0;
    int menuTop2 = 0;
    // The bars that were current before the first screen came, put back when
    // the last one goes (the frame's own bars), so no pointer is left to a
    // destroyed bar.
    CMyStatusBar* frameMainBar = nullptr;
    CMyStatusBar* frameMessageBar = nullptr;
};

ScreenState& state() {
    static ScreenState s;
    return s;
}

} // namespace

bool LargeDisplayMode() { return DisplaySettings::Global().displayMode > 1; }

// All but the second height are capped at hmax, one and a half times C; entries three to five then
// lose one pixel. M and O are lower bounds that win only where the text needs less. With F=20,
// G=30, A=4, B=18, M=50, O=60 and C=400, hmax is 600, P 94, Q 76, S 62 and T 88, which gives 88,
// 94, 119, 177, 253 and 290.
std::array<int, 6> ComputeGraphHeights(int F, int G, int A, int B, int M, int O, int C) {
    const int hmax = C * 3 / 2;
    const int P = std::max(A + 5 * B, O);
    const int Q = std::max(A + 4 * B, O);
    const int S = std::max(std::max(G, 3 * F) + 2, M);
    const int T = std::min(F + 6 + S, hmax);
    return {T,
            P,
            std::min(F + 6 + P, hmax) - 1,
            std::min(F + 6 + 2 * Q, hmax) - 1,
            std::min(F + 3 * (Q + 2), hmax) - 1,
            std::min(F + 3 * (T + 2), hmax)};
}

const std::deque<Screen*>& ScreenStack() { return state().stack; }
Screen* ActiveScreen() { return state().active; }
int MenuTop1() { return state().menuTop1; }
int MenuTop2() { return state().menuTop2; }

bool IsScreenKeyEnabled(int vk) {
    // FindKey returns a negative value for a key without a panel entry; such a key counts as
    // enabled, as the panel has no state for it.
    if (HardwareKeyMode) return KeyPanel::FindKey(vk) < 0 || KeyPanel::Global().IsKeyEnabled(vk);
    return IsSoftKeyEnabled(vk);
}

} // namespace screens

using screens::state;

// Each command binds one handler of this screen and is handed out by address. UpdateKeys finds the
// layer keys by comparing these addresses, so they must be this object's own members. The last
// argument is true just for the arrow and volume commands.
Screen::Screen()
    : menuKey1Cmd(this, &Screen::OnMenuKey1, false), menuKey2Cmd(this, &Screen::OnMenuKey2, false),
      menuKey3Cmd(this, &Screen::OnMenuKey3, false), menuKey4Cmd(this, &Screen::OnMenuKey4, false),
      closeKeyCmd(this, &Screen::OnCloseKey, false), enterKeyCmd(this, &Screen::OnEnterKey, false),
      escKeyCmd(this, &Screen::OnEscKey, false), tabKeyCmd(this, &Screen::OnTabKey, false),
      f2KeyCmd(this, &Screen::OnF2Key, false), f3KeyCmd(this, &Screen::OnF3Key, false),
      f10KeyCmd(this, &Screen::OnF10Key, false), extraKey1Cmd(this, &Screen::OnExtraKey1, false),
      extraKey2Cmd(this, &Screen::OnExtraKey2, false), extraKey3Cmd(this, &Screen::OnExtraKey3, false),
      list1F2KeyCmd(this, &Screen::OnList1F2Key, false), list1F3KeyCmd(this, &Screen::OnList1F3Key, false),
      list2F2KeyCmd(this, &Screen::OnList2F2Key, false), list2F3KeyCmd(this, &Screen::OnList2F3Key, false),
      list1RightKeyCmd(this, &Screen::OnList1RightKey, false),
      list2RightKeyCmd(this, &Screen::OnList2RightKey, false), spaceKeyCmd(this, &Screen::OnSpaceKey, false),
      leftKeyCmd(this, &Screen::OnLeftKey, true), rightKeyCmd(this, &Screen::OnRightKey, true),
      upKeyCmd(this, &Screen::OnUpKey, true), downKeyCmd(this, &Screen::OnDownKey, true),
      setLayer0Cmd(this, &Screen::SetLayer0, false), nextLayerCmd(this, &Screen::NextLayer, false),
      setLayer1Cmd(this, &Screen::SetLayer1, false), setLayer2Cmd(this, &Screen::SetLayer2, false),
      setLayer3Cmd(this, &Screen::SetLayer3, false), setLayer4Cmd(this, &Screen::SetLayer4, false),
      setLayer5Cmd(this, &Screen::SetLayer5, false), setLayer6Cmd(this, &Screen::SetLayer6, false),
      nothingCmd(this, &Screen::Nothing, false), closeScreenCmd(this, &Screen::CloseScreen, false),
      closeToMainScreenCmd(this, &Screen::CloseToMainScreen, false), findCmd(this, &Screen::FindTop, false),
      volumeUpCmd(this, &Screen::VolumeUp, true), volumeDownCmd(this, &Screen::VolumeDown, true),
      muteCmd(this, &Screen::ToggleMute, false),
      shortcut1Cmd(this, &Screen::OnShortcut1, false), shortcut2Cmd(this, &Screen::OnShortcut2, false),
      shortcut3Cmd(this, &Screen::OnShortcut3, false), shortcut4Cmd(this, &Screen::OnShortcut4, false),
      shortcut5Cmd(this, &Screen::OnShortcut5, false), shortcut6Cmd(this, &Screen::OnShortcut6, false),
      shortcut7Cmd(this, &Screen::OnShortcut7, false), shortcut8Cmd(this, &Screen::OnShortcut8, false),
      shortcut9Cmd(this, &Screen::OnShortcut9, false) {}

Screen::~Screen() {
    // The window goes before the bars it holds; a subclass destroys it first
    // when its own handlers must still run.
    Destroy();
}

void Screen::KeyDefaults() {
    if (HardwareKeyMode) {
        KeyPanel::Global().Reset();
        return;
    }
    BtnPanel& p = ScreenBtnPanel;
    p.SetButton(14, &BtnIconUp, nullptr, 0);
    p.SetButton(13, &BtnIconDown, nullptr, 0);
    p.SetButton(11, &BtnIconLeft, nullptr, 0);
    p.SetButton(10, &BtnIconRight, nullptr, 0);
    p.SetButton(12, &BtnIconStart, nullptr, 0);
    p.SetButton(2, &BtnIconStop, nullptr, 0);
    for (int b : {0, 3, 4, 1}) p.SetButton(b, nullptr, nullptr, 0);
    p.SetButton(6, nullptr, &k2200::texts::Menu.Sensors, 1);
    p.SetButton(8, nullptr, &k2200::texts::Menu.Global, 1);
}

void Screen::Create(plat::Window* parent) {
    ShowInfoTexts(false);
    repeatCount_ = 1;
    repeatSkip_ = 0;
    KeyDefaults();
    plat::Window::Create(parent, ScreenMetrics::Global().workArea,
                         plat::WS_CHILD | plat::WS_VISIBLE | plat::WS_CLIPSIBLINGS | plat::WS_TABSTOP, kControlId);
}

bool Screen::CreateScreen(plat::Window& mainDialog) {
    Create(&mainDialog);
    return IsCreated();
}

int Screen::DoModal() {
    // Set before the window exists, so that code run during creation already sees a modal screen;
    // Leave later picks its way by this flag.
    modal_ = true;
    Create(utils::GetMainWindow());
    if (!IsCreated()) return -1;
    const int code = RunWindowModal(this);
    Destroy();
    return code;
}

void Screen::OnCreate() {
    const GuiResources& res = GuiResources::Global();
    const int n = GetStatusLines();
    const int width = GetWindowRect().Width();
    secondBar_.Create(this, &res.fontTextBold, &res.fontText, std::max(n, 2), 0, 0, width);
    secondBar_.SetBottomLine(false);
    secondBar_.SetHiddenInSmallModes(true);
    topBar_.Create(this, &res.fontTextBold, &res.fontText, std::max(n, 1), 0, 0, width);
    topBar_.SetBottomLine(true);
    topBar_.ShowWindow(true);
    // A shown second bar lies over the top bar (it has at least as many lines),
    // so its message is never cut by the top bar's lines.
    secondBar_.BringToTop();

    screens::ScreenState& s = state();
    // Only the first screen saves the frame's bars. A later one would store a lower screen's bars
    // here, and OnDestroy would put those back at the end.
    if (s.stack.empty()) {
        s.frameMainBar = MainStatusBar;
        s.frameMessageBar = MessageStatusBar;
    }
    MainStatusBar = &topBar_;
    MessageStatusBar = &secondBar_;

    const int screenTop = GetWindowRect().top;
    // The bar's rectangle counts from the screen's top edge, so screenTop is added to get the
    // position that OpenMenu passes on for its menu.
    s.menuTop1 = screenTop + topBar_.GetWindowRect().bottom;
    s.menuTop2 = screens::LargeDisplayMode() ? screenTop + secondBar_.GetWindowRect().bottom : s.menuTop1;

    const ScreenMetrics& m = ScreenMetrics::Global();
    const InstrumentGlobals& g = InstrumentGlobals::Global();
    const int clientBelowBar = GetClientRect().Height() - topBar_.GetWindowRect().bottom;
    graphHeights_ = screens::ComputeGraphHeights(m.textFontHeight, m.bigFontHeight, m.valueMargin, m.lineHeight,
                                                 g.minimumStaticHeight, g.minimumDynamicHeight, clientBelowBar);

    // The subclass builds its content here: bars, menu tops and graphHeights_ are ready, but the
    // stack and ActiveScreen() still show the screen before.
    OnCreateScreen();

    SetFocus();
    s.active = this;
    s.stack.push_back(this);
}

void Screen::OnDestroy() {
    CloseMenu(false);
    CloseList2(false);
    CloseList1(false);
    screens::ScreenState& s = state();
    // Checked before the erase, as afterwards the answer would always be no. An unlisted screen
    // must not touch the active screen or the bars.
    const bool wasListed = std::find(s.stack.begin(), s.stack.end(), this) != s.stack.end();
    s.stack.erase(std::remove(s.stack.begin(), s.stack.end(), this), s.stack.end());
    if (!wasListed) return;
    if (s.stack.empty()) {
        s.active = nullptr;
        MainStatusBar = s.frameMainBar;
        MessageStatusBar = s.frameMessageBar;
        return;
    }
    // The screen now last becomes active, also when the destroyed one lay further down. The global
    // bar pointers must not stay on the destroyed bars.
    s.active = s.stack.back();
    MainStatusBar = &s.active->topBar_;
    MessageStatusBar = &s.active->secondBar_;
    if (HardwareKeyMode) NotifyKeysChanged();
}

plat::Rect Screen::GetWorkRect() const {
    plat::Rect r = GetClientRect();
    if (topBar_.IsCreated()) r.top = topBar_.GetWindowRect().bottom;
    return r;
}

// ---- keys ----

void Screen::HandleKey(int vk, plat::LParam data) {
    if (HardwareKeyMode)
        KeyPanel::Global().TranslateKey(vk, data);
    else
        DispatchKey(vk, data);
    // The key may have closed and destroyed a modal screen; its object is
    // still there until DoModal returns, but a window no longer.
    if (!IsCreated()) return;
    UpdateKeys();
    UpdateStatusBar();
}

bool Screen::DispatchKey(int vk, plat::LParam flags) {
    if (!screens::IsScreenKeyEnabled(vk)) return false;
    const bool repeated = (flags & plat::KF_REPEAT_BIT) != 0;
    switch (vk) {
    case plat::VK_LEFT:
    case plat::VK_UP:
    case plat::VK_RIGHT:
    case plat::VK_DOWN:
        if (repeated) {
            // Slows a held arrow: three repeats are swallowed and the fourth acts. Repeats 4, 8
            // and 12 get through, with repeatCount_ at 2, 3 and 4; a new press acts at once and
            // starts over at 1.
            if (repeatSkip_ < 3) {
                ++repeatSkip_;
                return true;
            }
            ++repeatCount_;
        } else {
            repeatCount_ = 1;
        }
        repeatSkip_ = 0;
        if (menu_) {
            if (vk == plat::VK_UP) menu_->MoveUp();
            else if (vk == plat::VK_DOWN) menu_->MoveDown();
            else if (vk == plat::VK_LEFT) menu_->MoveLeft();
            else menu_->MoveRight();
            return true;
        }
        if (MySelectDlg* list = TopList()) {
            if (vk == plat::VK_UP) {
                list->MoveUp();
            } else if (vk == plat::VK_DOWN) {
                list->MoveDown();
            } else if (vk == plat::VK_RIGHT) {
                // Right goes to the screen's handler for the list on top only when that list has
                // screenF2Shown set and soft keys are in use; otherwise the list handles the move
                // itself.
                if (!list->screenF2Shown || HardwareKeyMode)
                    list->MoveRight();
                else if (list == list2_.get())
                    OnList2RightKey();
                else
                    OnList1RightKey();
            } else if (list->checkKeysShown) {
                // Left checks every checkable cell, or unchecks them all.
                if (!repeated) {
                    // One unchecked cell is enough to make the key check them all. The answer is
                    // taken once, before the loop starts changing cells, and a held key is
                    // ignored, since its repeats would flip the checks back and forth.
                    const bool all = list->AreAllCheckableChecked();
                    for (unsigned i = 0; i < list->GetCount(); ++i)
                        if (list->IsCellCheckable(i)) list->SetCellChecked(i, !all);
                }
            } else {
                list->MoveLeft();
            }
            return true;
        }
        OnArrowKey(vk);
        return true;
    default:
        break;
    }
    // Keys other than the arrows act once per press; their repeats count as handled.
    if (repeated) return true;
    if (menu_) {
        // An open menu takes Enter and Escape; Tab, F2, F3 and F10 do nothing.
        switch (vk) {
        case plat::VK_RETURN: menu_->OnEnter(); return true;
        case plat::VK_ESCAPE: menu_->OnEscape(); return true;
        case plat::VK_TAB:
        case 0x71:
        case 0x72:
        case 0x79: return true;
        default: break;
        }
    }
    // With a menu open, the keys not listed above, F5 to F9 among them, go on to the screen's
    // handlers and pass the lists by. Without a menu the top list may take the key; if it
    // declines, the screen gets it.
    if (!menu_ && TopList()) {
        bool result = true;
        if (DispatchListKey(vk, repeated, result)) return result;
    }
    switch (vk) {
    case plat::VK_TAB: return OnTabKey();
    case plat::VK_RETURN: return OnEnterKey();
    case plat::VK_ESCAPE: return OnEscKey();
    case plat::VK_SPACE: return OnSpaceKey();
    case 0x42: return OnKeyB();
    case 0x71: return OnF2Key();
    case 0x72: return OnF3Key();
    case 0x73: ToggleLanguage(); return true;
    case 0x74: return OnMenuKey1();
    case 0x75: return OnMenuKey2();
    case 0x76: return OnMenuKey3();
    case 0x77: return OnMenuKey4();
    case 0x78: return OnCloseKey();
    case 0x79: return OnF10Key();
    default: return false;
    }
}

void Screen::UpdateKeys() {
    if (!IsCreated()) return;
    if (!IsWindowEnabled() && !(menu_ && menu_->IsWindowEnabled()) && !(list1_ && list1_->IsWindowEnabled()) &&
        !(list2_ && list2_->IsWindowEnabled()))
        return;
    if (!HardwareKeyMode) {
        SetupKeys();
        return;
    }
    KeyPanel& panel = KeyPanel::Global();
    // Emptying the panel first matters twice: keys that UpdateKeyBar does not set stay blank, and
    // the tests on GetKeyCommand further down can tell a free key from one the screen has taken.
    panel.ClearKeyMaps();
    keysSet = false;
    UpdateKeyBar();
    if (!keysSet && shownLayerWnd_) {
        shownLayerWnd_->ShowWindow(false);
        shownLayerWnd_ = nullptr;
        layerWndShown_ = false;
    }
    // Layers are discovered from layer 0 only, by the keys that lead to them; on another layer the
    // last result is kept. If key 2 carries setLayer3Cmd and is enabled, layerAvailable_[3]
    // becomes true.
    if (keyLayer_ == 0) {
        layerAvailable_.fill(false);
        layerAvailable_[0] = true;
        extraLayers_ = false;
        const Ftion* layerCmds[6] = {&setLayer1Cmd, &setLayer2Cmd, &setLayer3Cmd,
                                     &setLayer4Cmd, &setLayer5Cmd, &setLayer6Cmd};
        for (int key = 0; key < 6; ++key) {
            if (!panel.IsKeyIndexEnabled(key)) continue;
            const Ftion* cmd = panel.GetKeyCommand(key);
            for (int l = 0; l < 6; ++l) {
                if (cmd == layerCmds[l]) {
                    layerAvailable_[static_cast<size_t>(l + 1)] = true;
                    extraLayers_ = true;
                }
            }
        }
    }
    bool otherLayer = false;
    for (int l = 0; l < kLayers; ++l)
        if (l != keyLayer_ && layerAvailable_[static_cast<size_t>(l)]) otherLayer = true;
    // Defaults for keys the screen left free: Home closes and is on while idle, Tab needs another
    // layer to go to, and Backspace leads back to layer 0 from a higher one.
    if (!panel.GetKeyCommand(KeyPanel::kHome))
        panel.SetKeyStr(KeyPanel::kHome, std::string(), IsIdle() ? 1 : 0, nullptr, &closeKeyCmd);
    if (!panel.GetKeyCommand(KeyPanel::kTab))
        panel.SetKeyStr(KeyPanel::kTab, std::string(), otherLayer ? 1 : 0, nullptr, &nextLayerCmd);
    if (!panel.GetKeyCommand(KeyPanel::kBackspace))
        panel.SetKeyStr(KeyPanel::kBackspace, std::string(), otherLayer && keyLayer_ != 0 ? 1 : 0, nullptr,
                        &setLayer0Cmd);
    panel.SetKeyCommand(plat::VK_SPACE, true, &spaceKeyCmd);
}

void Screen::SetKeyLayer(plat::WParam layer) {
    if (!HardwareKeyMode) return;
    keyLayer_ = static_cast<int>(layer);
    NotifyKeysChanged();
}

void Screen::ResetKeyLayer() {
    if (keyLayer_ != 0) SetKeyLayer(0);
}

void Screen::SetLayer(int layer) {
    keyLayer_ = layer;
    if (HardwareKeyMode) NotifyKeysChanged();
}

void Screen::NextLayer() {
    const int start = keyLayer_;
    // Searches upwards with wrap-around and stops at the start layer when no other is available.
    // With layers 0 and 2 available, 0 leads to 2 and 2 back to 0.
    int l = start;
    do {
        l = (l + 1) % kLayers;
    } while (l != start && !layerAvailable_[static_cast<size_t>(l)]);
    SetLayer(l);
}

void Screen::SetupMenuSoftKeys() {
    if (!menu_) return;
    using k2200::texts::Buttons;
    ShowInfoTexts(false);
    BtnPanel::ResetArrowButtons();
    BtnPanel& p = ScreenBtnPanel;
    p.SetButtonEnabled(14, 1);
    p.SetButtonEnabled(13, 1);
    p.SetButtonEnabled(11, 0);
    p.SetButtonEnabled(10, 0);
    p.SetButton(12, &BtnIconStart, &Buttons.Ok, 1);
    p.SetButton(2, &BtnIconStop, &Buttons.Cancel, 1);
    for (int b : {0, 3, 4, 1}) p.SetButtonEnabled(b, 0);
}

void Screen::SetupMenuHwKeys() {
    if (!menu_) return;
    KeyPanel& panel = KeyPanel::Global();
    // The commands set below are members of the open menu, so this mapping holds only as long as
    // menu_ does. The first six keys are cleared so that the screen's own functions on them cannot
    // be reached meanwhile.
    for (int k = 0; k < 6; ++k) panel.ClearKey(k);
    panel.SetKeyStr(KeyPanel::kEnter, std::string(), 1, nullptr, &menu_->cmdEnter);
    panel.SetKeyStr(KeyPanel::kUp, std::string(), 1, nullptr, &menu_->cmdUp);
    panel.SetKeyStr(KeyPanel::kDown, std::string(), 1, nullptr, &menu_->cmdDown);
    panel.SetKeyStr(KeyPanel::kEsc, std::string(), 1, nullptr, &menu_->cmdEscape);
    panel.SetKeyStr(KeyPanel::kHome, std::string(), 1, nullptr, &menu_->cmdCancel);
    panel.ClearKey(KeyPanel::kLeft);
    panel.ClearKey(KeyPanel::kRight);
}

// ---- the drop-down menu ----

void Screen::MenuColumn(int menuNumber, int& left, int& right) const {
    const plat::Rect r = GetWindowRect();
    const int w = r.Width() / 4;
    // Numbers outside 1 to 4 are pulled to the nearest column. The last column ends at the
    // window's edge to take up the division's remainder: a width of 802 gives w = 200, and column
    // 4 is 202 wide.
    const int n = std::clamp(menuNumber, 1, 4) - 1;
    left = r.left + n * w;
    right = n == 3 ? r.right : left + w;
}

bool Screen::OpenMenu(int left, int right, int menuNumber, int keyIndex) {
    // Asking for the menu that is already open closes it: same is taken before the old menu goes,
    // no new one is made, and the result is false.
    const bool same = menu_ && menu_->GetId() == menuNumber;
    menuInfoText_.clear();
    if (menu_) {
        menu_->Destroy();
        menu_.reset();
    }
    if (!same) {
        auto menu = std::make_unique<MyListBox>();
        menu->SetColorScheme(1);
        const plat::Rect r = GetWindowRect();
        menu->Create(r.left, r.right, screens::MenuTop2(), r.bottom, left, right, r.bottom, r.bottom,
                     utils::GetMainWindow(), this, menuNumber);
        menu_ = std::move(menu);
    }
    if (!menu_) return false;
    if (HardwareKeyMode) {
        menuInfoText_ = KeyPanel::Global().GetKeyCaption(keyIndex);
        std::replace(menuInfoText_.begin(), menuInfoText_.end(), '\n', ' ');
    }
    SetupMenuSoftKeys();
    return true;
}

bool Screen::MenuKey(int n) {
    if (n == 4 && screens::LargeDisplayMode()) {
        // The global menu as a dialog over the screen.
        std::vector<MainMenuEntry> entries;
        GetMainMenuEntries(entries, 1);
        SetStatusMessage(k2200::texts::MenuGlobals.MENU);
        MainMenuDialog dialog(&entries);
        if (dialog.DoModal() == 1) {
            // The dialog reports the choice by id alone, -1 for none; OnMenu4Command gets index 0
            // and an empty text with it, unlike from the drop-down menu.
            const int type = dialog.cellBox.GetCurIndex() == kNoCell ? -1 : dialog.cellBox.GetCurCellId();
            std::string text;
            OnMenu4Command(0, type, text);
        }
        HideStatusMessage();
        return true;
    }
    int left = 0, right = 0;
    MenuColumn(n, left, right);
    if (OpenMenu(left, right, n, 5 + n)) {
        if (n == 1) FillMenu1(*menu_);
        if (n == 2) FillMenu2(*menu_);
        if (n == 3) FillMenu3(*menu_);
        if (n == 4) FillMenu4(*menu_);
        menu_->RecalcLayout(false);
        menu_->SelectFirstSelectable();
    }
    ActivateTopWindow();
    return true;
}

void Screen::CloseMenu(bool activate) {
    menuInfoText_.clear();
    if (menu_) {
        menu_->Destroy();
        menu_.reset();
    }
    if (activate) ActivateTopWindow();
}

void Screen::ActivateTopWindow() {
    // Ordered from top to bottom; the screen itself is last and never null, so one window is
    // always chosen.
    plat::Window* candidates[] = {menu_.get(), list2_.get(), list1_.get(), this};
    bool topFound = false;
    for (plat::Window* w : candidates) {
        if (!w) continue;
        if (!topFound) {
            topFound = true;
            w->ShowWindow(true);
            w->EnableWindow(true);
            // A refused focus with a disabled parent is tried again with the parent enabled for
            // just that moment, so the parent still takes no input afterwards.
            if (!w->SetFocus() && w->GetParent() && !w->GetParent()->IsWindowEnabled()) {
                plat::Window* parent = w->GetParent();
                parent->EnableWindow(true);
                w->SetFocus();
                parent->EnableWindow(false);
            }
            continue;
        }
        // The windows below take no input; in the large modes only the top list shows.
        if (screens::LargeDisplayMode() && w != this)
            w->ShowWindow(false);
        else
            w->EnableWindow(false);
    }
    if (list1_ && list2_) list1_->ShowWindow(false);
    UpdateWindow();
}

plat::LResult Screen::WindowProc(std::uint32_t msg, plat::WParam wp, plat::LParam lp) {
    if (msg == kListNotifyMessage) {
        OnMenuNotify(wp, lp);
        return 0;
    }
    if (msg == kSelectNotifyMessage) {
        OnListNotify(wp, lp);
        return 0;
    }
    return plat::Window::WindowProc(msg, wp, lp);
}

void Screen::OnMenuNotify(plat::WParam code, plat::LParam menuNumber) {
    if (menu_ && code == listnotify::kEnter) {
        const int index = static_cast<int>(menu_->GetCurIndex());
        // The selection is read before CloseMenu destroys the list. The menu is gone when the
        // command runs, so a command may open a new menu or a dialog.
        const int id = menu_->GetCurIndex() == kNoCell ? 0 : menu_->GetCurCellId();
        std::string text = menu_->GetCurIndex() == kNoCell ? std::string() : menu_->GetCurCellText();
        CloseMenu(true);
        switch (menuNumber) {
        case 1: OnMenu1Command(index, id, text); break;
        case 2: OnMenu2Command(index, id, text); break;
        case 3: OnMenu3Command(index, id, text); break;
        case 4: OnMenu4Command(index, id, text); break;
        default: break;
        }
    } else if (menu_ && code == listnotify::kEscape) {
        CloseMenu(true);
    }
    // A command may close the screen, and without a window there are no keys to set.
    if (!IsCreated()) return;
    UpdateKeys();
    UpdateStatusBar();
}

// ---- the loudspeaker ----

bool Screen::CanVolumeDown() { return GetAudioVolumeStep() >= -49; }
bool Screen::CanVolumeUp() { return GetAudioVolumeStep() < 100; }

// The display counts from zero: step -50 shows 0, step 0 shows 50 and step 100 shows 150. On
// overload a text takes the number's place.
std::string Screen::VolumeLabel(bool overloaded, int step) {
    if (overloaded) return k2200::format("%s %s", kSpeakerSign, k2200::texts::Error.Overload.c_str());
    return k2200::format("%s %d", kSpeakerSign, step + 50);
}

void Screen::SetVolumeKeys(const std::string& label, bool raiseFirst) {
    // The key font has the plus and the minus sign (U+2212); the keys' arrow
    // pictures are not in every skin.
    const int up = CanVolumeUp() ? 1 : 0, down = CanVolumeDown() ? 1 : 0;
    const char* plus = "+";
    const char* minus = "\xE2\x88\x92";
    if (raiseFirst)
        KeyPanel::Global().SetKeyPairB(kVolumePair, label, up, &volumeUpCmd, down, &volumeDownCmd, plus, minus);
    else
        KeyPanel::Global().SetKeyPairB(kVolumePair, label, down, &volumeDownCmd, up, &volumeUpCmd, minus, plus);
}
// The step object refuses values outside -50 ... 100 by itself.
void Screen::VolumeUp() { SetAudioVolumeStep(GetAudioVolumeStep() + 1); }
void Screen::VolumeDown() { SetAudioVolumeStep(GetAudioVolumeStep() - 1); }

// The state is read anew each time and not remembered here, so a mute changed elsewhere is still
// toggled from its real value. If it cannot be read, nothing is changed and a log line is written.
void Screen::ToggleMute() {
    bool muted = false;
    if (plat::IsSpeakerMuted(muted))
        plat::SetSpeakerMute(!muted);
    else
        k2200::app_log().Log(0, "Speaker mute not available");
}

// ---- leaving ----

void Screen::Leave() {
    // A modal screen only ends its loop here; DoModal calls Destroy once the loop is over.
    // Otherwise the message is posted, not sent, so the running handler can return before the
    // parent acts on it.
    if (modal_) {
        if (plat::Desktop* d = plat::Desktop::Current()) d->EndModalLoop(*this, 2);
        return;
    }
    if (plat::Window* parent = GetParent()) parent->PostMessage(shell::kOpenModuleMessage, 0, 0);
}

bool Screen::OnCloseKey() {
    // True even when closing is refused, as the key counts as handled either way. CloseScreen
    // returns false instead, for callers that must know.
    if (IsMeasuring() || !CanClose()) return true;
    Close(false);
    Leave();
    return true;
}

bool Screen::CloseScreen() {
    if (IsMeasuring() || !CanClose()) return false;
    Close(false);
    keyLayer_ = 0;
    Leave();
    return true;
}

bool Screen::CloseToMainScreen() {
    const bool left = CloseScreen();
    // Only a modal screen under the hardware keys carries the closing on, by posting; a refused
    // close ends it here.
    if (left && modal_ && HardwareKeyMode) PostCloseIfIdle();
    return left;
}

void Screen::CloseIfIdle() {
    // Goes through CloseToMainScreen and not CloseScreen, so a modal screen posts again after
    // leaving; a screen that is not idle stays open and the closing stops there.
    if (IsIdle()) CloseToMainScreen();
}
