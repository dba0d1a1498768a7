#include "core/text/CodePages.h"

#include <gtest/gtest.h>

using namespace k2200;

namespace {
const std::string kEte = "\xC3\xA9t\xC3\xA9";  // "été" in UTF-8
const std::string kEte1252 = "\xE9t\xE9";
}  // namespace

TEST(CodePages, NarrowToWide) {
    struct Case {
        std::string bytes;
        int32_t codePage;
        std::string expected;
    } cases[] = {
        {kEte1252, 1252, kEte},
        {kEte1252, 0, kEte},
        {kEte1252, 3, kEte},
        {kEte, 65001, kEte},
        {"\xC8", 1250, "\xC4\x8C"},                    // Č
        {kEte1252, 65001, kEte},                       // not UTF-8: read in the ANSI page
        {kEte1252, 99999, kEte},                       // unknown page: the ANSI page
        {std::string("ab\0cd", 5), 1252, "ab"},        // stops at the first zero byte
        {"", 1252, ""},
    };
    for (const Case& c : cases) {
        std::string wide = "old";
        EXPECT_TRUE(narrow_to_wide(c.bytes, c.codePage, wide)) << c.codePage;
        EXPECT_EQ(wide, c.expected) << c.codePage;
    }
    // 0x81 is not UTF-8; the ANSI fallback keeps it as the C1 control U+0081.
    std::string wide = "old";
    EXPECT_TRUE(narrow_to_wide("\x81", 65001, wide));
    EXPECT_EQ(wide, "\xC2\x81");
}

TEST(CodePages, WideToNarrow) {
    std::string bytes;
    EXPECT_TRUE(wide_to_narrow(kEte, 1252, bytes));
    EXPECT_EQ(bytes, kEte1252);
    EXPECT_TRUE(wide_to_narrow(kEte, 0, bytes));
    EXPECT_EQ(bytes, kEte1252);
    EXPECT_TRUE(wide_to_narrow("a\xE4\xB8\xAD", 1252, bytes));  // missing character
    EXPECT_EQ(bytes, "a?");
    EXPECT_TRUE(wide_to_narrow(kEte, 65001, bytes));
    EXPECT_EQ(bytes, kEte);
    EXPECT_TRUE(wide_to_narrow(kEte, 99999, bytes));
    EXPECT_EQ(bytes, kEte1252);
    bytes = "old";
    EXPECT_FALSE(wide_to_narrow("\xFF", 1252, bytes));
    EXPECT_EQ(bytes, "old");
}

TEST(CodePages, Recode) {
    std::string out;
    EXPECT_TRUE(recode("\xFF\xFE", 65001, 65001, out));  // equal pages: copied unchecked
    EXPECT_EQ(out, "\xFF\xFE");
    EXPECT_TRUE(recode(kEte1252, 1252, 65001, out));
    EXPECT_EQ(out, kEte);
    EXPECT_TRUE(recode("\xC8", 1250, 65001, out));
    EXPECT_EQ(out, "\xC4\x8C");
    EXPECT_TRUE(recode("\x81", 65001, 1252, out));  // through the ANSI fallback
    EXPECT_EQ(out, "\x81");
}

TEST(CodePages, NarrowToCStringWidensByteByByteOnFailure) {
    EXPECT_EQ(narrow_to_cstring(kEte1252, 1252), kEte);
    EXPECT_EQ(narrow_to_cstring("\xE9", 99999), "\xC3\xA9");
    EXPECT_EQ(narrow_to_cstring("a\x81", 65001), "a\xC2\x81");  // no ANSI fallback here
    EXPECT_EQ(utf8_to_cstring(kEte), kEte);
    EXPECT_EQ(utf8_to_cstring(kEte1252), kEte);
    EXPECT_EQ(to_utf8(kEte), kEte);
    EXPECT_EQ(to_utf8("\xFF"), "");
}

TEST(CodePages, CodePageText) {
    EXPECT_EQ(CodePageText(std::string("ab\0cd", 5), 65001).ToUtf8(), "ab");
    EXPECT_EQ(CodePageText(kEte1252, 1252).ToUtf8(), kEte);
    EXPECT_EQ(CodePageText("\x81", 1252).ToUtf8(), "\xC2\x81");
    EXPECT_EQ(CodePageText(kEte1252, 0).ToWide(), kEte);

    CodePageText text;
    text.SetUtf8(kEte);
    EXPECT_EQ(text.codePage, 65001);
    EXPECT_EQ(text.bytes, kEte);
    text.SetFromWide("\xC4\x8C", 1250);
    EXPECT_EQ(text.codePage, 1250);
    EXPECT_EQ(text.bytes, "\xC8");
    EXPECT_EQ(text.ToWide(), "\xC4\x8C");
    EXPECT_EQ(text.ToUtf8(), "\xC4\x8C");
}
