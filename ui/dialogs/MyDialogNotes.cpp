/*
 * Edits a private copy of the caller's notes and shows it as a list, one cell per note in the same
 * order, so a list index is also an index into notes. Each change goes into the vector first, then
 * RefreshList rebuilds the cells and the key captions, then a cell is selected again. The key
 * handler routes the keys to these steps, with one layout for the instrument keys and another for
 * the soft buttons. The result is only an end code: the caller's vector is never written, and on
 * the instrument keys Finish decides whether to ask before closing.
 */
#include "ui/dialogs/MyDialogNotes.h"

#include <algorithm>

#include "core/texts/ButtonsSection.h"
#include "core/texts/MessagesSection.h"
#include "core/texts/NotesDlgSection.h"
#include "ui/dialogs/MsgDlg.h"
#include "ui/dialogs/MyDialogNotices.h"
#include "ui/keys/KeyPanel.h"
#include "ui/text/DateTexts.h"
#include "ui/text/TextExtent.h"
#include "ui/widgets/GuiResources.h"
#include "ui/widgets/MyButton.h"
#include "ui/widgets/ScreenLayout.h"
#include "ui/widgets/SoftButtons.h"

// The notes are held twice, as the copy being edited and as a pointer to the caller's own, which
// Finish needs to tell whether anything really differs.
MyDialogNotes::MyDialogNotes(std::string t, std::string sub, const std::vector<k2200::Note>& callers,
                             plat::FileTime time)
    : title(std::move(t)), subtitle(std::move(sub)), noteTime(time), notes(callers), callerNotes(&callers) {}

bool MyDialogNotes::OnInitDialog() {
    using k2200::texts::Buttons;
    using k2200::texts::NotesDlg;
    MyDialog::OnInitDialog();
    const GuiResources& res = GuiResources::Global();
    framePen = &res.penLook2Frame;
    deleted = false;
    // Taken before the AddNote at the end of this method can fill the list, so a dialog opened
    // without notes closes without a question whatever was added or deleted since.
    startedEmpty = notes.empty();
    if (HardwareKeyMode) {
        EnablePlainKeys({KeyPanel::kEsc, KeyPanel::kEnter, KeyPanel::kHome, KeyPanel::kUp, KeyPanel::kDown});
        KeyPanel::Global().SetKey(0, &NotesDlg.Add, 1, nullptr, nullptr);
    } else {
        DialogBtnPanel.Reset(1);
        DialogBtnPanel.SetButton(12, &BtnIconStart, &Buttons.Ok, 1);
        DialogBtnPanel.SetButton(14, &BtnIconUp, nullptr, 1);
        DialogBtnPanel.SetButton(13, &BtnIconDown, nullptr, 1);
        DialogBtnPanel.SetButton(0, nullptr, &Buttons.PageUp, 0);
        DialogBtnPanel.SetButton(1, nullptr, &Buttons.PageDown, 0);
        DialogBtnPanel.SetButton(5, nullptr, &NotesDlg.Add, 1);
    }

    const plat::Rect area = ScreenMetrics::Global().workArea;
    const int maxText = std::max(1, area.Width() - 56);
    std::string wrappedTitle = title;
    std::string wrappedSubtitle = subtitle;
    plat::Size titleSize{}, subtitleSize{};
    utils::WrapTextFont(&titleSize, res.fontDialogBold, wrappedTitle, maxText, false);
    utils::WrapTextFont(&subtitleSize, res.fontText, wrappedSubtitle, maxText, false);
    // The list is 150 high when there is room, else whole rows of 30 fit.
    const int room = (area.bottom - area.top) - titleSize.cy - subtitleSize.cy - 55;
    // A room of 149 gives 120, four whole rows; a negative room gives 0 instead of a negative
    // height.
    const int listHeight = room >= 150 ? 150 : std::max(0, room / 30 * 30);
    const int width = 16 + std::max({maxText, static_cast<int>(titleSize.cx), static_cast<int>(subtitleSize.cx)});
    // The 46 is 23 above the list (8 margin, 15 gap) and 23 below it. The room calculation took
    // off 55, so a list that fits leaves at least 9 of the work area free.
    const int height = titleSize.cy + subtitleSize.cy + listHeight + 46;
    const int x = area.left + area.Width() / 2 - width / 2;
    const int y = area.top + (area.bottom - area.top) / 2 - height / 2;
    MoveWindow({x, y, x + width, y + height});

    titleStatic.Create(wrappedTitle, this, &res.fontDialogBold, res.lookColor[3], &res.brLook[34], 8, 8, width - 16,
                       titleSize.cy, plat::SS_LEFT, true);
    subtitleStatic.Create(wrappedSubtitle, this, &res.fontText, res.lookColor[3], &res.brLook[34], 8,
                          8 + titleSize.cy, width - 16, subtitleSize.cy, plat::SS_LEFT, true);
    // Centres the list: a work area 640 wide gives maxText 584, width 600 and a left edge of 8,
    // unless a wider title or subtitle stretches the box.
    const int listLeft = (width - maxText) / 2;
    const int listTop = 8 + titleSize.cy + subtitleSize.cy + 15;
    noteList.Create(listLeft, listLeft + maxText, listTop, listTop + listHeight, listLeft, listLeft + maxText,
                    listTop, listTop + listHeight, this, this, 1);
    noteList.SetLabelFonts(&res.fontText, &res.fontTextBold);
    // Needs the created list and the key set prepared above, because it fills the one and adds
    // Edit and Delete to the other.
    RefreshList();
    noteList.ShowWindow(true);
    // With no notes the text dialog opens at once, nested, before this dialog's own loop runs.
    // Cancelling it leaves an empty list on screen.
    if (noteList.GetCount() == 0) AddNote();
    return true;
}

