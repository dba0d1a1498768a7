#include "core/text/NumberText.h"

#include "core/exceptions/TextConversionError.h"

#include <locale.h>
#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace k2200 {
namespace {

using Exceptions::TextConversionError;

bool is_c_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The text up to its first zero character, as the C library sees it.
std::string_view terminated(std::string_view text) {
    const size_t nul = text.find('\0');
    return nul == std::string_view::npos ? text : text.substr(0, nul);
}

std::string_view view_of(const char* text) {
    return text ? std::string_view(text) : std::string_view();
}

// Reads the leading base-10 integer. False when there is no digit or the number
// does not fit into 64 bits (all digits count, as the C library reads them).
bool read_int64(std::string_view text, int64_t& out) {
    text = terminated(text);
    size_t i = 0;
    while (i < text.size() && is_c_space(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    const uint64_t limit = negative ? uint64_t(std::numeric_limits<int64_t>::max()) + 1
                                    : uint64_t(std::numeric_limits<int64_t>::max());
    uint64_t magnitude = 0;
    bool any = false;
    bool overflow = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        any = true;
        const unsigned d = unsigned(text[i] - '0');
        if (magnitude > (limit - d) / 10)
            overflow = true;
        else
            magnitude = magnitude * 10 + d;
    }
    if (!any || overflow) return false;
    out = negative ? int64_t(0 - magnitude) : int64_t(magnitude);
    return true;
}

// A decimal number as written: value = (negative ? -1 : 1) x digits x 10^exponent.
struct DecimalForm {
    bool negative = false;
    std::string digits;    // no leading or trailing zeros; empty for 0
    int64_t exponent = 0;  // saturated far beyond every double's range
};

// The whole text (blanks and tabs around it aside) as one decimal number in
// the C locale's form: an optional sign, digits with an optional point (at
// least one digit), an optional exponent with at least one digit.
bool read_decimal_form(std::string_view text, DecimalForm& out) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    DecimalForm form;
    size_t i = 0;
    const size_t n = text.size();
    if (i < n && (text[i] == '+' || text[i] == '-')) form.negative = text[i++] == '-';
    bool any = false;
    int64_t shift = 0;
    for (; i < n && digit(text[i]); ++i, any = true) form.digits += text[i];
    if (i < n && text[i] == '.') {
        for (++i; i < n && digit(text[i]); ++i, any = true) {
            form.digits += text[i];
            --shift;
        }
    }
    if (!any) return false;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (text[i] == '+' || text[i] == '-')) negativeExponent = text[i++] == '-';
        if (i >= n || !digit(text[i])) return false;
        // Past this every number is beyond or below every type alike.
        constexpr int64_t kSaturated = int64_t(1) << 40;
        int64_t e = 0;
        for (; i < n && digit(text[i]); ++i) e = std::min<int64_t>(e * 10 + (text[i] - '0'), kSaturated);
        shift += negativeExponent ? -e : e;
    }
    if (i != n) return false;
    const size_t first = form.digits.find_first_not_of('0');
    if (first == std::string::npos) {
        form.digits.clear();
        shift = 0;
    } else {
        const size_t last = form.digits.find_last_not_of('0');
        shift += int64_t(form.digits.size() - 1 - last);
        form.digits = form.digits.substr(first, last + 1 - first);
    }
    form.exponent = shift;
    out = std::move(form);
    return true;
}

// The "C" locale, for parsing that must not follow the process locale.
locale_t c_locale() {
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return loc;
}

// The leading number by the C library's rule; false when there is none, when it
// is not finite or when it lies out of the type's range (a subnormal included,
// as strtod reports it).
template <typename T, typename Parse>
bool try_read_floating(std::string_view text, Parse parse, T& out) {
    const std::string copy(terminated(text));
    char* end = nullptr;
    errno = 0;
    const T value = parse(copy.c_str(), &end, c_locale());
    // "inf" and "nan" are read by the C library but are no number a user or a
    // file may give: they are refused like a value out of range.
    if (end == copy.c_str() || errno == ERANGE || !std::isfinite(value)) return false;
    out = value;
    return true;
}

template <typename T, typename Parse>
T read_floating(std::string_view text, Parse parse) {
    T value;
    if (!try_read_floating(text, parse, value)) throw TextConversionError();
    return value;
}

double pow10(int n) { return std::pow(10.0, n); }

// More digits than a double holds only add noise; the bound keeps the powers of
// ten of the rounding finite.
constexpr int kMaxDigits = 40;

} // namespace

