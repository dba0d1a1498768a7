#include "core/texts/LocalizationSection.h"

namespace k2200::texts {

LocalizationSection::LocalizationSection() : TextSection("Localization") {
    AddText(Locale, "Locale", "English", "do not translate");
    AddText(CodePageNum, "CodePageNum", "1252", "do not translate");
    AddText(Keyboard, "Keyboard", "00000409", "do not translate");
}

LocalizationSection Localization;

} // namespace k2200::texts