// Rebuilds all cells from notes, so callers choose the selection again afterwards. Edit and Delete
// are offered only while there is a note; on the instrument keys Enter goes with them, since it
// edits there.
void MyDialogNotes::RefreshList() {
    using k2200::texts::NotesDlg;
    noteList.ClearCells();
    for (const k2200::Note& note : notes) {
        const k2200::DateTime& t = note.time;
        noteList.AddTextItem(ui::DateTimeToText(t.year, t.month, t.day, t.hour, t.minute, t.second) + "\n" + note.text,
                             0, true);
    }
    noteList.RecalcLayout(false);
    const int any = notes.empty() ? 0 : 1;
    if (HardwareKeyMode) {
        KeyPanel& keys = KeyPanel::Global();
        if (any) {
            EnablePlainKeys({KeyPanel::kEnter});
            keys.SetKey(1, &NotesDlg.Edit, 1, nullptr, nullptr);
            keys.SetKey(2, &NotesDlg.Delete, 1, nullptr, nullptr);
        } else {
            keys.ClearKey(KeyPanel::kEnter);
            keys.ClearKey(1);
            keys.ClearKey(2);
        }
    } else {
        DialogBtnPanel.SetButton(6, nullptr, &NotesDlg.Edit, any);
        DialogBtnPanel.SetButton(7, nullptr, &NotesDlg.Delete, any);
    }
}

// The text is written back only on confirmation, so a cancelled edit leaves the note as it was.
bool MyDialogNotes::EditNoteText(std::string& text) {
    MyDialogNotices dialog(text, k2200::texts::NotesDlg.EditNote, subtitle, true);
    if (dialog.DoModal() != kConfirmed) return false;
    text = dialog.GetText();
    return true;
}

void MyDialogNotes::AddNote() {
    k2200::Note note;
    plat::SystemTime st{};
    // A time that cannot be converted is treated like zero and falls back to the local time.
    if (noteTime == 0 || !plat::filetime_to_systemtime(noteTime, st)) st = plat::local_now();
    k2200::datetime_from_systemtime(st, note.time);
    // A cancelled or empty text adds nothing, and the list and its selection stay untouched.
    if (!EditNoteText(note.text) || note.text.empty()) return;
    notes.push_back(std::move(note));
    RefreshList();
    noteList.SelectLastCell();
}

