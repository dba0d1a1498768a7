#pragma once
// The user texts edited from the screens: the dated notes of a project item
// ("notices/Notices_%05d.txt" of the project) and free notice text files
// (read and written in the active language's code page). A file is written
// only when its content changed, and deleted when it became empty.
#include <functional>
#include <string>
#include <vector>

#include "core/notes/Note.h"

namespace notes {

// Runs the editing dialog over the notes (true when confirmed, the notes
// changed in place). The default runs the notes dialog.
using NotesEditor = std::function<bool(const std::string& caption, std::vector<k2200::Note>& notes, int a, int b)>;
// The same for a notice text.
using NoticeEditor = std::function<bool(const std::string& caption, std::string& text)>;

// False when something failed; changed tells whether the file was written or
// deleted. a and b go to the notes dialog unchanged.
bool EditItemNotes(const std::string& projectFolder, int itemNumber, const std::string& caption, bool& changed,
                   int a, int b, const NotesEditor& editor = {});
bool EditNotes(const std::string& projectFolder, const std::string& notesFolder, const std::string& notesFile,
               const std::string& caption, bool& changed, int a, int b, const NotesEditor& editor = {});
bool EditNoticesFile(const std::string& path, const std::string& caption, const NoticeEditor& editor = {});

} // namespace notes
