/*
 * Edits parameter rows in a list that runs its own modal loop over the main window, with a second
 * list for the choices of one row. DoModal sets up keys, window and focus, fills the rows, runs
 * the loop and undoes the set-up. MoveRight opens a row's choices through OpenSubmenu; that list
 * answers with notifications, which OnSubmenuNotify turns into applying, deleting or closing. The
 * rows are rebuilt after a choice, because their number and order may change. curIndex is the
 * selected row, submenuItem the row that is kept across a rebuild.
 */
#include "ui/dialogs/ModalParamDlg.h"

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <vector>

#include "core/params/LimitLists.h"
#include "core/text/NumberText.h"
#include "core/texts/ButtonsSection.h"
#include "core/units/Unit.h"
#include "platform/gui/Desktop.h"
#include "settings/support/EditStates.h"
#include "ui/dialogs/MsgDlg.h"
#include "ui/dialogs/TextEditDlg.h"
#include "ui/keys/KeyPanel.h"
#include "ui/lists/ListLook.h"
#include "ui/text/NumberFormat.h"
#include "ui/utils/WindowHelpers.h"
#include "ui/widgets/KeyFunctions.h"
#include "ui/widgets/MyButton.h"
#include "ui/widgets/MyStaticDisplay.h"
#include "ui/widgets/MyStatusBar.h"
#include "ui/widgets/ScreenLayout.h"
#include "ui/widgets/SoftButtons.h"

using k2200::texts::Buttons;

namespace {

constexpr int kVkFirstUsbKey = 124, kVkLastUsbKey = 135;

bool is_key_down_message(std::uint32_t m) { return m == plat::WM_KEYDOWN || m == plat::WM_SYSKEYDOWN; }

// Keyboard messages for an edit control go to it unfiltered.
bool is_for_edit_control(const plat::Msg& msg) {
    const plat::Desktop* desktop = plat::Desktop::Current();
    const plat::Window* target = desktop ? desktop->FromHandle(msg.hwnd) : nullptr;
    return IsEditControl(target);
}

} // namespace

// ---- choice list ----

ModalParamSubmenu::ModalParamSubmenu(ModalParamDlg* owner) : ownerDialog(owner) {
    colorScheme = 2;
    doubleClickActivates = false;
    scrollBarLeft = false;
}

ModalParamSubmenu::~ModalParamSubmenu() { Destroy(); }

bool ModalParamSubmenu::PreTranslateMessage(plat::Msg& msg) {
    if (msg.message < plat::WM_KEYFIRST || msg.message > plat::WM_KEYLAST || is_for_edit_control(msg))
        return MyListBox::PreTranslateMessage(msg);
    // Key-ups and characters are swallowed here, so only key-downs act on the list.
    if (!is_key_down_message(msg.message)) return true;
    const int vk = static_cast<int>(msg.wParam);
    // Not consumed, so these keys travel on past the list.
    if (vk >= kVkFirstUsbKey && vk <= kVkLastUsbKey) return false;
    const unsigned before = curIndex;
    switch (vk) {
    case plat::VK_RETURN: OnEnter(); break;
    case plat::VK_ESCAPE: OnEscape(); break;
    case plat::VK_UP: MoveUp(); break;
    case plat::VK_DOWN: MoveDown(); break;
    case plat::VK_LEFT: MoveLeft(); break;
    case plat::VK_RIGHT: MoveRight(); break;
    case plat::VK_F2:
        if (HardwareKeyMode) Notify(listnotify::kF2);
        break;
    case plat::VK_F3: Notify(listnotify::kF3); break;
    case plat::VK_HOME:
        if (HardwareKeyMode) Notify(listnotify::kHome);
        break;
    default: break;
    }
    // Compares with the index from before the key, so Up on the first row, which moves nothing,
    // does not tell the owner of a change.
    if (curIndex != before && ownerDialog) ownerDialog->OnSubmenuSelChanged();
    return true;
}

// ---- dialog ----

ModalParamDlg::ModalParamDlg() {
    colorScheme = 1;
    doubleClickActivates = false;
}

ModalParamDlg::~ModalParamDlg() {
    // The choice list goes first: it was created with this dialog as its owner and keeps a pointer
    // to it.
    submenu.reset();
    Destroy();
}

