#include "ui/text/EnumTexts.h"

#include <gtest/gtest.h>

#include "core/records/BearingParams.h"
#include "core/texts/CommonSection.h"
#include "engine/status/EngineTexts.h"
#include "core/records/MeasHeader.h"
#include "tests/ui/text/LanguageScope.h"

namespace {

TEST(EnumTexts, YesNoOnOff) {
    const bool t = true, f = false;
    EXPECT_EQ(ui::YesNoToText(&t), "yes");
    EXPECT_EQ(ui::YesNoToText(&f), "no");
    EXPECT_EQ(ui::YesNoToText(nullptr), "???");
    EXPECT_EQ(ui::OnOffToText(&t), "on");
    EXPECT_EQ(ui::OnOffToText(&f), "off");
    // a loaded language shows at the next call
    using k2200::texts::Common;
    // A copy of the shared text, written back at the end of the test; the check between is an
    // EXPECT, which carries on after a failure and so reaches the restore.
    const std::string saved = Common.On;
    Common.On = "zap.";
    EXPECT_EQ(ui::OnOffToText(&t), "zap.");
    Common.On = saved;
}

TEST(EnumTexts, PresetNames) {
    ui::AnalyserPresetView own{true, "Pump \xC4\x8D. 3", 4};
    EXPECT_EQ(ui::PresetNameToText(&own), "Pump \xC4\x8D. 3");
    ui::AnalyserPresetView byType{false, "", 2};
    EXPECT_EQ(ui::PresetNameToText(&byType), "ISO RMS");
    byType.subtype = 15;
    EXPECT_EQ(ui::PresetNameToText(&byType), "OVERALL SPECTRUM");
    byType.subtype = 16;
    EXPECT_EQ(ui::PresetNameToText(&byType), "???");
    EXPECT_EQ(ui::PresetNameToText(nullptr), "???");
}

TEST(EnumTexts, Lists) {
    const std::vector<std::string> none, two{"a", "b"};
    EXPECT_EQ(ui::TextListToText(&none), "");
    EXPECT_EQ(ui::TextListToText(&two), "a\nb");
    EXPECT_EQ(ui::TextListToText(nullptr), "???");
    std::string out;
    ui::FormatTabbedTextList(out, &two);
    // Here each entry ends with a line break, the last one included, whereas TextListToText puts
    // breaks only between entries.
    EXPECT_EQ(out, "\ta\n\tb\n");
    ui::FormatTabbedTextList(out, nullptr);
    EXPECT_EQ(out, "???");
    std::string text;
    // This prepares a text for a further word, so an empty text must not gain a leading blank.
    ui::AppendBlankIfNotEmpty(text);
    EXPECT_EQ(text, "");
    text = "x";
    ui::AppendBlankIfNotEmpty(text);
    EXPECT_EQ(text, "x ");
}

// One converter over an int table: the texts of 0, 1, ... and "???" one past
// the end, below 0 and for null.
using IntConverter = std::string (*)(const int32_t*);

void ExpectTable(IntConverter convert, std::vector<std::string> texts, const char* name) {
    for (int32_t v = 0; v < int32_t(texts.size()); ++v) EXPECT_EQ(convert(&v), texts[size_t(v)]) << name << v;
    const int32_t past = int32_t(texts.size()), negative = -1;
    EXPECT_EQ(convert(&past), "???") << name;
    EXPECT_EQ(convert(&negative), "???") << name;
    EXPECT_EQ(convert(nullptr), "???") << name;
}

TEST(EnumTexts, IntTables) {
    ExpectTable(ui::NoOnlyToText, {"no"}, "no only");
    ExpectTable(ui::AmplitudeFrequencyToText, {"amplitude", "frequency"}, "amplitude/frequency");
    ExpectTable(ui::AxisZKindToText, {"time", "speed", "regular"}, "axis z");
    ExpectTable(ui::OrderZToText, {"first in front", "last in front"}, "order z");
    ExpectTable(ui::SpectrumKindToText,
                {"amplitude spectrum", "power spectrum", "amplitude spectral density", "power spectral density",
                 "energy spectral density"},
                "spectrum kind");
    ExpectTable(ui::FrespResultTypeToText, {"H1", "H2", "H3", "PAS"}, "frf result");
    ExpectTable(ui::TrigEdgeToText, {"rising", "falling"}, "trig edge");
    ExpectTable(ui::CursorTypeToText, {"linear", "maxs"}, "cursor");
    ExpectTable(ui::InterfaceStyleToText, {"Old (QR7 I)", "Old (QR7 II)", "New (QR8)"}, "style");
    ExpectTable(ui::IrColorSpectrumToText, {"colored", "black and white"}, "ir colours");

    std::string out;
    const int32_t two = 2, three = 3;
    ui::FormatColorScheme(out, &two, "Night");
    // Value 2 takes the name passed by the caller in place of a table text, which is why this
    // converter cannot go through ExpectTable; 3 is the first value out of range.
    EXPECT_EQ(out, "Night");
    EXPECT_EQ(ui::ColorSchemeToText(&three, "Night"), "???");
    EXPECT_EQ(ui::TrigEdgeLabelToText(), "Trig Edge");
    ui::FormatTrigEdgeLabel(out);
    EXPECT_EQ(out, "Trig Edge");
}

// The converters treat small numbers differently: counts show 0 and 1 both as off,
// IntToTextOrUndef replaces only 0, and OctaveKindToText has words for 2 and 10 and prints the
// other numbers.
TEST(EnumTexts, CountsAndNumbers) {
    struct Case {
        int32_t value;
        const char* count;
        const char* orUndef;
        const char* octave;
    } cases[] = {
        {0, "off", "undef", "0"}, {1, "off", "1", "1"},     {2, "2", "2", "octave"},
        {10, "10", "10", "decade"}, {255, "255", "255", "255"}, {-4, nullptr, "-4", "-4"},
    };
    for (const Case& c : cases) {
        // The count converters take unsigned values, where -4 would turn into 252 as a byte, so
        // that row has no count text and skips them.
        if (c.count) {
            const uint8_t byte = uint8_t(c.value);
            const uint32_t whole = uint32_t(c.value);
            EXPECT_EQ(ui::CountToText(&byte), c.count) << c.value;
            EXPECT_EQ(ui::IntCountToText(&whole), c.count) << c.value;
        }
        EXPECT_EQ(ui::IntToTextOrUndef(&c.value), c.orUndef) << c.value;
        EXPECT_EQ(ui::OctaveKindToText(&c.value), c.octave) << c.value;
    }
    // This is above the signed 32-bit maximum of 2147483647; printed as signed it would come out
    // as -294967296.
    const uint32_t big = 4000000000u;
    EXPECT_EQ(ui::IntCountToText(&big), "4000000000");
    EXPECT_EQ(ui::CountToText(nullptr), "???");
    EXPECT_EQ(ui::IntCountToText(nullptr), "???");
    EXPECT_EQ(ui::IntToTextOrUndef(nullptr), "???");
    EXPECT_EQ(ui::OctaveKindToText(nullptr), "???");
    EXPECT_EQ(ui::DisplayTurnOffToText(0), "never");
    EXPECT_EQ(ui::DisplayTurnOffToText(15), "15");
}

TEST(EnumTexts, ColoursAndFlags) {
    EXPECT_EQ(ui::ButtonTextColorToText(0x000000), "black");
    EXPECT_EQ(ui::ButtonTextColorToText(0xFFFFFF), "white");
    EXPECT_EQ(ui::ButtonTextColorToText(0x010000), "???");  // blue 1
    EXPECT_EQ(ui::ButtonTextColorToText(0x0000FF), "???");  // pure red
    const bool yes = true, no = false;
    EXPECT_EQ(ui::KorimUseTachoToText(&yes), "yes");
    EXPECT_EQ(ui::KorimUseTachoToText(&no), "no");
    EXPECT_EQ(ui::KorimUseTachoToText(nullptr), "???");
    EXPECT_EQ(ui::NoticesMarkToText(true), "(N)");
    EXPECT_EQ(ui::NoticesMarkToText(false), "");
}

TEST(EnumTexts, Bearings) {
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would never
    // end. Of all 256 byte values, 1 alone means outer.
    for (int race = 0; race < 256; ++race) {
        const uint8_t r = uint8_t(race);
        EXPECT_EQ(ui::BearingRaceToText(&r), race == 1 ? "outer" : "inner") << race;
    }
    EXPECT_EQ(ui::BearingRaceToText(nullptr), "???");
    const uint8_t types[] = {0, 1, 2, 3};
    EXPECT_EQ(ui::BearingTypeToText(&types[0]), "database");
    EXPECT_EQ(ui::BearingTypeToText(&types[1]), "user");
    EXPECT_EQ(ui::BearingTypeToText(&types[2]), "undef");
    EXPECT_EQ(ui::BearingTypeToText(&types[3]), "???");

    k2200::BearingParams bearing;
    // The name stays set through all three kinds, which shows that kind alone decides whether it
    // is displayed: only the database kind returns it.
    bearing.bearing.name = "6205-2RS Ø";
    bearing.kind = k2200::BearingParams::kKindNone;
    EXPECT_EQ(ui::BearingNameToText(&bearing), "undef");
    bearing.kind = k2200::BearingParams::kKindGeometry;
    EXPECT_EQ(ui::BearingNameToText(&bearing), "user");
    bearing.kind = k2200::BearingParams::kKindDatabase;
    EXPECT_EQ(ui::BearingNameToText(&bearing), "6205-2RS Ø");
    EXPECT_EQ(ui::BearingNameToText(nullptr), "???");
}

TEST(EnumTexts, BufferAndDeviceErrors) {
    const char* buffer[] = {"No Error", "Unknown Data Type", "Invalid meas setting", "Invalid channels setting",
                            "Invalid sensor setting", "Invalid sensor position", "Invalid trigger setting",
                            "Improper frequency ranges",
                            "More than one channel used or improper frequency ranges", "Signal source error",
                            "Undefined sensor serial number", "Unsupported sensor type"};
    for (int32_t code = 0; code < 12; ++code) EXPECT_EQ(ui::BufferErrorToText(&code), buffer[code]);
    const int32_t twelve = 12, negative = -1;
    EXPECT_EQ(ui::BufferErrorToText(&twelve), "Unknown Error");
    EXPECT_EQ(ui::BufferErrorToText(&negative), "Unknown Error");
    EXPECT_EQ(ui::BufferErrorToText(nullptr), "???");

    // Codes 4, 17 and 19 have their own texts. Of the rest, 20 and 99 above that range are
    // unknown, while 0, 18 and -5 share the second initialisation text.
    struct Case {
        int32_t code;
        const char* text;
    } devices[] = {
        {4, "Setup Error"}, {17, "Device Initialisation (1)"}, {19, "Memory Error"}, {20, "Unknown Error"},
        {99, "Unknown Error"}, {0, "Device Initialisation (2)"}, {18, "Device Initialisation (2)"},
        {-5, "Device Initialisation (2)"},
    };
    for (const Case& c : devices) {
        EXPECT_EQ(ui::DeviceErrorToText(c.code), c.text) << c.code;
        std::string out;
        ui::FormatDeviceError(out, c.code);
        EXPECT_EQ(out, c.text) << c.code;
    }
}

TEST(EnumTexts, ALoadedLanguageShowsAtTheNextCall) {
    uitest::LanguageScope language(
        "[GraphPropertiesDlg]\nAxisZSpeed=ot\u00e1\u010dky\n"
        "[GlobalDlg]\nInterfaceStyleNew=Nov\u00fd\nDisplayTurnoffNever=nikdy\n"
        "[BufferError]\nEunknown=Nezn\u00e1m\u00e1 chyba\n"
        "[MenuProject]\nNotices=\u017d\u00e1dosti\n"
        "[DeviceMsg]\nInit=Inicializace\n"
        "[RunupGlobals]\nLengthUndef=nedef\n");
    // Comes after the language is loaded and before the first converter call, so that the device
    // text checked below shows the translated word.
    engine_texts::BindToSections();
    const int32_t one = 1, two = 2, zero = 0, big = 40;
    EXPECT_EQ(ui::AxisZKindToText(&one), "ot\u00e1\u010dky");
    // Only the word is translated; the part in brackets is added by the converter and stays the
    // same in each language.
    EXPECT_EQ(ui::InterfaceStyleToText(&two), "Nov\u00fd (QR8)");
    EXPECT_EQ(ui::DisplayTurnOffToText(0), "nikdy");
    EXPECT_EQ(ui::BufferErrorToText(&big), "Nezn\u00e1m\u00e1 chyba");
    // the first character, not the first byte
    EXPECT_EQ(ui::NoticesMarkToText(true), "(\u017d)");
    EXPECT_EQ(ui::DeviceErrorToText(17), "Inicializace (1)");
    EXPECT_EQ(ui::IntToTextOrUndef(&zero), "nedef");
}

TEST(EnumTexts, StatusOfRecords) {
    EXPECT_EQ(ui::StatusToText(0), "");
    // Two bits are set, yet a single text is expected, not one for each bit.
    EXPECT_EQ(ui::StatusToText(0x8000 | 0x10000), "Stream error");
    EXPECT_EQ(ui::StatusToText(0x5), "ICP error");  // no channel list: no numbers
    k2200::MeasHeader header;
    header.status = 0x100 | 0x80;
    EXPECT_EQ(ui::HeaderStatusToText(&header), "High speed");
    EXPECT_EQ(ui::HeaderStatusToText(nullptr), "???");
    std::string out;
    ui::FormatStatus(out, 0x20000);
    EXPECT_EQ(out, "Machine not running");
    EXPECT_EQ(ui::IntValueToText(-42), "-42");
}

} // namespace
