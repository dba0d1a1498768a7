/*
 * Checks the captions and short names that the user interface gives to enumerations, flags, units
 * and averaging settings. Simple enumerations go through one table-driven loop, and the irregular
 * converters are called one by one. Some results depend on global state, namely the spectrum value
 * type, the frequency and speed units and the loaded language, so those tests set it before
 * calling a converter. A last group compares the converters with the parameter catalogue, so that
 * both name a value alike.
 */
#include "ui/text/CaptionTexts.h"

#include <gtest/gtest.h>

#include "core/params/ParamEnums.h"
#include "core/params/ParamDstFreqTempl.h"
#include "core/params/catalogue/ParamDstEnums.h"
#include "core/units/Unit.h"
#include "settings/instrument/Instrument.h"
#include "settings/instrument/InstrumentGlobalGraphProperties.h"
#include "tests/ui/text/GlobalsScope.h"
#include "tests/ui/text/LanguageScope.h"
#include "ui/text/UnitTexts.h"
#include "ui/text/ValueTexts.h"

namespace {

using IntConverter = std::string (*)(const int32_t*);

struct Table {
    const char* name;
    IntConverter convert;
    std::vector<const char*> texts;  // by value from 0
};

TEST(CaptionTexts, SmallEnumerations) {
    // Similar rows are not interchangeable: 1 is "harmonic" for cursor but "periodic" for
    // cursorEx, and 1 is "cascade" for spec but "time" for specEx.
    const Table tables[] = {
        {"lines", ui::GraphLinesToText, {"continuous", "discrete"}},
        {"linesEx", ui::GraphLinesExToText, {"continuous", "discrete", "both"}},
        {"scale", ui::ScaleModeToText, {"max", "auto", "user"}},
        {"axis", ui::AxisScaleToText, {"lin", "log", "dB"}},
        {"phase", ui::PhaseRangeToText, {"-180\u00B0;180\u00B0", "0\u00B0;360\u00B0"}},
        {"play", ui::RecPlaySpeedToText, {"fast", "real time"}},
        {"start", ui::RecAnalysisStartToText, {"continue", "begin", "again", "ask"}},
        {"route", ui::RouteStartButtonToText, {"start", "start next"}},
        {"units", ui::UnitsSystemToText, {"metric", "imperial", "both"}},
        {"display", ui::DisplayModeToText, {"value", "trend"}},
        {"time", ui::TimeViewToText, {"linear", "circular"}},
        {"shift", ui::PhaseShiftViewToText, {"linear", "polar"}},
        {"orbit", ui::OrbitViewToText, {"orbit", "orders"}},
        {"window", ui::SpecWindowToText, {"hanning", "rectangular", "transient", "exponential", "flat top"}},
        {"trig", ui::TrigModeToText,
         {"single", "retrig", "asap", "time", "speed", "manual", "synchronized", "time or speed"}},
        {"trigShort", ui::TrigModeShortToText, {"single", "retrig"}},
        {"runup", ui::RunupModeToText, {"asap", "manual", "speed", "time", "time or speed", "asap all"}},
        {"source", ui::TriggerSourceToText, {"freerun", "external", "manual", "amplitude", "tacho", "manual sequential"}},
        {"cursor", ui::CursorKindToText, {"single", "harmonic", "sideband", "delta"}},
        {"cursorEx", ui::CursorKindExToText, {"single", "periodic", "delta"}},
        {"aps", ui::ApsViewToText, {"single", "aps_t", "ap_s", "ad_s", "polar", "trend3D_t"}},
        {"fresp", ui::FrespViewToText,
         {"ampl,phase", "real,imag", "nyquist", "amplitude", "phase", "coherence", "time", "amplitudes"}},
        {"spec", ui::SpecViewToText, {"amplitude", "cascade", "spectrograph", "phase"}},
        {"specEx", ui::SpecViewExToText, {"amplitude", "time", "phase"}},
    };
    for (const Table& t : tables) {
        // The converters share one loop, so the trace adds the row name to a failure message; the
        // value alone would not tell which row failed.
        SCOPED_TRACE(t.name);
        for (int32_t v = 0; v < int32_t(t.texts.size()); ++v) EXPECT_EQ(t.convert(&v), t.texts[size_t(v)]) << v;
        const int32_t beyond = int32_t(t.texts.size()), negative = -1;
        EXPECT_EQ(t.convert(&beyond), "???");
        EXPECT_EQ(t.convert(&negative), "???");
        EXPECT_EQ(t.convert(nullptr), "???");
    }
    // the writing forms give the same text
    std::string out = "x";
    // The string starts as "x", so an exact match shows that the writing form replaces the old
    // content and does not append to it.
    const int32_t one = 1;
    ui::FormatSpecView(out, &one);
    EXPECT_EQ(out, "cascade");
}

TEST(CaptionTexts, FlagsBytesAndOddForms) {
    const uint8_t zero = 0, two = 2, five = 5;
    // Here 0 means "auto", while for ScaleModeToText 0 is "max" and 1 is "auto", so a value of one
    // must not be passed to the other.
    EXPECT_EQ(ui::ScaleAutoToText(&zero), "auto");
    EXPECT_EQ(ui::ScaleAutoToText(&two), "user");
    EXPECT_EQ(ui::FoundationToText(&zero), "rigid");
    // Three outcomes for one byte: 0 is a known but undefined group, 2 is shown as its number, and
    // 5 is out of range.
    EXPECT_EQ(ui::MachineGroupToText(&zero), "undef");
    EXPECT_EQ(ui::MachineGroupToText(&two), "2");
    EXPECT_EQ(ui::MachineGroupToText(&five), "???");
    EXPECT_EQ(ui::RaceToText(1), "outer");
    EXPECT_EQ(ui::RaceToText(7), "inner");
    // these name a null value unknown
    EXPECT_EQ(ui::IsoFilteringOrderToText(nullptr), "???");
    EXPECT_EQ(ui::TwoStateMeasText(nullptr), "???");
    const k2200::Sampling fast = k2200::Sampling::Fast;
    EXPECT_EQ(ui::TwoStateMeasText(&fast), "fast");
    EXPECT_EQ(ui::WiredValueToText(1), "wireless");
    const int32_t two32 = 2;
    EXPECT_EQ(ui::BalanceCorrectionToText(&two32), "sliding blocks");
    EXPECT_EQ(ui::PhaseAxisUnitToText(&two32), "???");
    // cursors and orbit views by view and kind
    EXPECT_EQ(ui::CursorValueKindToText(1, 2), "coherence");
    EXPECT_EQ(ui::CursorValueKindToText(1, 1), "imag");
    EXPECT_EQ(ui::CursorValueKindToText(1, 0), "real");
    EXPECT_EQ(ui::CursorValueKindToText(0, 1), "phase");
    EXPECT_EQ(ui::CursorValueKindToText(3, 0), "amplitude");
    // Here too the first argument selects the naming: index 1 is "B" with 1 but "Y" with 0.
    EXPECT_EQ(ui::CursorLetterToText(1, 1), "B");
    EXPECT_EQ(ui::CursorLetterToText(0, 1), "Y");
    EXPECT_EQ(ui::CursorLetterToText(0, 0), "X");
    const int32_t zero32 = 0;
    // Value 0 is "center line" or "orbit" depending on the first argument.
    EXPECT_EQ(ui::OrbitDisplayToText(16, &zero32), "center line");
    EXPECT_EQ(ui::OrbitDisplayToText(3, &zero32), "orbit");
    EXPECT_EQ(ui::OrbitDisplayToText(3, &two32), "XY");
    const int32_t source = 3;
    EXPECT_EQ(ui::TriggerSummaryToText(&source, 1), "amplitude, retrig");
    EXPECT_EQ(ui::TriggerSummaryToText(nullptr, 9), "???, ???");
}

TEST(CaptionTexts, IsoClass) {
    // One byte carries both parts. In these samples the low digit is the group and 0x40 marks a
    // flexible foundation, so 0x42 is group 2, flexible, and 0x01 is group 1, rigid. With low
    // digit 5 the class is "not used", and the foundation is not mentioned even though 0x40 is
    // set.
    const uint8_t notUsed = 0x45, group2Flexible = 0x42, group1 = 0x01;
    EXPECT_EQ(ui::IsoClassToText(&notUsed), "not used");
    EXPECT_EQ(ui::IsoClassToText(&group2Flexible), "Group2, Flexible");
    EXPECT_EQ(ui::IsoClassToText(&group1), "Group1, Rigid");
    EXPECT_EQ(ui::IsoClassToText(nullptr), "???");
    // the first character is upper-cased by code point, whatever its length
    uitest::LanguageScope lang("[IsoSettingsDlg]\r\nFoundationFlexible=\xC3\xA9lastique\r\nGroup=Groupe \r\n");
    // The two-byte small letter becomes its two-byte capital; changing the first byte alone would
    // not do that. The space after "Groupe" in the language text is gone from the result.
    EXPECT_EQ(ui::IsoClassToText(&group2Flexible), "Groupe2, \xC3\x89lastique");
}

TEST(CaptionTexts, DetectKindFollowsTheSpectrumDefault) {
    auto& spec = InstrumentGlobalGraphProperties::Global();
    // The value type is global, so it is saved here and put back at the end. The checks in between
    // must stay EXPECT: a failing ASSERT would leave the function before the restore and pass the
    // changed value on to later tests.
    const k2200::ValueTypes saved = spec.valueType;
    EXPECT_EQ(ui::DetectKindToText(1), "0-P");
    EXPECT_EQ(ui::DetectKindToText(2), "P-P");
    EXPECT_EQ(ui::DetectKindToText(3), "RMS");
    EXPECT_EQ(ui::DetectKindToText(4), "???");
    spec.valueType = k2200::ValueTypes::Rms;
    // Kind 0 stands for the default and is resolved through the global at the time of the call, so
    // the same argument gives a new text after each assignment.
    EXPECT_EQ(ui::DetectKindToText(0), "RMS");
    spec.valueType = k2200::ValueTypes::PeakPeak;
    EXPECT_EQ(ui::DetectKindToText(0), "P-P");
    spec.valueType = k2200::ValueTypes::Undef;
    EXPECT_EQ(ui::DetectKindToText(0), "???");
    EXPECT_EQ(ui::DetectKindToText(nullptr), "???");
    spec.valueType = saved;
}

TEST(CaptionTexts, FixedCaptions) {
    uitest::GlobalsScope scope;
    // Captions without a unit argument read these globals: the speed caption shows RPM and the
    // frequency caption Hz. A unit passed in, as in the second power frequency check, takes
    // precedence.
    ui::ChangeFrequencyAndSpeedUnits(k2200::kUnitHertz, k2200::kUnitRpm);
    EXPECT_EQ(ui::IcpCaptionToText(), "ICP");
    EXPECT_EQ(ui::PretrigCaptionToText(), "Pretrig[%]");
    EXPECT_EQ(ui::RunupSpeedCaptionToText(), "Speed Change[RPM]");
    EXPECT_EQ(ui::TachoTrigLevelCaptionToText(), "Trig Level [V]");
    EXPECT_EQ(ui::PowerFrequencyCaptionToText(), "Power/Line Frequency[Hz]");
    EXPECT_EQ(ui::PowerFrequencyCaptionToText("RPM"), "Power/Line Frequency[RPM]");
    const std::string unit = "mm/s", empty;
    EXPECT_EQ(ui::TriggerLevelCaptionToText(&unit), "Ampl Trig Level [mm/s]");
    EXPECT_EQ(ui::TriggerLevelCaptionToText(&empty), "Ampl Trig Level [-]");
    // The cast picks the string version; the function also accepts a pointer to a unit, so a bare
    // nullptr would not select one of them. Null, an empty string and kNoUnit all give "-".
    EXPECT_EQ(ui::TriggerLevelCaptionToText(static_cast<const std::string*>(nullptr)), "Ampl Trig Level [-]");
    EXPECT_EQ(ui::TriggerLevelCaptionToText(&k2200::kNoUnit), "Ampl Trig Level [-]");
    EXPECT_EQ(ui::TriggerLevelCaptionToText(&k2200::kMmPerS), "Ampl Trig Level [mm/s]");
    std::string out;
    ui::LabelWithUnit(out, "Level", &k2200::kMmPerS);
    EXPECT_EQ(out, "Level [mm/s]");
    ui::LabelWithUnit(out, "Level", nullptr);
    EXPECT_EQ(out, "Level [-]");
    const bool wasMa = Instrument::Global().IsDcInputInMilliamps();
    // The unit depends on an instrument setting that this test reads but does not change, so the
    // expected text is chosen to match.
    EXPECT_EQ(ui::OffsetCaptionToText(), wasMa ? "Offset [mA]" : "Offset [mV]");
}

TEST(CaptionTexts, CaptionFormatFromALanguageIsChecked) {
    // a translation that drops its "%s" is refused by the loader, and a
    // translated one that keeps it is used
    uitest::LanguageScope lang("[TrigDlg]\r\nRunupSpeed=Drehzahl\xC3\xA4nderung[%s]\r\n");
    uitest::GlobalsScope scope;
    // CPM differs from the RPM used in the test above, which shows that "%s" is filled with the
    // current speed unit.
    ui::ChangeFrequencyAndSpeedUnits(k2200::kUnitHertz, k2200::kUnitCpm);
    EXPECT_EQ(ui::RunupSpeedCaptionToText(), "Drehzahl\xC3\xA4nderung[CPM]");
}

// Where the parameter catalogue names the same value, both give one text, in
// English and with a language loaded.
void expect_catalogue_agreement() {
    // No literal texts appear here: the catalogue is the reference, so a text changed on one side
    // alone makes the comparison fail.
    for (int32_t v = 0; v < 3; ++v) {
        auto e = k2200::SpecAveragingTypes(v);
        k2200::ParamDstSpecAvg p(&e, 1);
        EXPECT_EQ(ui::AvgTypeToText(&e), p.FormatValue(e)) << v;
        // The flag selects the enumeration behind the number: false for the one with three values,
        // true for the extended one with four, checked in the next loop.
        EXPECT_EQ(ui::AvgTypeExToText(v, false), p.FormatValue(e)) << v;
    }
    for (int32_t v = 0; v < 4; ++v) {
        auto e = k2200::SpecAveragingTypesEx(v);
        k2200::ParamDstSpecAvgEx p(&e, 1);
        EXPECT_EQ(ui::AvgTypeExToText(v, true), p.FormatValue(e)) << v;
        auto s = k2200::StatAveragingTypes(v);
        k2200::ParamDstStatAvg q(&s);
        EXPECT_EQ(ui::StatAvgTypeToText(&s), q.FormatValue(s)) << v;
        auto r = k2200::OctResolutions(v);
        k2200::ParamDstOctResolution o(&r);
        EXPECT_EQ(ui::OctaveResolutionToText(&r), o.FormatValue(r)) << v;
    }
    for (int32_t v = 0; v < 5; ++v) {
        auto e = k2200::OctWeightings(v);
        k2200::ParamDstOctWeighting p(&e);
        EXPECT_EQ(ui::OctWeightingToText(&e), p.FormatValue(e)) << v;
    }
    for (int32_t v = 0; v < 3; ++v) {
        auto e = k2200::QR7_RecorderTrigger(v);
        k2200::ParamDstStartOfRec p(&e);
        EXPECT_EQ(ui::RecTriggerToText(&e), p.FormatValue(e)) << v;
    }
    for (int32_t v = 0; v < 2; ++v) {
        auto e = k2200::Sampling(v);
        k2200::ParamDstSampling p(&e, 1);
        EXPECT_EQ(ui::TwoStateMeasText(&e), p.FormatValue(e)) << v;
    }
    // Range texts include a unit. The catalogue gets it through scaling, which keeps the address
    // of this string, so the string must outlive the loop; the converter has no unit argument.
    const std::string hz = "Hz";
    for (int32_t v = 0; v < 8; ++v) {
        auto e = k2200::OctRanges(v);
        k2200::UnitScaling scaling;
        scaling.unitText = &hz;
        k2200::ParamDstOctRange p(&e, scaling);
        EXPECT_EQ(ui::OctaveRangeToText(&e), p.FormatValue(e)) << v;
    }
}

TEST(CaptionTexts, CatalogueNamesTheSameValuesAlike) {
    uitest::GlobalsScope scope;
    // Hertz is set to match the unit that the octave range check hands to the catalogue.
    ui::ChangeFrequencyAndSpeedUnits(k2200::kUnitHertz, k2200::kUnitHertz);
    expect_catalogue_agreement();
    // The letters after some accented characters are written as \x61 and \x64 because a hex escape
    // takes in all hex digits that follow: a plain "a" or "d" would become part of the escape
    // before it.
    uitest::LanguageScope lang(
        "[MeasDlg]\r\nAvgTypeLinear=lin\xC3\xA9\x61ire\r\nAvgTypeTimeSynchro=synchro\r\n"
        "AvgTypeMedian=m\xC3\xA9\x64iane\r\nOctFrequencyWeightingNone=aucune\r\nSamplingFast=rapide\r\n"
        "\r\n[RecordDlg]\r\nRecTriggerExternal=externe\r\n");
    // Proves that the language is in effect; otherwise the second comparison could pass by
    // comparing English with English again.
    EXPECT_EQ(ui::AvgTypeExToText(3, true), "synchro");
    expect_catalogue_agreement();
}

} // namespace
