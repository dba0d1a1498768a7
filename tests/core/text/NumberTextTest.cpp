#include "core/text/NumberText.h"
#include "core/texts/MessagesSection.h"

#include "core/exceptions/TextConversionError.h"

#include <gtest/gtest.h>

#include "tests/support/CommaLocale.h"

#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <type_traits>

using k2200::Exceptions::TextConversionError;

namespace {

struct FormatCase {
    double x;
    int digits;
    bool strip, engineering, small;
    const char* expected;
};

const FormatCase kFormatCases[] = {
    // zero, both signs
    {0.0, 3, true, true, true, "0"},
    {0.0, 3, false, false, false, "0.00"},
    {-0.0, 3, false, false, false, "0.00"},
    // integers of up to 8 digits are never cut
    {2468013.0, 3, true, true, true, "2468013"},
    {12345678.0, 3, false, false, false, "12345678"},
    {1234.5, 3, false, false, false, "1235"},
    {2.5, 3, true, true, true, "2.5"},
    {2.5, 3, false, true, true, "2.50"},
    // below one
    {0.5, 3, false, true, true, "0.500"},
    {0.5, 3, true, true, true, "0.5"},
    {0.0123, 3, true, true, true, "0.0123"},
    {0.0123, 3, true, true, false, "0.012"},
    {-0.00123, 3, true, false, true, "-0.00123"},
    {-0.00123, 3, true, false, false, "-0.001"},
    {0.0999, 2, false, false, true, "0.10"},
    // small values: zeros, or an engineering exponent
    {0.0000123, 3, true, true, true, "12.3e-6"},
    {0.000123, 3, false, true, false, "123e-6"},
    {0.00000123, 3, false, true, false, "1.23e-6"},
    {1e-12, 3, true, false, false, "0"},
    {1e-12, 3, true, true, false, "1e-12"},
    {1e-12, 3, false, true, false, "1.00e-12"},
    {-1e-12, 3, true, false, false, "0"},  // no "-0"
    // large values always get an exponent
    {2.46801357e8, 3, true, true, true, "247e+6"},
    {2.468013579e10, 3, true, true, true, "24.7e+9"},
    {123456789.0, 3, false, false, false, "123e+6"},
    {1.5e9, 3, false, false, false, "1.50e+9"},
    {1.5e9, 3, true, false, false, "1.5e+9"},
    {-4.2e12, 2, true, false, false, "-4.2e+12"},
    {1e300, 3, false, false, false, "1.00e+300"},
    // rounding that adds a digit
    {999.6, 3, false, false, false, "1000"},
    {9.9996, 3, false, false, false, "10.0"},
    {99999999.7, 3, false, false, false, "100.00000e+6"},
    {99999999.7, 3, true, false, false, "100e+6"},
    // half away from zero, not to even
    {0.125, 2, false, false, false, "0.13"},
    {2.5, 1, false, false, false, "3"},
    {-2.5, 1, false, false, false, "-3"},
    // extreme magnitudes round through a scaled copy
    // next to the ends of the normal doubles, rounded towards their range
    {-DBL_MAX, 3, false, false, false, "-179e+306"},
    {2.3e-308, 1, true, true, true, "30e-309"},
    {DBL_MIN, 4, false, true, false, "22.26e-309"},
    {DBL_MIN, 3, false, true, false, "22.3e-309"},
    {-double(FLT_MAX), 3, false, false, false, "-340e+36"},
    {1e-305, 3, true, true, false, "10e-306"},
    {1e-305, 3, true, false, false, "0"},
    {std::numeric_limits<double>::denorm_min(), 3, false, true, false, "4.94e-324"},
    // few digits never ask for a negative number of decimals
    {0.000123, 1, false, true, false, "100e-6"},
    {2.5, 0, false, false, false, "3"},
};

} // namespace

TEST(FormatNumber, Table) {
    for (const FormatCase& c : kFormatCases)
        EXPECT_EQ(k2200::format_number(c.x, c.digits, c.strip, c.engineering, c.small), c.expected)
            << c.x << " digits " << c.digits << " flags " << c.strip << c.engineering << c.small;
}

