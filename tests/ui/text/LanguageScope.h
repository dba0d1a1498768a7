#pragma once
// A language file written for one test and loaded into the registered
// sections; every text goes back to English when the scope ends.
#include <clocale>
#include <string>

#include "core/texts/LanguageFile.h"
#include "core/texts/LocalizationSection.h"
#include "tests/support/TempDir.h"
#include "tests/support/Utf16Bytes.h"

namespace uitest {

class LanguageScope {
public:
    // lines: "[Section]\r\nKey=text\r\n..." in UTF-8.
    explicit LanguageScope(const std::string& lines) {
        k2200::LanguageFile& registry = k2200::language_file();
        registry.RegisterSections();
        const std::string path = dir_.File("LNG.txt");
        testsupport::WriteFile(path, "\xFF\xFE" + testsupport::utf16_from_utf8(lines));
        registry.Load(path);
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
