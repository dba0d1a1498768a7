#include "core/notes/NotesFile.h"

#include <fcntl.h>
#include <json/json.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/files/SafeFiles.h"
#include "core/json/Json.h"
#include "platform/Encoding.h"
#include "platform/ResultCodes.h"

namespace k2200 {
namespace {

std::string system_text(int err, const char* fallback) {
    if (err == 0) return fallback;
    char buffer[1024];
    // GNU strerror_r may return a static text instead of filling the buffer.
    return strerror_r(err, buffer, sizeof buffer);
}

bool has_utf16_mark(const std::string& bytes) {
    return bytes.size() > 1 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
           static_cast<unsigned char>(bytes[1]) == 0xFE;
}

// The older form. Text before the first date line gets 2000-01-01 00:00:00; a
// date line without text after it gives no note.
void read_older_form(const std::string& bytes, std::vector<Note>& notes) {
    std::string_view units(bytes);
    units.remove_prefix(2);
    // The text ends at its first zero character, as a zero-terminated text would.
    for (size_t i = 0; i + 1 < units.size(); i += 2) {
        if (units[i] == 0 && units[i + 1] == 0) {
            units = units.substr(0, i);
            break;
        }
    }
    // A lone surrogate cannot be saved in the JSON form: it is replaced now, so
    // that what is shown is what a save keeps.
    const std::string text = plat::utf8_replace_surrogates(plat::utf16le_bytes_to_utf8(units));

    Note current{DateTime{2000, 1, 1, 0, 0, 0}, {}};
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

        DateTime time = current.time;
        if (parse_note_date_line(line, time)) {
            if (!current.text.empty()) notes.push_back(std::move(current));
            current = Note{time, {}};
        } else {
            if (!current.text.empty()) current.text += '\n';
            current.text += line;
        }
        start = end + 1;
    }
    if (!current.text.empty()) notes.push_back(std::move(current));
}

// The whole content of a regular file; false with the error number otherwise.
bool read_whole_file(const std::string& path, std::string& bytes, int& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return false;
    }
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0;
    if (ok && !S_ISREG(st.st_mode)) {
        errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        ok = false;
    }
    char block[65536];
    while (ok) {
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        bytes.append(block, static_cast<size_t>(n));
    }
    if (!ok) error = errno;
    ::close(fd);
    return ok;
}

} // namespace

bool NotesFile::Fail(State state) {
    state_ = state;
    return false;
}

bool NotesFile::Load(const std::string& path, std::vector<Note>& notes) {
    state_ = kNoError;
    message_.clear();
    errorNumber_ = 0;
    // A save that was interrupted left its backup or work copy: take it back.
    restore_safe_copy(path);

    std::string bytes;
    if (!read_whole_file(path, bytes, errorNumber_)) return Fail(kReadFailed);

    if (has_utf16_mark(bytes)) {
        read_older_form(bytes, notes);
        return true;
    }

    // Text that is not UTF-8 would come back from a save changed.
    if (!plat::is_valid_utf8(bytes)) {
        message_ = "The file is not UTF-8 text.";
        return Fail(kNotNotes);
    }
    Json::Value root;
    if (!json_parse_text(message_, bytes.data(), bytes.data() + bytes.size(), root))
        return Fail(kNotNotes);
    if (!root.isObject()) {
        message_ = "The file holds no notes object.";
        return Fail(kNotNotes);
    }
    const Json::Value* list = json_find(root, "notes");
    if (list && !list->isArray()) {
        message_ = "The member \"notes\" is not a list.";
        return Fail(kNotNotes);
    }
    if (!list) return true;

    for (const Json::Value& element : *list) {
        const Json::Value* timeValue = json_find(element, "time");
        std::string timeText;
        if (!timeValue || !json_get_string(*timeValue, timeText)) continue;
        Note note{datetime_from_note_text(timeText), {}};
        const Json::Value* textValue = json_find(element, "text");
        if (!textValue || !json_get_string(*textValue, note.text)) note.text = "???";
        // The parser turns an escaped lone surrogate into its generalised form,
        // which the writer would save as U+FFFD: replaced now, as for the older form.
        note.text = plat::utf8_replace_surrogates(note.text);
        notes.push_back(std::move(note));
    }
    return true;
}

std::string NotesFile::ErrorText() const {
    switch (state_) {
    case kReadFailed:
        return system_text(errorNumber_, "the file could not be read");
    case kNotNotes:
        return message_;
    default:
        return "no error";
    }
}

std::string notes_file_text(const std::vector<Note>& notes) {
    Json::Value root(Json::objectValue);
    Json::Value& list = root["notes"];
    list = Json::Value(Json::arrayValue);
    for (const Note& note : notes) {
        Json::Value element(Json::objectValue);
        element["time"] = note_time_text(note.time);
        element["text"] = note.text;
        list.append(std::move(element));
    }
    return root.toStyledString();
}

bool NotesWriter::Save(const std::string& path, const std::vector<Note>& notes) {
    state_ = kNoError;
    errorNumber_ = 0;
    errno = 0;
    const ResultCode rc = write_file_safe(path, notes_file_text(notes));
    if (rc == RC_OK) return true;
    errorNumber_ = rc == RC_DISK_FULL ? ENOSPC : errno;
    state_ = kWriteFailed;
    return false;
}

std::string NotesWriter::ErrorText() const {
    if (state_ == kWriteFailed) return system_text(errorNumber_, "the file could not be written");
    return "no error";
}

} // namespace k2200
