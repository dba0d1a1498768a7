/*
 * Turns floating-point values into display text in two ways: FormatNumber and FormatSignificant
 * derive the decimals from the value's decade, the other converters print a chosen number of
 * decimals. The digits come from k2200::fixed_text, and TrimFractionZeros then shortens them where
 * trimming applies. Zero, infinities and not-a-number must be handled before a decade is taken,
 * because their logarithm gives no usable int. Only the graph and status forms read
 * InstrumentGlobals, at each call, so a changed precision shows in the next text.
 */
#include "ui/text/NumberFormat.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "core/scales/ScaleRounding.h"
#include "core/text/NumberText.h"
#include "core/texts/BalancerRotorDlgSection.h"
#include "settings/store/InstrumentGlobals.h"

namespace ui {

namespace {

// "%.*f" or "%+.*f" without the process locale.
std::string fixed(double x, int precision, bool plusSign) {
    std::string t = k2200::fixed_text(x, precision);
    // The sign bit decides, so +0 gets a plus and -0 does not.
    if (plusSign && !std::signbit(x)) t.insert(t.begin(), '+');
    return t;
}

void trim_if(std::string& t, bool trim, int precision) {
    if (trim && precision > 0) TrimFractionZeros(t);
}

} // namespace

// Without the point test "100" would shrink to "1". Zeros must go before the point: "3.000"
// becomes "3." and then "3".
void TrimFractionZeros(std::string& text) {
    if (text.find('.') == std::string::npos) return;
    k2200::TrimTrailingChar(text, '0');
    k2200::TrimTrailingChar(text, '.');
}

// The FLT_MAX mark is matched exactly, so 1e39, though larger, still counts as a number.
bool IsInvalidForDisplay(double x) {
    const double a = std::fabs(x);
    return std::isnan(x) || a >= DBL_MAX || a == double(FLT_MAX);
}

// The decade e selects the decimals p and the exponent E. With 4 digits 123.456 has e = 2 and p =
// 1, giving "123.5"; with 5 digits 12345678 has e = 7, E = 6 and p = 3, giving "12.346e+06".
void FormatNumber(std::string& out, double x, int digits, bool trimZeros, bool engineeringSmall,
                  bool extraDigitsSmall, bool plusSign) {
    if (x == 0) {
        out = fixed(x, trimZeros ? 0 : digits - 1, plusSign);
        return;
    }
    if (IsInvalidForDisplay(x)) {
        out = InvalidValueText;
        return;
    }
    const int e = int(std::floor(std::log10(std::fabs(x))));
    int E = 0;
    int p;
    if (e >= 0 && e <= 6) {
        p = digits - 1 - e;
    } else if (e == -1) {
        p = digits;
    } else if (e == -2) {
        p = extraDigitsSmall ? digits + 1 : digits;
    } else if (e == -3) {
        p = extraDigitsSmall ? digits + 2 : digits;
    } else if (e < -3 && !engineeringSmall) {
        p = digits;
    } else {
        // Engineering notation: 1 to 3 digits before the point. "%" truncates,
        // so the remainder of a negative decade is 0, -1 or -2.
        switch (e % 3) {
        // Example with 3 digits: 0.00025 has e = -4 and remainder -1, so E = -6 and p = 0, giving
        // "250e-06".
        case 0: E = e; p = digits - 1; break;
        case 1: case -2: E = e - 1; p = digits - 2; break;
        default: E = e - 2; p = digits - 3; break; // 2 or -1
        }
    }
    // p goes negative when the whole part has more digits than asked for; 1234567 with 4 digits
    // has p = -3 and prints all seven.
    p = std::max(p, 0);
    // E is 0 only for fixed notation: the engineering decades give at least 6 or at most -6.
    if (E == 0) {
        out = fixed(x, p, plusSign);
        trim_if(out, trimZeros, p);
        return;
    }
    // Below 1e-300 the power of ten leaves the doubles: scale first.
    const double m = E < -300 ? (x * 1e300) / std::pow(10.0, E + 300) : x / std::pow(10.0, E);
    std::string t = fixed(m, p, plusSign);
    // Trim before the exponent is attached, or "1.500e+30" would lose the zero of its exponent.
    trim_if(t, trimZeros, p);
    // E runs from -324 to 306, so the longest text is five characters plus the terminator.
    char exponent[8];
    snprintf(exponent, sizeof exponent, "e%+03d", E);
    out = t + exponent;
}

std::string NumberToText(double x, int digits, bool trimZeros, bool engineeringSmall,
                         bool extraDigitsSmall, bool plusSign) { return NewText(FormatNumber, x, digits, trimZeros, engineeringSmall, extraDigitsSmall, plusSign); }

void FormatGraphNumber(std::string& out, double x) {
    FormatNumber(out, x, InstrumentGlobals::Global().precisionGraph, true, true, true, false);
}
std::string GraphNumberToText(double x) { return NewText(FormatGraphNumber, x); }

void FormatStatusNumber(std::string& out, double x) {
    const InstrumentGlobals& g = InstrumentGlobals::Global();
    FormatNumber(out, x, g.precisionStatus, false, g.smallNumVisible, false, false);
}
std::string StatusNumberToText(double x) { return NewText(FormatStatusNumber, x); }

// Widening a float to double is exact, so the FLT_MAX mark is still recognised and gives "-".
std::string FiveDigitNumberToText(float x) { return NumberToText(x, 5, true, true, true, false); }

void FormatOptionalFiveDigit(std::string& out, const float* x) {
    out = x ? FiveDigitNumberToText(*x) : std::string(NoValueText);
}
std::string OptionalFiveDigitToText(const float* x) { return NewText(FormatOptionalFiveDigit, x); }

void FormatOptionalFourDigit(std::string& out, const double* x) {
    if (x)
        FormatNumber(out, *x, 4, true, true, true, false);
    else
        out = NoValueText;
}
std::string OptionalFourDigitToText(const double* x) { return NewText(FormatOptionalFourDigit, x); }

void FormatPositiveNumber(std::string& out, double x) {
    // "not above the smallest normal" also keeps not-a-number out
    if (!(x >= DBL_MIN))
        out = InvalidValueText;
    else
        FormatNumber(out, x, 3, true, true, true, false);
}
std::string PositiveNumberToText(double x) { return NewText(FormatPositiveNumber, x); }

void FormatBalancingSpeed(std::string& out, double x) {
    // The negated test sends not-a-number to the words as well; infinity and the FLT_MAX mark pass
    // it and become "-" in FormatNumber.
    if (!(x >= DBL_MIN))
        out = k2200::texts::BalancerRotorDlg.sameasbalancingspeed;
    else
        FormatNumber(out, x, 3, true, true, true, false);
}
std::string BalancingSpeedToText(double x) { return NewText(FormatBalancingSpeed, x); }

std::string FixedToText(double x, int decimals) { return k2200::fixed_text(x, decimals); }

std::string FixedTrimToText(double x, int decimals, bool trim) {
    // At least one decimal is printed when trimming: with decimals 0, 12.34 gives "12.3" and 12.0
    // gives "12".
    std::string t = k2200::fixed_text(x, trim && decimals <= 0 ? 1 : decimals);
    if (trim) TrimFractionZeros(t);
    return t;
}

std::string Fixed3ToText(double x) { return k2200::fixed_text(x, 3); }
std::string Fixed6ToText(double x) { return k2200::fixed_text(x, 6); }

void FormatTwoDecimals(std::string& out, double x) {
    if (x >= DBL_MAX || x == double(FLT_MAX) || std::isnan(x))
        out = InvalidValueText;
    else
        out = k2200::fixed_text(x, 2);
}
std::string TwoDecimalsToText(double x) { return NewText(FormatTwoDecimals, x); }

namespace {

// Trimmed fixed decimals; values at or above the float mark are invalid.
void decimal_trimmed(std::string& out, double x, int decimals) {
    // Not-a-number fails every ordered comparison and needs its own test.
    if (x >= double(FLT_MAX) || std::isnan(x)) {
        out = InvalidValueText;
        return;
    }
    out = k2200::fixed_text(x, decimals);
    TrimFractionZeros(out);
}

} // namespace

void FormatDecimal(std::string& out, double x) { decimal_trimmed(out, x, 4); }
std::string DecimalToText(double x) { return NewText(FormatDecimal, x); }

void FormatDecimal3(std::string& out, double x) { decimal_trimmed(out, x, 3); }
std::string Decimal3ToText(double x) { return NewText(FormatDecimal3, x); }

// no program calls this: no screen shows a value with half a decimal
std::string HalfDecimalToText(float x) {
    // The fraction is tested before rounding, so 2.04 gives "2.0" while 2 gives "2".
    return k2200::fixed_text(x, x != std::trunc(x) ? 1 : 0);
}

// The signed value is tested, so -250 gives "-250.00"; 0.999 rounds to "1.00".
std::string SmallOrWholeToText(double x) { return k2200::fixed_text(x, x < 1 ? 2 : 0); }

void FormatRatio(std::string& out, double x) {
    out = k2200::fixed_text(std::fabs(x), 3);
    TrimFractionZeros(out);
    // The "x" comes last because trimming works from the end of the text.
    out += 'x';
}
std::string RatioToText(double x) { return NewText(FormatRatio, x); }

void FormatSignificant(std::string& out, double x, int n) {
    if (x == 0) {
        out = "0";
        return;
    }
    if (!std::isfinite(x)) {
        out = InvalidValueText;
        return;
    }
    // k places the leading digit and f scales the n wanted digits into the whole part. For 1234
    // and n = 3, k = 4 and f = 0.1; 123.4 rounds to 123 and scales back to 1230.
    const int k = int(std::ceil(std::log10(std::fabs(x))));
    const double f = std::pow(10.0, n - k);
    const double v = std::round(x * f) / f;
    out = k2200::fixed_text(v, 6);
    TrimFractionZeros(out);
}

void FormatSignificantAxis(std::string& out, double x) {
    FormatSignificant(out, x, 3);
    // The second pass starts from x again to avoid rounding twice: 5.447 gives "5.45" and then
    // "5.4", not "5.5". Texts starting with "0" or "-" keep 3 digits, so 567 becomes "570" but
    // 0.567 stays.
    if (!out.empty() && out[0] >= '5' && out[0] <= '9') FormatSignificant(out, x, 2);
}

void FormatSignificantAxisMode(std::string& out, double x, int mode) {
    if (mode % 2 == 0) {
        FormatSignificantAxis(out, x);
        return;
    }
    out = k2200::fixed_text(k2200::NominalFrequency(x, mode), 4);
    TrimFractionZeros(out);
}

} // namespace ui
