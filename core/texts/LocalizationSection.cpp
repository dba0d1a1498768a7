#include "core/texts/LocalizationSection.h"

namespace k2200::texts {

namespace {
// The texts of this section are data of the language.
constexpr const char* kDataNote = "do not translate";
} // namespace

LocalizationSection::LocalizationSection() : TextSection("Localization") {
    AddText(Locale, "Locale", "English", kDataNote);
    AddText(CodePageNum, "CodePageNum", "1252", kDataNote);
    AddText(Keyboard, "Keyboard", "00000409", kDataNote);
}

LocalizationSection Localization;

} // namespace k2200::texts
