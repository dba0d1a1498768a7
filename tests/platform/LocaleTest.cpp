/*
 * Checks how a language name leads to a locale: locale_for_language looks up the name,
 * choose_program_locale falls back if the system lacks that locale, and apply_program_locale sets
 * the choice for the process. Expected values are worked out from the locales installed, so the
 * tests pass on differently equipped machines.
 */
#include "platform/Locale.h"

#include <clocale>
#include <cstdio>
#include <locale.h>

#include <gtest/gtest.h>

namespace {

// Creating the locale is the test for its presence; the object is freed at once and the process
// locale isn't touched.
bool system_has(const std::string& name) {
    const locale_t loc = ::newlocale(LC_ALL_MASK, name.c_str(), static_cast<locale_t>(0));
    if (loc == static_cast<locale_t>(0)) return false;
    ::freelocale(loc);
    return true;
}

TEST(Locale, TableRowsByLanguageName) {
    EXPECT_EQ(plat::locale_for_language("English"), "en_US.UTF-8");
    EXPECT_EQ(plat::locale_for_language("Czech"), "cs_CZ.UTF-8");
    // Case, surrounding spaces and a suffix such as "_Germany.1252" don't matter. An unknown name
    // gives an empty string.
    EXPECT_EQ(plat::locale_for_language("czech"), "cs_CZ.UTF-8");
    EXPECT_EQ(plat::locale_for_language("German_Germany.1252"), "de_DE.UTF-8");
    EXPECT_EQ(plat::locale_for_language(" Polish "), "pl_PL.UTF-8");
    EXPECT_EQ(plat::locale_for_language("Klingon"), "");
    EXPECT_EQ(plat::locale_for_language(""), "");
}

// A locale the system lacks falls back to English, then C.UTF-8, then C;
// which of them the machine has decides the answer.
TEST(Locale, FallsBackToEnglishThenCUtf8) {
    const std::string english = system_has("en_US.UTF-8") ? "en_US.UTF-8"
                                : system_has("C.UTF-8")   ? "C.UTF-8"
                                                          : "C";
    EXPECT_EQ(plat::choose_program_locale("Klingon"), english);
    EXPECT_EQ(plat::choose_program_locale("English"), english);
    for (const char* language : {"German", "Czech", "Japanese"}) {
        const std::string row = plat::locale_for_language(language);
        EXPECT_EQ(plat::choose_program_locale(language), system_has(row) ? row : english) << language;
    }
}

TEST(Locale, ApplyKeepsTheDecimalPoint) {
    for (const char* language : {"German", "Czech", "Klingon", "English"}) {
        const std::string chosen = plat::apply_program_locale(language);
        EXPECT_EQ(chosen, plat::choose_program_locale(language));
        EXPECT_EQ(std::setlocale(LC_CTYPE, nullptr), chosen);
        // Numbers stay in the "C" locale, or German would print 1.25 as "1,25".
        EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
        char text[16];
        std::snprintf(text, sizeof text, "%.2f", 1.25);
        EXPECT_STREQ(text, "1.25") << language;
    }
    // The locale belongs to the whole process, so it is put back for the tests that follow.
    std::setlocale(LC_ALL, "C");
}

} // namespace
