#include "ui/dialogs/NoticePhrases.h"

#include <algorithm>
#include <charconv>

#include "core/files/Disks.h"
#include "core/files/Paths.h"
#include "core/text/CodePages.h"
#include "core/text/TextFile.h"
#include "core/texts/LocalizationSection.h"
#include "core/texts/PredefNotesSection.h"
#include "settings/paths/AppPaths.h"
#include "settings/store/InstrumentGlobals.h"

namespace {

constexpr std::int32_t kPhraseDefaultCodePage = 1252;

std::vector<std::string> read_phrase_file(const std::string& path, std::int32_t codePage) {
    std::vector<std::string> lines;
    k2200::TextFile file;
    if (!file.OpenRead(path, codePage == k2200::kUtf8CodePageNumber ? k2200::TextFile::kUtf8 : codePage))
        return lines;
    file.ReadLines(lines);
    lines.erase(std::remove(lines.begin(), lines.end(), std::string()), lines.end());
    return lines;
}

} // namespace

std::vector<std::string> FactoryPhrases() {
    const auto& p = k2200::texts::PredefNotes;
    return {p.N0,  p.N1,  p.N2,  p.N3,  p.N4,  p.N5,  p.N6,  p.N7,  p.N8,  p.N9,  p.N10, p.N11, p.N12,
            p.N13, p.N14, p.N15, p.N16, p.N17, p.N18, p.N19, p.N20, p.N21, p.N22, p.N23, p.N24, p.N25};
}

std::vector<std::string> LoadUserPhrases(const std::string& dataDisc, const std::string& language,
                                         const std::string& applicationFile, std::int32_t codePage) {
    const std::string name = "notes." + language + ".txt";
    if (!dataDisc.empty() && !language.empty() && k2200::is_valid_file_name(name)) {
        std::vector<std::string> lines = read_phrase_file(dataDisc + "/notes/" + name, k2200::kUtf8CodePageNumber);
        if (!lines.empty()) return lines;
    }
    if (applicationFile.empty()) return {};
    return read_phrase_file(applicationFile, codePage);
}

std::int32_t LanguageCodePage() {
    const std::string& text = k2200::texts::Localization.CodePageNum;
    std::int32_t codePage = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), codePage);
    if (ec != std::errc() || end != text.data() + text.size() || codePage <= 0) codePage = kPhraseDefaultCodePage;
    return codePage;
}

std::vector<std::string> LoadUserPhrases() {
    return LoadUserPhrases(k2200::find_instrument_disc(), InstrumentGlobals::Global().language,
                           AppPaths::UserNoticesFile(), LanguageCodePage());
}
