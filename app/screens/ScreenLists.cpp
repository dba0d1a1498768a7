// The two selection lists a screen shows over its content: opening and
// closing them, their keys (soft buttons and instrument keys), their commands
// and the title in the status bars; and the entries of the global menu.
#include <algorithm>

#include "app/screens/Screen.h"
#include "app/screens/ScreenServices.h"
#include "core/files/FileSystem.h"
#include "core/log/Logger.h"
#include "core/texts/ButtonsSection.h"
#include "core/texts/MenuGlobalsSection.h"
#include "core/texts/MenuSection.h"
#include "settings/instrument/Instrument.h"
#include "settings/store/InstrumentGlobals.h"
#include "settings/store/ModuleSettings.h"
#include "system/power/SystemPowerManagement.h"
#include "ui/dialogs/MenuDialog.h"
#include "ui/dialogs/SelectDialogs.h"
#include "ui/keys/KeyPanel.h"
#include "ui/lists/SelectList.h"
#include "ui/text/DateTexts.h"
#include "ui/utils/WindowHelpers.h"
#include "ui/widgets/DisplaySettings.h"
#include "ui/widgets/MyButton.h"
#include "ui/widgets/MyStaticDisplay.h"
#include "ui/widgets/SoftButtons.h"

using k2200::texts::Buttons;

std::unique_ptr<MySelectDlg> Screen::CreateSelectList(int id) {
    auto list = std::make_unique<MySelectDlg>();
    const plat::Rect r = GetWindowRect();
    const int top = screens::MenuTop2();
    list->Create(r.left, r.right, top, r.bottom, r.left, r.left, top, top, utils::GetMainWindow(), this, id);
    return list;
}

bool Screen::OpenList1(int id) {
    CloseMenu(false);
    CloseList2(false);
    CloseList1(false);
    list1_ = CreateSelectList(id);
    return true;
}

MySelectDlg* Screen::OpenProjectList1(int id, const std::string* title, const std::string* f8Text, bool rightKey) {
    if (!OpenList1(id)) return nullptr;
    MySelectDlg* list = List1();
    if (!list) return nullptr;
    list->title = title;
    list->f8Text = f8Text;
    list->f8Enabled = 1;
    list->enterKeyEnabled = 1;
    list->rightKeyEnabled = rightKey ? 1 : 0;
    list->escapeKeyEnabled = 1;
    list->findKeyShown = 1;
    list->okCaption = &Buttons.Ok;
    list->cancelCaption = &k2200::texts::Menu.MainScreen;
    list->SetMarkAllowed(true);
    return list;
}

bool Screen::OpenList2(int id) {
    CloseMenu(false);
    CloseList2(false);
    list2_ = CreateSelectList(id);
    return true;
}

void Screen::CloseList1(bool activate) {
    if (list1_) {
        if (list1_->hasItemData && TopBar().IsCreated()) TopBar().SetPaneText(std::string(), TopBar().GetLastPane(),
                                                                             CMyStatusBar::kRight);
        list1_->Destroy();
        list1_.reset();
    }
    if (activate) ActivateTopWindow();
}

void Screen::CloseList2(bool activate) {
    if (list2_) {
        list2_->Destroy();
        list2_.reset();
    }
    if (activate) ActivateTopWindow();
}

void Screen::CloseAll() {
    CloseMenu(false);
    CloseList2(false);
    CloseList1(false);
    ActivateTopWindow();
}

void Screen::OnListNotify(plat::WParam wp, plat::LParam lp) {
    if (MySelectDlg* list = TopList()) {
        const unsigned index = list->GetCurIndex();
        const int id = index == kNoCell ? 0 : list->GetCurCellId();
        std::string text = index == kNoCell ? std::string() : list->GetCurCellText();
        if (list == list2_.get())
            OnList2Command(wp, lp, id, static_cast<int>(index), text);
        else
            OnList1Command(wp, lp, id, static_cast<int>(index), text);
    }
    if (!IsCreated()) return;
    UpdateKeys();
    UpdateStatusBar();
}

bool Screen::IsList2RightOffered() const {
    if (!list2_) return false;
    if (list2_->GetId() == 5) {
        const int id = list2_->GetCurIndex() == kNoCell ? 0 : list2_->GetCurCellId();
        return id == 1 || id == 4;
    }
    return list2_->rightKeyEnabled != 0;
}

void Screen::AddDirEntries(const std::string& folder, int id) {
    if (!list2_) return;
    std::vector<k2200::DirEntry> entries;
    if (k2200::list_dir(entries, folder, "*") != k2200::RC_OK) {
        k2200::app_log().Logf(0, "Folder not listed: %s", folder.c_str());
        return;
    }
    k2200::sort_dir_entries(entries);
    for (const k2200::DirEntry& e : entries) list2_->AddItem(e.name, id);
}