void ModalParamDlg::EndLoop(int code) {
    // Does nothing outside the loop. The first Rebuild may already call MoveRight, before there is
    // a loop to end.
    if (inLoop_) plat::Desktop::Current()->EndModalLoop(*this, code);
}

bool ModalParamDlg::DoModal(bool alignRight) {
    plat::Desktop* desktop = plat::Desktop::Current();
    plat::Window* main = utils::GetMainWindow();
    // Without a main window to stand on, the answer is the same as for a cancelled dialog. Nothing
    // has been changed yet, so there is nothing to restore.
    if (!desktop || !main || !main->IsCreated()) return false;
    submenuItem = 0;
    BtnKeyboardSwitcher switcher;
    if (HardwareKeyMode) {
        KeyPanel& keys = KeyPanel::Global();
        // Paired with PopState at the end of this method; a return added between the two would
        // leave these keys on the panel.
        keys.PushState();
        // The keys get no command: being enabled is enough, as PreTranslateMessage checks that and
        // then acts on the key itself.
        for (int k : {KeyPanel::kEnter, KeyPanel::kEsc, KeyPanel::kHome}) keys.SetKey(k, nullptr, 1, nullptr, nullptr);
        if (!readOnly) {
            for (int k : {KeyPanel::kUp, KeyPanel::kDown, KeyPanel::kLeft, KeyPanel::kRight})
                keys.SetKey(k, nullptr, 1, nullptr, nullptr);
            keys.SetKey(0, &Buttons.Save, 1, nullptr, nullptr);
        }
    } else {
        ShowInfoTexts(false);
        switcher.Switch();
        if (readOnly) {
            DialogBtnPanel.Reset(1);
            DialogBtnPanel.SetButton(12, &BtnIconStart, &Buttons.Ok, 1);
        } else {
            DialogBtnPanel.SetDialogButtons(true, true, true, true);
            DialogBtnPanel.SetButton(11, nullptr, &Buttons.Save, 1);
        }
        DialogBtnPanel.SetButton(2, &BtnIconStop, &Buttons.Cancel, 1);
    }

    // The focus goes back where it was (the home screen's tile, an outer
    // dialog's list); to the main window when that window is gone.
    const plat::Handle previousFocus = [desktop] {
        plat::Window* f = desktop->GetFocus();
        return f ? f->GetHandle() : plat::Handle(0);
    }();

    // Below the top bars, which keep the title of what is edited in view.
    const plat::Rect area = ScreenMetrics::Global().workArea;
    // Keeps the top from passing the bottom when the content would start below the work area.
    const int top = std::min(ContentTop(), area.bottom);
    const int anchorX = alignRight ? area.right : area.left;
    Create(area.left, area.right, top, area.bottom, anchorX, anchorX, top, top, main, main, 1);
    ShowWindow(true);
    // An outer dialog may have disabled the main window. A disabled parent keeps input from its
    // children, this list included, so it is enabled for the loop and disabled again afterwards.
    const bool mainWasDisabled = !main->IsWindowEnabled();
    if (mainWasDisabled) main->EnableWindow(true);
    BringToTop();
    SetFocus();

    // Modal over the main window: its other tab stops are disabled; in the
    // large look other lists are hidden instead (they would show through).
    const bool hideLists = listlook::LargeDisplay() && !alignRight;
    std::vector<plat::Window*> disabled, hidden;
    // Follows the tab order from this window until it comes back here, ends, or meets a window
    // already handled. The last test is needed because the ring may close without passing this
    // window again.
    for (plat::Window* w = desktop->NextTabStop(this); w && w != this; w = desktop->NextTabStop(w)) {
        if (std::find(disabled.begin(), disabled.end(), w) != disabled.end() ||
            std::find(hidden.begin(), hidden.end(), w) != hidden.end())
            break;
        if (hideLists && dynamic_cast<MyListBox*>(w)) {
            hidden.push_back(w);
            w->ShowWindow(false);
        } else {
            disabled.push_back(w);
            w->EnableWindow(false);
        }
    }
    ShowInfoTexts(false);
    // Comes after the walk over the tab stops, because it may open a choice list at once, and that
    // list must not be among the disabled windows.
    Rebuild(true);
    inLoop_ = true;
    const int code = desktop->RunModalLoop(*this);
    inLoop_ = false;

    // Done before the focus is given back, as a disabled window cannot take it. The windows in
    // both lists have to outlive the loop.
    for (plat::Window* w : disabled) w->EnableWindow(true);
    for (plat::Window* w : hidden) w->ShowWindow(true);
    if (mainWasDisabled) main->EnableWindow(false);
    submenu.reset();
    Destroy();
    plat::Window* back = previousFocus ? desktop->FromHandle(previousFocus) : nullptr;
    if (!back || !back->SetFocus()) main->SetFocus();
    if (HardwareKeyMode)
        KeyPanel::Global().PopState();
    else
        switcher.Restore();
    main->Invalidate();
    main->UpdateWindow();
    return code == kConfirmedCode;
}

