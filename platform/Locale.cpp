#include "platform/Locale.h"

#include <clocale>
#include <locale.h>

namespace plat {

namespace {

struct LocaleRow {
    const char* language;
    const char* locale;
};

// The languages the instrument's language files name.
constexpr LocaleRow kLocales[] = {
    {"English", "en_US.UTF-8"},    {"Czech", "cs_CZ.UTF-8"},      {"Slovak", "sk_SK.UTF-8"},
    {"German", "de_DE.UTF-8"},     {"French", "fr_FR.UTF-8"},     {"Spanish", "es_ES.UTF-8"},
    {"Italian", "it_IT.UTF-8"},    {"Portuguese", "pt_PT.UTF-8"}, {"Polish", "pl_PL.UTF-8"},
    {"Hungarian", "hu_HU.UTF-8"},  {"Romanian", "ro_RO.UTF-8"},   {"Slovenian", "sl_SI.UTF-8"},
    {"Croatian", "hr_HR.UTF-8"},   {"Serbian", "sr_RS.UTF-8"},    {"Bulgarian", "bg_BG.UTF-8"},
    {"Russian", "ru_RU.UTF-8"},    {"Ukrainian", "uk_UA.UTF-8"},  {"Greek", "el_GR.UTF-8"},
    {"Turkish", "tr_TR.UTF-8"},    {"Dutch", "nl_NL.UTF-8"},      {"Danish", "da_DK.UTF-8"},
    {"Swedish", "sv_SE.UTF-8"},    {"Norwegian", "nb_NO.UTF-8"},  {"Finnish", "fi_FI.UTF-8"},
    {"Estonian", "et_EE.UTF-8"},   {"Latvian", "lv_LV.UTF-8"},    {"Lithuanian", "lt_LT.UTF-8"},
    {"Chinese", "zh_CN.UTF-8"},    {"Japanese", "ja_JP.UTF-8"},   {"Korean", "ko_KR.UTF-8"},
    {"Thai", "th_TH.UTF-8"},       {"Vietnamese", "vi_VN.UTF-8"}, {"Indonesian", "id_ID.UTF-8"},
    {"Arabic", "ar_SA.UTF-8"},     {"Hebrew", "he_IL.UTF-8"},     {"Hindi", "hi_IN.UTF-8"},
};

bool equal_ascii_nocase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// Whether the system has the locale; asked without touching the process locale.
bool system_has_locale(const char* name) {
    const locale_t loc = ::newlocale(LC_ALL_MASK, name, static_cast<locale_t>(0));
    if (loc == static_cast<locale_t>(0)) return false;
    ::freelocale(loc);
    return true;
}

} // namespace

std::string locale_for_language(std::string_view language) {
    const size_t cut = language.find_first_of("_.");
    if (cut != std::string_view::npos) language = language.substr(0, cut);
    while (!language.empty() && (language.front() == ' ' || language.front() == '\t')) language.remove_prefix(1);
    while (!language.empty() && (language.back() == ' ' || language.back() == '\t')) language.remove_suffix(1);
    for (const LocaleRow& row : kLocales) {
        if (equal_ascii_nocase(language, row.language)) return row.locale;
    }
    return std::string();
}

std::string choose_program_locale(std::string_view language) {
    const std::string wanted = locale_for_language(language);
    if (!wanted.empty() && system_has_locale(wanted.c_str())) return wanted;
    const std::string english = locale_for_language("English");
    if (system_has_locale(english.c_str())) return english;
    if (system_has_locale("C.UTF-8")) return "C.UTF-8";
    return "C";
}

std::string apply_program_locale(std::string_view language) {
    std::string chosen = choose_program_locale(language);
    const bool set = std::setlocale(LC_ALL, chosen.c_str()) != nullptr;
    if (!set) std::setlocale(LC_ALL, "C");
    std::setlocale(LC_NUMERIC, "C");
    return set ? chosen : std::string("C");
}

} // namespace plat
