#pragma once
// Section "NotesDlg": the notes dialog.
#include <string>

#include "core/texts/TextSection.h"

namespace k2200::texts {

class NotesDlgSection : public TextSection {
public:
    NotesDlgSection();

    std::string Select;
    std::string NewLine;
    std::string Add;
    std::string Edit;
    std::string EditText;
    std::string NotesList;
    std::string Delete;
    std::string EditNote;
    std::string UserFactory;
    std::string FactoryNotesList;
    std::string UserNotesList;
};

extern NotesDlgSection NotesDlg;

} // namespace k2200::texts
