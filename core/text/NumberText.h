#pragma once
// Conversions between numbers and text. Parsing follows the C library's rules
// (leading white space, optional sign, the longest valid prefix, the rest ignored)
// in the "C" locale whatever the process locale is; every failure throws
// k2200::Exceptions::TextConversionError. Formatting never fails and never
// depends on the process locale.
#include <cstdint>
#include <string>
#include <string_view>

namespace k2200 {

// Shown in place of a measured number that has no value.
inline constexpr std::string_view kNoValueText = "-";

// Base-10 integers. A null text counts as a text without a number.
int32_t text_to_int(const char* text);
int32_t text_to_int(std::string_view text);
int64_t text_to_int64(const char* text);
int64_t text_to_int64(std::string_view text);

// Decimal (or hexadecimal "0x...") floating-point numbers. A result that
// overflows or underflows the type is out of range; "inf" and "nan" are no
// number: every value handed out is finite.
float text_to_float(const char* text);
float text_to_float(std::string_view text);
double text_to_double(const char* text);
double text_to_double(std::string_view text);
// The whole text (blanks and tabs around it aside) as one finite decimal
// number in the C locale's form, with text_to_double's value and range (a
// subnormal is out of range for both); false for anything else (trailing text,
// a second number, hexadecimal, inf, nan, out of range), out unchanged then.
bool text_to_finite_double(std::string_view text, double& out);

// The whole text (blanks and tabs around it aside) as one decimal number in
// the C locale's form (sign, digits with an optional point, an optional
// exponent) that names an integer exactly: "1e3" and "2.80e1" are integers,
// "2.5", "1e-3", "0x10", "12abc" are not. False for anything else and for an
// integer beyond 64 bits; out unchanged then. What a user types into an integer
// field is read so, never cut at its first character that is no digit.
bool text_to_exact_int64(std::string_view text, int64_t& out);

// Where the text's leading number lies against low..high: -1 below, 1 above,
// 0 inside, and 0 when the text leads with no number. With integer the whole
// text must be one decimal number in text_to_exact_int64's form (else 0), its
// value however large or small; else the leading number is read as
// text_to_double reads it, one beyond double counting by its sign.
// Tells a number too large for its type from a text that is no number.
int number_beyond(std::string_view text, double low, double high, bool integer);

// Read as a signed 64-bit number that must then lie in 0..4294967295.
uint32_t cstring_to_uint(std::string_view text);
uint32_t wstring_to_uint(std::string_view text);

// Range checks: the value, or std::out_of_range with an empty message.
uint8_t checked_byte(int value);
uint32_t checked_uint(int64_t value);

// x with the given number of significant digits (integers of up to 8 digits are
// never cut). stripZeros drops trailing zeros and then a trailing point;
// engineering writes values below 0.001 with an exponent that is a multiple of 3
// (values of 1e8 and more always get one); smallExtraDigits keeps the significant
// digits of values from 0.001 up to 0.1. NaN gives "nan", infinity "inf" or
// "-inf", a value without value (DBL_MAX and above, or FLT_MAX) kNoValueText.
// Next to either end of the normal doubles the rounding goes towards their
// range, so that the text reads back (2.3e-308 at one digit is "30e-309").
std::string format_number(double x, int digits, bool stripZeros, bool engineering,
                          bool smallExtraDigits);

// x in fixed notation with the decimals, as "%.*f" in the "C" locale (a
// negative count gives six, as printf takes it for an omitted precision);
// not-a-number and infinity print as std::to_chars writes them.
std::string fixed_text(double x, int decimals);

// x in fixed notation with six decimals, as "%f" in the "C" locale.
std::string double_to_text(double x);

} // namespace k2200
