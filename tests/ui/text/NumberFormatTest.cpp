/*
 * Checks how numbers become text: by digit count and four flags, by the digits in the user's
 * settings, with fixed digits or decimals, and rounded for graph axes. Worked examples come first,
 * then a data file with many more cases runs through the same helper. The settings test writes its
 * values into the shared InstrumentGlobals object while a GlobalsScope is alive. The result "-"
 * stands for a value that has no number to show.
 */
#include "ui/text/NumberFormat.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>

#include "core/texts/BalancerRotorDlgSection.h"
#include "tests/support/TestData.h"
#include "tests/ui/text/GlobalsScope.h"

namespace {

struct NumberCase {
    double value;
    int digits;
    const char* flags; // trim, eng. small, extra small, plus
    const char* text;
};

// Reads flags[0] to flags[3] without a length check, so the string must hold four characters; any
// letter but T counts as off.
std::string Number(double x, int digits, const char* flags) {
    return ui::NumberToText(x, digits, flags[0] == 'T', flags[1] == 'T', flags[2] == 'T', flags[3] == 'T');
}

// The number of decimals is chosen before rounding: 999.96 with 4 digits has three whole digits,
// so one decimal, and rounds to "1000.0", or "1000" when trimmed. Whole digits are kept below ten
// million: 7865903 stays complete at 4 digits, while 10000000 changes to an exponent that is a
// multiple of three.
TEST(FormatNumber, WorkedExamples) {
    // With extra small numbers on, leading zeros use up no digits: 0.05678 at 3 digits gives
    // 0.0568, with them off 0.057. With both small-number flags on 0.0005678 becomes 568e-06, with
    // both off 0.001.
    const NumberCase cases[] = {
        {0, 4, "TTTF", "0"},
        {0, 4, "FTTF", "0.000"},
        {0, 3, "TTTT", "+0"},
        {3456.789, 4, "TTTF", "3457"},
        {3456.789, 6, "TTTF", "3456.79"},
        {12.5, 3, "TTTF", "12.5"},
        {100, 3, "TTTF", "100"},
        {999.96, 4, "TTTF", "1000"},
        {999.96, 4, "FTTF", "1000.0"},
        {7865903, 4, "TTTF", "7865903"},
        {10000000, 3, "TTTF", "10e+06"},
        {56789012, 4, "TTTF", "56.79e+06"},
        {567890123, 4, "TTTF", "567.9e+06"},
        {5678905678, 4, "TTTF", "5.679e+09"},
        {0.5, 3, "TTTF", "0.5"},
        {0.5678, 3, "TTTF", "0.568"},
        {0.05678, 3, "TTTF", "0.0568"},
        {0.05678, 3, "TTFF", "0.057"},
        {0.005678, 3, "TTTF", "0.00568"},
        {0.005678, 3, "TTFF", "0.006"},
        {0.0005678, 3, "TTTF", "568e-06"},
        {0.0005678, 3, "TFFF", "0.001"},
        {0.00005678, 3, "TTTF", "56.8e-06"},
        {0.000005678, 4, "TTTF", "5.678e-06"},
        {0.000000005, 3, "TTTF", "5e-09"},
        {-2.5, 3, "TTTT", "-2.5"},
        {2.5, 3, "TTTT", "+2.5"},
        {3.4028234663852886e38, 3, "TTTF", "-"},
        {3.4028234663852886e38, 3, "FFFT", "-"},
        // edge cases
        {9.9996, 4, "TTTF", "10"},
        {9.9996, 4, "FTTF", "10.000"},
        {9999999, 3, "TTTF", "9999999"},
        {0, 4, "FTTT", "+0.000"},
        {120, 2, "TTTF", "120"},
        {0.000012, 3, "TTTF", "12e-06"},
        {999960000, 4, "TTTF", "1000e+06"},
        {123.456, 0, "FTTF", "123"},
        {0.5, -2, "FTTF", "0"}, // "%.0f" takes the half to the even digit
        {-3.4028234663852886e38, 3, "TTTF", "-"},
        {DBL_MAX, 3, "TTTF", "-"},
        {-std::numeric_limits<double>::infinity(), 3, "TTTF", "-"},
        {std::numeric_limits<double>::infinity(), 3, "TTTF", "-"},
        {std::nan(""), 3, "TTTF", "-"},
        {4.9406564584124654e-324, 3, "TTTF", "4.94e-324"},
    };
    for (const NumberCase& c : cases) {
        EXPECT_EQ(Number(c.value, c.digits, c.flags), c.text) << c.value << " " << c.digits << " " << c.flags;
        // The form with an output string must give the same text and overwrite the old content,
        // not append to it.
        std::string out = "old";
        ui::FormatNumber(out, c.value, c.digits, c.flags[0] == 'T', c.flags[1] == 'T', c.flags[2] == 'T',
                         c.flags[3] == 'T');
        EXPECT_EQ(out, c.text);
    }
}

TEST(FormatNumber, AgreesWithTheIndependentReference) {
    std::ifstream in(testsupport::TestDataPath("ui/text/number_cases.txt"));
    ASSERT_TRUE(in) << "number_cases.txt";
    std::string line;
    size_t numbers = 0, significant = 0;
    while (std::getline(in, line)) {
        // A line holds kind, value, digits, then flags for kind N only, then the expected text.
        // Any other kind is checked with FormatSignificant.
        std::istringstream fields(line);
        std::string kind, hex, flags;
        int digits = 0;
        fields >> kind >> hex >> digits;
        // strtod also reads hexadecimal floating point, so a case can name one exact double.
        const double x = std::strtod(hex.c_str(), nullptr);
        if (kind == "N") {
            fields >> flags;
            std::string expected;
            // Takes the one separator after the flags; getline then reads the rest of the line,
            // spaces included.
            fields.get();
            std::getline(fields, expected);
            EXPECT_EQ(Number(x, digits, flags.c_str()), expected) << line;
            ++numbers;
        } else {
            std::string expected;
            fields.get();
            std::getline(fields, expected);
            std::string out;
            ui::FormatSignificant(out, x, digits);
            EXPECT_EQ(out, expected) << line;
            ++significant;
        }
    }
    // Without these counts a truncated file would pass with hardly any comparison made.
    EXPECT_GT(numbers, 1000u);
    EXPECT_GT(significant, 100u);
}

TEST(FormatNumber, SettingsPickDigitsAndSmallNumbers) {
    uitest::GlobalsScope scope;
    auto& g = InstrumentGlobals::Global();
    g.precisionGraph = 3;
    g.precisionStatus = 4;
    g.smallNumVisible = false;
    // Graph numbers use the exponent form even while smallNumVisible is off. Status numbers obey
    // it: 0.00005678 at 4 digits is 0.0001 here and 56.78e-06 once it is on.
    EXPECT_EQ(ui::GraphNumberToText(0.0005678), "568e-06");
    EXPECT_EQ(ui::StatusNumberToText(2.5), "2.500");
    EXPECT_EQ(ui::StatusNumberToText(0.00005678), "0.0001");
    g.smallNumVisible = true;
    g.precisionGraph = 5;
    EXPECT_EQ(ui::StatusNumberToText(0.00005678), "56.78e-06");
    EXPECT_EQ(ui::GraphNumberToText(3456.789), "3456.8");
    std::string out;
    ui::FormatGraphNumber(out, std::nan(""));
    EXPECT_EQ(out, "-");
    ui::FormatStatusNumber(out, 0);
    EXPECT_EQ(out, "0.000");
}

TEST(FixedDigitConverters, Table) {
    const float f = 12.345678f;
    const double d = 0.000012345;
    EXPECT_EQ(ui::FiveDigitNumberToText(100.0f), "100");
    EXPECT_EQ(ui::OptionalFiveDigitToText(&f), "12.346");
    EXPECT_EQ(ui::OptionalFiveDigitToText(nullptr), "???");
    EXPECT_EQ(ui::OptionalFourDigitToText(&d), "12.35e-06");
    EXPECT_EQ(ui::OptionalFourDigitToText(nullptr), "???");
    // 1234.5 lies exactly between two whole numbers and goes to the even one, 1234. 1e-310 is
    // positive but below the smallest normal double, and reads like zero.
    struct Case {
        double x;
        const char* positive;
    } cases[] = {{0, "-"}, {-1, "-"}, {0.5, "0.5"}, {1e-310, "-"}, {std::nan(""), "-"}, {1234.5, "1234"}};
    for (const Case& c : cases) {
        EXPECT_EQ(ui::PositiveNumberToText(c.x), c.positive) << c.x;
        std::string out;
        ui::FormatPositiveNumber(out, c.x);
        EXPECT_EQ(out, c.positive);
    }
    EXPECT_EQ(ui::BalancingSpeedToText(0), k2200::texts::BalancerRotorDlg.sameasbalancingspeed);
    EXPECT_EQ(ui::BalancingSpeedToText(1500), "1500");
}

TEST(FixedDecimalConverters, Table) {
    const double fltMax = 3.4028234663852886e38;
    EXPECT_EQ(ui::FixedToText(2.675, 2), "2.67"); // the stored value is below the half
    EXPECT_EQ(ui::FixedToText(2.5, 0), "2");
    EXPECT_EQ(ui::FixedTrimToText(2.0, 0, true), "2");
    // Zero decimals with trimming still leaves room for one: 2.25 becomes 2.2, the half going to
    // the even digit, while 2.0 trims to 2.
    EXPECT_EQ(ui::FixedTrimToText(2.25, 0, true), "2.2");
    EXPECT_EQ(ui::FixedTrimToText(2.5, 3, true), "2.5");
    EXPECT_EQ(ui::FixedTrimToText(2.5, 3, false), "2.500");
    EXPECT_EQ(ui::Fixed3ToText(1), "1.000");
    EXPECT_EQ(ui::Fixed6ToText(1), "1.000000");
    EXPECT_EQ(ui::TwoDecimalsToText(fltMax), "-");
    EXPECT_EQ(ui::TwoDecimalsToText(DBL_MAX), "-");
    // The negative FLT_MAX value is printed in full here, so only its start is compared;
    // NumberToText gives "-" for either sign.
    EXPECT_EQ(ui::TwoDecimalsToText(-fltMax).substr(0, 5), "-3402");
    EXPECT_EQ(ui::TwoDecimalsToText(1.005), "1.00");
    EXPECT_EQ(ui::DecimalToText(fltMax), "-");
    EXPECT_EQ(ui::DecimalToText(-1.25), "-1.25");
    EXPECT_EQ(ui::DecimalToText(3.00004), "3");
    EXPECT_EQ(ui::Decimal3ToText(0.1204), "0.12");
    EXPECT_EQ(ui::Decimal3ToText(std::nan("")), "-");
    EXPECT_EQ(ui::HalfDecimalToText(2.0f), "2");
    EXPECT_EQ(ui::HalfDecimalToText(2.5f), "2.5");
    EXPECT_EQ(ui::SmallOrWholeToText(0.456), "0.46");
    EXPECT_EQ(ui::SmallOrWholeToText(12.6), "13");
    EXPECT_EQ(ui::RatioToText(2.5), "2.5x");
    EXPECT_EQ(ui::RatioToText(-2.5), "2.5x");
    EXPECT_EQ(ui::RatioToText(3), "3x");
}

// Whole digits are rounded too, so 3456.5 becomes 3460. Six decimals are the most shown:
// 0.00005678 gives 0.000057 and 1e-9 gives 0. On an axis 567 becomes 570, while -567 stays as it
// is.
TEST(FormatSignificant, ExamplesAndAxis) {
    struct Case {
        double x;
        const char* three;
        const char* axis;
    } cases[] = {
        {3456.5, "3460", "3460"}, {0.034567, "0.0346", "0.0346"}, {99.95, "100", "100"},
        {100, "100", "100"},      {-567, "-567", "-567"},         {567, "567", "570"},
        {0.0567, "0.0567", "0.0567"}, {0.00005678, "0.000057", "0.000057"}, {0, "0", "0"},
        {1e-9, "0", "0"},
    };
    for (const Case& c : cases) {
        std::string out;
        ui::FormatSignificant(out, c.x, 3);
        EXPECT_EQ(out, c.three) << c.x;
        ui::FormatSignificantAxis(out, c.x);
        EXPECT_EQ(out, c.axis) << c.x;
        // Mode 2 must match the plain axis form; modes 1 and 3 below move to preferred numbers.
        ui::FormatSignificantAxisMode(out, c.x, 2);
        EXPECT_EQ(out, c.axis) << c.x;
    }
    std::string out;
    ui::FormatSignificantAxisMode(out, 1.23456, 1);
    EXPECT_EQ(out, "1.25") << "the nearest preferred number of R10";
    ui::FormatSignificantAxisMode(out, 1230, 3);
    EXPECT_EQ(out, "1250");
    ui::FormatSignificantAxisMode(out, 1000, 3);
    EXPECT_EQ(out, "1000") << "no zeros trimmed from a whole number";
    ui::FormatSignificantAxisMode(out, 1.6, 3);
    EXPECT_EQ(out, "1.6");
    // The R10 steps on either side of 1.7 are 1.6 and 2, and 1.6 is nearer.
    ui::FormatSignificantAxisMode(out, 1.7, 3);
    EXPECT_EQ(out, "1.6") << "the preferred numbers again";
}

} // namespace
