/*
 * Checks how a printf-style text is taken apart into the arguments it would consume, and how a
 * translation is compared with its English text on that basis. The first two tests look at the
 * list from format_conversions, its kinds, lengths and positions. The last one runs
 * same_format_conversions over pairs of texts, where wording and layout may differ but the
 * arguments may not.
 */
#include "core/texts/FormatConversions.h"

#include <string>

#include <gtest/gtest.h>

namespace {

using k2200::format_conversions;
using k2200::same_format_conversions;

// The arguments a text asks for, as the letters of FormatConversion::takes,
// each followed by its length modifier.
std::string Takes(std::string_view text) {
    // A space closes each argument, so "%lld" becomes "ill " and a text without arguments stays
    // empty.
    std::string out;
    for (const auto& c : format_conversions(text)) {
        out += c.takes;
        out += c.length;
        out += ' ';
    }
    return out;
}

TEST(FormatConversions, ReadsTheArgumentSequence) {
    // A star is an argument of its own in front of the value, so "%-*.*f" takes three. What cannot
    // be read gives a question mark: a lone percent sign at the end, a positional form, an unknown
    // letter. In "%lhd" the l is taken as the length and the h is then no conversion. "%%" takes
    // nothing.
    const struct {
        const char* text;
        const char* takes;
    } cases[] = {
        {"plain {name} text", ""},
        {"100%% done", ""},
        {"Delete %s?", "s "},
        {"%d of %d", "i i "},
        {"%-8.3f|%+05d|%#x|% i|%'u|%c|%X|%o", "f i i i i i i i "},
        {"%e %E %g %G %a %A %F", "f f f f f f f "},
        {"%ld %lld %hhu %zu %jd %td %Lf %hd", "il ill ihh iz ij it fL ih "},
        {"%*d %.*s %-*.*f", "* i * s * * f "},
        {"%p %n", "p n "},
        {"end %", "? "},
        {"%1$s", "? "},
        {"%y %@", "? ? "},
        {"%lls", "sll "},
        {"%lhd", "?l "},
    };
    for (const auto& c : cases) EXPECT_EQ(Takes(c.text), c.takes) << c.text;
}

TEST(FormatConversions, OffsetsAndSizes) {
    // "%-5s" starts at offset 2 and is four characters long, with its flag and width; "%d" starts
    // at 9. The "%%" behind it is not listed.
    const auto list = format_conversions("a %-5s b %d%%");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].offset, 2u);
    EXPECT_EQ(list[0].size, 4u);
    EXPECT_EQ(list[1].offset, 9u);
    EXPECT_EQ(list[1].size, 2u);
}

TEST(FormatConversions, TranslationMustTakeTheSameArguments) {
    // Flags, widths and the number base may change, since "%d" and "%x" both take an int, but
    // "%ld" takes another size. Order and count must agree. "%n" is refused even if both sides
    // have it, while a lone percent sign passes when the English text ends the same way.
    const struct {
        const char* english;
        const char* translation;
        bool same;
    } cases[] = {
        {"Delete %s?", "Smazat %s?", true},
        {"Delete %s?", "Smazat %-10s?", true},
        {"Plane %d", "Rovina %x", true},
        {"%d%%", "%d %%", true},
        {"%d%%", "%d", true},
        {"no value", "bez hodnoty", true},
        {"{name} here", "{name} tady", true},
        {"Delete %s?", "Smazat?", false},
        {"Delete %s?", "Smazat %d?", false},
        {"%s and %d", "%d and %s", false},
        {"%d", "%ld", false},
        {"%s", "%s %s", false},
        {"over", "nad %s", false},
        {"%d%%", "%d %", false},
        {"%s", "%n", false},
        {"%n", "%n", false},
        {"50 %", "50 %", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(same_format_conversions(c.english, c.translation), c.same) << c.english << " / " << c.translation;
}

} // namespace