void Screen::FindInList(MySelectDlg* list) {
    if (!list) return;
    DlgFindFromSelect find(*list);
    if (find.DoModal() == 1)
        list->SelectCellByText(find.Result());
    else if (list->GetCount() > 0)
        list->SelectCellByText(list->GetCellText(0));
}

void Screen::RefreshList() {
    if (MySelectDlg* list = TopList()) list->RecalcLayout(false);
    UpdateInfoBar();
    ActivateTopWindow();
}

// The keys of the open list; steps 4-12 of the dispatch for a list.
bool Screen::DispatchListKey(int vk, bool repeated, bool& result) {
    (void)repeated;
    MySelectDlg* list = TopList();
    const bool second = list == list2_.get();
    result = true;
    switch (vk) {
    case plat::VK_TAB:
        if (list->pageKeysEnabled) list->PageDown();
        return true;
    case 0x79: // F10
        if (list->pageKeysEnabled) list->PageUp();
        return true;
    case plat::VK_RETURN:
        list->OnEnter();
        return true;
    case plat::VK_ESCAPE:
        list->OnEscape();
        return true;
    case 0x71: // F2
        if (list->customF3Shown)
            result = second ? OnList2F2Key() : OnList1F2Key();
        else if (list->findKeyShown)
            FindInList(list);
        return true;
    case 0x72: // F3
        if (list->checkKeysShown)
            list->cmdCheckAndNext.Call();
        else if (list->customF4Shown)
            result = second ? OnList2F3Key() : OnList1F3Key();
        else if (list->IsMarkAllowed())
            list->ToggleMarkMode();
        return true;
    default:
        return false;
    }
}

void Screen::SetupListSoftKeys() {
    MySelectDlg* list = TopList();
    if (!list) return;
    ShowInfoTexts(false);
    BtnPanel::ResetArrowButtons();
    BtnPanel& p = ScreenBtnPanel;
    const unsigned count = list->GetCount();
    const bool entries = count > 0, two = count > 1;
    const bool markChecked = list->IsMarkAllowed() && list->HasCheckedCell();
    p.SetButton(14, &BtnIconUp, &EmptyButtonText(), two ? 1 : 0);
    p.SetButton(13, &BtnIconDown, &EmptyButtonText(), two ? 1 : 0);
    if (list->checkKeysShown)
        p.SetButton(11, nullptr, list->AreAllCheckableChecked() ? &Buttons.DeselectAll : &Buttons.SelectAll,
                    list->HasCheckableCell() ? 1 : 0);
    else
        p.SetButton(11, &BtnIconLeft, &EmptyButtonText(), list->leftKeyEnabled ? 1 : 0);
    const bool right = list->screenF2Shown ? (list == list2_.get() ? IsList2RightOffered() : true)
                                           : list->rightKeyEnabled != 0;
    if (list->screenF2Shown)
        p.SetButton(10, nullptr, &Buttons.Properties, entries && right ? 1 : 0);
    else
        p.SetButton(10, &BtnIconRight, &EmptyButtonText(), entries && right ? 1 : 0);
    p.SetButton(12, &BtnIconStart, list->okCaption ? list->okCaption : &Buttons.Ok,
                entries && list->enterKeyEnabled ? 1 : 0);
    p.SetButton(2, &BtnIconStop, markChecked ? &Buttons.Cancel : (list->cancelCaption ? list->cancelCaption : &Buttons.Cancel),
                markChecked || list->escapeKeyEnabled ? 1 : 0);
    if (list->pageKeysEnabled) {
        p.SetButton(0, nullptr, &Buttons.PageUp, two ? 1 : 0);
        p.SetButton(1, nullptr, &Buttons.PageDown, two ? 1 : 0);
    } else {
        p.SetButton(0, nullptr, nullptr, 0);
        p.SetButton(1, nullptr, nullptr, 0);
    }
    if (list->customF3Shown)
        p.SetButton(3, nullptr, list->customF3Text, entries ? 1 : 0);
    else if (list->findKeyShown)
        p.SetButton(3, nullptr, &Buttons.Find, two ? 1 : 0);
    else
        p.SetButton(3, nullptr, nullptr, 0);
    const unsigned cur = list->GetCurIndex();
    if (list->customF4Shown) {
        const bool enabled = entries && (list->GetId() != 6 || (cur != kNoCell && list->GetCurCellId() == 4));
        p.SetButton(4, nullptr, list->customF4Text, enabled ? 1 : 0);
    } else if (list->IsMarkAllowed()) {
        p.SetButton(4, nullptr, list->IsMarkMode() ? &Buttons.MultiOn : &Buttons.MultiOff, two ? 1 : 0);
    } else if (list->checkKeysShown) {
        const bool checked = cur != kNoCell && list->IsCellChecked(cur);
        p.SetButton(4, nullptr, checked ? &Buttons.Deselect : &Buttons.Select,
                    cur != kNoCell && list->IsCellCheckable(cur) ? 1 : 0);
    } else {
        p.SetButton(4, nullptr, nullptr, 0);
    }
}