void MyDialogNotes::EditSelected() {
    const unsigned index = noteList.GetCurIndex();
    // Covers an empty list as well as an index that belongs to no note. Past this check the list
    // has at least one cell, so GetCount() - 1 below cannot wrap round.
    if (index >= notes.size()) return;
    if (!EditNoteText(notes[index].text)) return;
    RefreshList();
    noteList.SelectCell(std::min<unsigned>(index, noteList.GetCount() - 1), true);
}

void MyDialogNotes::DeleteSelected() {
    deleted = true;
    const unsigned index = noteList.GetCurIndex();
    if (index >= notes.size()) return;
    notes.erase(notes.begin() + index);
    RefreshList();
    // The index now names the note that moved up; after deleting the last one it is clamped. With
    // three notes, deleting index 0 selects 0 again, and deleting index 2 selects 1.
    if (noteList.GetCount() > 0) noteList.SelectCell(std::min<unsigned>(index, noteList.GetCount() - 1), true);
}

// Leaving by Escape or Home on the instrument keys. Additions and edits alone are kept without
// asking; the question comes only after a deletion, when there were notes at the start and the
// copy differs from the caller's. Yes ends with 1, kCustom80000 ends with 2, and any other answer
// leaves the dialog open.
void MyDialogNotes::Finish() {
    if (!deleted || startedEmpty || notes == *callerNotes) {
        EndModalLoop(kConfirmed);
        return;
    }
    const int answer = AskYesNoCancel(k2200::texts::Messages.SaveChangesQuestion, {});
    if (answer == msgbits::kYes) EndModalLoop(kConfirmed);
    else if (answer == msgbits::kCustom80000) EndModalLoop(kCancelled);
}

bool MyDialogNotes::PreTranslateMessage(plat::Msg& msg) {
    // Notifications addressed to this window end here, whatever their code; only code 4 opens the
    // selected note.
    if (msg.message == kSelectNotifyMessage && msg.hwnd == GetHandle()) {
        if (msg.wParam == 4) EditSelected();
        return true;
    }
    if (msg.message != plat::WM_KEYDOWN && msg.message != plat::WM_SYSKEYDOWN)
        return MyDialog::PreTranslateMessage(msg);
    const int vk = static_cast<int>(msg.wParam);
    if (IsUsbChannelKey(vk)) return plat::Window::PreTranslateMessage(msg);
    const bool hw = HardwareKeyMode;
    // Every key press from here on is consumed, so MyDialog's own Enter and Escape never run. The
    // function keys follow the captions set above: F2-F4 for keys 0-2 on the instrument, F5-F7 for
    // soft buttons 5-7. With soft buttons Enter keeps the changes, Escape discards them without a
    // question and Home does nothing.
    switch (vk) {
    case plat::VK_UP: noteList.MoveUp(); break;
    case plat::VK_DOWN: noteList.MoveDown(); break;
    case plat::VK_RETURN:
        if (hw)
            EditSelected();
        else
            EndModalLoop(kConfirmed);
        break;
    case plat::VK_ESCAPE:
    case plat::VK_HOME:
        if (hw)
            Finish();
        else if (vk == plat::VK_ESCAPE)
            EndModalLoop(kCancelled);
        break;
    case plat::VK_F2:
        if (hw) AddNote();
        break;
    case plat::VK_F3:
        if (hw) EditSelected();
        break;
    case plat::VK_F4:
        if (hw) DeleteSelected();
        break;
    case plat::VK_F5:
        if (!hw) AddNote();
        break;
    case plat::VK_F6:
        if (!hw) EditSelected();
        break;
    case plat::VK_F7:
        if (!hw) DeleteSelected();
        break;
    default: break;
    }
    return true;
}
