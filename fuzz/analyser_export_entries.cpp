// What the user types and the computer reports into the analyser's exports:
// the input up to the first NUL byte is the typed full scale, up to the next
// the computer's name, the rest notes, one a line ("YYYY-MM-DD-hh-mm-ss text").
// A taken full scale is finite and above zero (the WAV samples are divided by
// it); a CSV file name is empty or one valid entry of its folder; the note is
// one line.
#include <cmath>
#include <string>
#include <vector>

#include "app/analyser/AnalyserExports.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/files/Paths.h"
#include "core/notes/Note.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    const std::string_view text = fuzz::as_text(data, size);
    const size_t cut1 = text.find('\0');
    const std::string typed(text.substr(0, cut1));
    const std::string_view rest = cut1 == std::string_view::npos ? std::string_view() : text.substr(cut1 + 1);
    const size_t cut2 = rest.find('\0');
    const std::string host(rest.substr(0, cut2));
    const std::string_view notesText = cut2 == std::string_view::npos ? std::string_view() : rest.substr(cut2 + 1);

    double fullScale = -1.0;
    if (analyser::ParseFullScale(typed, fullScale) && !(std::isfinite(fullScale) && fullScale > 0.0))
        fuzz::fail("a full scale taken that no sample can be divided by");

    k2200::DataCellTypeParam cell;
    const std::string name = analyser::CsvAllFileName(host, cell, "Spec_001");
    if (!name.empty() && !(k2200::is_safe_name(name) && k2200::is_valid_file_name(name)))
        fuzz::fail("a CSV file name that is no valid entry");

    std::vector<k2200::Note> notes;
    for (size_t at = 0; at < notesText.size();) {
        size_t end = notesText.find('\n', at);
        if (end == std::string_view::npos) end = notesText.size();
        const std::string_view line = notesText.substr(at, end - at);
        k2200::Note note;
        note.time = k2200::datetime_from_note_text(line.substr(0, 19));
        note.text = std::string(line.size() > 20 ? line.substr(20) : std::string_view());
        // A "|" stands for a line end inside a note.
        for (char& c : note.text)
            if (c == '|') c = '\n';
        notes.push_back(note);
        at = end + 1;
    }
    if (!notes.empty() && analyser::JoinExportNote(notes, notes.front().time).find('\n') != std::string::npos)
        fuzz::fail("a note of more than one line");
    return 0;
}
