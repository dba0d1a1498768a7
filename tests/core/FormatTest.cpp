/*
 * Checks the text formatter with short, long and percent-laden results, then a translatable text
 * before and after a string is bound to it, along with its optional note.
 */
#include "core/text/Format.h"
#include "core/texts/TrText.h"

#include <gtest/gtest.h>

TEST(Format, ShortAndLongResults) {
    EXPECT_EQ(k2200::format("%s: %d (%s)", "open", 2, "missing"), "open: 2 (missing)");
    // With its two brackets the result is 1002 characters, so any cut at a shorter length shows.
    const std::string big(1000, 'x');
    EXPECT_EQ(k2200::format("[%s]", big.c_str()), "[" + big + "]");
    // Outside text with percent signs passes through as an argument unchanged.
    EXPECT_EQ(k2200::format("%s", "100% %s %n"), "100% %s %n");
}

TEST(TrText, UnboundAndBound) {
    k2200::TrText text("invalid text");
    EXPECT_EQ(text.Get(), "invalid text");
    EXPECT_EQ(text.GetNote(), nullptr);
    EXPECT_TRUE(text.Matches("invalid text"));
    EXPECT_FALSE(text.Matches("ungültiger Text"));

    const std::string member = "ungültiger Text";
    // Binding changes what Get returns, while Matches goes on accepting the built-in text too.
    text.Bind(&member);
    EXPECT_EQ(text.Get(), "ungültiger Text");
    EXPECT_TRUE(text.Matches("ungültiger Text"));
    EXPECT_TRUE(text.Matches("invalid text"));
    EXPECT_FALSE(text.Matches("other"));

    k2200::TrText noted("{name} left", "{name} will be replaced by point name");
    EXPECT_STREQ(noted.GetNote(), "{name} will be replaced by point name");
}
