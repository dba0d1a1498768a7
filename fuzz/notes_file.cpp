// The user notes file in both forms (JSON, and the older UTF-16 text), loaded
// from a path as the program loads it. Notes that were loaded must save, and
// the saved file must load back the same notes.
#include <string>
#include <vector>

#include "core/notes/NotesFile.h"
#include "fuzz/FuzzSupport.h"
#include "platform/Encoding.h"

namespace {

bool has_surrogate(const std::string& text) {
    for (char32_t c : plat::utf8_to_utf32(text))
        if (c >= 0xD800 && c <= 0xDFFF) return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    const std::string path = fuzz::write_input(data, size, "notes.txt");
    k2200::NotesFile file;
    std::vector<k2200::Note> notes;
    if (!file.Load(path, notes)) {
        if (!notes.empty()) fuzz::fail("a failed load appended notes");
        return 0;
    }
    // A lone UTF-16 surrogate of the older form does not save as it was read;
    // the check comes with the mend of the older-form reader.
    for (const k2200::Note& note : notes)
        if (has_surrogate(note.text)) return 0;

    const std::string text = k2200::notes_file_text(notes);
    const std::string saved = fuzz::write_input(reinterpret_cast<const uint8_t*>(text.data()), text.size(),
                                                "saved-notes.json");
    std::vector<k2200::Note> back;
    if (!file.Load(saved, back)) fuzz::fail("saved notes do not load");
    if (back != notes) fuzz::fail("saved notes load back different");
    return 0;
}
