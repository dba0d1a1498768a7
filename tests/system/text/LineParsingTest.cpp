/*
 * Checks the text helpers for settings-like files: splitting into tokens and key-value pairs,
 * grouping by section, removing remarks and joining lines.
 */
#include "system/text/LineParsing.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace utils;
using Lines = std::vector<std::string>;

TEST(LineParsing, SplitTokens) {
    struct Case {
        const char* text;
        const char* delimiters;
        Lines tokens;
    };
    // Runs of delimiters give no empty tokens. In UTF-8 "é" and "è" both start with the byte C3,
    // so a search by bytes would cut "è" apart.
    const Case cases[] = {
        {";;a;;b;", ";", {"a", "b"}},
        {"a b\tc", " \t", {"a", "b", "c"}},
        {"", ";", {}},
        {";;;", ";", {}},
        {"one", ";", {"one"}},
        // Delimiters are characters, not bytes: "é" must not split "è".
        {"aébèc", "é", {"a", "bèc"}},
    };
    for (const Case& c : cases) EXPECT_EQ(SplitTokens(c.text, c.delimiters), c.tokens) << c.text;
}

TEST(LineParsing, SplitKeyValueAndParse) {
    EXPECT_EQ(SplitKeyValue("k=v", "="), std::make_pair(std::string("k"), std::string("v")));
    EXPECT_EQ(SplitKeyValue("k", "="), std::make_pair(std::string("k"), std::string()));
    // Blanks stay unless they are delimiters; a third token is dropped.
    EXPECT_EQ(SplitKeyValue(" gain = 5 ", "="), std::make_pair(std::string(" gain "), std::string(" 5 ")));
    EXPECT_EQ(SplitKeyValue("a=b=c", "="), std::make_pair(std::string("a"), std::string("b")));

    // The later "a" replaces the earlier one, and a key without a delimiter gets an empty value.
    const std::map<std::string, std::string> expected{{"a", "3"}, {"b", "2"}, {"c", ""}};
    EXPECT_EQ(ParseKeyValues({"a=1", "b=2", "c", "a=3"}, "="), expected);
}

TEST(LineParsing, Sections) {
    EXPECT_TRUE(IsSectionHeader("[A]"));
    EXPECT_FALSE(IsSectionHeader("[]"));
    EXPECT_FALSE(IsSectionHeader("[A"));
    EXPECT_FALSE(IsSectionHeader(" [A]"));

    // Lines before the first header go under the empty key. "[]" is no header and stays as text of
    // [A], and the second [A] adds to the first.
    const auto sections = GroupBySection({"top", "[A]", "x", "[]", "[B]", "y", "[A]", "z"});
    const std::map<std::string, Lines> expected{
        {"", {"top"}}, {"[A]", {"x", "[]", "z"}}, {"[B]", {"y"}}};
    EXPECT_EQ(sections, expected);
}

TEST(LineParsing, CommentsAndJoin) {
    // The blanks before the remark go with it; a line without a remark keeps its blanks.
    EXPECT_EQ(StripComment("gain = 5   # remark"), "gain = 5");
    EXPECT_EQ(StripComment("# all remark"), "");
    EXPECT_EQ(StripComment("a # b # c"), "a");
    EXPECT_EQ(StripComment("  keep  "), "  keep  ");
    Lines lines{"x=1\t# one", "y=2"};
    StripComments(lines);
    EXPECT_EQ(lines, (Lines{"x=1", "y=2"}));

    // The last line gets the ending too.
    EXPECT_EQ(JoinLines({"a", "b"}, "\r\n"), "a\r\nb\r\n");
    EXPECT_EQ(JoinLines({}, "\r\n"), "");
}
