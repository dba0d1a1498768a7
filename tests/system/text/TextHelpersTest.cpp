#include "system/text/TextHelpers.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace utils;
using Pieces = std::vector<std::string>;

TEST(TextHelpers, Format) {
    EXPECT_EQ(Format("%s=%d", "n", 4), "n=4");
    const char* noFormat = nullptr;
    EXPECT_THROW(Format(noFormat), std::invalid_argument);
}

TEST(TextHelpers, TrimAndMarkers) {
    EXPECT_EQ(Trimmed(" \t\v\f a b \r\n"), "a b");
    std::string text = "   ";
    Trim(text);
    EXPECT_EQ(text, "");

    EXPECT_EQ(AfterLast("a/b/c", '/'), "c");
    EXPECT_EQ(AfterLast("abc", '/'), "abc");
    EXPECT_EQ(AfterLast("x\xC3\xA9y", U'\u00E9'), "y");
    EXPECT_TRUE(StartsWith("QR8 v1", "QR8"));
    EXPECT_FALSE(StartsWith("xQR8", "QR8"));
    EXPECT_FALSE(StartsWith("QR", "QR8"));
    EXPECT_EQ(WithTrailingColon("Name"), "Name:");
    EXPECT_EQ(WithTrailingColon("Name:"), "Name:");
    EXPECT_EQ(WithTrailingColon(""), "");

    EXPECT_EQ(TextBefore("key=value", "="), "key");
    EXPECT_EQ(TextBefore("key", "="), "");
    EXPECT_EQ(TextAfter("key=value=x", "="), "value=x");
    EXPECT_EQ(TextAfter("key", "="), "");
    EXPECT_EQ(TextBetween("Version (1.2.3) build", "(", ")"), "1.2.3");
    EXPECT_EQ(TextBetween("a) b (c", "(", ")"), "");  // the end marker does not follow
    EXPECT_EQ(TextBetween("a (b", "(", ")"), "");
}

TEST(TextHelpers, Joining) {
    EXPECT_EQ(Join(", ", "", "b"), "b");
    EXPECT_EQ(Join(", ", "a", ""), "a");
    EXPECT_EQ(Join(", ", "a", "b"), "a, b");
    EXPECT_EQ(Join(", ", "a", "", "c"), "a, c");
    EXPECT_EQ(Join("-", "", "", "", "d"), "d");
    EXPECT_EQ(Join("-", "a", "b", "c", "d", "e"), "a-b-c-d-e");
    EXPECT_EQ(JoinWithSpace("", "b"), "b");
    EXPECT_EQ(JoinWithSpace("a", "", "c"), "a c");
    EXPECT_EQ(JoinWithSpace("a", "b", "c", "d", ""), "a b c d");
    EXPECT_EQ(JoinList({}, ";"), "");
    EXPECT_EQ(JoinList({"a"}, ";"), "a");
    EXPECT_EQ(JoinList({"a", "", "c"}, ";"), "a;;c");
}

TEST(TextHelpers, Characters) {
    EXPECT_TRUE(ContainsAll("alpha beta", {"beta", "alp"}));
    EXPECT_FALSE(ContainsAll("alpha beta", {"beta", "gamma"}));
    EXPECT_TRUE(ContainsAll("x", {}));
    EXPECT_EQ(CountChar("a:b:c", ':'), 2);
    EXPECT_EQ(CountChar("\xC3\xA9\xC3\xA9", U'\u00E9'), 2);
    EXPECT_EQ(CountChar("", ':'), 0);
    EXPECT_TRUE(EndsWithChar("path/", '/'));
    EXPECT_FALSE(EndsWithChar("path", '/'));
    EXPECT_TRUE(EndsWithChar("", '/'));
    EXPECT_TRUE(EndsWithChar("caf\xC3\xA9", U'\u00E9'));
    EXPECT_EQ(WithoutChar("1 234 567", ' '), "1234567");
    std::string text = "a-b_c-d";
    RemoveChars(text, "-_");
    EXPECT_EQ(text, "abcd");
}

TEST(TextHelpers, Splitting) {
    EXPECT_EQ(SplitEvery("abcdefg", 2), (Pieces{"ab", "cd", "ef"}));
    EXPECT_EQ(SplitEvery("a\xC3\xA9" "bc", 2), (Pieces{"a\xC3\xA9", "bc"}));
    EXPECT_EQ(SplitEvery("", 3), Pieces{});
    EXPECT_THROW(SplitEvery("abc", 0), std::invalid_argument);

    EXPECT_EQ(Split("a,,b,", ","), (Pieces{"a", "", "b", ""}));
    EXPECT_EQ(Split("ab", ","), (Pieces{"ab"}));
    EXPECT_EQ(Split("", ","), (Pieces{""}));
    EXPECT_EQ(Split("ab", ""), (Pieces{"ab"}));

    EXPECT_EQ(ParseIntList(" 1, -2,x3,4kg,,+5, 99999999999", ","), (std::vector<int>{1, -2, 4, 5}));
    EXPECT_EQ(ParseIntList("", ","), std::vector<int>{});
    EXPECT_EQ(ParseIntList("7.9.11", "."), (std::vector<int>{7, 9, 11}));
}
