#pragma once
// A text section: a named group of user-visible texts. Each concrete section
// derives from TextSection, declares its texts as std::string members in the
// order of its table and registers every one of them in its constructor with
// AddText (key, English default, optional translator note) or AddTrText (a
// core library text). Code reads the members directly; the language loader
// replaces them by section and key.
//
// Sections are global objects built during static initialisation. A section
// member must not be read before main() starts (another translation unit's
// section may not be built yet); the core library's own TrText records are
// built on first use, so a section constructor may register them safely.
#include <string>
#include <string_view>
#include <vector>

#include "core/texts/TrText.h"

namespace k2200 {

class LanguageLines;

// One registered text. The key, default and note point to static texts (or to
// the default held by a TrText, which lives as long as the program).
struct TextEntry {
    std::string* member = nullptr;
    const char* key = nullptr;
    const char* defaultText = nullptr;
    const char* note = nullptr;
    // True while the member holds the default text (after registration or a
    // reset); the language loader clears it for a translated text.
    bool untranslated = true;
};

class TextSection {
public:
    explicit TextSection(const char* name) : name_(name) {}
    virtual ~TextSection();
    TextSection(const TextSection&) = delete;
    TextSection& operator=(const TextSection&) = delete;

    const char* GetName() const { return name_; }

    // Registers a text and sets the member to the default. A missing key or
    // default, or a key the section already has, registers nothing and leaves
    // the member as it was.
    void AddText(std::string& member, const char* key, const char* defaultText,
                 const char* note = nullptr);
    // Registers a core library text under the key (with its default and note)
    // and binds the record to the member. The record is bound also when the key
    // is refused, and then shows whatever that member holds.
    void AddTrText(std::string& member, const char* key, TrText& record);

    void ResetToDefaults();
    bool HasUntranslated() const;

    // Entries in registration order (the language loader reads and marks them).
    const std::vector<TextEntry>& Entries() const { return entries_; }
    std::vector<TextEntry>& Entries() { return entries_; }

    // Lookups by key (case-sensitive); null when the section lacks the key.
    // Only the language loader and rare by-key callers need them: code reads
    // the members directly.
    TextEntry* FindEntry(std::string_view key);
    const TextEntry* FindEntry(std::string_view key) const;

    // Language files. ReadEntries reads this section's text lines that follow
    // its header, up to an empty line, the end of the file or a line that is no
    // text line (left for the caller: it may be the next header), and applies
    // them. True when they differ from the registered keys in order.
    bool ReadEntries(LanguageLines& lines);
    // Applies the text after "=" of a text line: trimmed, cut before a "#",
    // a leading "*" keeps the entry untranslated, backslash-n is a line break.
    // A text whose printf conversions differ from its default's is refused:
    // the entry stays as it was, and one log line names section and key.
    void ApplyFileText(TextEntry& entry, std::string_view text);
    // Appends this section's text lines, each ending in CR LF: key "=", "*"
    // when untranslated, the text with line breaks as backslash-n, and " #"
    // with the note when there is one.
    void WriteEntries(std::string& out) const;

private:
    // Returns false when the key is missing or already registered.
    bool IsNewKey(const char* key) const;

    const char* name_;
    std::vector<TextEntry> entries_;
    // Records bound by AddTrText; released when the section goes, so that a
    // record never points into a destroyed section.
    std::vector<std::pair<TrText*, const std::string*>> bound_;
};

} // namespace k2200
