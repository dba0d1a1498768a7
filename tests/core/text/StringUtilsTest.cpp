#include "core/text/StringUtils.h"

#include <gtest/gtest.h>

using namespace k2200;
using Pieces = std::vector<std::string>;

TEST(StringUtils, CharactersAreCodePoints) {
    const std::string text = "a\xC3\xA9\xFF" "b";  // a é <stray byte> b
    size_t pos = 0;
    EXPECT_EQ(next_char(text, pos), U'a');
    EXPECT_EQ(next_char(text, pos), U'\u00E9');
    EXPECT_EQ(pos, 3u);
    EXPECT_EQ(next_char(text, pos), kStrayByte + 0xFF);
    std::string out;
    append_char(out, kStrayByte + 0xFF);
    append_char(out, U'\u20AC');
    EXPECT_EQ(out, "\xFF\xE2\x82\xAC");
    EXPECT_TRUE(contains_char("x\xC3\xA9", U'\u00E9'));
    EXPECT_FALSE(contains_char("x\xC3\xA9", U'\u00C3'));
}

TEST(StringUtils, CStringHelpers) {
    EXPECT_TRUE(is_null_or_empty(nullptr));
    EXPECT_TRUE(is_null_or_empty(""));
    EXPECT_FALSE(is_null_or_empty(" "));

    char buf[6] = "ZZZZZ";
    copy_cstr(buf, 4, "abcdef");
    EXPECT_STREQ(buf, "abc");
    EXPECT_EQ(buf[4], 'Z');
    copy_cstr(buf, 0, "x");
    EXPECT_STREQ(buf, "abc");
    copy_cstr(buf, 6, "xy");
    EXPECT_STREQ(buf, "xy");
    copy_cstr(buf, 6, nullptr);
    EXPECT_STREQ(buf, "");

    EXPECT_TRUE(str_equal("ab", "ab"));
    EXPECT_FALSE(str_equal("ab", "abc"));
    EXPECT_FALSE(str_equal("ab", nullptr));
    EXPECT_TRUE(str_equal(nullptr, nullptr));
    EXPECT_TRUE(wstr_equal(u"ab", u"ab"));
    EXPECT_FALSE(wstr_equal(u"ab", u"aB"));

    EXPECT_EQ(find_text("hello", "ll"), 2);
    EXPECT_EQ(find_text("hello", "x"), -1);
    EXPECT_EQ(find_text("hello", nullptr), -1);
}

TEST(StringUtils, AsciiCaseFoldsOnlyAsciiLetters) {
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        const bool upper = b >= 'A' && b <= 'Z', lower = b >= 'a' && b <= 'z';
        EXPECT_EQ(ascii_to_lower(c), upper ? static_cast<char>(b + 32) : c) << b;
        EXPECT_EQ(ascii_to_upper(c), lower ? static_cast<char>(b - 32) : c) << b;
    }
    // UTF-8 sequences pass through: "É" and "é" stay apart.
    EXPECT_EQ(ascii_to_lower("Ab\xC3\x89z_Z9"), "ab\xC3\x89z_z9");
    EXPECT_EQ(ascii_to_upper("Ab\xC3\xA9z_Z9"), "AB\xC3\xA9Z_Z9");
    EXPECT_EQ(ascii_to_lower(""), "");
}

TEST(StringUtils, AsciiComparesWithoutCase) {
    struct Case {
        const char* a;
        const char* b;
        int order;  // the sign of ascii_compare_no_case(a, b)
    };
    const Case cases[] = {
        {"Record", "rECORD", 0},
        {"", "", 0},
        {"abc", "ABD", -1},
        {"ab", "AB c", -1},    // a text that begins the other is less
        {"_", "A", -1},        // letters fold to lower case: '_' sorts before them
        {"Z", "[", 1},
        {"\xC3\x89", "\xC3\xA9", -1},  // other bytes compare as unsigned values
        {"\xC3\x89", "z", 1},
    };
    for (const Case& c : cases) {
        const int got = ascii_compare_no_case(c.a, c.b);
        EXPECT_EQ((got > 0) - (got < 0), c.order) << c.a << " / " << c.b;
        const int back = ascii_compare_no_case(c.b, c.a);
        EXPECT_EQ((back > 0) - (back < 0), -c.order) << c.b << " / " << c.a;
        EXPECT_EQ(ascii_equal_no_case(c.a, c.b), c.order == 0) << c.a << " / " << c.b;
    }
    EXPECT_TRUE(ascii_starts_with_no_case("COM12", "com"));
    EXPECT_TRUE(ascii_starts_with_no_case("usb", ""));
    EXPECT_FALSE(ascii_starts_with_no_case("co", "com"));
    EXPECT_FALSE(ascii_starts_with_no_case("cam1", "com"));
}

TEST(StringUtils, StampText) {
    for (const char* yes : {"2024_3_7_9_5_0", "2024_03_07_09_05_00_rest", "1_2_3_4_5_6_7", "-1_+2_ 3_4_5_6"})
        EXPECT_TRUE(is_stamp_text(yes)) << yes;
    for (const char* no : {"2024_3_7_9_5", "2024-3-7-9-5-0", "x2024_3_7_9_5_0", "", "1 _2_3_4_5_6"})
        EXPECT_FALSE(is_stamp_text(no)) << no;
}

