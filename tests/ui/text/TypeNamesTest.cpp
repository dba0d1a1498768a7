/*
 * Fixes the words shown for data types, subtypes, modules and global menu items, passing raw
 * integers that include values on both sides of the known ranges. Data-type names are also
 * compared with the parameter catalogue, in English and under a loaded language, so that the two
 * sources stay in step. Menu texts depend on global flags as well, which the last test switches
 * inside one scope.
 */
#include "ui/text/TypeNames.h"

#include <gtest/gtest.h>

#include "core/params/ParamEnums.h"
#include "core/params/catalogue/ParamDstDataType.h"
#include "core/texts/ModulsSection.h"
#include "tests/ui/text/GlobalsScope.h"
#include "tests/ui/text/LanguageScope.h"

namespace {

using k2200::DataType;

// The converter takes a pointer, with null meaning no type, so the number needs a local variable
// whose address can be passed.
std::string name_of(int32_t v) {
    const DataType t = DataType(v);
    return ui::MeasQuantityToText(&t);
}

TEST(TypeNames, DataTypes) {
    EXPECT_EQ(ui::MeasQuantityToText(nullptr), "???");
    struct Case {
        int32_t type;
        const char* text;
    } cases[] = {{0, "???"},  {1, "overall"},  {5, "???"},  {8, "???"},  {13, "g-demod spectrum"},
                 {26, "???"}, {36, "???"},     {46, "???"}, {47, "TOLM g-demod time"},
                 {48, "TOLM spectrum"},        {49, "g-demod spectrum"}, {50, "TOLM overall"},
                 {51, "TOLM g-demod overall"}, {52, "Vexel point"},      {54, "vfd bearing spectrum"},
                 {56, "order analyzer"},       {57, "???"},              {-1, "???"}};
    for (const Case& c : cases) EXPECT_EQ(name_of(c.type), c.text) << c.type;
}

// The data-type parameter names every type this converter names alike (the
// two differ on 49, which the converter shares with 13, and on the types
// without a name here).
TEST(TypeNames, DataTypesAgreeWithTheCatalogue) {
    // Kept as a lambda because the comparison runs twice, before and after the language is loaded.
    auto check = [] {
        const auto& catalogue = k2200::data_type_long_texts();
        for (int32_t v = 1; v <= 56; ++v) {
            if (v == 49) continue;
            const std::string own = name_of(v);
            // Types such as 5 and 8 have no name in this converter, so there is nothing to
            // compare.
            if (own == "???") continue;
            EXPECT_EQ(own, catalogue[size_t(v)]->Get()) << v;
        }
    };
    check();
    uitest::LanguageScope lang("[MeasDlg]\r\nDataTypeSpec=Spektrum\r\nDataTypeDemodSpec=Demod-Spektrum\r\n");
    EXPECT_EQ(name_of(4), "Spektrum");
    // 49 takes its word from the same key as type 13, so one translated line changes both.
    EXPECT_EQ(name_of(49), "Demod-Spektrum");
    check();
}

TEST(TypeNames, Subtypes) {
    EXPECT_EQ(ui::SubtypeToText(0), "GENERAL");
    EXPECT_EQ(ui::SubtypeToText(6), "ISO 0-P");
    EXPECT_EQ(ui::SubtypeToText(15), "OVERALL SPECTRUM");
    EXPECT_EQ(ui::SubtypeToText(16), "???");
    EXPECT_EQ(ui::SubtypeToText(-1), "???");
}

TEST(TypeNames, Modules) {
    EXPECT_EQ(ui::ModuleStartName(0), "mainscreen");
    EXPECT_EQ(ui::ModuleStartName(15), "thermal camera");
    EXPECT_EQ(ui::ModuleStartName(17), "galery");
    EXPECT_EQ(ui::ModuleStartName(18), "MCSA");
    EXPECT_EQ(ui::ModuleStartName(20), "waveform animation");
    EXPECT_EQ(ui::ModuleStartName(21), "");
    EXPECT_EQ(ui::ModuleStartNameToText(-1), "");
    // Titles are worded apart from the start names and may contain a line break.
    EXPECT_EQ(ui::GetModuleTitle(0), "Main\nScreen");
    EXPECT_EQ(ui::GetModuleTitle(9), "Octave Analysis");
    EXPECT_EQ(ui::GetModuleTitle(20), "Waveform Animation");
    EXPECT_EQ(ui::GetModuleTitle(-1), "");
    // the title is the section member itself
    EXPECT_EQ(&ui::GetModuleTitle(4), &k2200::texts::Moduls.Balancer);
}

TEST(TypeNames, GlobalMenu) {
    uitest::GlobalsScope scope;
    InstrumentGlobals& g = InstrumentGlobals::Global();
    EXPECT_EQ(ui::GlobalMenuItemToText(0), "not used");
    EXPECT_EQ(ui::GlobalMenuItemToText(14), "Graph Properties");
    EXPECT_EQ(ui::GlobalMenuItemToText(15), "Speed Check");
    EXPECT_EQ(ui::GlobalMenuItemToText(29), "Log\nOff");
    // The line variant puts a blank where the text breaks.
    EXPECT_EQ(ui::GlobalMenuItemToLine(29), "Log Off");
    EXPECT_EQ(ui::GlobalMenuItemToText(31), "Test");
    EXPECT_EQ(ui::GlobalMenuItemToText(32), "???");
    EXPECT_EQ(ui::GlobalMenuItemToText(-1), "???");
    // Item 26 depends on two flags. It reads "Exit" with virtualUseWindow set and virtualPowerOff
    // clear; the other two combinations tried here give "Power Off".
    g.virtualUseWindow = true;
    g.virtualPowerOff = false;
    EXPECT_EQ(ui::GlobalMenuItemToText(26), "Exit");
    g.virtualPowerOff = true;
    EXPECT_EQ(ui::GlobalMenuItemToText(26), "Power Off");
    g.virtualPowerOff = false;
    g.virtualUseWindow = false;
    EXPECT_EQ(ui::GlobalMenuItemToText(26), "Power Off");
    // The language text holds a backslash and an n, not a real line break; the one-line form must
    // still show a blank there.
    uitest::LanguageScope lang("[Buttons]\r\nLogOff=Ab-\\nmelden\r\n");
    EXPECT_EQ(ui::GlobalMenuItemToLine(29), "Ab- melden");
}

} // namespace
