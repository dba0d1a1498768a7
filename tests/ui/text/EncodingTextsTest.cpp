/*
 * Checks conversion between 8-bit text in a given code page and the UTF-8 strings used by the
 * program, including the fallback for invalid UTF-8. A second test covers copying into a fixed
 * buffer, where a character must not be cut in half.
 */
#include "ui/text/EncodingTexts.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(EncodingTexts, Conversions) {
    std::string out = "old";
    EXPECT_TRUE(ui::ConvertMbToCString("", 65001, out));
    EXPECT_EQ(out, "");
    EXPECT_EQ(ui::MbToCString("\xC5\xBElut\xC3\xBD", 0), ui::MbToCString("\xC5\xBElut\xC3\xBD", 65001));
    EXPECT_EQ(ui::Utf8ToCString("\xC5\xBElut\xC3\xBD"), "\xC5\xBElut\xC3\xBD");
    // Bytes that are not UTF-8 fall back to the ANSI page.
    EXPECT_EQ(ui::MbToCString("caf\xE9", 0), "caf\xC3\xA9");
    EXPECT_EQ(ui::MbToCString("caf\xE9", 1252), "caf\xC3\xA9");
    EXPECT_EQ(ui::CStringToMb("caf\xC3\xA9", 1252), "caf\xE9");
    EXPECT_EQ(ui::CStringToUtf8("caf\xC3\xA9"), "caf\xC3\xA9");
    // The explicit length carries the bytes behind the zero into the call; the result must still
    // end at the zero.
    EXPECT_EQ(ui::MbToCString(std::string_view("ab\0cd", 5), 0), "ab");
    EXPECT_EQ(ui::ToCString(nullptr), "");
    EXPECT_EQ(ui::ToCString("x"), "x");
    EXPECT_TRUE(ui::AssignToCString(nullptr, out));
    EXPECT_EQ(out, "");
}

TEST(EncodingTexts, CopyAsUtf8CutsAtWholeCharacters) {
    struct Case {
        size_t size;
        const char* expected;
    } cases[] = {
        {4, "\xC3\xA9" "a"}, {3, "\xC3\xA9"},
        {2, ""},  // the first character needs two bytes: nothing of it is kept
        {1, ""},
    };
    for (const Case& c : cases) {
        char buffer[8];
        // The filler makes a write past c.size visible. Eight bytes leave room to read
        // buffer[c.size] for the largest size, 4, which is two bytes for the first character, one
        // for "a" and one for the terminator.
        std::memset(buffer, 'x', sizeof buffer);
        ui::CopyAsUtf8("\xC3\xA9" "a", buffer, c.size);
        EXPECT_STREQ(buffer, c.expected) << c.size;
        EXPECT_EQ(buffer[c.size], 'x') << "wrote beyond the buffer";
    }
    char untouched = 'x';
    // With size 0 there is no room even for a terminator, so nothing may be written.
    ui::CopyAsUtf8("abc", &untouched, 0);
    EXPECT_EQ(untouched, 'x');
}

} // namespace
