#pragma once
// A language file loaded for the length of a test: written as UTF-16 into a
// temporary folder from UTF-8 lines ("[Section]", "Key=Text"), read through
// the program's registry, and every text put back to English afterwards.
#include <clocale>
#include <string>

#include "core/texts/LanguageFile.h"
#include "core/texts/LocalizationSection.h"
#include "tests/support/TempDir.h"
#include "tests/support/Utf16Bytes.h"

namespace uitest {

class LanguageScope {
public:
    explicit LanguageScope(const std::string& lines) {
        k2200::language_file().RegisterSections();
        std::string text;
        for (size_t start = 0; start < lines.size();) {
            size_t end = lines.find('\n', start);
            if (end == std::string::npos) end = lines.size();
            text += lines.substr(start, end - start) + "\r\n";
            start = end + 1;
        }
        const std::string path = dir_.File("TST.txt");
        testsupport::WriteFile(path, "\xFF\xFE" + testsupport::utf16_from_utf8(text));
        k2200::language_file().Load(path);
    }
    ~LanguageScope() {
        k2200::language_file().ResetAll();
        k2200::texts::Localization.CodePage = k2200::texts::LocalizationSection::kDefaultCodePage;
        std::setlocale(LC_ALL, "C");
    }
    LanguageScope(const LanguageScope&) = delete;
    LanguageScope& operator=(const LanguageScope&) = delete;

private:
    testsupport::TempDir dir_;
};

} // namespace uitest