std::string fixed_text(double v, int decimals) {
    if (decimals < 0) decimals = 6;
    std::string buf(size_t(340 + decimals), '\0');
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), v,
                                   std::chars_format::fixed, decimals);
    buf.resize(size_t(res.ptr - buf.data()));
    return buf;
}

int64_t text_to_int64(std::string_view text) {
    int64_t v;
    if (!read_int64(text, v)) throw TextConversionError();
    return v;
}

int64_t text_to_int64(const char* text) { return text_to_int64(view_of(text)); }

int32_t text_to_int(std::string_view text) {
    const int64_t v = text_to_int64(text);
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        throw TextConversionError();
    return int32_t(v);
}

int32_t text_to_int(const char* text) { return text_to_int(view_of(text)); }

float text_to_float(std::string_view text) { return read_floating<float>(text, strtof_l); }
float text_to_float(const char* text) { return text_to_float(view_of(text)); }
double text_to_double(std::string_view text) { return read_floating<double>(text, strtod_l); }
double text_to_double(const char* text) { return text_to_double(view_of(text)); }

bool text_to_finite_double(std::string_view text, double& out) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    // A sign may lead; from_chars takes only the minus.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text.front())) || text.front() == '.'))
            return false;
    }
    // from_chars checks the form only: it takes a subnormal that the general
    // reader refuses, so the value comes from that reader and both agree.
    double formed = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), formed, std::chars_format::general);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(formed)) return false;
    double value = 0.0;
    if (!try_read_floating(text, strtod_l, value)) return false;
    out = value;
    return true;
}

bool text_to_exact_int64(std::string_view text, int64_t& out) {
    DecimalForm form;
    if (!read_decimal_form(text, form)) return false;
    if (form.digits.empty()) {
        out = 0;
        return true;
    }
    // Trailing zeros are in the exponent: below 0 a fraction remains.
    if (form.exponent < 0 || int64_t(form.digits.size()) + form.exponent > 19) return false;
    const uint64_t limit = form.negative ? uint64_t(std::numeric_limits<int64_t>::max()) + 1
                                         : uint64_t(std::numeric_limits<int64_t>::max());
    uint64_t magnitude = 0;
    const auto append = [&](unsigned d) {
        if (magnitude > (limit - d) / 10) return false;
        magnitude = magnitude * 10 + d;
        return true;
    };
    for (const char c : form.digits)
        if (!append(unsigned(c - '0'))) return false;
    for (int64_t k = 0; k < form.exponent; ++k)
        if (!append(0)) return false;
    out = form.negative ? int64_t(0 - magnitude) : int64_t(magnitude);
    return true;
}

int number_beyond(std::string_view text, double low, double high, bool integer) {
    text = terminated(text);
    size_t i = 0;
    while (i < text.size() && is_c_space(text[i])) ++i;
    double value = 0.0;
    if (integer) {
        DecimalForm form;
        if (!read_decimal_form(text.substr(i), form)) return 0;
        if (!form.digits.empty()) {
            // The leading digit's power of ten; far out the number is beyond
            // (or below) every double alike.
            const int64_t power = int64_t(form.digits.size()) - 1 + form.exponent;
            if (power > 400) {
                value = HUGE_VAL;
            } else if (power >= -400) {
                const std::string scientific = form.digits.substr(0, 1) + "." + form.digits.substr(1) + "e" +
                                               std::to_string(power);
                value = strtod_l(scientific.c_str(), nullptr, c_locale());
            }
            if (form.negative) value = -value;
        }
    } else {
        const std::string copy(text.substr(i));
        char* end = nullptr;
        errno = 0;
        value = strtod_l(copy.c_str(), &end, c_locale());
        if (end == copy.c_str()) return 0;
    }
    if (value > high) return 1;
    if (value < low) return -1;
    return 0;
}

uint8_t checked_byte(int value) {
    if (value < 0 || value > 255) throw std::out_of_range("");
    return uint8_t(value);
}

uint32_t checked_uint(int64_t value) {
    if (value < 0 || value > int64_t(std::numeric_limits<uint32_t>::max()))
        throw std::out_of_range("");
    return uint32_t(value);
}

uint32_t cstring_to_uint(std::string_view text) {
    try {
        return checked_uint(text_to_int64(text));
    } catch (const std::out_of_range&) {
        throw TextConversionError();
    }
}

uint32_t wstring_to_uint(std::string_view text) { return cstring_to_uint(text); }