// What is written reads back: next to the smallest normal and the largest
// double too, where rounding to the nearest would leave the range.
TEST(FormatNumber, ValuesNextToTheEndsOfTheRangeReadBack) {
    const double values[] = {2.3e-308, DBL_MIN, -DBL_MIN, std::nextafter(DBL_MIN, 1.0), 2.2250738585073e-308,
                             9.99e-308, std::nextafter(DBL_MAX, 0.0), -DBL_MAX, 1.75e308, 9.96e307};
    for (double x : values)
        for (int digits = 1; digits <= 17; ++digits) {
            const std::string text = k2200::format_number(x, digits, true, true, true);
            double y = 0;
            ASSERT_NO_THROW(y = k2200::text_to_double(text)) << x << " digits " << digits << ": " << text;
            // Rounded towards the range, the text may lie one step away (and
            // a little more for the last digits a double holds).
            const double step = std::fabs(x) * (std::pow(10.0, 1 - digits) + 1e-14);
            EXPECT_LE(std::fabs(y - x), step) << x << " digits " << digits << ": " << text;
        }
}

TEST(FormatNumber, SpecialValues) {
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(k2200::format_number(std::nan(""), 3, true, true, true), "nan");
    EXPECT_EQ(k2200::format_number(-std::nan(""), 3, true, true, true), "nan");
    EXPECT_EQ(k2200::format_number(inf, 3, true, true, true), "inf");
    EXPECT_EQ(k2200::format_number(-inf, 3, true, true, true), "-inf");
    // no value
    EXPECT_EQ(k2200::format_number(DBL_MAX, 3, true, true, true), "-");
    EXPECT_EQ(k2200::format_number(double(FLT_MAX), 3, false, false, false), "-");
}

TEST(FormatNumber, DoubleToText) {
    EXPECT_EQ(k2200::double_to_text(2.5), "2.500000");
    EXPECT_EQ(k2200::double_to_text(-0.0000004), "-0.000000");
    EXPECT_EQ(k2200::double_to_text(1e20), "100000000000000000000.000000");
    EXPECT_EQ(k2200::double_to_text(std::numeric_limits<double>::infinity()), "inf");
}