void ModalParamDlg::SetDialogKeys() {
    if (HardwareKeyMode) {
        KeyPanel::Global().SetKey(0, &Buttons.Save, 1, nullptr, nullptr);
    } else {
        DialogBtnPanel.SetButton(11, nullptr, &Buttons.Save, 1);
        // Button 4 is the one ShowDeleteButton turns into Delete; it has no use without an open
        // list.
        DialogBtnPanel.SetButtonEnabled(4, 0);
    }
}

void ModalParamDlg::CloseSubmenu(bool keep) {
    if (submenu) {
        // A kept list is only hidden and can be filled again by OpenSubmenu; otherwise the object
        // goes as well. The keys, the hook and the focus below are handled even when no list was
        // open.
        if (keep)
            submenu->ShowWindow(false);
        else
            submenu.reset();
    }
    SetDialogKeys();
    OnSubmenuClosed();
    // The list has to be hidden or gone by now: OnSetFocus passes the focus on to a visible one.
    if (IsCreated()) SetFocus();
}

void ModalParamDlg::Rebuild(bool first) {
    SetRedraw(false);
    // The row is remembered by its id, because BuildItems may add or drop rows. If id 7 was in row
    // 3 and comes back in row 2, row 2 is selected. Id 0 is not searched for, and the position
    // alone counts.
    const int rememberedId = GetCellId(submenuItem);
    ClearCells();
    BuildItems();
    // Counted before the Save row is added, so 1 means a single parameter.
    autoOpened = first && !readOnly && GetCount() == 1;
    if (readOnly) {
        ClearSelection();
    } else {
        AddTextItem(Buttons.Save, 0, true);
        if (submenuItem >= GetCount()) submenuItem = 0;
        if (rememberedId != 0 && GetCellId(submenuItem) != rememberedId) {
            const int i = FindCellById(rememberedId);
            submenuItem = i >= 0 ? static_cast<unsigned>(i) : 0;
        }
        if (IsCellSelectable(submenuItem) || GetCount() == 0) {
            // A row selected before the rebuild counts as a new selection.
            curIndex = kNoCell;
            SelectCell(submenuItem, true);
        } else if (const int i = NextSelectable(submenuItem); i >= 0) {
            submenuItem = static_cast<unsigned>(i);
            curIndex = kNoCell;
            SelectCell(submenuItem, true);
        }
    }
    SetRedraw(true);
    RecalcLayout(false);
    Invalidate();
    // Last, since opening a list needs the selected row and its place in the finished layout.
    if (autoOpened) MoveRight();
}

void ModalParamDlg::MoveLeft() {
    // Left means accept: F2 and Left both come here. While CanAccept refuses, the dialog stays
    // open.
    if (CanAccept()) EndLoop(kConfirmedCode);
}

void ModalParamDlg::OnEnter() { MoveRight(); }

void ModalParamDlg::OnEscape() { EndLoop(kCancelledCode); }