namespace {

enum class Rounding { Nearest, TowardZero, AwayFromZero };

double round_as(double v, Rounding rounding) {
    switch (rounding) {
    case Rounding::TowardZero: return std::trunc(v);
    case Rounding::AwayFromZero: return v < 0 ? std::floor(v) : std::ceil(v);
    default: return std::round(v);
    }
}

// The number written with a finite number of significant digits, rounded as
// asked (format_number's steps after the special values).
std::string format_rounded(double x, int digits, bool stripZeros, bool engineering, bool smallExtraDigits,
                          Rounding rounding) {
    int e = 0;          // exponent written behind the mantissa
    int decimals;       // decimals of the mantissa
    double mantissa = 0.0;
    if (x == 0) {
        decimals = digits - 1;
    } else {
        int D = int(std::floor(std::log10(std::fabs(x))));
        if (D >= 0 && D <= 7 && digits < D + 1) digits = D + 1;

        // Round to the significant digits. Where the power of ten would leave the
        // range of a double, round a scaled copy and remember the scale.
        double v = x;
        int scale = 0;
        int F = digits - D - 1;
        if (F > 307 - digits)
            scale = 307 - digits;
        else if (F < digits - 306)
            scale = digits - 306;
        if (scale != 0) {
            v = x * pow10(scale);
            D = int(std::floor(std::log10(std::fabs(v))));
            F = digits - D - 1;
        }
        const double p = pow10(F);
        const double rounded = round_as(v * p, rounding) / p;
        const int E = int(std::floor(std::log10(std::fabs(rounded)))) - scale;

        if (E == -1) {
            decimals = digits;
        } else if (E == -2) {
            decimals = smallExtraDigits ? digits + 1 : digits;
        } else if (E == -3) {
            decimals = smallExtraDigits ? digits + 2 : digits;
        } else if (E < -3) {
            if (!engineering) {
                decimals = digits;
            } else {
                switch (E % 3) {
                case 0: e = E; decimals = digits - 1; break;
                case -1: e = E - 2; decimals = digits - 3; break;
                default: e = E - 1; decimals = digits - 2; break;
                }
            }
        } else if (E <= 7) {
            decimals = digits - E - 1;
        } else {
            switch (E % 3) {
            case 0: e = E; decimals = digits - 1; break;
            case 1: e = E - 1; decimals = digits - 2; break;
            default: e = E - 2; decimals = digits - 3; break;
            }
        }
        mantissa = rounded / pow10(e + scale);
    }

    // A rounding that adds a digit (999.6 -> 1000) or few digits with an exponent
    // leave no room for decimals; never ask for a negative count.
    decimals = std::max(decimals, 0);
    std::string out = fixed_text(mantissa, decimals);
    // A negative value that shows only zeros is shown as zero, without a sign.
    if (!out.empty() && out[0] == '-' &&
        out.find_first_not_of("0.", 1) == std::string::npos)
        out.erase(0, 1);
    if (stripZeros && decimals > 0) {
        out.erase(out.find_last_not_of('0') + 1);
        out.erase(out.find_last_not_of('.') + 1);
    }
    if (e != 0) {
        out += 'e';
        out += e > 0 ? '+' : '-';
        out += std::to_string(e > 0 ? e : -e);
    }
    return out;
}

bool reads_as_double(const std::string& text) {
    try {
        text_to_double(text);
        return true;
    } catch (const TextConversionError&) {
        return false;
    }
}

} // namespace

std::string format_number(double x, int digits, bool stripZeros, bool engineering,
                          bool smallExtraDigits) {
    if (std::isnan(x)) return "nan";
    if (std::isinf(x)) return x < 0 ? "-inf" : "inf";
    if (x >= DBL_MAX || x == double(FLT_MAX)) return std::string(kNoValueText);

    digits = std::clamp(digits, 1, kMaxDigits);
    std::string out = format_rounded(x, digits, stripZeros, engineering, smallExtraDigits, Rounding::Nearest);
    // Next to either end of the normal doubles, rounding to the nearest can step
    // out of their range (2.3e-308 to 2e-308, below the smallest) and the text
    // would not read back: such a value is rounded towards the range instead.
    // The scaled arithmetic is good to about one unit of the 16th digit, so the
    // value is first moved by ten of those towards the range.
    const double magnitude = std::fabs(x);
    if (magnitude >= DBL_MIN && (magnitude < 1e-300 || magnitude > 1e300) && !reads_as_double(out)) {
        const bool small = magnitude < 1.0;
        out = format_rounded(x * (small ? 1 + 1e-15 : 1 - 1e-15), digits, stripZeros, engineering,
                             smallExtraDigits, small ? Rounding::AwayFromZero : Rounding::TowardZero);
    }
    return out;
}

std::string double_to_text(double x) { return fixed_text(x, 6); }

} // namespace k2200
