#include "platform/Encoding.h"

#include <gtest/gtest.h>

using namespace plat;

TEST(Encoding, Utf16RoundTripKeepsEveryUnit) {
    const std::u16string cases[] = {
        u"", u"abc", u"Grüße", u"\x20AC 5", u"\xD83D\xDE00",  // emoji as a pair
        std::u16string(1, char16_t(0xD800)),                   // lone high surrogate
        std::u16string{u'a', char16_t(0xDC01), u'b'},          // lone low surrogate
    };
    for (const auto& c : cases) {
        const std::string utf8 = utf16_to_utf8(c);
        EXPECT_EQ(utf8_to_utf16(utf8), c);
        EXPECT_EQ(utf16_length(utf8), c.size());
    }
}

TEST(Encoding, Utf16LengthOverAsciiRunsAndOthers) {
    const struct {
        std::string text;
        size_t units;
    } cases[] = {
        {"", 0},
        {"abcdefg", 7},
        {"abcdefgh", 8},
        {"abcdefgh\xC3\xA9ijklmnop\xF0\x9F\x98\x80", 19},  // runs of 8, an accent, a pair
        {"\xE2\x82\xAC" "abcdefghijklmnopq", 18},              // a run after a character
        {"abcdefg\xFF" "hijklmnop", 17},                         // an invalid byte is one unit
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utf16_length(c.text), c.units) << c.text;
        EXPECT_EQ(utf16_length(c.text), utf8_to_utf16(c.text).size()) << c.text;
    }
}

TEST(Encoding, Utf16LeBytes) {
    EXPECT_EQ(utf8_to_utf16le_bytes("A\xC3\xA9"), std::string("A\0\xE9\0", 4));
    EXPECT_EQ(utf16le_bytes_to_utf8(std::string("A\0\xE9\0X", 5)), "A\xC3\xA9");
}

TEST(Encoding, InvalidUtf8BecomesReplacement) {
    EXPECT_EQ(utf8_to_utf16("a\xFF" "b"), std::u16string(u"a\xFFFD" u"b"));
    EXPECT_FALSE(is_valid_utf8("a\xC3"));
    EXPECT_FALSE(is_valid_utf8("\xC0\x80"));  // overlong
    EXPECT_TRUE(is_valid_utf8("\xE2\x82\xAC"));
}

TEST(Encoding, StrictUtf8ReplacesSurrogatesAndInvalidBytes) {
    EXPECT_EQ(utf8_replace_surrogates("a\xED\xA0\x80" "b\xED\xB0\x81"), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
    EXPECT_EQ(utf8_replace_surrogates("x\xFF" "y\xC3"), "x\xEF\xBF\xBD" "y\xEF\xBF\xBD");
    const std::string kept = "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC \xF0\x9F\x98\x80";  // Grüße € and an emoji
    EXPECT_EQ(utf8_replace_surrogates(kept), kept);
}

TEST(Encoding, PrefixNeverCutsACharacter) {
    const std::string text = "ab\xE2\x82\xAC" "c";  // a b € c
    EXPECT_EQ(utf8_prefix_length(text, 2), 2u);
    EXPECT_EQ(utf8_prefix_length(text, 3), 2u);
    EXPECT_EQ(utf8_prefix_length(text, 4), 2u);
    EXPECT_EQ(utf8_prefix_length(text, 5), 5u);
    EXPECT_EQ(utf8_prefix_length(text, 100), 6u);
}

TEST(Encoding, CodePages) {
    EXPECT_EQ(codepage_to_utf8("\x80 \xE9", 1252).value(), "\xE2\x82\xAC \xC3\xA9");
    EXPECT_EQ(codepage_to_utf8("\xE9", 0).value(), "\xC3\xA9");
    EXPECT_EQ(utf8_to_codepage("\xE2\x82\xAC\xC3\xA9", 1252).value(), "\x80\xE9");
    // A character the page lacks becomes '?'.
    EXPECT_EQ(utf8_to_codepage("a\xE4\xB8\xAD" "b", 1252).value(), "a?b");
    EXPECT_FALSE(codepage_to_utf8("\xFF", 65001).has_value());
    EXPECT_FALSE(codepage_to_utf8("x", 999999).has_value());
    EXPECT_EQ(codepage_to_utf8("\xC8", 1250).value(), "\xC4\x8C");  // Č
}

TEST(Encoding, EveryAnsiByteSurvivesARoundTrip) {
    std::string all;
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    const auto utf8 = codepage_to_utf8(all, 1252);
    ASSERT_TRUE(utf8.has_value());
    EXPECT_EQ(utf8_to_codepage(*utf8, 1252).value(), all);
    EXPECT_EQ(codepage_to_utf8("\x81", 0).value(), "\xC2\x81");
}
