/*
 * Checks FormatChecked, which renders a translated printf-style text only if its conversions fit
 * the arguments passed, and otherwise falls back to the English default given as second parameter.
 * The tests go from matching formats through mismatched translations to a default that does not
 * fit either, and use a log capture to see that the fallbacks are reported. SectionDefault
 * supplies the registered default for a member of a text section.
 */
#include "core/texts/CheckedFormat.h"

#include <gtest/gtest.h>

#include "core/texts/BalancerRotorDlgSection.h"
#include "tests/support/AppLogCapture.h"

namespace {

struct RenderCase {
    const char* format;
    std::string expected;
};

TEST(CheckedFormat, RendersTheConversionsOfSectionTexts) {
    // The default is left empty in this test because it is not used as long as the first text
    // fits.
    EXPECT_EQ(k2200::FormatChecked("Channel %d of %s", "", 3, "board"), "Channel 3 of board");
    EXPECT_EQ(k2200::FormatChecked("100%% %c", "", 'x'), "100% x");
    // The star takes its width from the arguments: 4 is the width, 7 the value.
    EXPECT_EQ(k2200::FormatChecked("%0*d", "", 4, 7), "0007");
    EXPECT_EQ(k2200::FormatChecked("%.*f Hz", "", 2, 3.14159), "3.14 Hz");
    // 2.25 has an exact binary form, so rounding to one decimal is a tie and goes to the even
    // digit, 2.2.
    EXPECT_EQ(k2200::FormatChecked("%5.1f|%-4d|%+d", "", 2.25, 7, 5), "  2.2|7   |+5");
    EXPECT_EQ(k2200::FormatChecked("%x %X %o %u", "", 255, 255, 8, 3u), "ff FF 10 3");
    EXPECT_EQ(k2200::FormatChecked("%ld %lld %lu", "", 5L, -6LL, 7UL), "5 -6 7");
    EXPECT_EQ(k2200::FormatChecked("%.3e %g", "", 12345.678, 0.5), "1.235e+04 0.5");
    // "%c" writes a code point as UTF-8; widths and precisions of texts count
    // code points and never cut inside one.
    EXPECT_EQ(k2200::FormatChecked("%c", "", 0x00B5), "\xC2\xB5");
    // Two code points are three bytes here; a precision counted in bytes would drop the m.
    EXPECT_EQ(k2200::FormatChecked("[%.2s]", "", "\xC2\xB5m/s"), "[\xC2\xB5m]");
    // Two code points in a width of four leave two spaces, although the text has three bytes.
    EXPECT_EQ(k2200::FormatChecked("[%4s]", "", "\xC2\xB5m"), "[  \xC2\xB5m]");
    EXPECT_EQ(k2200::FormatChecked("[%-*s]", "", 4, "ab"), "[ab  ]");
    // A negative width argument means left alignment in the width without its sign.
    EXPECT_EQ(k2200::FormatChecked("[%*s]", "", -4, "ab"), "[ab  ]");
    EXPECT_EQ(k2200::FormatChecked("no values", ""), "no values");
    EXPECT_EQ(k2200::FormatChecked("50%%", ""), "50%");
}

TEST(CheckedFormat, MismatchFormatsTheEnglishDefaultAndLogs) {
    testsupport::AppLogCapture log;
    struct Case {
        const char* translated;
        std::string expected;
    } cases[] = {
        {"%s kanál %d", "Channel 3 of B"},      // arguments swapped
        {"kanál %d", "Channel 3 of B"},         // one missing
        {"%d %s %d", "Channel 3 of B"},         // one too many
        {"%d %s%n", "Channel 3 of B"},          // a count conversion
        {"%d %p", "Channel 3 of B"},            // a pointer
        {"%d %s %", "Channel 3 of B"},          // malformed end
        {"%1$d %2$s", "Channel 3 of B"},        // positional
        {"%f %s", "Channel 3 of B"},            // floating for an integer
        {"kanál %d z %s", "kanál 3 z B"},       // fits: the translation
    };
    for (const Case& c : cases) {
        // Without this the message of an earlier case would satisfy the check of a later one.
        log.Clear();
        EXPECT_EQ(k2200::FormatChecked(c.translated, "Channel %d of %s", 3, "B"), c.expected) << c.translated;
        // The last case is the one translation that fits, recognised by its expected text; the
        // others must leave a message.
        EXPECT_EQ(log.Contains("does not fit"), c.expected != "kanál 3 z B") << c.translated;
    }
}

TEST(CheckedFormat, DefaultThatDoesNotFitIsShownUnformatted) {
    testsupport::AppLogCapture log;
    // The number 1.5 fits neither %s nor %d, so the default comes back with its conversion still
    // in it.
    EXPECT_EQ(k2200::FormatChecked("%s %s", "Value %d", 1.5), "Value %d");
    EXPECT_TRUE(log.Contains("shown unformatted"));
}

TEST(CheckedFormat, HugeWidthsAreBounded) {
    const std::string out = k2200::FormatChecked("%999999999d", "", 1);
    // The width asks for almost a billion characters. The result stays within 1024 bytes and still
    // ends with the value, since the padding stands in front.
    EXPECT_LE(out.size(), 1024u);
    EXPECT_EQ(out.back(), '1');
}

TEST(CheckedFormat, SectionMemberUsesItsRegisteredDefault) {
    using k2200::texts::BalancerRotorDlg;
    EXPECT_EQ(k2200::SectionDefault(BalancerRotorDlg, BalancerRotorDlg.sameasbalancingspeed),
              "same as balancing speed");
    const std::string outside = "x";
    // A string that is no member of the section is its own default.
    EXPECT_EQ(k2200::SectionDefault(BalancerRotorDlg, outside), "x");
}

} // namespace
