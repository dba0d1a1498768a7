#pragma once
// Section "Localization": the language's data rather than translations: the
// locale name, the code page of 8-bit text files and the keyboard layout;
// beside them the code page as a number, set whenever a language file is read.
#include <cstdint>
#include <string>

#include "core/texts/TextSection.h"

namespace k2200::texts {

class LocalizationSection : public TextSection {
public:
    LocalizationSection();

    std::string Locale;
    std::string CodePageNum;
    std::string Keyboard;

    // The code page of 8-bit text files in this language (1252 until a
    // language file sets it).
    int32_t CodePage = kDefaultCodePage;
    static constexpr int32_t kDefaultCodePage = 1252;
};

extern LocalizationSection Localization;

} // namespace k2200::texts
