#pragma once
// The registry of all text sections in their fixed order. Language files are
// read and written section by section in this order, so the order of
// RegisterSections never changes (new sections go at their place in the list).
// The registry does not own the sections.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/texts/TextSection.h"

namespace k2200 {

class LanguageFile {
public:
    LanguageFile() = default;
    LanguageFile(const LanguageFile&) = delete;
    LanguageFile& operator=(const LanguageFile&) = delete;

    // Appends the section unless its name is missing, empty or already registered.
    void AddSection(TextSection& section);
    // Registers the global sections in their fixed order and fills
    // Ex::TextsByKey. Called once at start-up, before the settings are loaded.
    void RegisterSections();

    // Puts every text back to English, reads the language's file and then,
    // when second is not empty, the brand's file over it. Returns the first
    // file's ReadFile result.
    bool Load(const std::string& first, const std::string& second = std::string());
    // Reads one language file (UTF-16 little-endian, with or without mark)
    // into the registered sections. False when it cannot be opened (nothing
    // changes then); otherwise true when its sections and keys differ from the
    // registered ones in order, false when they match exactly. Then sets the
    // code page (Localization) and the program's run-time locale from the
    // Localization section; call it on the user-interface thread only.
    bool ReadFile(const std::string& path);
    // Writes every registered section as a language file (UTF-16 with mark FF
    // FE, CR LF line ends), replacing the file safely. False when it cannot be
    // written.
    bool Write(const std::string& path) const;

    void ResetAll();
    bool HasUntranslated() const;

    const std::vector<TextSection*>& Sections() const { return sections_; }
    size_t GetRegisteredCount() const { return sections_.size(); }
    // The registered section with this name (case-sensitive), or null.
    TextSection* FindSection(std::string_view name) const;

private:
    std::vector<TextSection*> sections_;
};

// The one registry of the program.
LanguageFile& language_file();

} // namespace k2200
