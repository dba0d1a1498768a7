/*
 * Pins the exact wording of the validation messages and of the texts for result codes. The
 * formatters write into a string that may hold older text, so the checks also show that it is
 * replaced, and cleared when the label or the limit is empty. The English checks run before the
 * language file is loaded, because loading it changes the texts for the rest of that test.
 */
#include "ui/text/MessageTexts.h"

#include <gtest/gtest.h>

#include "tests/ui/text/LanguageScope.h"

namespace {

using LimitMessage = void (*)(std::string&, const std::string&, const std::string&, const std::string&);

TEST(MessageTexts, ValidationMessages) {
    std::string out = "old";
    ui::FormatInvalidValueMessage(out, "Lines", "abc");
    EXPECT_EQ(out, "Lines: invalid value");
    ui::FormatInvalidValueMessage(out, "", "abc");
    EXPECT_EQ(out, "");

    struct Case {
        LimitMessage format;
        const char* words;
    } cases[] = {
        {ui::FormatMustBeGreaterMessage, "must be greater than"},
        {ui::FormatMustBeGreaterOrEqMessage, "must be greater or equal to"},
        {ui::FormatMustBeLessMessage, "must be less than"},
        {ui::FormatMustBeLessOrEqMessage, "must be less or equal to"},
    };
    for (const Case& c : cases) {
        // The third argument "0" does not show up in the result; only the label, the words and the
        // limit do.
        c.format(out, "Fmax", "0", "10 Hz");
        EXPECT_EQ(out, std::string("Fmax: ") + c.words + " 10 Hz");
        // never half a message
        c.format(out, "Fmax", "0", "");
        EXPECT_EQ(out, "");
        out = "old";
        c.format(out, "", "0", "10 Hz");
        EXPECT_EQ(out, "");
    }

    uitest::LanguageScope language("[Messages]\nMustBeLess=mus\u00ed b\u00fdt men\u0161\u00ed ne\u017e\n"
                                   "InvalidValue=neplatn\u00e1 hodnota");
    ui::FormatMustBeLessMessage(out, "Fmax", "0", "10");
    EXPECT_EQ(out, "Fmax: mus\u00ed b\u00fdt men\u0161\u00ed ne\u017e 10");
    ui::FormatInvalidValueMessage(out, "Fmax", "x");
    EXPECT_EQ(out, "Fmax: neplatn\u00e1 hodnota");
}

// The dispatch number is the distance from 0x80040200: 0x8004FFFF gives 0xFFFF - 0x0200 = 65023.
// 0x80040200 itself and 0x80050000 fall outside that range and are printed in hex without padding.
TEST(MessageTexts, ResultCodesWithoutSystemTexts) {
    struct Case {
        uint32_t code;
        const char* text;
    } cases[] = {
        {0x80040201u, "IDispatch error #1"},
        {0x8004FFFFu, "IDispatch error #65023"},
        {0x80040200u, "Unknown error 0x80040200"},
        {0x80004005u, "Unknown error 0x80004005"},
        {0x00000000u, "Unknown error 0x0"},
        {0x80050000u, "Unknown error 0x80050000"},
    };
    for (const Case& c : cases) EXPECT_EQ(ui::HresultToText(int32_t(c.code)), c.text);
}

} // namespace
