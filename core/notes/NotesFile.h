#pragma once
// The user notes file. Current form: JSON (UTF-8, LF line ends)
//   {"notes": [{"text": "...", "time": "YYYY-MM-DD-hh-mm-ss"}, ...]}
// written as the JSON library's default styled text. Older form (read only):
// UTF-16LE text after the mark FF FE, where a date line starts a new note and
// every other line belongs to the current note's text.
//
// Nothing is thrown: Load and Save return false and keep the reason.
#include <cstdint>
#include <string>
#include <vector>

#include "core/notes/Note.h"

namespace k2200 {

class NotesFile {
public:
    enum State : int32_t {
        kNoError = 0,
        kReadFailed = 1,   // the file could not be opened or read
        kNotNotes = 2,     // the content is not valid UTF-8 JSON holding notes
    };

    // Appends the file's notes to the list (the list is not cleared, and a
    // failure appends nothing). A file left by an interrupted save is repaired
    // first. A JSON element whose "time" is not a text is skipped; one whose
    // "text" is not a text gets "???". A lone UTF-16 surrogate in a text, which
    // the saved form cannot hold, becomes U+FFFD.
    bool Load(const std::string& path, std::vector<Note>& notes);

    // State 1: the system's text for the error number of the failure; state 2:
    // the parser's message; otherwise "no error".
    std::string ErrorText() const;

    int32_t GetState() const { return state_; }
    const std::string& Message() const { return message_; }

private:
    bool Fail(State state);

    std::string message_;
    int32_t state_ = kNoError;
    int errorNumber_ = 0;
};

class NotesWriter {
public:
    enum State : int32_t {
        kNoError = 0,
        kWriteFailed = 1,
    };

    // Replaces the file through a work copy and a backup, so that a failed or
    // interrupted save leaves the notes saved before.
    bool Save(const std::string& path, const std::vector<Note>& notes);

    // State 1: the system's text for the error number of the failure; otherwise
    // "no error".
    std::string ErrorText() const;

    int32_t GetState() const { return state_; }

private:
    int32_t state_ = kNoError;
    int errorNumber_ = 0;
};

// The exact bytes Save writes for the list.
std::string notes_file_text(const std::vector<Note>& notes);

} // namespace k2200
