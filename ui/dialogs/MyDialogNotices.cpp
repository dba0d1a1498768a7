#include "ui/dialogs/MyDialogNotices.h"

#include <algorithm>

#include "core/text/StringUtils.h"
#include "core/texts/ButtonsSection.h"
#include "core/texts/MessagesSection.h"
#include "core/texts/NotesDlgSection.h"
#include "platform/gui/Desktop.h"
#include "ui/dialogs/MsgDlg.h"
#include "ui/dialogs/NoticePhrases.h"
#include "ui/keys/KeyPanel.h"
#include "ui/keys/OnScreenKeyboard.h"
#include "ui/lists/ListLook.h"
#include "ui/text/TextExtent.h"
#include "ui/widgets/GuiResources.h"
#include "ui/widgets/MyButton.h"
#include "ui/widgets/ScreenLayout.h"
#include "ui/widgets/SoftButtons.h"

namespace {

// The soft-button page that carries the edit mode's own commands.
constexpr int kEditCommandPage = 2;

} // namespace

MyDialogNotices::MyDialogNotices(std::string t, std::string ti, std::string sub, bool loadUserPhrases)
    : MyDialogNotices(std::move(t), std::move(ti), std::move(sub),
                      loadUserPhrases ? LoadUserPhrases() : std::vector<std::string>{}) {}

MyDialogNotices::MyDialogNotices(std::string t, std::string ti, std::string sub, std::vector<std::string> user)
    : userPhrases(std::move(user)), title(std::move(ti)), subtitle(std::move(sub)), text(std::move(t)) {
    startText = text;
    hasUserPhrases = !userPhrases.empty();
    showUser = hasUserPhrases ? 1 : 0;
    k2200::trim_right(text);
}

MyDialogNotices::~MyDialogNotices() { HideOnScreenKeyboard(); }

std::string MyDialogNotices::GetText() const {
    std::string out = text;
    k2200::trim_right(out);
    return out;
}

bool MyDialogNotices::OnInitDialog() {
    MyDialog::OnInitDialog();
    const GuiResources& res = GuiResources::Global();
    framePen = &res.penLook2Frame;
    const plat::Rect area = ScreenMetrics::Global().workArea;
    const int d = area.Width() * 3 / 4;
    const int height = (area.bottom - area.top) * 3 / 4;
    const int x = area.left + area.Width() / 2 - d / 2;
    MoveWindow({x, area.top, x + d, area.top + height});

    const int h = utils::GetFontHeight(res.fontText);
    const int titleHeight = utils::GetFontHeight(res.fontDialogBold);
    titleStatic.Create(title, this, &res.fontDialogBold, res.lookColor[3], &res.brLook[34], 8, 8, d - 16,
                       titleHeight, plat::SS_LEFT, true);
    std::string shownSubtitle = subtitle;
    {
        plat::ClientDc dc(*this);
        dc.SelectFont(res.fontText);
        utils::TruncateWithEllipsis(dc, shownSubtitle, d - 16);
    }
    subtitleStatic.Create(shownSubtitle, this, &res.fontText, res.lookColor[3], &res.brLook[34], 8,
                          titleHeight + 8, d - 16, h, plat::SS_LEFT, true);
    const int y0 = titleHeight + h + 8;
    const int m = std::max(h, (height - h - y0 - 16) / 2);
    edit.Create(this, &res.fontText, res.lookColor[0], &res.brLook[37], &res.brLook[37], 0, 0, 8, y0, d - 16, m,
                true, false);
    edit.SetWindowText(text);
    listTitleStatic.Create({}, this, &res.fontText, res.lookColor[3], &res.brLook[34], 8, y0 + m + 8, d - 16, h,
                           plat::SS_LEFT, true);
    const int listTop = y0 + m + h + 8;
    // Whole phrases only: a row cut at the list's bottom reads as a different phrase.
    const int listBottom = listTop + listlook::WholeRowsHeight(m);
    phraseList.Create(8, d - 8, listTop, listBottom, 8, d - 8, listTop, listBottom, this, this, 1);
    phraseList.SetLabelFonts(&res.fontText, &res.fontTextBold);
    FillList();
    phraseList.ShowWindow(true);
    startedEmpty = text.empty();
    SelectMode(true);
    return false;
}

void MyDialogNotices::FillList() {
    phraseList.ClearCells();
    for (const std::string& phrase : showUser == 1 ? userPhrases : FactoryPhrases())
        phraseList.AddTextItem(phrase, 0, true);
    phraseList.RecalcLayout(false);
}

