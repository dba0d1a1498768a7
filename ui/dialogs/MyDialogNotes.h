#pragma once
// The user notes of a measurement or project item as a list (time, then the
// text), with adding, editing and deleting; a note's text is edited in the
// notice text dialog. Ends with 1 (the caller takes Notes()) or 2 (discard).
#include <string>
#include <vector>

#include "core/notes/Note.h"
#include "platform/Time.h"
#include "ui/dialogs/MyDialog.h"
#include "ui/lists/SelectList.h"
#include "ui/widgets/MyStaticDisplay.h"

class MyDialogNotes : public MyDialog {
public:
    // New notes get noteTime; zero gives them the local time when they are
    // added. The caller's notes are copied and only compared afterwards, so
    // they must outlive the dialog.
    MyDialogNotes(std::string title, std::string subtitle, const std::vector<k2200::Note>& notes,
                  plat::FileTime noteTime);

    const std::vector<k2200::Note>& Notes() const { return notes; }
    MySelectDlg& NoteList() { return noteList; }

    void AddNote();
    void EditSelected();
    void DeleteSelected();
    void RefreshList();

    bool PreTranslateMessage(plat::Msg& msg) override;

protected:
    bool OnInitDialog() override;

private:
    // Runs the notice text dialog on text; true (with text changed) when it was kept.
    bool EditNoteText(std::string& text);
    void Finish();

    std::string title;
    std::string subtitle;
    plat::FileTime noteTime;
    MyStaticDisplay titleStatic;
    MyStaticDisplay subtitleStatic;
    MySelectDlg noteList;
    std::vector<k2200::Note> notes;
    const std::vector<k2200::Note>* callerNotes;
    bool deleted = false;
    bool startedEmpty = false;
};
