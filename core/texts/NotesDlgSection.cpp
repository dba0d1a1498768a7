#include "core/texts/NotesDlgSection.h"

namespace k2200::texts {

NotesDlgSection::NotesDlgSection() : TextSection("NotesDlg") {
    AddText(Select, "Select", "Select");
    AddText(NewLine, "NewLine", "New\nLine");
    AddText(Add, "Add", "Add");
    AddText(Edit, "Edit", "Edit");
    AddText(EditText, "EditText", "Edit\nText");
    AddText(NotesList, "NotesList", "Notes\nList");
    AddText(Delete, "Delete", "Delete");
    AddText(EditNote, "EditNote", "Edit Note");
    AddText(UserFactory, "UserFactory", "User/\nFactory");
    AddText(FactoryNotesList, "FactoryNotesList", "Factory Notes list");
    AddText(UserNotesList, "UserNotesList", "User Notes list");
}

NotesDlgSection NotesDlg;

} // namespace k2200::texts