void MyDialogNotices::SetListTitle() {
    listTitleStatic.SetText(showUser == 1 ? k2200::texts::NotesDlg.UserNotesList
                                          : k2200::texts::NotesDlg.FactoryNotesList);
}

void MyDialogNotices::SelectMode(bool reselect) {
    using k2200::texts::Buttons;
    using k2200::texts::NotesDlg;
    listMode = true;
    const int wanted = hasUserPhrases ? 1 : 0;
    if (showUser != wanted) {
        showUser = wanted;
        FillList();
    }
    phraseList.EnableWindow(true);
    phraseList.SetFocus();
    if (reselect && listIndex >= 0 && static_cast<unsigned>(listIndex) < phraseList.GetCount())
        phraseList.SelectCell(static_cast<unsigned>(listIndex), true);
    if (HardwareKeyMode) {
        KeyPanel& keys = KeyPanel::Global();
        keys.Reset();
        EnablePlainKeys({KeyPanel::kEnter, KeyPanel::kEsc, KeyPanel::kUp, KeyPanel::kDown, KeyPanel::kHome});
        keys.SetKey(4, &Buttons.PageUp, 1, nullptr, nullptr);
        keys.SetKey(5, &Buttons.PageDown, 1, nullptr, nullptr);
        keys.SetKey(0, &NotesDlg.Select, 1, nullptr, nullptr);
        keys.SetKey(1, &NotesDlg.EditText, 1, nullptr, nullptr);
        if (hasUserPhrases) keys.SetKey(2, &NotesDlg.UserFactory, 1, nullptr, nullptr);
    } else {
        DialogBtnPanel.SetDialogButtons(false, false, true, true);
        DialogBtnPanel.SetButton(12, &BtnIconStart, &Buttons.Save, 1);
        DialogBtnPanel.SetButton(0, nullptr, &Buttons.PageUp, 1);
        DialogBtnPanel.SetButton(1, nullptr, &Buttons.PageDown, 1);
        DialogBtnPanel.SetButton(5, nullptr, &NotesDlg.Select, 1);
        DialogBtnPanel.SetButton(6, nullptr, &NotesDlg.EditText, 1);
        if (hasUserPhrases) DialogBtnPanel.SetButton(7, nullptr, &NotesDlg.UserFactory, 1);
    }
    SetListTitle();
    HideOnScreenKeyboard();
}

void MyDialogNotices::EditMode() {
    using k2200::texts::Buttons;
    using k2200::texts::NotesDlg;
    plat::Desktop* desktop = plat::Desktop::Current();
    if (desktop && desktop->GetFocus() == &phraseList) listIndex = static_cast<int>(phraseList.GetCurIndex());
    phraseList.ClearSelection();
    listMode = false;
    if (HardwareKeyMode) {
        KeyPanel::Global().Reset();
        KeyPanel::Global().SetupTextEntry(nullptr, true, true, true, false);
    } else {
        DialogBtnPanel.SetAlphaKeypad(false, "", false, true);
        DialogBtnPanel.SetButton(12, &BtnIconStart, &Buttons.Save, 1, 0);
        DialogBtnPanel.SetButton(12, &BtnIconStart, &Buttons.Save, 1, kEditCommandPage);
        DialogBtnPanel.SetButton(1, nullptr, &Buttons.DeleteAll, 1, kEditCommandPage);
        DialogBtnPanel.SetButton(6, nullptr, &NotesDlg.NotesList, 1, kEditCommandPage);
        DialogBtnPanel.SetButton(7, nullptr, &NotesDlg.NewLine, 1, kEditCommandPage);
        DialogBtnPanel.SetPage(kEditCommandPage);
        DialogBtnPanel.Apply(false);
    }
    ShowOnScreenKeyboard(false, true);
    edit.SetFocus();
    // Typing goes on at the end of the note.
    edit.SetSel(edit.Length(), edit.Length());
    subtitleStatic.SetText(subtitle);
}

void MyDialogNotices::SwitchList() {
    showUser = showUser == 0 ? 1 : 0;
    phraseList.ShowWindow(false);
    FillList();
    phraseList.ShowWindow(true);
    // The other list starts at its top; hiding the list took the focus away from it.
    if (phraseList.GetCount() > 0) phraseList.SelectCell(0, true);
    if (listMode) phraseList.SetFocus();
    SetListTitle();
}

void MyDialogNotices::AppendCurrentPhrase() {
    if (phraseList.GetCount() == 0) return;
    edit.AppendLine(phraseList.GetCurCellText());
}

