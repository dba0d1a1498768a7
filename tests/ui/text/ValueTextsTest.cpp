#include "ui/text/ValueTexts.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>

#include "core/cells/OrdersParam.h"
#include "core/params/ParamEnums.h"
#include "core/texts/CommonSection.h"
#include "core/units/UnitTable.h"
#include "tests/ui/text/GlobalsScope.h"
#include "ui/text/UnitTexts.h"

namespace {

class ValueTexts : public ::testing::Test {
protected:
    void SetUp() override { Units(k2200::kUnitHertz, k2200::kUnitHertz); }
    void Units(int32_t frequency, int32_t speed) { ui::ChangeFrequencyAndSpeedUnits(frequency, speed); }
    uitest::GlobalsScope scope_;
    InstrumentGlobals& g_ = InstrumentGlobals::Global();
};

TEST_F(ValueTexts, GraphAndStatusValuesFollowThePrecisions) {
    g_.precisionGraph = 3;
    g_.precisionStatus = 4;
    g_.smallNumVisible = false;
    EXPECT_EQ(ui::GraphValueToText(2.5), "2.50");
    EXPECT_EQ(ui::GraphValueToTextTrimmed(2.5, true), "+2.5");
    EXPECT_EQ(ui::GraphValueToTextTrimmed(-2.5, true), "-2.5");
    EXPECT_EQ(ui::GraphValueToTextTrimmed(2.5, false), "2.5");
    EXPECT_EQ(ui::GraphValueToTextPlain(2.5), "2.50");
    std::string out;
    ui::FormatStatusValue(out, 2.5);
    EXPECT_EQ(out, "2.5");
    g_.precisionGraph = 5;
    EXPECT_EQ(ui::GraphValueToText(2.5), "2.5000");
    // not-a-number and the no-value marks are the invalid mark
    EXPECT_EQ(ui::GraphValueToText(std::nan("")), "-");
    EXPECT_EQ(ui::GraphValueToTextPlain(double(FLT_MAX)), "-");
}

TEST_F(ValueTexts, SpeedsAndFrequenciesFollowTheUnits) {
    Units(k2200::kUnitRpm, k2200::kUnitCpm);
    EXPECT_EQ(ui::SpeedToText(12.5, 4, true), "750");
    const float hz = 12.5f;
    EXPECT_EQ(ui::SpeedParamToText(&hz), "750");
    EXPECT_EQ(ui::FrequencyRoundToText(&hz), "750");
    EXPECT_EQ(ui::SpeedRoundToText(&hz), "750");
    EXPECT_EQ(ui::LineFrequencyToText(&hz), "750");
    EXPECT_EQ(ui::SpeedFrequencyToText(&hz), "750");
    const double analysis = 25.0, zero = 0.0, power = 50.0;
    EXPECT_EQ(ui::AnalysisFrequencyToText(&analysis), "1500");
    EXPECT_EQ(ui::AnalysisFrequencyToText(&zero), "speed");
    EXPECT_EQ(ui::PowerFrequencyToText(&power), "3000");
    EXPECT_EQ(ui::PowerFrequencyToText(&power, 1.0), "50");
    const k2200::OctRanges r5 = k2200::OctRanges::F1To500;
    EXPECT_EQ(ui::OctaveRangeToText(&r5), "60-30000");

    Units(k2200::kUnitHertz, k2200::kUnitHertz);
    EXPECT_EQ(ui::FrequencyRoundToText(&hz), "12.50");
    EXPECT_EQ(ui::SpeedRoundToText(&hz), "12.50");
    EXPECT_EQ(ui::AnalysisFrequencyToText(&analysis), "25");
    EXPECT_EQ(ui::OctaveRangeToText(&r5), "1-500");
    const k2200::OctRanges r8 = k2200::OctRanges::F1To63, bad = static_cast<k2200::OctRanges>(-1);
    EXPECT_EQ(ui::OctaveRangeToText(&r8), "???");
    EXPECT_EQ(ui::OctaveRangeToText(&bad), "???");
    EXPECT_EQ(ui::OctaveRangeToText(nullptr), "???");

    const float none = 0.0f, negative = -1.0f, fine = 49.9876f;
    EXPECT_EQ(ui::LineFrequencyToText(&none), "detect");
    EXPECT_EQ(ui::SpeedFrequencyToText(&negative), "tacho");
    EXPECT_EQ(ui::LineFrequencyToText(&fine), "49.988");
    const double undef = 0.0;
    EXPECT_EQ(ui::PowerFrequencyToText(&undef), "undef");
    EXPECT_EQ(ui::SpeedRoundOrDashText(&none), "-");
    EXPECT_EQ(ui::SpeedRoundOrDashText(&hz), "12.50");
}

TEST_F(ValueTexts, ParameterValues) {
    g_.precisionParams = 3;
    const float f = 0.0123456f, order = 2.0f, half = 0.5f;
    const double d = 1234.5678, tiny = 0.000012345;
    EXPECT_EQ(ui::ParamFloatToText(&f), "0.0123");
    EXPECT_EQ(ui::ParamDoubleToText(&d), "1235");
    EXPECT_EQ(ui::ParamDoubleToText(&tiny), "0");
    EXPECT_EQ(ui::Double5ToText(&d), "1234.6");
    EXPECT_EQ(ui::Double3ToText(&d), "1235");
    EXPECT_EQ(ui::OrderValueToText(&order), "2");
    EXPECT_EQ(ui::OrderValueToText(&half), "0.5");
    const float minutes = 0.0f, some = 12.4f;
    EXPECT_EQ(ui::RequiredTimeToText(&minutes), "manually stopped");
    EXPECT_EQ(ui::RequiredTimeToText(&some), "12.4");
    for (auto text : {ui::ParamFloatToText(nullptr), ui::ParamDoubleToText(nullptr), ui::SpeedParamToText(nullptr),
                      ui::Double5ToText(nullptr), ui::Double3ToText(nullptr), ui::OrderValueToText(nullptr),
                      ui::AnalysisFrequencyToText(nullptr), ui::RequiredTimeToText(nullptr),
                      ui::Float3ToText(nullptr), ui::FrequencyRoundToText(nullptr), ui::BalanceGradeToText(nullptr)})
        EXPECT_EQ(text, "???");
}

TEST_F(ValueTexts, FixedDecimals) {
    const float f3 = 1.2f;
    EXPECT_EQ(ui::Float3ToText(&f3), "1.2");
    EXPECT_EQ(ui::Fixed2ToText(1.005e3), "1005.00");
    EXPECT_EQ(ui::Fixed2ToText(double(FLT_MAX)), "-");
    EXPECT_EQ(ui::Fixed2ToText(1e300), "-");
    EXPECT_EQ(ui::AngleToText(-360), "-360.0");
    EXPECT_EQ(ui::AngleToText(360.01), "-");
    EXPECT_EQ(ui::DecimalsOrDashText(2.345, 2), "2.35");
    EXPECT_EQ(ui::DecimalsOrDashText(0, 2), "-");

    g_.phaseRange = 0;
    EXPECT_EQ(ui::PhaseToText(270), "-90.0");
    EXPECT_EQ(ui::PhaseToText(45), "+45.0");
    EXPECT_EQ(ui::PhaseToText(DBL_MAX), "-");
    EXPECT_EQ(ui::PhaseToText(double(FLT_MAX)), "-");
    EXPECT_EQ(ui::PhaseToText(std::nan("")), "-");
    EXPECT_EQ(ui::PhaseToText(1e308).substr(0, 1), "+");
    g_.phaseRange = 1;
    EXPECT_EQ(ui::PhaseToText(-90), "+270.0");

    const double g0 = 0, gMark = double(FLT_MAX), g63 = 6.30, g10 = 10, gNeg = -1;
    EXPECT_EQ(ui::BalanceGradeToText(&g0), "-");
    EXPECT_EQ(ui::BalanceGradeToText(&gMark), "-");
    EXPECT_EQ(ui::BalanceGradeToText(&gNeg), "-");
    EXPECT_EQ(ui::BalanceGradeToText(&g63), "G 6.3");
    EXPECT_EQ(ui::BalanceGradeToText(&g10), "G 10");

    const std::string unit = "mm/s";
    EXPECT_EQ(ui::OverValueText(4.5, &unit), "over 4.5mm/s");
    EXPECT_EQ(ui::OverValueText(4.5, nullptr), "");
    EXPECT_EQ(ui::OverValueText(0, &unit), "");
}

TEST_F(ValueTexts, CountsAndIntegers) {
    const int32_t zero = 0, five = 5, negative = -3;
    const uint16_t pairs = 3, noBars = 0;
    EXPECT_EQ(ui::IntToText(-7), "-7");
    EXPECT_EQ(ui::OptionalIntToText(&five), "5");
    EXPECT_EQ(ui::OptionalIntToText(nullptr), "???");
    EXPECT_EQ(ui::OptionalUShortToText(&pairs), "3");
    EXPECT_EQ(ui::DoubledUShortToText(&pairs), "6");
    EXPECT_EQ(ui::PositiveIntToText(0), "undef");
    EXPECT_EQ(ui::PositiveIntToText(2), "2");
    EXPECT_EQ(ui::NonZeroToText(0), "undef");
    EXPECT_EQ(ui::OptionalNonZeroToText(&negative), "-3");
    EXPECT_EQ(ui::NonZeroUShortToText(&noBars), "undef");
    EXPECT_EQ(ui::SerialNumberToText(0), "undefined serial number");
    EXPECT_EQ(ui::OptionalSerialNumberToText(&five), "5");
    EXPECT_EQ(ui::TrendLengthToText(&zero), "auto");
    EXPECT_EQ(ui::DefaultCountToText(&negative), "???");
    EXPECT_EQ(ui::DefaultCountToText(&zero), "default");
    EXPECT_EQ(ui::DefaultCountToText(&five), "5");
    EXPECT_EQ(ui::OrderToText(0), "1/2");
    EXPECT_EQ(ui::OrderToText(3), "3");
    k2200::OrdersParam orders;
    orders.maxOrder = 12;
    EXPECT_EQ(ui::OrdersToText(&orders), "1-12");
    orders.halfOrder = true;
    EXPECT_EQ(ui::OrdersToText(&orders), "1/2, 1-12");
    const float r1 = 12.9f, r2 = -7.5f, huge = 1e30f;
    EXPECT_EQ(ui::Round5ToText(&r1), "10");
    EXPECT_EQ(ui::Round5ToText(&r2), "-5");
    EXPECT_EQ(ui::Round5ToText(&huge), std::to_string(INT_MAX / 5 * 5));
    const uint8_t pct = 50;
    EXPECT_EQ(ui::PercentToText(&pct), "50%");
    EXPECT_EQ(ui::SecondsCountToText(30), "30 s");
    EXPECT_EQ(ui::RatioCaptionText(false, "x"), "speed / x");
    EXPECT_EQ(ui::RatioCaptionText(true, "x"), "frequency / x");
    EXPECT_EQ(ui::RatioCountText(&five, true), "frequency / 5");
    EXPECT_EQ(ui::RatioCountText(nullptr, true), "???");
}

TEST_F(ValueTexts, WordsFollowTheLanguage) {
    using k2200::texts::Common;
    const std::string saved = Common.Speed;
    Common.Speed = "DREHZAHL";
    const double zero = 0;
    EXPECT_EQ(ui::AnalysisFrequencyToText(&zero), "drehzahl");
    EXPECT_EQ(ui::RatioCaptionText(false, "1"), "drehzahl / 1");
    Common.Speed = saved;
}

TEST_F(ValueTexts, ParseHelpers) {
    Units(k2200::kUnitRpm, k2200::kUnitCpm);
    EXPECT_DOUBLE_EQ(ui::ParseFrequency("750"), 12.5);
    EXPECT_DOUBLE_EQ(ui::ParseSpeed(" 1500.0 "), 25.0);
    EXPECT_EQ(ui::ParseFrequency(""), 0.0);
    EXPECT_EQ(ui::ParseFrequency("abc"), 0.0);
    EXPECT_EQ(ui::ParseFrequency("inf"), 0.0);
    EXPECT_EQ(ui::ParseFrequency("nan"), 0.0);
    EXPECT_EQ(ui::ParseFrequency("1e999"), 0.0);
    Units(k2200::kUnitHertz, k2200::kUnitHertz);
    EXPECT_DOUBLE_EQ(ui::ParseFrequency("+2.5kHz"), 2.5);

    struct IntCase {
        const char* text;
        int32_t value;
    } ints[] = {{"42", 42},        {"  -17x", -17},     {"+8", 8},   {"", 0},
                {"x1", 0},         {"-", 0},            {"2147483647", INT_MAX},
                {"99999999999", INT_MAX}, {"-2147483648", INT_MIN}, {"-99999999999999999999", INT_MIN}};
    for (const IntCase& c : ints) EXPECT_EQ(ui::ParseInt(c.text), c.value) << c.text;
    EXPECT_EQ(ui::ParseHalfInt("8"), 4);
    EXPECT_EQ(ui::ParseHalfInt("7"), 3);
    EXPECT_EQ(ui::ParseHalfInt("-2"), 32767);  // as 16 bits: 65534 / 2
    EXPECT_FLOAT_EQ(ui::ParseFloat("3.25"), 3.25f);
    EXPECT_EQ(ui::ParseFloat("1e39"), 0.0f);
    EXPECT_EQ(ui::ParseFloat("-"), 0.0f);
}

} // namespace