void ModalParamDlg::MoveRight() {
    if (readOnly) {
        // Nothing can be changed in a read-only dialog, so closing it counts as cancelling.
        EndLoop(kCancelledCode);
        return;
    }
    if (!IsCellSelectable(curIndex)) return;
    const int id = GetCurCellId();
    // Id 0 is the Save row from Rebuild; a parameter row with that id could not open its choices.
    if (id == 0) {
        if (CanAccept()) EndLoop(kConfirmedCode);
        return;
    }
    // Right on the row whose list is open closes it.
    if (submenu && submenu->IsCreated() && submenuItem == curIndex) {
        CloseSubmenu(false);
        return;
    }
    if (submenu) CloseSubmenu(false);
    // Set only after the old list is closed: from here on submenuItem names the row the new list
    // belongs to, which the toggle above and Rebuild rely on.
    submenuItem = curIndex;
    OpenSubmenu(id);
}

void ModalParamDlg::OpenSubmenu(int id) {
    CloseSubmenu(true);
    if (!HasSubmenu(id)) {
        Rebuild(false);
        return;
    }
    if (!submenu) submenu = std::make_unique<ModalParamSubmenu>(this);
    const plat::Rect area = ScreenMetrics::Global().workArea;
    const plat::Rect row = GetCellRect(curIndex);
    // In the large look the list starts level with the dialog, else level with its row: with the
    // dialog at 60 and the row at 48 inside it, at 60 or at 108.
    const int top = GetTop() + (listlook::LargeDisplay() ? 0 : row.top);
    if (!submenu->IsCreated())
        submenu->Create(area.left, area.right, yMin, GetSubmenuBottom(id), GetRight(), area.right, top,
                        GetTop() + row.bottom, GetParent(), this, 2);
    FillSubmenu(id);
    if (submenu->GetCount() == 0) {
        // An empty choice list is never shown.
        CloseSubmenu(false);
        if (IsTextEntry(GetCurCellId()))
            EditText();
        else
            Rebuild(false);
        return;
    }
    // Selection and layout are settled before the window is shown, so the list appears with the
    // current choice already marked.
    SelectCurrentChoice(id);
    OnSubmenuSelChanged();
    submenu->RecalcLayout(false);
    submenu->ShowWindow(true);
    submenu->BringToTop();
    submenu->SetFocus();
    OnSubmenuOpened();
    // While the list is open the Save button shows an arrow to the left; SetDialogKeys puts Save
    // back when it closes.
    if (!HardwareKeyMode) DialogBtnPanel.SetButton(11, &BtnIconLeft, nullptr, 1);
}

void ModalParamDlg::SelectCurrentChoice(int) {
    if (!submenu) return;
    // The fallback when no entry holds the present value and there is no free entry at the end.
    submenu->SelectCell(0, true);
    const unsigned char* rowValue = static_cast<const unsigned char*>(GetCurValueAddr());
    const unsigned rowSize = GetCurValueSize();
    for (unsigned i = 0; i < submenu->GetCount(); ++i) {
        const MyListBoxCell* entry = submenu->GetRow(i);
        if (!entry || entry->valueSize == 0 || entry->valueBytes.empty()) continue;
        // An entry may name its own place to compare with; otherwise it is the value of the row.
        const void* at = entry->valueAddr ? entry->valueAddr : rowValue;
        // The smallest of the three sizes keeps memcmp inside both buffers: an entry of 4 bytes
        // against a row value of 2 compares the first 2.
        const size_t n = std::min<size_t>({entry->valueSize, rowSize, entry->valueBytes.size()});
        if (!at || n == 0) continue;
        if (std::memcmp(at, entry->valueBytes.data(), n) == 0) {
            submenu->SelectCell(i, true);
            return;
        }
    }
    // A value that equals none of the fixed choices was entered freely, so the free entry is
    // marked if it closes the list.
    if (submenu->IsLastCellId(kFreeEntryId)) submenu->SelectLastCell();
}

void ModalParamDlg::SelectUnitChoice(const k2200::Unit& unit) {
    if (!submenu) return;
    for (unsigned i = 0; i < submenu->GetCount(); ++i) {
        const MyListBoxCell* entry = submenu->GetRow(i);
        if (!entry) continue;
        bool match = false;
        if (entry->id == kFreeEntryId) {
            // A user unit has no bytes to compare in the list; it belongs to the free entry.
            match = unit.IsUser();
        } else if (entry->valueSize != 0 && entry->valueBytes.size() >= sizeof(k2200::Unit)) {
            k2200::Unit held;
            // Copied out rather than cast, because the byte buffer promises no alignment for a
            // Unit. This needs Unit to stay trivially copyable.
            std::memcpy(&held, entry->valueBytes.data(), sizeof held);
            match = held == unit;
        }
        if (match) {
            submenu->SelectCell(i, true);
            return;
        }
    }
    submenu->SelectCell(0, true);
}

