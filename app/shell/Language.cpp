#include "app/shell/Language.h"

#include <vector>

#include "core/files/FileSystem.h"
#include "core/files/Paths.h"
#include "core/texts/LanguageFile.h"
#include "settings/instrument/Instrument.h"
#include "settings/paths/AppPaths.h"
#include "settings/store/InstrumentGlobals.h"
#include "settings/store/SettingsStore.h"

namespace {

// The file name cut before its first '.' and then before its first '_' (a cut
// at the very first character is not made).
std::string language_of(const std::string& fileName) {
    std::string name = fileName;
    if (const size_t dot = name.find('.'); dot != std::string::npos && dot > 0) name.resize(dot);
    if (const size_t bar = name.find('_'); bar != std::string::npos && bar > 0) name.resize(bar);
    return name;
}

} // namespace

bool LoadLanguage(bool fallback, const std::string& langDir, const std::string& brandLangDir,
                  const std::string& brandCode) {
    std::string& language = InstrumentGlobals::Global().language;
    const std::string main = k2200::path_join(langDir, language + ".txt");
    std::string second;
    if (!brandCode.empty()) {
        const std::string candidate =
            k2200::path_join3(brandLangDir, brandCode, language + "_" + brandCode + ".txt");
        if (k2200::is_file(candidate)) second = candidate;
    }
    if (k2200::is_file(main)) {
        k2200::language_file().Load(main, second);
        return true;
    }
    if (!fallback) return false;

    std::vector<k2200::DirEntry> entries;
    k2200::list_dir(entries, langDir, "*.txt");
    for (const k2200::DirEntry& e : entries) {
        if (k2200::is_dir_entry(e)) continue;
        language = language_of(e.name);
        if (LoadLanguage(false, langDir, brandLangDir, brandCode)) {
            SettingsStore::Global().SaveGlobals();
            return true;
        }
    }
    return false;
}

bool LoadLanguage(bool fallback) {
    return LoadLanguage(fallback, AppPaths::LangDir(), AppPaths::LangBrandDir(),
                        Instrument::Global().GetBrandText());
}
