/*
 * Exercises the conversion of values, units and signal descriptions into display text, with exact
 * strings as results. The chosen frequency and speed units are global: Units sets them and the
 * calls after it read them, so its position in a test decides what the following lines mean.
 * Frequencies and speeds are passed in hertz and come out in the chosen unit, while other values
 * are formatted by the unit passed with them. Further tests vary the unit system, the default
 * detection kind and the loaded language.
 */
#include "ui/text/UnitTexts.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "core/balancer/BalancerSettings.h"
#include "core/texts/MeasDlgSection.h"
#include "core/units/UnitTable.h"
#include "settings/instrument/UnitNames.h"
#include "tests/ui/text/GlobalsScope.h"
#include "ui/text/NumberFormat.h"
#include "settings/instrument/InstrumentGlobalGraphProperties.h"
#include "core/signals/SignalUnit.h"
#include "core/units/DbReference.h"
#include "core/params/ParamEnums.h"
#include "tests/ui/text/LanguageScope.h"

namespace {

using k2200::Unit;

// There is no SetUp, so a test whose results depend on the chosen units has to call Units itself
// first.
class UnitTexts : public ::testing::Test {
protected:
    void Units(int32_t frequency, int32_t speed) { ui::ChangeFrequencyAndSpeedUnits(frequency, speed); }
    uitest::GlobalsScope scope_;
    InstrumentGlobals& g_ = InstrumentGlobals::Global();
};

TEST_F(UnitTexts, CachesFollowTheSettings) {
    struct Case {
        int32_t id;
        // Multiplier from hertz: 60 for the per-minute units, 1 for the per-second ones.
        double factor;
        const char* name;
    } cases[] = {
        {k2200::kUnitHertz, 1, "Hz"}, {k2200::kUnitRpm, 60, "RPM"}, {k2200::kUnitRps, 1, "RPS"},
        {k2200::kUnitCpm, 60, "CPM"}, {k2200::kUnitCps, 1, "CPS"},
        {k2200::kUnitG, 1, "Hz"},     // not a frequency: hertz stands in
        {500, 1, "Hz"},               // beyond the table: row 0, then hertz
    };
    // Both settings get the same id, so each row checks the frequency and the speed side alike.
    for (const Case& c : cases) {
        Units(c.id, c.id);
        EXPECT_EQ(ui::GetFrequencyUnitFactor(), c.factor) << c.id;
        EXPECT_EQ(ui::GetFrequencyUnitName(), c.name) << c.id;
        EXPECT_EQ(ui::GetSpeedUnitFactor(), c.factor) << c.id;
        EXPECT_EQ(ui::GetSpeedUnitName(), c.name) << c.id;
        // the unit keeps the setting's id
        EXPECT_EQ(ui::GetSpeedUnit(), Unit(uint32_t(c.id), k2200::kNoPrefix)) << c.id;
        EXPECT_EQ(ui::GetFrequencyUnit().id, uint32_t(c.id));
    }
}

TEST_F(UnitTexts, SpeedChoiceReachesTheBalancerDefaults) {
    // The two settings differ, so kCPM in the defaults can only come from the speed choice.
    Units(k2200::kUnitHertz, k2200::kUnitCpm);
    (void)ui::GetSpeedUnitFactor();
    // The defaults are read after a speed getter has been called, here and again below. Every
    // record must take the new speed unit, while velocity and mass keep theirs.
    for (size_t r = 0; r < k2200::kBalancerDefaultUnitRecords; ++r) {
        const k2200::BalancerDefaultUnits u = k2200::get_balancer_default_units(r);
        EXPECT_EQ(u.speed, k2200::kCPM);
        EXPECT_EQ(u.velocity, k2200::kMmPerS);
        EXPECT_EQ(u.mass, k2200::kGram);
    }
    Units(k2200::kUnitHertz, k2200::kUnitRpm);
    (void)ui::GetSpeedUnitName();
    EXPECT_EQ(k2200::get_balancer_default_units(0).speed, k2200::kRPM);
}

TEST_F(UnitTexts, InstalledNamesServeTheProcessors) {
    // Installed before the units change, so the names must report the later choice rather than the
    // state at installation.
    ui::InstallUnitNames();
    Units(k2200::kUnitRpm, k2200::kUnitCpm);
    const auto names = GetUnitNames();
    EXPECT_EQ(names->GetFrequencyUnitFactor(), 60);
    EXPECT_EQ(names->GetFrequencyUnitName(), "RPM");
    EXPECT_EQ(names->GetSpeedUnitName(), "CPM");
    EXPECT_EQ(names->GetSpeedUnit(), k2200::kCPM);
    // The installation is global, so it is undone here for the tests that follow.
    SetUnitNames(nullptr);
}

TEST_F(UnitTexts, FrequencyValues) {
    Units(k2200::kUnitRpm, k2200::kUnitRpm);
    using k2200::texts::MeasDlg;
    // 12.5 Hz times 60 is 750 RPM.
    EXPECT_EQ(ui::FrequencyToText(12.5, 4, true), "750");
    EXPECT_EQ(ui::FrequencyValueToText(12.5, false), "750");
    // Zero has two readings. With the flag false it means that no limit is set and gives a word,
    // FminNone here and Byfmax in the function below; with true it prints as a number.
    EXPECT_EQ(ui::FrequencyValueToText(0, false), MeasDlg.FminNone);
    EXPECT_EQ(ui::FrequencyValueToText(0, true), "0");
    EXPECT_EQ(ui::FrequencyOrByFmaxToText(0, false), MeasDlg.Byfmax);
    EXPECT_EQ(ui::FrequencyOrByFmaxToText(0, true), "0");
    const float f = 12.5f;
    EXPECT_EQ(ui::FrequencyWithUnitToText(&f), "750RPM");
    EXPECT_EQ(ui::FrequencyWithUnitToText(nullptr), "???RPM");
    EXPECT_EQ(ui::FrequencyPtrToText(nullptr, true), "???");
    EXPECT_EQ(ui::FrequencyPtrToText(&f, true), "750");
    std::string out;
    ui::FormatOptionalFrequencyOrByFmax(out, nullptr, false);
    EXPECT_EQ(out, "???");
    const int32_t fifty = 50;
    EXPECT_EQ(ui::FrequencyIntToText(&fifty), "3000");
    EXPECT_EQ(ui::FrequencyIntToText(nullptr), "???");

    Units(k2200::kUnitHertz, k2200::kUnitHertz);
    EXPECT_EQ(ui::FrequencyIntToText(&fifty), "50");
    // 0.04 prints as "0" only through rounding. It is not zero, so the FminNone word must not
    // appear although the flag is false.
    EXPECT_EQ(ui::FrequencyValueToText(0.04, false), "0");
    EXPECT_EQ(ui::FrequencyValueToText(0.04, true), "0");
    // 12.25 is exact in binary, a true tie, and goes to the even digit: 12.2, not 12.3.
    EXPECT_EQ(ui::FrequencyValueToText(12.25, true), "12.2");
    EXPECT_EQ(ui::FrequencyToText(std::nan(""), 3, true), "-");
}

TEST_F(UnitTexts, Labels) {
    // Different units for the two settings reveal which one a label reads: the frequency labels
    // show CPM, WithSpeedUnitToText shows RPM.
    Units(k2200::kUnitCpm, k2200::kUnitRpm);
    EXPECT_EQ(ui::SamplingFreqLabelToText(), "Sampling Freq [CPM]");
    struct Case {
        // Types 4 and 22 rename only the maximum to "Range", 12 and 14 change both labels, and an
        // unknown type such as 99 gets the general band wording.
        int32_t type;
        const char* max;
        const char* min;
    } cases[] = {
        {4, "Range [CPM]", "Band fmin [CPM]"},       {22, "Range [CPM]", "Band fmin [CPM]"},
        {12, "DEMOD fmax [CPM]", "DEMOD fmin [CPM]"}, {14, "DEMOD fmax [CPM]", "DEMOD fmin [CPM]"},
        {1, "Band fmax [CPM]", "Band fmin [CPM]"},    {99, "Band fmax [CPM]", "Band fmin [CPM]"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ui::FrequencyMaxLabelToText(c.type), c.max) << c.type;
        EXPECT_EQ(ui::FrequencyMinLabelToText(c.type), c.min) << c.type;
    }
    EXPECT_EQ(ui::WithSpeedUnitToText("Speed"), "Speed [RPM]");
    // The second argument is the value that stands for undefined. -1 matches it and gives the
    // word; 25 does not and is converted, 25 * 60 = 1500.
    EXPECT_EQ(ui::SpeedOrUndefToText(-1.f, -1.f), k2200::texts::MeasDlg.Undef);
    EXPECT_EQ(ui::SpeedOrUndefToText(25.f, -1.f), "1500");
    // NaN is unequal even to itself, so it does not count as the undefined value and is formatted
    // as a number without a value.
    EXPECT_EQ(ui::SpeedOrUndefToText(std::nanf(""), std::nanf("")), "-");
    const uint8_t two = 2;
    // The 2 is a selector, not the divisor: it stands for 16. The flag picks the word in front.
    EXPECT_EQ(ui::ResolutionToText(&two, true), "speed / 16");
    EXPECT_EQ(ui::ResolutionToText(&two, false), "frequency / 16");
    EXPECT_EQ(ui::ResolutionToText(nullptr, false), "???");
}

TEST_F(UnitTexts, ValuesByUnit) {
    using namespace k2200;
    // With phaseRange 0 angles are shown with a sign: 190 becomes 190 - 360 = -170.0, and 12.5
    // gains a plus.
    g_.phaseRange = 0;
    g_.precisionGraph = 3;
    struct Case {
        // The unit decides the decimals: 2.25 is "2.250" in mm but "2.2" in µm. 1.005 gives "1.00"
        // because the nearest double lies just below it. FLT_MAX, DBL_MAX and NaN all count as no
        // value and give "-".
        double value;
        Unit unit;
        const char* text;
    } cases[] = {
        {1.2345, kG, "1.23"},      {1.25, kMPerS2, "1.2"},   {3.14159, kMmPerS, "3.1"},
        {0.12345, kIps, "0.123"},  {2.25, kMm, "2.250"},     {2.25, kUm, "2.2"},
        {1.005, kMil, "1.00"},     {2.25, kInch, "2.2"},     {12.5, kDegree, "+12.5"},
        {-12.5, kDegree, "-12.5"}, {190, kDegree, "-170.0"}, {2.25, kGram, "2.2"},
        {2.25, kKg, "2.250"},      {2.25, kOz, "2.250"},     {2.25, kHz, "2.2"},
        {2.25, kCPS, "2.2"},       {1499.5, kRPM, "1500"},   {1499.5, kCPM, "1500"},
        {1234.5678, kVolt, "1235"}, {0.0005678, kVolt, "568e-06"},
        {double(FLT_MAX), kG, "-"}, {DBL_MAX, kDegree, "-"},
        {std::nan(""), kG, "-"},
    };
    for (const Case& c : cases) EXPECT_EQ(ui::ValueToTextByUnit(c.value, c.unit), c.text) << c.value;
    // the sign is not removed: only the positive mark is invalid
    EXPECT_EQ(ui::ValueToTextByUnit(-double(FLT_MAX), kG).substr(0, 5), "-3402");

    // Lengths follow their own rule for decimals: 2.25 mm is "2" here, but "2.250" through
    // ValueToTextByUnit.
    struct Length {
        Unit unit;
        const char* text;
    } lengths[] = {
        {kMm, "2"},         {Unit(kUnitMeter, 10), "2.2"}, {Unit(kUnitMeter, 9), "2.25"},
        {kMeter, "2.250"},  {kMil, "2"},                 {kInch, "2.2"},
        {Unit(kUnitFoot, kNoPrefix), "2.25"}, {Unit(kUnitYard, kNoPrefix), "2.250"},
        {kIps, "2.250"},   // not a length: as ValueToTextByUnit
    };
    for (const Length& l : lengths) EXPECT_EQ(ui::LengthToTextByUnit(2.25, l.unit), l.text) << l.unit.ToText();
    EXPECT_EQ(ui::LengthToTextByUnit(double(FLT_MAX), kMm), "-");
}

TEST_F(UnitTexts, UnitsType) {
    using namespace k2200;
    // The setting selects from the pair passed in: 0 takes the first unit and leaves the value
    // alone, 1 takes the second and converts, so 25.4 mm becomes 1 inch.
    g_.unitsType = 0;
    EXPECT_EQ(ui::UnitByUnitsTypeToText(kMmPerS, kIps), "mm/s");
    EXPECT_DOUBLE_EQ(ui::ValueByUnitsType(25.4, kMm, kInch), 25.4);
    g_.unitsType = 1;
    EXPECT_EQ(ui::UnitByUnitsTypeToText(kMmPerS, kIps), "ips");
    // Compared with a tolerance because the conversion may leave a rounding error.
    EXPECT_NEAR(ui::ValueByUnitsType(25.4, kMm, kInch), 1.0, 1e-12);
}

TEST_F(UnitTexts, FrfFormats) {
    // The quotient's units follow the unit system; "default" names no units.
    const char* texts[] = {"default",
                           "accelerance [g / N]",
                           "mobility [mm/s / N]",
                           "compliance [\xC2\xB5m / N]",
                           "dynamic mass [N / g]",
                           "mechanical impedance [N / mm/s]",
                           "dynamic stiffness [N / \xC2\xB5m]"};
    // The format number is the index into texts, so the order of that array matters.
    for (int32_t f = 0; f <= 6; ++f) EXPECT_EQ(ui::FrfFormatToText(&f), texts[f]);
    const int32_t seven = 7, minus = -1, compliance = 3;
    EXPECT_EQ(ui::FrfFormatToText(&seven), "???");
    EXPECT_EQ(ui::FrfFormatToText(&minus), "???");
    EXPECT_EQ(ui::FrfFormatToText(nullptr), "???");
    // Only the length unit follows the system: µm turns into mil, while N stays.
    g_.unitsType = 1;
    EXPECT_EQ(ui::FrfFormatToText(&compliance), "compliance [mil / N]");
    g_.unitsType = 0;
}

TEST(HardwareReadings, Texts) {
    EXPECT_EQ(ui::BatteryVoltageToText({7.456}), "7.46 V");
    // The third field marks an error and the fourth assigns it to I2C. On an error the temperature
    // is dropped and the first field appears in hex instead.
    EXPECT_EQ(ui::BoardTemperatureToText({0x1f, 36.25, false, false}), "36.2 \u00b0C");
    EXPECT_EQ(ui::BoardTemperatureToText({0x1f, 36.25, true, false}), "error (0x1f)");
    EXPECT_EQ(ui::BoardTemperatureToText({0x1f, 36.25, true, true}), "error I2C (0x1f)");
}

TEST_F(UnitTexts, UnitsWithDetection) {
    const int32_t rms = 0, peakToPeak = 2, beyond = 9;
    EXPECT_EQ(ui::UnitWithDetectToText(&k2200::kMmPerS, &rms, ""), "mm/s RMS");
    // A given text takes the place of the unit name, and the detection is still appended.
    EXPECT_EQ(ui::UnitWithDetectToText(&k2200::kMmPerS, &peakToPeak, "speed"), "speed True P-P");
    EXPECT_EQ(ui::UnitWithDetectToText(&k2200::kMmPerS, nullptr, ""), "mm/s");
    EXPECT_EQ(ui::UnitWithDetectToText(&k2200::kG, &beyond, ""), "g ???");
    // Without a unit the result is empty, even though a detection and a text are given.
    EXPECT_EQ(ui::UnitWithDetectToText(nullptr, &rms, "speed"), "");
    // kNoUnit is a unit of its own, shown as "-", and so differs from a null pointer.
    const Unit none = k2200::kNoUnit;
    std::string out = "old";
    ui::FormatUnitWithDetect(out, &none, nullptr, "");
    EXPECT_EQ(out, "-");
}

TEST_F(UnitTexts, PhysicalQuantities) {
    // The position is the quantity's number, so entries may not be left out: the empty string at
    // 15 keeps Area at 16 and Unbalance at 22.
    const char* names[] = {"-", "-", "Displacement / Length", "Velocity", "Acceleration", "Temperature", "Voltage",
                           "Speed", "Mass", "Time", "Pressure", "Force", "Power", "Current", "Angle",
                           "" /* percentage: never registered */, "Area", "Volume", "Volumetric flow", "Torque",
                           "Energy", "???", "Unbalance", "???"};
    for (int32_t kind = 0; kind < int32_t(std::size(names)); ++kind)
        EXPECT_EQ(ui::QuantityToText(&kind), names[kind]) << kind;
    const int32_t negative = -1;
    EXPECT_EQ(ui::QuantityToText(&negative), "???");
    EXPECT_EQ(ui::QuantityToText(nullptr), "???");

    // Quantity names come from more than one section: Velocity from Common, Unbalance from
    // Balancer.
    uitest::LanguageScope language("[Common]\nVelocity=Rychlost\n[Balancer]\nUnbalance=Nevyv\u00e1\u017eenost\n"
                                   "[MeasDlg]\nDetectRMS=RMS (ef.)");
    const int32_t velocity = 3, unbalance = 22, rms = 0;
    EXPECT_EQ(ui::QuantityToText(&velocity), "Rychlost");
    EXPECT_EQ(ui::QuantityToText(&unbalance), "Nevyv\u00e1\u017eenost");
    EXPECT_EQ(ui::UnitWithDetectToText(&k2200::kMmPerS, &rms, ""), "mm/s RMS (ef.)");
}

TEST_F(UnitTexts, ALoadedLanguageAndUnitsBetweenCalls) {
    uitest::LanguageScope language(
        "[MeasDlg]\nFminNone=\u017e\u00e1dn\u00e1\nFmax=P\u00e1smo fmax\n"
        "[Common]\nSpeed=OT\u00c1\u010cKY");
    // From here on only the units change, under the same language. The label must follow, from
    // [Hz] to [CPM], while its translated word stays.
    Units(k2200::kUnitHertz, k2200::kUnitRpm);
    EXPECT_EQ(ui::FrequencyValueToText(0, false), "\u017e\u00e1dn\u00e1");
    EXPECT_EQ(ui::FrequencyMaxLabelToText(1), "P\u00e1smo fmax [Hz]");
    // lower case by character, whatever the process locale
    const uint8_t two = 2;
    // Á and Č lie outside ASCII, so lowering only A to Z would leave them as capitals.
    EXPECT_EQ(ui::ResolutionToText(&two, true), "ot\u00e1\u010dky / 16");
    EXPECT_EQ(ui::FrequencyValueToText(12.5, false), "12.5");
    Units(k2200::kUnitCpm, k2200::kUnitRpm);
    EXPECT_EQ(ui::FrequencyMaxLabelToText(1), "P\u00e1smo fmax [CPM]");
    EXPECT_EQ(ui::FrequencyValueToText(12.5, false), "750");
    // CPS has the factor 1 again, so the 750 of the previous unit must not linger.
    Units(k2200::kUnitCps, k2200::kUnitHertz);
    EXPECT_EQ(ui::FrequencyValueToText(12.5, false), "12.5");
    EXPECT_EQ(ui::WithSpeedUnitToText("OT"), "OT [Hz]");
}

TEST_F(UnitTexts, AvailabilityMessages) {
    const k2200::DataType spectrum = k2200::DataType::Spec, minmax = k2200::DataType::MinMax;
    EXPECT_EQ(ui::UnitNotAvailableToText(&spectrum, k2200::kRPM), "spectrum in RPM is not available");
    EXPECT_EQ(ui::UnitNotAvailableToText(nullptr, k2200::kRPM), "??? in RPM is not available");
    // The channel is passed from 0 and shown from 1: 3 becomes ch4.
    EXPECT_EQ(ui::UnrelatedUnitsToText(&minmax, k2200::kMmPerS, k2200::kG, 3),
              "min/max in mm/s is not available for sensor unit (g-ch4)");
    std::string out;
    // 255 must become ch256, so the added one may not wrap round at eight bits.
    ui::FormatUnrelatedUnits(out, &spectrum, k2200::kMmPerS, k2200::kMV, 255);
    EXPECT_EQ(out, "spectrum in mm/s is not available for sensor unit (mV-ch256)");

    // a translation reorders nothing but must take the same values; one that
    // does not falls back to the English text
    {
        // The first message takes two strings, as its English form does, and is used. The second
        // has room for three values where the English one takes four: data type, unit, sensor unit
        // and channel.
        uitest::LanguageScope language(
            "[Messages]\nInAdmissibleUnit=%s v %s nen\u00ed k dispozici\n"
            "UnrelatedUnits=%s v %s: %d\n[MeasDlg]\nDataTypeSpec=spektrum");
        EXPECT_EQ(ui::UnitNotAvailableToText(&spectrum, k2200::kRPM), "spektrum v RPM nen\u00ed k dispozici");
        // Only the sentence falls back to English; the type name filled into it is still the
        // translated one.
        EXPECT_EQ(ui::UnrelatedUnitsToText(&spectrum, k2200::kMmPerS, k2200::kG, 0),
                  "spektrum in mm/s is not available for sensor unit (g-ch1)");
    }
}

TEST_F(UnitTexts, AxisUnits) {
    InstrumentGlobalGraphProperties& graph = InstrumentGlobalGraphProperties::Global();
    // The value type lives in a separate global object, so the test saves it here and writes it
    // back at the end.
    const auto savedValueType = graph.valueType;
    graph.valueType = decltype(graph.valueType)(2);  // the spectra's default kind: P-P
    // The function takes these by pointer, so they need names; a null pointer means not given,
    // which differs from 0.
    const int32_t none = 0, peak = 1, rms = 3, dbScale = 2, linear = 0;
    // Built with the formatter itself, so the table checks how the label is put together and not
    // the digits of the reference.
    const std::string ref = ui::NumberToText(k2200::db_reference(k2200::kMPerS2), 3, true, true, true, false);
    struct Case {
        // Without a unit a linear axis stays empty, even if a text is given, but a dB axis still
        // shows "dB".
        const Unit* unit;
        // 0 asks for the default kind in graph.valueType, P-P for this table; null leaves the
        // detection out altogether.
        const int32_t* detection;
        const int32_t* scale;
        // hide empties the label even though a unit and a text are present. db forces "dB" on a
        // linear scale, and withReference adds the unit and its reference value in brackets.
        bool hide, db, withReference;
        const char* text;
        std::string expected;
    } cases[] = {
        {&k2200::kMPerS2, &rms, &linear, false, false, false, "", "m/s\u00b2 RMS"},
        {&k2200::kMPerS2, &peak, nullptr, false, false, false, "accel", "accel 0-P"},
        {&k2200::kMPerS2, &none, nullptr, false, false, false, "", "m/s\u00b2 P-P"},  // the default kind
        {&k2200::kMPerS2, nullptr, nullptr, false, false, false, "", "m/s\u00b2"},
        {&k2200::kMPerS2, &rms, &dbScale, false, false, true, "", "dB (m/s\u00b2 / " + ref + ")"},
        {&k2200::kMPerS2, &rms, &linear, false, true, false, "", "dB"},
        {nullptr, &rms, &dbScale, false, false, true, "", "dB"},
        {nullptr, &rms, &linear, false, false, false, "accel", ""},
        {&k2200::kMPerS2, &rms, &linear, true, false, false, "accel", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ui::AxisUnitToText(c.unit, c.detection, c.scale, c.hide, c.db, c.withReference, c.text),
                  c.expected);
    // the default kind is read at every call
    graph.valueType = decltype(graph.valueType)(1);
    EXPECT_EQ(ui::AxisUnitToText(&k2200::kMPerS2, &none, nullptr, false, false, false, ""), "m/s\u00b2 0-P");
    graph.valueType = savedValueType;
}

TEST_F(UnitTexts, SignalUnits) {
    const std::string ref = ui::NumberToText(2e-5, 3, true, true, true, false);
    EXPECT_EQ(ui::AmplitudeAxisUnitText(*k2200::SignalUnitCommon::Make(k2200::kMmPerS)), "mm/s");
    EXPECT_EQ(ui::AmplitudeAxisUnitText(*k2200::SignalUnitAmpl::Make(k2200::kMmPerS, 3)), "mm/s RMS");
    // Detection 1 reads 0-P and scale 2 means dB, as in AxisUnits; the last argument is the
    // reference shown after the slash.
    EXPECT_EQ(ui::AmplitudeAxisUnitText(*k2200::SignalUnitAmpl::Make(k2200::kG, 1, 2, 2e-5)),
              "dB (g 0-P / " + ref + ")");
    // The divisor is passed first: newton, then g, reads "g / N".
    EXPECT_EQ(ui::AmplitudeAxisUnitText(*k2200::SignalUnitFrf::Make(k2200::kNewton, k2200::kG)), "g / N");
    // No reference value is given here, so the brackets hold the quotient alone.
    EXPECT_EQ(ui::AmplitudeAxisUnitText(*k2200::SignalUnitFrf::Make(k2200::kNewton, k2200::kG, 2)), "dB (g / N)");
}

} // namespace