void Screen::SetupListHwKeys(bool clearExtraKeys) {
    MySelectDlg* list = TopList();
    if (!list) return;
    KeyPanel& k = KeyPanel::Global();
    const bool second = list == list2_.get();
    const unsigned count = list->GetCount();
    const bool entries = count > 0, two = count > 1;
    const unsigned cur = list->GetCurIndex();
    // F2
    if (list->customF2Shown)
        k.SetKey(0, list->customF2Text, entries ? 1 : 0, nullptr, &extraKey1Cmd);
    else if (second && IsList2RightOffered())
        k.SetKey(0, &Buttons.Properties, 1, nullptr, &list2RightKeyCmd);
    else if (!second && list->screenF2Shown)
        k.SetKey(0, &Buttons.Properties, 1, nullptr, &list1RightKeyCmd);
    else if (list->openKeyShown)
        k.SetKey(0, &Buttons.Open, entries && list->enterKeyEnabled ? 1 : 0, nullptr, &list->cmdEnter);
    else
        k.ClearKey(0);
    // F3
    if (list->customF3Shown)
        k.SetKey(1, list->customF3Text, entries ? 1 : 0, nullptr, second ? &list2F2KeyCmd : &list1F2KeyCmd);
    else if (list->findKeyShown)
        k.SetKey(1, &Buttons.Find, two ? 1 : 0, nullptr, &findCmd);
    else
        k.ClearKey(1);
    // F4
    if (list->customF4Shown) {
        const bool enabled = entries && (list->GetId() != 6 || (cur != kNoCell && list->GetCurCellId() == 4));
        k.SetKey(2, list->customF4Text, enabled ? 1 : 0, nullptr, second ? &list2F3KeyCmd : &list1F3KeyCmd);
    } else if (list->IsMarkAllowed()) {
        k.SetKey(2, list->IsMarkMode() ? &Buttons.MultiOn : &Buttons.MultiOff, two ? 1 : 0, nullptr,
                 &list->cmdToggleMark);
    } else if (list->checkKeysShown) {
        const bool checked = cur != kNoCell && list->IsCellChecked(cur);
        k.SetKey(2, checked ? &Buttons.Deselect : &Buttons.Select,
                 cur != kNoCell && list->IsCellCheckable(cur) ? 1 : 0, nullptr, &list->cmdCheckAndNext);
    } else {
        k.ClearKey(2);
    }
    // F5
    if (list->customF5Shown)
        k.SetKey(3, list->customF5Text, entries ? 1 : 0, nullptr, &extraKey3Cmd);
    else if (list->HasOrderStore())
        k.SetKey(3, list->IsReorderMode() ? &Buttons.SortOn : &Buttons.SortOff, two ? 1 : 0, nullptr,
                 &list->cmdToggleReorder);
    else if (list->checkKeysShown)
        k.SetKey(3, list->AreAllCheckableChecked() ? &Buttons.DeselectAll : &Buttons.SelectAll,
                 list->HasCheckableCell() ? 1 : 0, nullptr,
                 list->AreAllCheckableChecked() ? &list->cmdUncheckAll : &list->cmdCheckAll);
    else
        k.ClearKey(3);
    // F6, F7 and the page keys
    const int pages = list->pageKeysEnabled == 1 ? 1 : 0;
    k.SetKey(4, &Buttons.PageUp, pages, nullptr, &list->cmdPageUp);
    k.SetKey(5, &Buttons.PageDown, pages, nullptr, &list->cmdPageDown);
    k.SetKeyCommand(plat::VK_PRIOR, pages != 0, &list->cmdPageUp);
    k.SetKeyCommand(plat::VK_NEXT, pages != 0, &list->cmdPageDown);
    // F8
    if (list->f8Text)
        k.SetKey(6, list->f8Text, list->f8Enabled == 1 ? 1 : 0, nullptr, &menuKey1Cmd);
    else
        k.SetKeyStr(6, std::string(), list->f8Enabled == 1 ? 1 : 0, nullptr, &menuKey1Cmd);
    k.SetKeyStr(KeyPanel::kUp, std::string(), two ? 1 : 0, nullptr, &list->cmdUp);
    k.SetKeyStr(KeyPanel::kDown, std::string(), two ? 1 : 0, nullptr, &list->cmdDown);
    k.SetKeyStr(KeyPanel::kLeft, std::string(), list->leftKeyEnabled == 1 ? 1 : 0, nullptr, &list->cmdLeft);
    k.SetKeyStr(KeyPanel::kRight, std::string(), entries && list->rightKeyEnabled ? 1 : 0, nullptr, &list->cmdRight);
    k.SetKeyStr(KeyPanel::kEnter, std::string(), entries && list->enterKeyEnabled ? 1 : 0, nullptr, &list->cmdEnter);
    const bool escape = list->IsMarkAllowed() ? (list->HasCheckedCell() || list->escapeKeyEnabled)
                                              : list->escapeKeyEnabled != 0;
    k.SetKeyStr(KeyPanel::kEsc, std::string(), escape ? 1 : 0, nullptr, &list->cmdEscape);
    k.SetKeyStr(KeyPanel::kHome, std::string(), list->escapeKeyEnabled == 1 ? 1 : 0, nullptr, &list->cmdCancel);
    if (clearExtraKeys) {
        for (int key : {7, 8, 9}) k.ClearKey(key);
    } else if (list->extraKeyShown) {
        k.SetKey(8, list->extraKeyText, 1, nullptr, list->extraKeyCommand);
    }
}

