/*
 * Holds an INI file as vectors of sections and entries, with maps that give each name's position,
 * and converts it from and to text. Load parses lines straight into the vectors, while SetValue
 * and the Write functions built on it also set changed_. Save does nothing without that flag; with
 * it, the text from build_text goes to a work file that is renamed over the old one. The key-only
 * functions look in currentSection_, so SetSection has to come before them.
 */
#include "system/config/Config.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>

#include "core/text/Format.h"
#include "core/text/TextFile.h"
#include "platform/Errno.h"
#include "core/log/Logger.h"
#include "core/time/FileTimeCheck.h"
#include "system/config/IniValues.h"

namespace Tools {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// Replaces what would end a line or the file on reading: CR LF, CR, LF and the
// zero character each become one blank. True when something was replaced.
bool clean_line_text(std::string& text) {
    // The length 3 is spelled out because a view made from the literal alone would end at its zero
    // character. Text without any of the three returns here uncopied.
    if (text.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos) return false;
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // The extra step over the LF makes a pair count once: "a\r\n\nb" becomes "a", two blanks,
        // "b", one blank for the pair and one for the single LF.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            out += ' ';
            ++i;
        } else if (c == '\r' || c == '\n' || c == '\0') {
            out += ' ';
        } else {
            out += c;
        }
    }
    text = std::move(out);
    return true;
}

// Cleans once more although Load and SetValue already do, because a caller can fill a section
// through the reference from GetOrAddSection. The lambda works on copies, so the stored sections
// keep their text. `repaired` is set but never cleared here; the caller starts it at false.
std::string build_text(const std::vector<ConfigSection>& sections, bool& repaired) {
    std::string text;
    auto append = [&](std::string part) {
        if (clean_line_text(part)) repaired = true;
        text += part;
    };
    for (const ConfigSection& section : sections) {
        text += '[';
        append(section.name);
        text += "]\r\n";
        for (const auto& [key, value] : section.entries) {
            append(key);
            text += '=';
            append(value);
            text += "\r\n";
        }
    }
    return text;
}

// Commits a rename to the disk by syncing the folder that holds the file.
// Returns 0 or the errno value of the failure.
int sync_folder_of(const std::string& path) {
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // A bare file name such as "a.ini" has an empty parent path, which open() would refuse; the
    // file then lies in the working folder.
    if (folder.empty()) folder = ".";
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    // The error number is taken before close(), which may overwrite errno.
    const int err = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return err;
}

// The file as it is becomes the backup: a second name of its content, put in
// place in one step so that the backup is never a partial file. A copy where
// the file system has no hard links. Returns 0 or the errno value.
int keep_backup(const std::string& path, const std::string& backup) {
    std::error_code ec;
    // Before the first save there is no file to keep, which counts as success.
    if (!std::filesystem::is_regular_file(path, ec)) return 0;
    const std::string work = backup + ".tmp";
    // A work name left over from an earlier run would make link() fail with EEXIST.
    std::filesystem::remove(work, ec);
    if (::link(path.c_str(), work.c_str()) != 0 &&
        !std::filesystem::copy_file(path, work, std::filesystem::copy_options::overwrite_existing, ec))
        return ec ? ec.value() : errno;
    // A hard link is enough as a backup because Save never writes into the old file: it renames
    // another file over the path, and the old content lives on under this name.
    std::filesystem::rename(work, backup, ec);
    const int err = ec.value();
    // The removal reuses ec, so the rename's error was saved in err first.
    if (err != 0) std::filesystem::remove(work, ec);
    return err;
}

} // namespace

bool PrepareUnicodeFile(const std::string& path) {
    if (path.empty()) return false;
    if (::access(path.c_str(), F_OK) != 0) {
        // Just a missing file leads to creation. Another failure, such as a folder that may not be
        // searched, returns false and nothing is written.
        if (errno != ENOENT) return false;
        // Never replaces a file that appears meanwhile.
        const int created = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (created < 0) return false;
        const bool ok = ::write(created, "\xFF\xFE", 2) == 2;
        // close() stands first in the condition so that the descriptor is released even when the
        // write failed.
        return ::close(created) == 0 && ok;
    }
    // An 8-bit file is taken as UTF-8.
    return k2200::ConvertTextFileToUnicode(path, k2200::TextFile::kUtf8);
}

std::string& ConfigSection::GetOrAddKey(const std::string& key) {
    const auto it = keyIndex.find(key);
    if (it != keyIndex.end()) return entries[it->second].second;
    // The size before the append is the position the new entry will get. Positions are stored
    // rather than pointers because a growing vector moves its entries.
    keyIndex.emplace(key, static_cast<uint32_t>(entries.size()));
    entries.emplace_back(key, std::string());
    return entries.back().second;
}

