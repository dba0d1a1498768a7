#include "core/text/BoundedFormat.h"
#include "core/text/UnitCaption.h"

#include <gtest/gtest.h>

#include <stdexcept>

TEST(BoundedFormat, NewText) {
    EXPECT_EQ(k2200::format_cstring("%d-%s", 5, "x"), "5-x");
    const char* noFormat = nullptr;
    EXPECT_THROW(k2200::format_cstring(noFormat), std::invalid_argument);
}

TEST(BoundedFormat, NarrowBufferNeverOverflows) {
    char buf[8];
    std::fill(std::begin(buf), std::end(buf), 'Z');
    EXPECT_EQ(k2200::format_narrow(buf, 4, "%s", "abcdef"), -1);
    EXPECT_STREQ(buf, "abc");
    EXPECT_EQ(buf[4], 'Z');
    EXPECT_EQ(k2200::format_narrow(buf, 4, "%s", "abcd"), -1);  // no room for the terminator
    EXPECT_EQ(k2200::format_narrow(buf, 4, "%s%02d", "a", 7), 3);
    EXPECT_STREQ(buf, "a07");
    buf[0] = 'Q';
    EXPECT_EQ(k2200::format_narrow(buf, 0, "%s", "a"), -1);
    EXPECT_EQ(buf[0], 'Q');
    EXPECT_EQ(k2200::format_narrow(nullptr, 4, "%s", "a"), -1);
}

TEST(BoundedFormat, WideBufferCountsUtf16Units) {
    char16_t buf[8];
    EXPECT_EQ(k2200::format_wide(buf, 8, "%s%02d", "Grüße", 3), 7);
    EXPECT_EQ(std::u16string(buf), u"Grüße03");
    EXPECT_EQ(k2200::format_wide(buf, 3, "%s", "Grüße"), -1);
    EXPECT_EQ(std::u16string(buf), u"Gr");
    // A cut never leaves half of a surrogate pair.
    EXPECT_EQ(k2200::format_wide(buf, 3, "a%s", "\xF0\x9F\x98\x80"), -1);
    EXPECT_EQ(std::u16string(buf), u"a");
    EXPECT_EQ(k2200::format_wide(buf, 4, "a%s", "\xF0\x9F\x98\x80"), 3);
    EXPECT_EQ(k2200::format_wide(buf, 0, "a"), -1);
}

TEST(UnitCaption, ReplacesOrAppendsTheUnit) {
    struct Case {
        const char* label;
        const char* expected;
    } cases[] = {
        {"Speed  [m/s]", "Speed [RPM]"},
        {"Speed", "Speed [RPM]"},
        {"Speed [Hz] extra [x]", "Speed [RPM]"},
        {"[Hz]", " [RPM]"},
        {"", " [RPM]"},
    };
    for (const Case& c : cases) EXPECT_EQ(k2200::label_with_unit(c.label, "RPM"), c.expected) << c.label;
    EXPECT_EQ(k2200::label_without_unit("Time   [s]"), "Time");
    EXPECT_EQ(k2200::label_without_unit("Time"), "Time");
    EXPECT_EQ(k2200::label_without_unit("   "), "");
}