void Screen::SetupListFunctionKeys() {
    KeyPanel& k = KeyPanel::Global();
    const bool idle = !IsMeasuring();
    k.SetKeyStr(7, GetShortcutCaption(7), idle && IsShortcutAvailable(7) ? 1 : 0, nullptr, &shortcut8Cmd);
    k.SetKey(9, &k2200::texts::MenuGlobals.MENU, idle ? 1 : 0, nullptr, &menuKey4Cmd);
}

int Screen::UpdateInfoBar() {
    const bool large = screens::LargeDisplayMode();
    CMyStatusBar& top = TopBar();
    CMyStatusBar& second = SecondBar();
    if (menu_ && large) {
        second.SetMessage(menuInfoText_);
        return -1;
    }
    auto showTitle = [&](MySelectDlg& list) -> int {
        if (!list.title) return -1;
        if (!large || !list.titleInBar) {
            top.SetPaneText(*list.title, top.GetLastPane(), CMyStatusBar::kLeft);
            second.ShowWindow(false);
            return top.GetLastPane();
        }
        second.SetMessage(*list.title);
        return -1;
    };
    if (list2_) return showTitle(*list2_);
    if (list1_) {
        const int pane = showTitle(*list1_);
        // A list of files shows the current entry's time at the right of the
        // bar that holds the title (which it keeps); none without rows.
        if (list1_->hasItemData) {
            const unsigned cur = list1_->GetCurIndex();
            const bool row = cur != kNoCell && cur < list1_->GetCount();
            CMyStatusBar& bar = large && list1_->title && list1_->titleInBar ? second : top;
            bar.SetPaneText(row ? ui::FileTimeToText(static_cast<plat::FileTime>(list1_->GetCurItemData()))
                                : std::string(),
                            bar.GetLastPane(), CMyStatusBar::kRight);
        }
        return pane;
    }
    second.ShowWindow(false);
    menuInfoText_.clear();
    return -1;
}

// ---- the global menu's entries ----

void Screen::GetMainMenuEntries(std::vector<MainMenuEntry>& out, int flag) {
    static const int kOrder[] = {0,  1,  2,  5,  3,  4,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                                 16, 30, 17, 18, 19, 28, 20, 21, 22, 23, 27, 24, 25, 26, 29, 31};
    for (int type : kOrder) {
        MainMenuEntry e;
        e.command = type;
        e.visible = IsMainMenuItemShown(type, flag);
        e.selectable = IsMainMenuItemSelectable(type);
        out.push_back(e);
    }
}

bool Screen::IsMainMenuItemShown(int type, int flag) {
    const InstrumentGlobals& g = InstrumentGlobals::Global();
    switch (type) {
    case 2:
    case 3: return g.IsFullScreen();
    case 5: return flag == 0 && utils::GetPowerManagement().HasActiveScheme();
    case 7:
    case 8: return CanUseProfiles();
    case 12: return CanEditTrigger();
    case 14: return CanEditGraphProperties();
    case 15: return g.enableSpeedCheck || ModuleSettings::Global().speedCheck.on;
    // No screen of this program has a camera or a gallery; a screen that
    // carries these items out offers them itself.
    case 17:
    case 18:
    case 19: return false;
    case 20: return Instrument::Global().remoteScript;
    case 21: return CanUpdate();
    case 22: return screens::HasHelpFile();
    case 25: return false;
    case 28: return screens::LargeDisplayMode() && (g.enableTouchscreen || !g.IsFullScreen());
    case 29: return g.logOffOption && g.IsFullScreen();
    case 31: return CanRunTest();
    default: return true;
    }
}