TEST(ParseNumbers, Integers) {
    EXPECT_EQ(k2200::text_to_int("  42abc"), 42);
    EXPECT_EQ(k2200::text_to_int(std::string("-17")), -17);
    EXPECT_EQ(k2200::text_to_int("+5"), 5);
    EXPECT_EQ(k2200::text_to_int("\t\n\v\f\r 7"), 7);
    EXPECT_EQ(k2200::text_to_int("007"), 7);
    EXPECT_EQ(k2200::text_to_int("0x1A"), 0);  // base 10 only
    EXPECT_EQ(k2200::text_to_int("2147483647"), 2147483647);
    EXPECT_EQ(k2200::text_to_int("-2147483648"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(k2200::text_to_int(std::string("12\0" "34", 5)), 12);
    EXPECT_EQ(k2200::text_to_int64("9223372036854775807"), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(k2200::text_to_int64("-9223372036854775808"), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(k2200::text_to_int64(std::string(" 123456789012 s")), 123456789012LL);

    for (const char* bad : {"abc", "", "   ", "-", "+", "+-5", "- 5", "2147483648",
                            "-2147483649", "99999999999", "\xC2\xA0" "5"})
        EXPECT_THROW(k2200::text_to_int(bad), TextConversionError) << bad;
    EXPECT_THROW(k2200::text_to_int(static_cast<const char*>(nullptr)), TextConversionError);
    for (const char* bad : {"9223372036854775808", "-9223372036854775809", "x1"})
        EXPECT_THROW(k2200::text_to_int64(bad), TextConversionError) << bad;
}

TEST(ParseNumbers, Unsigned) {
    EXPECT_EQ(k2200::cstring_to_uint("4294967295"), 4294967295u);
    EXPECT_EQ(k2200::cstring_to_uint(" 12 apples"), 12u);
    EXPECT_EQ(k2200::wstring_to_uint("0"), 0u);
    EXPECT_THROW(k2200::cstring_to_uint("-1"), TextConversionError);
    EXPECT_THROW(k2200::wstring_to_uint("4294967296"), TextConversionError);
    EXPECT_THROW(k2200::wstring_to_uint("none"), TextConversionError);
}

TEST(ParseNumbers, RangeChecksThrowTheStandardErrorWithoutMessage) {
    EXPECT_EQ(k2200::checked_byte(255), 255);
    EXPECT_EQ(k2200::checked_uint(4294967295LL), 4294967295u);
    for (int bad : {256, -1}) {
        try {
            k2200::checked_byte(bad);
            ADD_FAILURE() << bad;
        } catch (const std::out_of_range& e) {
            EXPECT_STREQ(e.what(), "");
        }
    }
    EXPECT_THROW(k2200::checked_uint(-1), std::out_of_range);
    EXPECT_THROW(k2200::checked_uint(4294967296LL), std::out_of_range);
}

TEST(ParseNumbers, FloatingPoint) {
    EXPECT_EQ(k2200::text_to_double("2.5"), 2.5);
    EXPECT_EQ(k2200::text_to_double(std::string(" -1e3x")), -1000.0);
    EXPECT_EQ(k2200::text_to_double(".5"), 0.5);
    EXPECT_EQ(k2200::text_to_double("+7."), 7.0);
    EXPECT_EQ(k2200::text_to_double("0x10"), 16.0);
    EXPECT_EQ(k2200::text_to_double("2,5"), 2.0);  // the comma ends the number
    EXPECT_EQ(k2200::text_to_double("1.7976931348623157e308"), DBL_MAX);
    EXPECT_EQ(k2200::text_to_float("3.5"), 3.5f);
    EXPECT_EQ(k2200::text_to_float(std::string("1e38")), 1e38f);

    // The C library reads infinities and not-a-number; no caller may get one.
    const char* nonFinite[] = {"inf", "-inf", "+INF", " infinity", "nan", "-nan", "NAN(1)", "nanx", "1e999"};
    for (const char* bad : {"", "abc", ",5", "  ", "e5", "1e400", "-1e400", "1e-400"})
        EXPECT_THROW(k2200::text_to_double(bad), TextConversionError) << bad;
    for (const char* bad : nonFinite) {
        EXPECT_THROW(k2200::text_to_double(bad), TextConversionError) << bad;
        EXPECT_THROW(k2200::text_to_float(bad), TextConversionError) << bad;
    }
    EXPECT_THROW(k2200::text_to_double(static_cast<const char*>(nullptr)), TextConversionError);
    for (const char* bad : {"1e39", "1e-50", "x"})
        EXPECT_THROW(k2200::text_to_float(bad), TextConversionError) << bad;
}

TEST(ParseNumbers, TextConversionErrorShowsTheTranslatableWords) {
    static_assert(!std::is_base_of_v<std::exception, TextConversionError>);
    try {
        k2200::text_to_int("x");
        FAIL();
    } catch (const k2200::Exceptions::Exception& e) {
        EXPECT_TRUE(e.IsError());
        EXPECT_EQ(e.GetText(), "invalid text");
    }
    k2200::texts::Messages.InvalidText = "ungültiger Text";
    const TextConversionError copy = TextConversionError();
    EXPECT_EQ(copy.GetText(), "ungültiger Text");
    k2200::texts::Messages.ResetToDefaults();
    EXPECT_EQ(copy.GetText(), "invalid text");
}

TEST(NumberText, IndependentOfTheProcessLocale) {
    if (!testsupport::use_decimal_comma_locale(LC_NUMERIC))
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    EXPECT_EQ(k2200::format_number(2.5, 3, true, false, false), "2.5");
    EXPECT_EQ(k2200::format_number(1.5e9, 3, false, false, false), "1.50e+9");
    EXPECT_EQ(k2200::double_to_text(0.25), "0.250000");
    EXPECT_EQ(k2200::text_to_double("2.5"), 2.5);
    EXPECT_EQ(k2200::text_to_double("2,5"), 2.0);
    EXPECT_EQ(k2200::text_to_float("0.75"), 0.75f);
    setlocale(LC_NUMERIC, "C");
}

// A typed value: the whole text as one finite number, nothing more.
TEST(NumberText, WholeTextAsOneFiniteNumber) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    const Case cases[] = {
        {"12.5", true, 12.5}, {" 3 ", true, 3.0},  {"\t-1e3", true, -1000.0}, {"+2", true, 2.0},
        {".5", true, 0.5},    {"0", true, 0.0},    {"12abc", false, 0},       {"1 2", false, 0},
        {"inf", false, 0},    {"-inf", false, 0},  {"nan", false, 0},         {"", false, 0},
        {"1,5", false, 0},    {"--1", false, 0},   {"+-1", false, 0},         {"++1", false, 0},
        {"1e999", false, 0},  {"0x10", false, 0},  {"   ", false, 0},         {"1e", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        double v = -7;
        EXPECT_EQ(k2200::text_to_finite_double(c.text, v), c.ok);
        EXPECT_DOUBLE_EQ(v, c.ok ? c.value : -7);
    }
}

// At the ends of the range a typed value takes and refuses what the general
// reader does: a subnormal is out of range for both, an exact zero is not.
TEST(NumberText, TypedValueHasTheGeneralRange) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    const Case cases[] = {
        {"2.3e-309", false, 0},
        {"-4.9e-324", false, 0},
        {"4.9406564584124654e-324", false, 0},
        {"2.2250738585072009e-308", false, 0}, // the largest subnormal
        {"1e-400", false, 0},
        {"-1e-400", false, 0},
        {"1.8e308", false, 0},
        {"2.2250738585072014e-308", true, DBL_MIN},
        {"-2.2250738585072014e-308", true, -DBL_MIN},
        {"1.7976931348623157e308", true, DBL_MAX},
        {"0e-400", true, 0.0},
        {"-0.0e-9999", true, -0.0},
        {"1e-300", true, 1e-300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        double v = -7;
        EXPECT_EQ(k2200::text_to_finite_double(c.text, v), c.ok);
        EXPECT_EQ(v, c.ok ? c.value : -7);
        if (c.ok) {
            EXPECT_EQ(k2200::text_to_double(c.text), v);
            EXPECT_EQ(std::signbit(v), std::signbit(c.value));
        } else {
            EXPECT_THROW(k2200::text_to_double(c.text), TextConversionError);
        }
    }
}

// What an integer field takes from a user: the whole text as one decimal
// number that names an integer exactly, however it is written; a fraction,
// trailing text or another base is no integer, and one beyond 64 bits is none
// it can hold. Where number_beyond puts such a text against a type's range
// follows its value, so that a refusal can say the bound passed.
TEST(NumberText, ExactIntegersReadWhole) {
    struct Case {
        const char* text;
        bool ok;
        int64_t value;
        int side;  // against int32
    };
    const Case cases[] = {
        {"28", true, 28, 0},
        {"2.8e1", true, 28, 0},
        {"2.80E+1", true, 28, 0},
        {"1e3", true, 1000, 0},
        {" -12 ", true, -12, 0},
        {"+7", true, 7, 0},
        {"280e-1", true, 28, 0},
        {"0.0e-9999", true, 0, 0},
        {"-0", true, 0, 0},
        {"5.", true, 5, 0},
        {"9223372036854775807", true, INT64_MAX, 1},
        {"-9223372036854775808", true, INT64_MIN, -1},
        {"99999999999", true, 99999999999, 1},
        {"9223372036854775808", false, 0, 1},
        {"1e19", false, 0, 1},
        {"1e999", false, 0, 1},
        {"-1e99999999999999999999", false, 0, -1},
        {"2.5", false, 0, 0},
        {"1e-3", false, 0, 0},
        {"2.5e999", false, 0, 1},
        {"12abc", false, 0, 0},
        {"0x10", false, 0, 0},
        {"1 2", false, 0, 0},
        {"1e", false, 0, 0},
        {".", false, 0, 0},
        {"", false, 0, 0},
        {"inf", false, 0, 0},
        {"nan", false, 0, 0},
        {"1,5", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int64_t v = -7;
        EXPECT_EQ(k2200::text_to_exact_int64(c.text, v), c.ok);
        EXPECT_EQ(v, c.ok ? c.value : -7);
        EXPECT_EQ(k2200::number_beyond(c.text, double(INT32_MIN), double(INT32_MAX), true), c.side);
    }
}
