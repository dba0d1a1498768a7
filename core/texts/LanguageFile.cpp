#include "core/texts/LanguageFile.h"

#include "core/texts/ErrorSection.h"
#include "core/texts/InterfaceErrorSection.h"
#include "core/texts/KorimDlgSection.h"
#include "core/texts/MeasDlgSection.h"
#include "core/texts/MessagesSection.h"
#include "core/texts/SensorDlgSection.h"
#include "core/texts/TextsByKey.h"

namespace k2200 {

namespace Ex {
std::map<std::string, const std::string*> TextsByKey;
}

LanguageFile& language_file() {
    static LanguageFile registry;
    return registry;
}

void LanguageFile::AddSection(TextSection& section) {
    const char* name = section.GetName();
    if (!name || !*name || FindSection(name)) return;
    sections_.push_back(&section);
}

TextSection* LanguageFile::FindSection(std::string_view name) const {
    for (TextSection* s : sections_) {
        if (name == s->GetName()) return s;
    }
    return nullptr;
}

void LanguageFile::RegisterSections() {
    // The fixed order of the sections; language files follow it.
    AddSection(texts::Messages);
    AddSection(texts::MeasDlg);
    AddSection(texts::SensorDlg);
    AddSection(texts::Error);
    AddSection(texts::KorimDlg);
    AddSection(texts::InterfaceError);

    // A key already present takes the new member.
    static const struct {
        const char* key;
        const std::string* text;
    } captions[] = {
        {"invalid_value", &texts::Messages.InvalidValue},
        {"null_value", &texts::Messages.InvalidValue},
    };
    for (const auto& c : captions) Ex::TextsByKey[c.key] = c.text;
}

void LanguageFile::ResetAll() {
    for (TextSection* s : sections_) s->ResetToDefaults();
}

bool LanguageFile::HasUntranslated() const {
    for (const TextSection* s : sections_) {
        if (s->HasUntranslated()) return true;
    }
    return false;
}

} // namespace k2200
