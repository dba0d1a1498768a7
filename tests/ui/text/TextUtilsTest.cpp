/*
 * Checks the small string helpers by comparing whole results, with letters beyond ASCII spelled
 * out as UTF-8 bytes. Helpers that edit in place get a named string first; the others are compared
 * through their return value. The table-driven tests copy each row into fresh strings, so the rows
 * stay independent. The error-text test loads a language only in its second half, after the
 * built-in texts have been checked.
 */
#include "ui/text/TextUtils.h"

#include <gtest/gtest.h>

#include "tests/ui/text/LanguageScope.h"

namespace {

TEST(TextUtils, NumberListsAndLines) {
    std::string list;
    ui::AppendNumberToList(list, 5);
    EXPECT_EQ(list, "5");
    list = "1,2";
    ui::AppendNumberToList(list, 5);
    EXPECT_EQ(list, "1,2,5");
    ui::AppendNumberToList(list, -3);
    EXPECT_EQ(list, "1,2,5,-3");

    EXPECT_EQ(ui::JoinLines("New\r\nLine"), "New Line");
    // The old content must vanish: this form replaces the target instead of appending to it.
    std::string target = "old";
    ui::JoinLines("a\nb\rc\n", target);
    // \n becomes a blank while \r just disappears, so "b\rc" closes up to "bc" and the final \n
    // leaves a trailing blank.
    EXPECT_EQ(target, "a bc ");

    EXPECT_EQ(ui::CountLines(""), 1);
    EXPECT_EQ(ui::CountLines("one"), 1);
    EXPECT_EQ(ui::CountLines("one\ntwo\n"), 3);  // the empty last line counts

    EXPECT_EQ(ui::WithParenthesis("Fan", "A1"), "Fan (A1)");
    EXPECT_EQ(ui::WithParenthesis("", ""), " ()");
}

TEST(TextUtils, CaseOfTheFirstCharacters) {
    struct Case {
        const char* text;
        // Zero and negative counts change nothing; a count beyond the end maps the whole text.
        int n;
        bool upper;
        const char* expected;
    } cases[] = {
        {"rigid", 1, true, "Rigid"},
        {"rigid", 0, true, "rigid"},
        {"rigid", -2, true, "rigid"},
        {"rigid", 99, true, "RIGID"},
        {"RIGID", 3, false, "rigID"},
        // counted in characters: two-byte letters are mapped whole
        {"\xC4\x8D\x65rn\xC3\xBD", 2, true, "\xC4\x8C" "Ern\xC3\xBD"},
        {"\xC5\xBD\xC3\x81K", 1, false, "\xC5\xBE\xC3\x81K"},
        {"\xD0\xB4\xD0\xB0", 1, true, "\xD0\x94\xD0\xB0"},
        // an invalid byte counts as one character and stays
        {"\xFF" "ab", 2, true, "\xFF" "Ab"},
        {"", 3, true, ""},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        if (c.upper)
            ui::MakeUpperLeft(text, c.n);
        else
            ui::MakeLowerLeft(text, c.n);
        EXPECT_EQ(text, c.expected) << c.text << " " << c.n;
    }
}

TEST(TextUtils, CutsAndReplacements) {
    struct Case {
        const char* text;
        const char* dot;
        const char* underscore;
    } cases[] = {
        {"report.csv.bak", "report", "report.csv.bak"},
        {".hidden", ".hidden", ".hidden"},
        {"plain", "plain", "plain"},
        {"name_2", "name_2", "name"},
        {"_x.y", "_x", "_x.y"},
    };
    // A separator in first position does not cut, which would leave an empty text: ".hidden" and
    // "_x.y" keep their starts.
    for (const Case& c : cases) {
        std::string dot = c.text, underscore = c.text;
        ui::CutAtFirstDot(dot);
        ui::CutAtFirstUnderscore(underscore);
        EXPECT_EQ(dot, c.dot) << c.text;
        EXPECT_EQ(underscore, c.underscore) << c.text;
    }

    std::string text = "a-b-c";
    ui::ReplaceFirstChar(text, U'-', U'+');
    EXPECT_EQ(text, "a+b-c");
    // A null replacement ends the text at the match, so "-c" goes as well.
    ui::ReplaceFirstChar(text, U'-', U'\0');
    EXPECT_EQ(text, "a+b");
    text = "x\xC2\xB0y\xC2\xB0";
    ui::ReplaceFirstChar(text, U'\u00B0', U'\u2030');
    EXPECT_EQ(text, "x\xE2\x80\xB0y\xC2\xB0");
    text = "none";
    ui::ReplaceFirstChar(text, U'#', U'!');
    EXPECT_EQ(text, "none");
}

TEST(TextUtils, BearingDatabaseErrors) {
    const std::string e1 = ui::BearingDatabaseErrorText(0);
    EXPECT_EQ(e1, "Unknown error in bearing database");
    // Comparing addresses proves that codes outside 0 to 8 share the entry of code 0, which equal
    // wording alone would not.
    EXPECT_EQ(&ui::BearingDatabaseErrorText(9), &ui::BearingDatabaseErrorText(0));
    EXPECT_EQ(&ui::BearingDatabaseErrorText(-1), &ui::BearingDatabaseErrorText(0));
    EXPECT_NE(&ui::BearingDatabaseErrorText(8), &ui::BearingDatabaseErrorText(0));
    // Keys count from E1 and codes from 0, so code 8 reads E9.
    uitest::LanguageScope language("[BearingDatabaseError]\nE1=Chyba E1\nE9=Chyba E9");
    EXPECT_EQ(ui::BearingDatabaseErrorText(0), "Chyba E1");
    EXPECT_EQ(ui::BearingDatabaseErrorText(8), "Chyba E9");
    EXPECT_EQ(ui::BearingDatabaseErrorText(42), "Chyba E1");
}

} // namespace