const std::string* ConfigSection::Find(const std::string& key) const {
    const auto it = keyIndex.find(key);
    return it == keyIndex.end() ? nullptr : &entries[it->second].second;
}

Config::Config(std::string path) : path_(std::move(path)) {
    if (k2200::HasFileTimeChanged(path_, fileTime_)) Load(path_);
    changed_ = false;
}

// The result of Save is lost here and a failure shows up in the log alone. An owner that must
// react to it calls Save itself beforehand.
Config::~Config() { Save(); }

// The line lists are emptied before the file is opened. After a failed read memory is unchanged
// and both lists are empty, so LoadFoundDamage() being false does not prove that the file was
// read.
void Config::Load(const std::string& path) {
    damagedLines_.clear();
    unreadLines_.clear();
    std::string text;
    k2200::TextFile file;
    // Read whole: a zero byte damages its own line, not the lines after it.
    if (!file.OpenRead(path, k2200::TextFile::kUtf8) || !file.ReadAllWithZeros(text)) return;
    file.Close();

    // currentSection_ is not touched, so a Load between SetSection and a Read does not redirect
    // the key-only functions.
    std::string section; // the reader's own current section
    int32_t number = 0;
    // With "[A]\nx=1\n" (8 characters) the first line ends at 3 and start becomes 4; the second
    // ends at 7 and start becomes 8, which stops the loop without an extra empty line. A last line
    // without LF ends at the text's size.
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string_view raw(text.data() + start, end - start);
        start = end + 1;
        ++number;
        // A UTF-8 file written by an editor may begin with its own mark; without
        // this the first section header would not be recognised and its keys lost.
        if (number == 1 && raw.starts_with(kUtf8Mark)) raw.remove_prefix(kUtf8Mark.size());
        if (raw.find('\0') != std::string_view::npos) {
            damagedLines_.push_back(number);
            continue;
        }
        std::string line = k2200::trim_white_space(raw);
        if (line.empty()) continue;
        // A carriage return inside a line reads as the blank it is saved as,
        // so two keys never save as one.
        clean_line_text(line);
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            // Just the name is noted; the section enters memory with its first key. "[]" gives an
            // empty name, so keys below it are listed as unread, like keys ahead of the first
            // header.
            section = k2200::trim_white_space(std::string_view(line).substr(1, line.size() - 2));
            continue;
        }
        // The first '=' divides the line: "a=b=c" gives key "a" and value "b=c".
        const size_t eq = line.find('=');
        const std::string key =
            eq == std::string::npos ? std::string() : k2200::trim_white_space(std::string_view(line).substr(0, eq));
        if (section.empty() || key.empty()) {
            // A comment without '=' is passed over and not stored, so the next Save writes the
            // file without it. Inside a section ";x=1" does not get here: it has the key ";x" and
            // is kept as an ordinary entry.
            if (line.front() != ';' && line.front() != '#') unreadLines_.push_back(number);
            continue;
        }
        // Assigns directly instead of through SetValue, which would set changed_. When a key
        // occurs twice the later value wins, at the position of the first.
        GetOrAddSection(section).GetOrAddKey(key) = k2200::trim_white_space(std::string_view(line).substr(eq + 1));
    }
}

void Config::Import(const std::string& path) {
    Load(path);
    // Set without regard to what Load found, so Save writes even if the import brought nothing
    // new. Afterwards IsChanged() tells whether the write failed.
    changed_ = true;
    Save();
}

// Save does not update fileTime_, so the object's own write can count as a change here and be read
// back.
void Config::ReloadIfModified() {
    if (!k2200::HasFileTimeChanged(path_, fileTime_)) return;
    Load(path_);
    changed_ = false;
}

