#pragma once
// One INI-format settings file held in memory: ordered sections, each an ordered
// list of key/value pairs. The file is read in any of the text-file encodings and
// always written back whole as UTF-16 little-endian with CR LF line ends.
// Names compare exactly (case-sensitive). Sections are removed or emptied only
// on request; a merge from a file never drops what memory holds.
// The class holds no lock; its owner uses it from one thread at a time.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Time.h"

namespace Tools {

// Makes sure the file holds UTF-16 little-endian text with its mark FF FE: a
// file that begins with the mark is left alone, any other file is rewritten in
// that form (its text read in any of the text-file encodings, 8-bit text as
// UTF-8; replaced through a work copy and a backup, so a failed rewrite keeps
// the old content), a missing file is created holding only the mark. False
// when the file can be neither read and rewritten nor created.
bool PrepareUnicodeFile(const std::string& path);

struct ConfigSection {
    std::string name;
    std::vector<std::pair<std::string, std::string>> entries; // in order of first appearance
    std::map<std::string, uint32_t> keyIndex;                // key -> position in entries

    // The value of the key, appended with an empty value when missing. The
    // reference stays valid until the next key is added to this section.
    std::string& GetOrAddKey(const std::string& key);
    // The value of the key, or null.
    const std::string* Find(const std::string& key) const;
};

class Config {
public:
    // Loads the file when its time differs from the (initial zero) stored one. A
    // missing or unreadable file gives an empty configuration. Not changed after.
    explicit Config(std::string path);
    // Saves pending changes.
    ~Config();
    Config(const Config&) = delete;
    Config& operator=(const Config&) = delete;

    // Merges the file at `path` (which need not be this object's file) into
    // memory: values of keys the file has are replaced, everything else is kept.
    // The changed flag is left as it is. A line that holds a zero character is
    // damaged and skipped; the lines after it are read.
    void Load(const std::string& path);
    // Of the last Load, the numbers (from 1) of the damaged lines, and of the
    // lines that are neither blank, comments (';', '#'), section heads nor
    // keys of a section.
    const std::vector<int32_t>& DamagedLines() const { return damagedLines_; }
    const std::vector<int32_t>& UnreadLines() const { return unreadLines_; }
    // The last Load found lines that no writer of this class makes: the file
    // is not a settings file, or no longer one.
    bool LoadFoundDamage() const { return !damagedLines_.empty() || !unreadLines_.empty(); }
    // Merges another file and writes the result to this object's file at once.
    void Import(const std::string& path);
    // When the file's time has changed since the last look, loads it again and
    // clears the changed flag: values the file has replace unsaved ones, keys the
    // file lost stay in memory.
    void ReloadIfModified();
    // Writes the whole file when something changed: to the path with ".tmp"
    // appended, committed to the disk, then renamed over the file, so that the
    // file always holds either the old or the new content (the old one kept as
    // the backup when KeepBackupAs named one). True when nothing was
    // pending or the write succeeded; on failure the changed flag stays set (the
    // next Save tries again) and the failure is logged.
    bool Save();
    // From now on each Save keeps the file it replaces under this path: the
    // last good copy, for when the file is found damaged.
    void KeepBackupAs(std::string path) { backupPath_ = std::move(path); }

    // The section, appended without entries when missing. The reference stays
    // valid until the next section is added.
    ConfigSection& GetOrAddSection(const std::string& name);
    // A copy of the stored value, or `defaultValue` when the section or key is
    // missing. Adds nothing.
    std::string GetValue(const std::string& section, const std::string& key,
                         const std::string& defaultValue) const;
    // The stored value, or null when the section or key is missing. The pointer
    // stays valid until the next key or section is added or removed.
    const std::string* FindValue(const std::string& section, const std::string& key) const;
    // The stored value; std::out_of_range when the section or key is missing.
    const std::string& GetValue(const std::string& section, const std::string& key) const;
    // Stores the text, marking the file changed only when it differs from the
    // stored value. Line breaks and zero characters in the section, key or text
    // would split the line or cut the file on reading: each is replaced by a
    // blank (a CR LF pair by one blank) and the replacement is logged.
    void SetValue(const std::string& section, const std::string& key, const std::string& text);