void MyDialogNotices::Finish() {
    text = edit.GetWindowText();
    if (startedEmpty || text == startText) {
        EndModalLoop(kConfirmed);
        return;
    }
    const int answer = AskYesNoCancel(k2200::texts::Messages.SaveChangesQuestion, {});
    if (answer == msgbits::kYes) EndModalLoop(kConfirmed);
    else if (answer == msgbits::kCustom80000) EndModalLoop(kCancelled);
}

void MyDialogNotices::OnOK() { text = edit.GetWindowText(); }

void MyDialogNotices::OnGotFocus() {
    if (listMode)
        phraseList.SetFocus();
    else
        edit.SetFocus();
}

plat::LResult MyDialogNotices::WindowProc(std::uint32_t msg, plat::WParam wp, plat::LParam lp) {
    if (msg == MyDisplay::kFocusNotice) {
        plat::Desktop* desktop = plat::Desktop::Current();
        plat::Window* focus = desktop ? desktop->GetFocus() : nullptr;
        if (focus == &edit && listMode)
            EditMode();
        else if (focus == &phraseList && !listMode)
            SelectMode(false);
        return 0;
    }
    return MyDialog::WindowProc(msg, wp, lp);
}

bool MyDialogNotices::HandleListKey(int vk) {
    const bool hw = HardwareKeyMode;
    switch (vk) {
    case plat::VK_RETURN:
    case plat::VK_F2:
        if (!hw) return false;
        AppendCurrentPhrase();
        return true;
    case plat::VK_ESCAPE:
    case plat::VK_HOME:
        if (!hw) return false;
        Finish();
        return true;
    case plat::VK_UP: phraseList.MoveUp(); return true;
    case plat::VK_DOWN: phraseList.MoveDown(); return true;
    case plat::VK_F3:
        if (!hw) return false;
        EditMode();
        return true;
    case plat::VK_F4:
        if (!hw) return false;
        if (hasUserPhrases) SwitchList();
        return true;
    case plat::VK_F5:
        if (hw) return false;
        AppendCurrentPhrase();
        return true;
    case plat::VK_F6:
        if (hw)
            phraseList.PageUp();
        else
            EditMode();
        return true;
    case plat::VK_F7:
        if (hw)
            phraseList.PageDown();
        else if (hasUserPhrases)
            SwitchList();
        return true;
    case plat::VK_TAB:
        if (hw) return false;
        phraseList.PageDown();
        return true;
    case plat::VK_F10:
        if (hw) return false;
        phraseList.PageUp();
        return true;
    default: return false;
    }
}

bool MyDialogNotices::HandleEditKey(int vk) {
    if (HardwareKeyMode) {
        if (vk == plat::VK_RETURN) {
            edit.NewLine();
            return true;
        }
        if (vk == plat::VK_ESCAPE || vk == plat::VK_HOME) {
            SelectMode(true);
            return true;
        }
        return false;
    }
    // The soft buttons type into the text on the other pages.
    if (GetShownPage() != kEditCommandPage) return false;
    switch (vk) {
    case plat::VK_TAB:
        if (AskYesNo(k2200::texts::Messages.DeleteNotices, {}) == msgbits::kYes) edit.SetWindowText({});
        return true;
    case plat::VK_F6: SelectMode(true); return true;
    case plat::VK_F7:
        edit.NewLine();
        DialogBtnPanel.SetPage(0);
        return true;
    default: return false;
    }
}

bool MyDialogNotices::PreTranslateMessage(plat::Msg& msg) {
    if (msg.message == kSelectNotifyMessage && msg.hwnd == GetHandle()) {
        if (msg.wParam == 4) AppendCurrentPhrase();
        return true;
    }
    if (msg.message != plat::WM_KEYDOWN && msg.message != plat::WM_SYSKEYDOWN)
        return MyDialog::PreTranslateMessage(msg);
    const int vk = static_cast<int>(msg.wParam);
    if (IsUsbChannelKey(vk)) return plat::Window::PreTranslateMessage(msg);
    const bool enabled = HardwareKeyMode ? KeyPanel::Global().IsKeyEnabled(vk) : IsSoftKeyEnabled(vk);
    if (!enabled) return true;
    if (listMode) {
        plat::Desktop* desktop = plat::Desktop::Current();
        if (desktop && desktop->GetFocus() != &phraseList) phraseList.SetFocus();
        if (HandleListKey(vk)) return true;
    } else if (HandleEditKey(vk)) {
        return true;
    }
    return MyDialog::PreTranslateMessage(msg);
}