bool Config::Save() {
    if (!changed_) return true;
    bool repaired = false;
    const std::string text = build_text(sections_, repaired);
    if (repaired)
        k2200::app_log().Log(0, k2200::format("Config %s: line breaks replaced by blanks while saving", path_.c_str()));

    const std::string work = path_ + ".tmp";
    std::error_code ec;
    k2200::TextFile file;
    const bool created = file.OpenWrite(work);
    // The flush has to come before the rename; otherwise a power loss could leave the new name on
    // content that never reached the disk.
    const bool ok = created && file.WriteUnicode(text) && file.Flush();
    const k2200::ResultCode code = file.LastError();
    file.Close();
    if (!ok) {
        k2200::app_log().Log(0, k2200::format("Config %s: error %d while writing %s", path_.c_str(), code, work.c_str()));
        // Removed just when this call opened it; otherwise whatever has that name was not made
        // here.
        if (created) std::filesystem::remove(work, ec);
        return false;
    }
    // The new file takes the permissions of the one it replaces.
    const auto status = std::filesystem::status(path_, ec);
    // A first save has no file to take permissions from and keeps those of the work file. A
    // failure to set them does not stop the save.
    if (!ec && std::filesystem::is_regular_file(status))
        std::filesystem::permissions(work, status.permissions(), std::filesystem::perm_options::replace, ec);
    // Must run before the rename, after which the path already holds the new content. A failed
    // backup is logged and the save goes on.
    if (!backupPath_.empty())
        if (const int err = keep_backup(path_, backupPath_); err != 0)
            k2200::app_log().Log(0, k2200::format("Config %s: backup %s not kept: %s", path_.c_str(),
                                                  backupPath_.c_str(), plat::errno_text(err).c_str()));
    std::filesystem::rename(work, path_, ec);
    if (ec) {
        k2200::app_log().Log(0, k2200::format("Config %s: replacing the file failed: %s", path_.c_str(),
                                    plat::errno_text(ec.value()).c_str()));
        std::filesystem::remove(work, ec);
        return false;
    }
    // The flush covered the file's content, but its new name is an entry of the folder. By now the
    // new content is in place, so a failure here is logged and the save still counts as done.
    if (const int err = sync_folder_of(path_); err != 0)
        k2200::app_log().Log(0, k2200::format("Config %s: committing the folder failed: %s", path_.c_str(),
                                    plat::errno_text(err).c_str()));
    changed_ = false;
    return true;
}

// Does not set changed_, so a caller that adds an empty section calls MarkChanged to get it
// written.
ConfigSection& Config::GetOrAddSection(const std::string& name) {
    const auto it = sectionIndex_.find(name);
    if (it != sectionIndex_.end()) return sections_[it->second];
    sectionIndex_.emplace(name, static_cast<uint32_t>(sections_.size()));
    sections_.push_back(ConfigSection{name, {}, {}});
    return sections_.back();
}

const ConfigSection* Config::FindSection(const std::string& name) const {
    const auto it = sectionIndex_.find(name);
    return it == sectionIndex_.end() ? nullptr : &sections_[it->second];
}

std::string Config::GetValue(const std::string& section, const std::string& key,
                             const std::string& defaultValue) const {
    const ConfigSection* body = FindSection(section);
    const std::string* value = body ? body->Find(key) : nullptr;
    return value ? *value : defaultValue;
}

const std::string* Config::FindValue(const std::string& section, const std::string& key) const {
    const ConfigSection* body = FindSection(section);
    return body ? body->Find(key) : nullptr;
}

const std::string& Config::GetValue(const std::string& section, const std::string& key) const {
    const ConfigSection* body = FindSection(section);
    const std::string* value = body ? body->Find(key) : nullptr;
    if (!value) throw std::out_of_range("Config: no key " + key + " in section " + section);
    return *value;
}

// Looks up with the cleaned names, as Load would read them back: "a\nb" and "a b" are one key
// here, where uncleaned they would be two in memory and a single one after a reload.
void Config::SetValue(const std::string& section, const std::string& key, const std::string& text) {
    std::string cleanSection = section;
    std::string cleanKey = key;
    std::string cleanText = text;
    bool repaired = clean_line_text(cleanSection);
    // The call stands left of ||, so an earlier hit cannot short-circuit the cleaning.
    repaired = clean_line_text(cleanKey) || repaired;
    repaired = clean_line_text(cleanText) || repaired;
    if (repaired)
        k2200::app_log().Log(0, k2200::format("Config %s: line break replaced by a blank in [%s] %s", path_.c_str(),
                                    cleanSection.c_str(), cleanKey.c_str()));
    std::string& value = GetOrAddSection(cleanSection).GetOrAddKey(cleanKey);
    if (value == cleanText) return;
    value = std::move(cleanText);
    changed_ = true;
}

// no program calls this: the settings store reads its keys with their section
void Config::GetString(const std::string& key, std::string& text) const {
    // `text` is its own default: GetValue returns a copy, which is assigned back unchanged when
    // the key is missing.
    text = GetValue(currentSection_, key, text);
}

// no program calls this: the settings store writes its keys with their section
void Config::SetString(const std::string& key, const std::string& text) {
    SetValue(currentSection_, key, text);
}