    // The current section, used by the key-only functions and the parameter lists.
    void SetSection(const std::string& name) { currentSection_ = name; }
    const std::string& Section() const { return currentSection_; }
    // Fills `text` with the key's value in the current section; leaves it as it
    // was when the section or key is missing.
    void GetString(const std::string& key, std::string& text) const;
    // SetValue in the current section.
    void SetString(const std::string& key, const std::string& text);

    // Typed values of the current section. Read takes the value's content as
    // the default: a missing key, or a text that does not convert or does not
    // fit the type, leaves it as it is. Bools accept "1", "on", "true", "0",
    // "off" and "false" in any case; a byte is read as an int and keeps its low
    // 8 bits; numbers are the leading number of the text; a text is taken as
    // stored, also when empty.
    void Read(const std::string& key, bool& value) const;
    void Read(const std::string& key, uint8_t& value) const;
    void Read(const std::string& key, uint16_t& value) const;
    void Read(const std::string& key, int32_t& value) const;
    void Read(const std::string& key, uint32_t& value) const;
    void Read(const std::string& key, float& value) const;
    void Read(const std::string& key, double& value) const;
    void Read(const std::string& key, std::string& value) const;
    // Bools as "1" or "0", integers in decimal, reals as "%f", texts unchanged.
    void Write(const std::string& key, bool value);
    void Write(const std::string& key, uint8_t value);
    void Write(const std::string& key, uint16_t value);
    void Write(const std::string& key, int32_t value);
    void Write(const std::string& key, uint32_t value);
    void Write(const std::string& key, float value);
    void Write(const std::string& key, double value);
    void Write(const std::string& key, const std::string& value);
    void Write(const std::string& key, const char* value) { Write(key, std::string(value)); }

    // Removes the section with all its keys, so that the next Save no longer
    // writes it; true (and the file marked changed) when it existed.
    bool RemoveSection(const std::string& name);
    // Removes every key of the section and keeps the section (saved as its
    // header line alone); true (and marked changed) when a key was removed.
    bool ClearSection(const std::string& name);

    // Parameter lists in the current section. P provides GetKey(),
    // GetStoredText(), SetStoredText(text) and SetDefault(). A key that is
    // missing or empty leaves the parameter alone, or resets it to its default
    // when `reset` is set. Errors of the parameter pass to the caller.
    // no program calls this: no settings section loads a parameter list through it
    template <class P>
    void LoadParams(const std::vector<std::shared_ptr<P>>& params, bool reset) {
        for (const auto& param : params)
            if (param) LoadParam(*param, reset);
    }
    template <class P>
    void LoadParam(P& param, bool reset) {
        const std::string text = GetValue(currentSection_, param.GetKey(), std::string());
        if (!text.empty())
            param.SetStoredText(text);
        else if (reset)
            param.SetDefault();
    }
    // no program calls this: no settings section saves a parameter list through it
    template <class P>
    void SaveParams(const std::vector<std::shared_ptr<P>>& params) {
        for (const auto& param : params)
            if (param) SaveParam(*param);
    }
    template <class P>
    void SaveParam(const P& param) {
        SetValue(currentSection_, param.GetKey(), param.GetStoredText());
    }

    const std::string& Path() const { return path_; }
    bool IsChanged() const { return changed_; }
    // Marks the file for the next Save, e.g. after adding an empty section that
    // must be written.
    void MarkChanged() { changed_ = true; }
    // Drops the mark, so that the destructor does not write (after a failed
    // Save whose failure the caller handled).
    void ClearChanged() { changed_ = false; }
    plat::FileTime FileTime() const { return fileTime_; }
    const std::vector<ConfigSection>& Sections() const { return sections_; }
    // The whole file text as Save writes it (before the UTF-16 encoding).
    std::string ToText() const;

private:
    const ConfigSection* FindSection(const std::string& name) const;

    std::vector<ConfigSection> sections_;
    std::map<std::string, uint32_t> sectionIndex_;
    std::string path_;
    std::string backupPath_;
    std::string currentSection_;
    plat::FileTime fileTime_ = 0;
    bool changed_ = false;
    std::vector<int32_t> damagedLines_, unreadLines_;
};

} // namespace Tools
