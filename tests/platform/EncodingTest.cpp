/*
 * Checks conversion between UTF-8, UTF-16 and code pages, and case mapping on UTF-8. Expected
 * texts are spelled out as bytes, so the results don't hang on the compiler's source encoding
 * alone. Two policies for lone surrogates appear: the UTF-16 conversions carry them through, while
 * utf8_replace_surrogates turns them into U+FFFD.
 */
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
        // The lone surrogates must have a UTF-8 form of their own; replacing them with U+FFFD here
        // would break the way back.
        const std::string utf8 = utf16_to_utf8(c);
        EXPECT_EQ(utf8_to_utf16(utf8), c);
        EXPECT_EQ(utf16_length(utf8), c.size());
    }
}

TEST(Encoding, Utf16LengthOverAsciiRunsAndOthers) {
    // The fourth row counts 8 + 1 + 8 + 2 = 19 units. Literals are split after some escapes
    // because a hex escape swallows following hex digits: "\xAC" and "a" joined would be read as
    // one escape.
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
    // The explicit length is needed, as the string would otherwise end at its first zero byte.
    EXPECT_EQ(utf8_to_utf16le_bytes("A\xC3\xA9"), std::string("A\0\xE9\0", 4));
    // The odd fifth byte, X, is half a unit and is dropped.
    EXPECT_EQ(utf16le_bytes_to_utf8(std::string("A\0\xE9\0X", 5)), "A\xC3\xA9");
}

TEST(Encoding, InvalidUtf8BecomesReplacement) {
    EXPECT_EQ(utf8_to_utf16("a\xFF" "b"), std::u16string(u"a\xFFFD" u"b"));
    EXPECT_FALSE(is_valid_utf8("a\xC3"));
    EXPECT_FALSE(is_valid_utf8("\xC0\x80"));  // overlong
    EXPECT_TRUE(is_valid_utf8("\xE2\x82\xAC"));
}

TEST(Encoding, StrictUtf8ReplacesSurrogatesAndInvalidBytes) {
    // ED A0 80 and ED B0 81 are U+D800 and U+DC01 in three-byte form; each triple becomes one
    // U+FFFD, not three.
    EXPECT_EQ(utf8_replace_surrogates("a\xED\xA0\x80" "b\xED\xB0\x81"), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
    EXPECT_EQ(utf8_replace_surrogates("x\xFF" "y\xC3"), "x\xEF\xBF\xBD" "y\xEF\xBF\xBD");
    const std::string kept = "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC \xF0\x9F\x98\x80";  // Grüße € and an emoji
    EXPECT_EQ(utf8_replace_surrogates(kept), kept);
}

TEST(Encoding, PrefixNeverCutsACharacter) {
    const std::string text = "ab\xE2\x82\xAC" "c";  // a b € c
    // The euro sign takes bytes 2 to 4, so limits of 2, 3 and 4 stop before it and 5 is the first
    // to include it.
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
    // No value comes back for bytes that are invalid in UTF-8 (page 65001) or for an unknown page
    // number.
    EXPECT_FALSE(codepage_to_utf8("\xFF", 65001).has_value());
    EXPECT_FALSE(codepage_to_utf8("x", 999999).has_value());
    EXPECT_EQ(codepage_to_utf8("\xC8", 1250).value(), "\xC4\x8C");  // Č
}

TEST(Encoding, EveryAnsiByteSurvivesARoundTrip) {
    std::string all;
    // Starts at 1, leaving out the zero byte.
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    const auto utf8 = codepage_to_utf8(all, 1252);
    ASSERT_TRUE(utf8.has_value());
    EXPECT_EQ(utf8_to_codepage(*utf8, 1252).value(), all);
    // Windows-1252 assigns no character to 0x81; it maps to the control code U+0081, which keeps
    // the round trip whole.
    EXPECT_EQ(codepage_to_utf8("\x81", 0).value(), "\xC2\x81");
}

namespace {

TEST(CaseMapping, CodePointsWithoutTheProcessLocale) {
    struct Case {
        const char* upper;
        const char* lower;
    } cases[] = {
        {"SPEED", "speed"},
        {"\xC3\x89" "T\xC3\x89", "\xC3\xA9" "t\xC3\xA9"},                         // ÉTÉ
        {"\xC5\xBD" "LU\xC5\xA4" "OU\xC4\x8C" "K\xC3\x9D", "\xC5\xBE" "lu\xC5\xA5" "ou\xC4\x8D" "k\xC3\xBD"},  // ŽLUŤOUČKÝ
        {"\xC5\x81\xC3\x93" "D\xC5\xB9", "\xC5\x82\xC3\xB3" "d\xC5\xBA"},         // ŁÓDŹ
        {"\xC8\x98" "\xC8\x9A", "\xC8\x99" "\xC8\x9B"},                            // ȘȚ
        {"\xD0\xA7\xD0\x81\xD0\xA0\xD0\x9D", "\xD1\x87\xD1\x91\xD1\x80\xD0\xBD"}, // ЧЁРН
        {"\xCE\x86\xCE\xA3\xCE\xA9", "\xCE\xAC\xCF\x83\xCF\x89"},                  // ΆΣΩ
        {"\xC5\xB8", "\xC3\xBF"},                                                  // Ÿ ÿ
    };
    // Both directions are checked, so a row needs a one-to-one pair of letters. Final sigma can't
    // be one: its capital lowers to the ordinary sigma.
    for (const Case& c : cases) {
        EXPECT_EQ(plat::utf8_to_lower(c.upper), c.lower) << c.upper;
        EXPECT_EQ(plat::utf8_to_upper(c.lower), c.upper) << c.lower;
    }
    // Kept as they are: micro, sharp s, multiplication and division signs,
    // digits, invalid bytes.
    EXPECT_EQ(plat::utf8_to_upper("\xC2\xB5m \xC3\x9F \xC3\x97\xC3\xB7 42 \xFF"), "\xC2\xB5M \xC3\x9F \xC3\x97\xC3\xB7 42 \xFF");
    EXPECT_EQ(plat::utf8_to_lower("\xC3\x97\xC3\xB7"), "\xC3\x97\xC3\xB7");
    EXPECT_EQ(plat::to_upper_code_point(0x03C2), char32_t(0x03A3));  // final sigma
    EXPECT_EQ(plat::to_lower_code_point(0x0130), char32_t(0x0130));
}

} // namespace
