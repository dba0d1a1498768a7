#pragma once
// The registry of all text sections in their fixed order. Language files are
// read and written section by section in this order, so the order of
// RegisterSections never changes (new sections go at their place in the list).
// The registry does not own the sections.
#include <cstddef>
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