void ModalParamDlg::CopyChoiceToValue() {
    if (submenu) submenu->CopyCurValueBytes(GetCurValueAddr(), GetCurValueSize());
}

std::string ModalParamDlg::FormatValueText(int id, const std::string& text) const {
    // When several items are edited together and differ in this value, blanks stand in for it.
    if (multiState && multiState->Differs(static_cast<size_t>(id))) return "    ";
    return text;
}

void ModalParamDlg::ShowDeleteButton(bool enabled) {
    if (HardwareKeyMode)
        KeyPanel::Global().SetKey(1, &Buttons.Delete, enabled ? 1 : 0, nullptr, nullptr);
    else
        DialogBtnPanel.SetButton(4, nullptr, &Buttons.Delete, enabled ? 1 : 0, 0);
}

void ModalParamDlg::ReopenCurrentItem() {
    // The old list must be deleted first, or MoveRight would take the call as a wish to close it.
    // Rebuild then selects the same row again and MoveRight opens it with fresh entries.
    CloseSubmenu(false);
    Rebuild(false);
    MoveRight();
}

int ModalParamDlg::GetSubmenuBottom(int) { return yMax; }

std::string ModalParamDlg::GetEditTitle() {
    const std::string label = GetCurCellText();
    // Rows may be indented with blanks, which the title drops: "  Range" becomes "Range", and a
    // label of blanks alone gives an empty title.
    const size_t start = label.find_first_not_of(' ');
    return start == std::string::npos ? std::string() : label.substr(start);
}

std::string ModalParamDlg::GetEditText() {
    const std::string value = GetCurValueText();
    // Only a text that starts with a digit is offered for editing. "12.5" is kept, while a word or
    // the blanks of a differing value start the editor empty.
    return !value.empty() && value[0] >= '0' && value[0] <= '9' ? value : std::string();
}

bool ModalParamDlg::RefuseBeyondRange(const std::string& text) {
    // Every row stores a float or narrower, or a value shown as one.
    const double end = FLT_MAX;
    // The sign tells the side: a 1 followed by 39 zeros lies above FLT_MAX, about 3.4e38, and
    // gives a positive side; its negative gives a negative one. 0 is within range.
    const int side = k2200::number_beyond(text, -end, end, false);
    if (side == 0) return false;
    const std::string bound = k2200::format_limit_bound(side > 0 ? end : -end);
    if (side > 0)
        ShowMustBeLessOrEq(GetEditTitle(), text, bound);
    else
        ShowMustBeGreaterOrEq(GetEditTitle(), text, bound);
    return true;
}

void ModalParamDlg::EditText() {
    const int mode = GetEditMode();
    // Title and text come from the current row, the limit from submenuItem. Both are the same row
    // here, as MoveRight set one from the other.
    CTextEditDlg editor(GetEditTitle(), GetEditText(), GetEditLimit(GetCellId(submenuItem)), nullptr, mode);
    if (editor.DoModal() == MyDialog::kConfirmed) {
        // A refused number changes nothing, as a row's own refusal does.
        if (!CTextEditDlg::IsNumericMode(mode) || !RefuseBeyondRange(editor.GetText())) {
            // The id is read before Rebuild, which clears the cells and may select another row.
            ApplyText(editor.GetText(), GetCurCellId());
            if (multiState) multiState->MarkChanged(static_cast<size_t>(GetCurCellId()));
        }
        CloseSubmenu(false);
        Rebuild(false);
    } else if (submenu && submenu->IsCreated()) {
        // After a cancelled edit the choice list stays open and gets the keys back. When the
        // editor was opened in place of an empty list, there is none to return to.
        submenu->SetFocus();
    }
}