namespace {

// The stored text of a key of the current section, or null.
const std::string* find_current(const std::vector<ConfigSection>& sections,
                                const std::map<std::string, uint32_t>& index, const std::string& section,
                                const std::string& key) {
    const auto it = index.find(section);
    return it == index.end() ? nullptr : sections[it->second].Find(key);
}

} // namespace

// This overload and the number ones below ignore the parser's result, so keeping the caller's
// default on bad text depends on the parser leaving its output alone.
void Config::Read(const std::string& key, bool& value) const {
    if (const std::string* text = find_current(sections_, sectionIndex_, currentSection_, key))
        ParseIniBool(*text, value);
}

// Goes through the int32_t overload with the default widened, then cuts: "300" gives 44 and "-1"
// gives 255.
void Config::Read(const std::string& key, uint8_t& value) const {
    int32_t wide = value;
    Read(key, wide);
    value = static_cast<uint8_t>(wide & 0xFF);
}

// Parses into a local and checks the range, unlike the byte version: "65535" is taken, while
// "70000" leaves the value as it was instead of becoming 4464.
void Config::Read(const std::string& key, uint16_t& value) const {
    const std::string* text = find_current(sections_, sectionIndex_, currentSection_, key);
    uint32_t wide = 0;
    if (text && ParseLeadingUInt(*text, wide) && wide <= UINT16_MAX) value = static_cast<uint16_t>(wide);
}

void Config::Read(const std::string& key, int32_t& value) const {
    if (const std::string* text = find_current(sections_, sectionIndex_, currentSection_, key))
        ParseLeadingInt(*text, value);
}

void Config::Read(const std::string& key, uint32_t& value) const {
    if (const std::string* text = find_current(sections_, sectionIndex_, currentSection_, key))
        ParseLeadingUInt(*text, value);
}

void Config::Read(const std::string& key, float& value) const {
    if (const std::string* text = find_current(sections_, sectionIndex_, currentSection_, key))
        ParseLeadingFloat(*text, value);
}

void Config::Read(const std::string& key, double& value) const {
    if (const std::string* text = find_current(sections_, sectionIndex_, currentSection_, key))
        ParseLeadingReal(*text, value);
}

void Config::Read(const std::string& key, std::string& value) const {
    if (const std::string* text = find_current(sections_, sectionIndex_, currentSection_, key)) value = *text;
}

// Since SetValue compares texts, writing true over "1" leaves the file unmarked, while over "on"
// it stores "1" and marks it.
void Config::Write(const std::string& key, bool value) { SetValue(currentSection_, key, value ? "1" : "0"); }
// to_string promotes the byte to int, so 65 is stored as "65", not as the letter A.
void Config::Write(const std::string& key, uint8_t value) { SetValue(currentSection_, key, std::to_string(value)); }
void Config::Write(const std::string& key, uint16_t value) { SetValue(currentSection_, key, std::to_string(value)); }
void Config::Write(const std::string& key, int32_t value) { SetValue(currentSection_, key, std::to_string(value)); }
void Config::Write(const std::string& key, uint32_t value) { SetValue(currentSection_, key, std::to_string(value)); }
void Config::Write(const std::string& key, float value) { SetValue(currentSection_, key, FormatReal(value)); }
void Config::Write(const std::string& key, double value) { SetValue(currentSection_, key, FormatReal(value)); }
void Config::Write(const std::string& key, const std::string& value) { SetValue(currentSection_, key, value); }

bool Config::RemoveSection(const std::string& name) {
    const auto it = sectionIndex_.find(name);
    if (it == sectionIndex_.end()) return false;
    // Later sections move down by one, so the index is rebuilt: removing B from A, B, C takes C
    // from position 2 to 1. References to sections held by callers become invalid.
    sections_.erase(sections_.begin() + it->second);
    sectionIndex_.clear();
    for (uint32_t i = 0; i < sections_.size(); ++i) sectionIndex_.emplace(sections_[i].name, i);
    changed_ = true;
    return true;
}

bool Config::ClearSection(const std::string& name) {
    const auto it = sectionIndex_.find(name);
    if (it == sectionIndex_.end() || sections_[it->second].entries.empty()) return false;
    // Entries and key index must be emptied together, or Find would use positions that no longer
    // exist. The section keeps its place, so sectionIndex_ stays right.
    sections_[it->second].entries.clear();
    sections_[it->second].keyIndex.clear();
    changed_ = true;
    return true;
}

// Includes unsaved values. Characters replaced on the way are not logged, as nothing is written.
std::string Config::ToText() const {
    bool repaired = false;
    return build_text(sections_, repaired);
}

} // namespace Tools
