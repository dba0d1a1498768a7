#pragma once
// The number formatter that every shown value passes through, the fixed-decimal
// and significant-digit converters around it and the three placeholder texts.
// Each converter exists as a form that returns a new text (...ToText) and, where
// callers fill a text they hold, a form that writes into it (Format...); both
// give the same characters. Nothing here depends on the process locale.
#include <string>
#include <string_view>
#include <utility>

namespace ui {

// The new-text form of a converter that writes into a text.
template <typename... P, typename... A>
std::string NewText(void (*format)(std::string&, P...), A&&... args) {
    std::string out;
    format(out, std::forward<A>(args)...);
    return out;
}

// A converter was given no value.
inline constexpr std::string_view NoValueText = "???";
// An enumeration value outside a converter's table.
inline constexpr std::string_view UnknownValueText = "???";
// The mark of a missing or invalid measured value (also shown for not-a-number).
inline constexpr std::string_view InvalidValueText = "-";

// True for values that mean "no value": |x| >= DBL_MAX (infinities too), |x| ==
// FLT_MAX (the measured-data records' mark) and not-a-number.
bool IsInvalidForDisplay(double x);

// x with digits significant digits: fixed notation for 1e-3 <= |x| < 1e7,
// engineering notation (exponent a multiple of 3) from 1e7 up, and below 1e-3
// when engineeringSmall is set. trimZeros drops trailing zeros and a trailing
// point; extraDigitsSmall keeps the significant digits of 0.001 <= |x| < 0.1;
// plusSign writes "+" before positive values. The decade is taken before
// rounding, so 999.96 with 4 digits gives "1000".
void FormatNumber(std::string& out, double x, int digits, bool trimZeros, bool engineeringSmall,
                  bool extraDigitsSmall, bool plusSign);
std::string NumberToText(double x, int digits, bool trimZeros, bool engineeringSmall,
                         bool extraDigitsSmall, bool plusSign);

// With the precisions of the global settings.
std::string GraphNumberToText(double x);
void FormatGraphNumber(std::string& out, double x);
std::string StatusNumberToText(double x);
void FormatStatusNumber(std::string& out, double x);

// Fixed digit counts (sensitivities, optional values); null gives NoValueText.
std::string FiveDigitNumberToText(float x);
std::string OptionalFiveDigitToText(const float* x);
void FormatOptionalFiveDigit(std::string& out, const float* x);
std::string OptionalFourDigitToText(const double* x);
void FormatOptionalFourDigit(std::string& out, const double* x);

// InvalidValueText below the smallest normal double (zero, negative, denormal),
// else 3 digits.
std::string PositiveNumberToText(double x);
void FormatPositiveNumber(std::string& out, double x);
// As PositiveNumberToText; below the smallest normal double the balancer's
// "same as balancing speed" text.
std::string BalancingSpeedToText(double x);
void FormatBalancingSpeed(std::string& out, double x);

// "%.*f" with the decimals.
std::string FixedToText(double x, int decimals);
// With trim and decimals <= 0 one decimal; with trim trailing "0" then "." go.
std::string FixedTrimToText(double x, int decimals, bool trim);
std::string Fixed3ToText(double x);
std::string Fixed6ToText(double x);
// "%.2f"; InvalidValueText for x >= DBL_MAX or x == FLT_MAX (negative marks print).
std::string TwoDecimalsToText(double x);
void FormatTwoDecimals(std::string& out, double x);
// "%.4f" / "%.3f" trimmed; InvalidValueText for x >= FLT_MAX.
std::string DecimalToText(double x);
void FormatDecimal(std::string& out, double x);
std::string Decimal3ToText(double x);
void FormatDecimal3(std::string& out, double x);
// "%.1f" when x has a fraction, else "%.0f".
std::string HalfDecimalToText(float x);
// "%.2f" below 1, else "%.0f".
std::string SmallOrWholeToText(double x);
// "%.3f" of |x| trimmed, then "x" (2.5 and -2.5 give "2.5x").
std::string RatioToText(double x);
void FormatRatio(std::string& out, double x);

// x rounded to n significant digits (halves away from zero), printed "%f" and
// trimmed: magnitudes below 0.000001 print 0.
void FormatSignificant(std::string& out, double x, int n);
// 3 significant digits, or 2 when the text starts with a digit 5 to 9.
void FormatSignificantAxis(std::string& out, double x);
// Odd mode: x rounded to a preferred number of that mode, "%.4f" trimmed; even
// mode: as FormatSignificantAxis.
void FormatSignificantAxisMode(std::string& out, double x, int mode);

// Removes trailing "0" characters and then a trailing ".".
void TrimFractionZeros(std::string& text);

} // namespace ui