TEST(StringUtils, Replacing) {
    std::string text = "a\\b\\c";
    replace_char(text, '\\', '/');
    EXPECT_EQ(text, "a/b/c");
    text = "\xC3\xA9t\xC3\xA9";
    replace_char(text, U'\u00E9', U'e');
    EXPECT_EQ(text, "ete");
    replace_char(text, U't', U'\u20AC');
    EXPECT_EQ(text, "e\xE2\x82\xAC" "e");

    text = "a:b*c?d";
    replace_chars(text, ":*?", '_');
    EXPECT_EQ(text, "a_b_c_d");
    text = "a_b:c";
    replace_chars(text, "_:", '_');
    EXPECT_EQ(text, "a_b_c");

    text = "aaaa";
    EXPECT_EQ(replace_all(text, "aa", "b"), 2);  // no overlap
    EXPECT_EQ(text, "bb");
    text = "x.y.z";
    EXPECT_EQ(replace_all(text, ".", "::"), 2);
    EXPECT_EQ(text, "x::y::z");
    EXPECT_EQ(replace_all(text, "", "q"), 0);
    EXPECT_EQ(replace_all(text, "none", "q"), 0);
    EXPECT_EQ(text, "x::y::z");
}

TEST(StringUtils, AppendWithSeparator) {
    std::string text;
    append_with_separator(text, "a", ", ");
    EXPECT_EQ(text, "a");
    append_with_separator(text, "", ", ");
    EXPECT_EQ(text, "a");
    append_with_separator(text, "b", ", ");
    EXPECT_EQ(text, "a, b");
}

TEST(StringUtils, Split) {
    EXPECT_EQ(split("a,b,", ","), (Pieces{"a", "b", ""}));
    EXPECT_EQ(split("", ","), (Pieces{""}));
    EXPECT_EQ(split("a,,b", ","), (Pieces{"a", "", "b"}));
    EXPECT_EQ(split("a::b", "::"), (Pieces{"a", "b"}));
    EXPECT_EQ(split("a,b", ""), (Pieces{"a,b"}));
    EXPECT_EQ(split_any("a;b,c;", ",;"), (Pieces{"a", "b", "c", ""}));
    EXPECT_EQ(split_any("", ",;"), (Pieces{""}));
    EXPECT_EQ(split_any("a\xC3\xA9" "b", "\xC3\xA9"), (Pieces{"a", "b"}));
}

TEST(StringUtils, NextToken) {
    const std::string text = "  ab  cd";
    size_t pos = 0;
    EXPECT_EQ(next_token(text, " ", pos), "ab");
    EXPECT_EQ(pos, 5u);
    EXPECT_EQ(next_token(text, " ", pos), "cd");
    EXPECT_EQ(pos, 8u);
    EXPECT_EQ(next_token(text, " ", pos), "");
    EXPECT_EQ(pos, 8u);
    pos = 20;
    EXPECT_EQ(next_token(text, " ", pos), "");
    EXPECT_EQ(pos, 20u);
    pos = 0;
    EXPECT_EQ(next_token("  ,, ", " ,", pos), "");
    EXPECT_EQ(pos, 5u);
}

TEST(StringUtils, SearchesOverKnownLength) {
    const char* text = "abcabc\xC3\xA9";  // 8 bytes
    EXPECT_EQ(find_char(text, 8, 'b'), 1);
    EXPECT_EQ(find_char(text, 8, 'b', 2), 4);
    EXPECT_EQ(find_char(text, 3, 'c', 3), -1);
    EXPECT_EQ(find_char(text, 8, U'\u00E9'), 6);
    EXPECT_EQ(find_char(nullptr, 8, 'a'), -1);
    EXPECT_EQ(find_last_char(text, 8, 'a'), 3);
    EXPECT_EQ(find_last_char(text, 8, 'a', 2), 0);
    EXPECT_EQ(find_last_char(text, 8, 'x'), -1);
    EXPECT_EQ(find_any_char(text, 8, "cb"), 1);
    EXPECT_EQ(find_any_char(text, 8, "x\xC3\xA9"), 6);
    EXPECT_EQ(find_any_char(text, 8, nullptr), -1);
    EXPECT_EQ(find_last_any_char(text, 8, "ab"), 4);
    EXPECT_EQ(find_last_any_char(text, 8, "c", 4), 2);
    EXPECT_EQ(find_substring(text, 8, "bc", 2), 4);
    EXPECT_EQ(find_substring(text, 5, "bc", 2), -1);  // the match would pass the length
    EXPECT_EQ(find_last_substring(text, 8, "abc"), 3);
    EXPECT_EQ(find_last_substring(text, 8, "abc", 2), 0);
    EXPECT_EQ(find_last_substring(text, 8, nullptr), -1);
}

TEST(StringUtils, Trim) {
    struct Case {
        const char* in;
        const char* both;
        const char* left;
        const char* right;
    } cases[] = {
        {" \t a b \r\n", "a b", "a b \r\n", " \t a b"},
        {" \n\r\t", "", "", ""},
        {"", "", "", ""},
        {"\va\f", "\va\f", "\va\f", "\va\f"},  // not in the default set
    };
    for (const Case& c : cases) {
        std::string both = c.in, left = c.in, right = c.in;
        trim(both);
        trim_left(left);
        trim_right(right);
        EXPECT_EQ(both, c.both) << c.in;
        EXPECT_EQ(left, c.left) << c.in;
        EXPECT_EQ(right, c.right) << c.in;
    }
    std::string text = "--x-\xC3\xA9";
    trim(text, "-\xC3\xA9");
    EXPECT_EQ(text, "x");
}