void ModalParamDlg::ApplyCurrentChoice() {
    if (!submenu) return;
    // The free entry has no value of its own, so it leads to the editor, which does its own
    // applying and closing.
    if (submenu->GetCurCellId() == kFreeEntryId) {
        EditText();
        return;
    }
    // Cleared before each attempt, since ApplyChoice reports a refusal through it. A refused
    // choice is not marked as changed, but the list still closes.
    applyRejected = false;
    ApplyChoice();
    if (multiState && !applyRejected) multiState->MarkChanged(static_cast<size_t>(GetCurCellId()));
    CloseSubmenu(false);
    Rebuild(false);
}

void ModalParamDlg::OnSubmenuNotify(plat::WParam code) {
    // A notice may come after the list has gone (posted twice, or closed by a click).
    if (!submenu || !submenu->IsCreated()) return;
    switch (code) {
    case listnotify::kEnter:
    case listnotify::kRightOut: ApplyCurrentChoice(); break;
    case listnotify::kEscape:
    case listnotify::kLeftOut:
        CloseSubmenu(false);
        // With a single parameter its list opened by itself, so Escape there leaves the whole
        // dialog. Leaving to the left closes only the list.
        if (code == listnotify::kEscape && autoOpened) OnEscape();
        break;
    case listnotify::kF3: OnDelete(); break;
    case listnotify::kF2:
        // F2 applies the choice and accepts the dialog in one press. The free entry is left out,
        // as it needs a typed value first.
        if (submenu->GetCurCellId() != kFreeEntryId) {
            ApplyCurrentChoice();
            MoveLeft();
        }
        break;
    case listnotify::kHome:
        CloseSubmenu(false);
        OnEscape();
        PostCloseIfIdle();
        break;
    default: break;
    }
}

plat::LResult ModalParamDlg::WindowProc(std::uint32_t msg, plat::WParam wp, plat::LParam lp) {
    if (msg == kListNotifyMessage) {
        OnSubmenuNotify(wp);
        return 0;
    }
    if (msg == plat::WM_LBUTTONDOWN) {
        if (readOnly) return 0;
        // A click on the rows closes an open list before the base class handles the click, so the
        // selection does not move while another row's choices are shown.
        CloseSubmenu(false);
    } else if (readOnly && (msg == plat::WM_LBUTTONUP || msg == plat::WM_LBUTTONDBLCLK)) {
        return 0;
    }
    return MyListBox::WindowProc(msg, wp, lp);
}

void ModalParamDlg::OnSetFocus(plat::Handle previous) {
    MyListBox::OnSetFocus(previous);
    // While the list is visible it owns the keys, even if the focus is given to the dialog.
    if (submenu && submenu->IsCreated() && submenu->IsWindowVisible()) submenu->SetFocus();
}

bool ModalParamDlg::PreTranslateMessage(plat::Msg& msg) {
    if (msg.message < plat::WM_KEYFIRST || msg.message > plat::WM_KEYLAST) return MyListBox::PreTranslateMessage(msg);
    // Not consumed, so the edit control receives its characters and key-ups as well.
    if (is_for_edit_control(msg)) return false;
    if (!is_key_down_message(msg.message)) return true;
    const int vk = static_cast<int>(msg.wParam);
    // The instrument's USB command channel: the main window's.
    if (vk >= kVkFirstUsbKey && vk <= kVkLastUsbKey) return false;
    // A key that is switched off is consumed without effect. This is what keeps keys that DoModal
    // did not enable out of the switch below.
    if (HardwareKeyMode ? !KeyPanel::Global().IsKeyEnabled(vk) : !IsSoftKeyEnabled(vk)) return true;
    switch (vk) {
    case plat::VK_RETURN: OnEnter(); break;
    case plat::VK_ESCAPE: OnEscape(); break;
    case plat::VK_HOME:
        if (HardwareKeyMode) {
            OnEscape();
            PostCloseIfIdle();
        }
        break;
    case plat::VK_F2:
        // F2 is the key captioned Save, and MoveLeft is the way to accept.
        if (HardwareKeyMode) MoveLeft();
        break;
    case plat::VK_LEFT: MoveLeft(); break;
    // The qualified name calls the cell box's own move directly, without virtual dispatch.
    case plat::VK_UP: MyCellBox::MoveUp(); break;
    case plat::VK_RIGHT: MoveRight(); break;
    case plat::VK_DOWN: MyCellBox::MoveDown(); break;
    default: break;
    }
    return true;
}
