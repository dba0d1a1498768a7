/*
 * Checks the texts of project items and online points, whose names are stored as bytes together
 * with a code page, and the helpers for plain 8-bit strings. The same table of names runs through
 * both record types, so they must decode alike. Bytes that are not valid UTF-8 fall back to the
 * ANSI page even when UTF-8 was requested.
 */
#include "ui/text/ItemTexts.h"

#include <gtest/gtest.h>

#include "core/records/ProjectItem.h"
#include "tests/ui/text/LanguageScope.h"

namespace {

TEST(ItemTexts, ItemIdsAndNames) {
    k2200::k2200_item item;
    item.id = 12;
    item.parentId = 3;
    item.settings.kind = k2200::kItemMeasPlace;
    EXPECT_EQ(ui::ItemIdText(&item), "id: 12;prnt: 3;lvl: 2");
    EXPECT_EQ(ui::ItemIdText(nullptr), "???");

    struct Case {
        std::string bytes;
        uint32_t codePage;
        const char* text;
    } cases[] = {
        {"Pump \xC4\x8D. 3", 0, "Pump \xC4\x8D. 3"},       // 0 is UTF-8
        {"Pump \xC4\x8D. 3", 65001, "Pump \xC4\x8D. 3"},
        {"Motor \xE8", 1250, "Motor \xC4\x8D"},            // Central European page
        {"Motor \xE8", 0, "Motor \xC3\xA8"},               // not UTF-8: the ANSI page
        {"Motor \xE8", 65001, "Motor \xC3\xA8"},
        {"", 0, ""},
    };
    for (const Case& c : cases) {
        item.SetName(c.bytes, c.codePage);
        EXPECT_EQ(ui::CodePageNameToText(&item), c.text) << c.bytes;
        // The second name holds a byte that is not valid UTF-8 and must come out as the same
        // degree sign in every row, whatever the page of the first name.
        ui::OnlinePointView point{c.bytes, int32_t(c.codePage), "opc.\xB0"};
        EXPECT_EQ(ui::CodePageNameToText(&point), c.text) << c.bytes;
        EXPECT_EQ(ui::OpcItemText(point), std::string("name: ") + c.text + ", opcname: opc.\xC2\xB0");
    }
    // a full name field has no terminator
    item.SetName(std::string(60, 'x'), 0);
    EXPECT_EQ(ui::CodePageNameToText(&item), std::string(49, 'x'));
    // The casts choose the overload; a bare nullptr would fit both pointer types and be ambiguous.
    EXPECT_EQ(ui::CodePageNameToText(static_cast<const k2200::k2200_item*>(nullptr)), "???");
    EXPECT_EQ(ui::CodePageNameToText(static_cast<const ui::OnlinePointView*>(nullptr)), "???");
}

TEST(ItemTexts, EightBitTexts) {
    EXPECT_EQ(ui::Utf8TextOrUndef(nullptr), "undef");
    EXPECT_EQ(ui::Utf8TextOrUndef(""), "undef");
    EXPECT_EQ(ui::Utf8TextOrUndef("Fan \xC3\xA8"), "Fan \xC3\xA8");
    const std::string ansi = "50\xB0";
    EXPECT_EQ(ui::StdStringToText(&ansi, 1252), "50\xC2\xB0");
    EXPECT_EQ(ui::StdStringToText(nullptr, 1252), "???");
    std::string out;
    ui::FormatStdString(out, &ansi, 65001);
    EXPECT_EQ(out, "50\xC2\xB0");
    EXPECT_EQ(ui::TextToUtf8("Fan \xC3\xA8"), "Fan \xC3\xA8");
    ui::FormatUtf8(out, "a\xE2\x82\xAC");
    EXPECT_EQ(out, "a\xE2\x82\xAC");

    uitest::LanguageScope language("[MeasDlg]\nundef=nedef");
    EXPECT_EQ(ui::Utf8TextOrUndef(""), "nedef");
}

} // namespace
