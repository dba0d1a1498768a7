#include "system/text/TextLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace utils;
using Pieces = std::vector<std::string>;

TEST(TextLines, AppendQuoteAndLineFeeds) {
    std::string text;
    AppendLine(text, "A");
    EXPECT_EQ(text, "A");
    AppendLine(text, "B");
    EXPECT_EQ(text, "A\nB");
    AppendLine(text, "");
    EXPECT_EQ(text, "A\nB\n");
    std::string empty;
    AppendLine(empty, "");
    EXPECT_EQ(empty, "");

    EXPECT_EQ(Quote("a b"), "\"a b\"");
    EXPECT_EQ(Quote(""), "\"\"");
    EXPECT_TRUE(ContainsLineFeed("a\nb"));
    EXPECT_FALSE(ContainsLineFeed("a\rb"));
    EXPECT_FALSE(ContainsLineFeed(""));
}

TEST(TextLines, CountLeadingDigits) {
    struct Case { const char* text; int digits; };
    const Case cases[] = {
        {"12.5kg", 3}, {"-42", 2}, {"abc", 0}, {"", 0}, {"+-.", 0},
        {"1 2", 1},    {"007", 3}, {"1e5", 1}, {"-.5-3x9", 2},
    };
    for (const Case& c : cases) EXPECT_EQ(CountLeadingDigits(c.text), c.digits) << c.text;
}

TEST(TextLines, Tokenize) {
    struct Case { const char* text; const char* separators; Pieces pieces; };
    const Case cases[] = {
        {"a;;b", ";", {"a", "b"}},
        {";a,b;", ";,", {"a", "b"}},
        {"a b", "", {"a b"}},
        {"", "", {}},
        {"", ";", {}},
        {";;;", ";", {}},
        {"x\xC3\xA9y\xC3\xA9z", "\xC3\xA9", {"x", "y", "z"}},  // a separator beyond ASCII
    };
    for (const Case& c : cases) {
        Pieces pieces;
        Tokenize(c.text, c.separators, pieces);
        EXPECT_EQ(pieces, c.pieces) << c.text;
    }
    Pieces kept = {"first"};
    Tokenize("a;b", ";", kept);
    EXPECT_EQ(kept, (Pieces{"first", "a", "b"}));
}

TEST(TextLines, SplitLines) {
    struct Case { const char* text; Pieces lines; };
    const Case cases[] = {
        {"a\r\nb", {"a", "b"}},
        {"a\n\nb\n", {"a", "b"}},
        {" a \n \t \nb", {"a", "", "b"}},  // a blank line stays as an empty item
        {"", {}},
    };
    for (const Case& c : cases) {
        Pieces lines;
        SplitLines(c.text, lines);
        EXPECT_EQ(lines, c.lines) << c.text;
    }
}

TEST(TextLines, ToMultiString) {
    struct Case { const char* text; std::string bytes; };
    using namespace std::string_literals;
    const Case cases[] = {
        {"one\ntwo", "o\0n\0e\0\0\0t\0w\0o\0\0\0\0\0"s},
        {"", "\0\0"s},
        {"\n\n", "\0\0"s},
        {"a\n\nb\n", "a\0\0\0b\0\0\0\0\0"s},
        {"\xC3\xA9", "\xE9\0\0\0\0\0"s},
    };
    for (const Case& c : cases) EXPECT_EQ(ToMultiString(c.text), c.bytes) << c.text;
}

TEST(TextLines, SortIgnoringCase) {
    Pieces list = {"beta", "Alpha", "_x", "alpha2", "Gamma", "a"};
    SortStrings(list);
    // '_' sorts before letters, as the letters compare in lower case.
    EXPECT_EQ(list, (Pieces{"_x", "a", "Alpha", "alpha2", "beta", "Gamma"}));
    EXPECT_TRUE(IsSorted(list));

    struct Case { Pieces list; bool sorted; };
    const Case cases[] = {
        {{}, true},
        {{"x"}, true},
        {{"a", "B", "c"}, true},
        {{"B", "a"}, false},
        {{"a", "A"}, false},  // equal neighbours
        {{"a", "a"}, false},
        {{"ab", "abc"}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(IsSorted(c.list), c.sorted) << ::testing::PrintToString(c.list);
    Pieces empty;
    SortStrings(empty);
    EXPECT_TRUE(empty.empty());
}
