/*
 * Turns the texts of settings into flags, numbers and colours, and formats reals and colours back
 * into text. The integer parsers share one digit scanner, leading_integer, and differ in the limit
 * they pass and in what they do with a minus sign. ParseLeadingFloat narrows the result of
 * ParseLeadingReal, and ParseRgb checks each part with ParseLeadingInt. Each parser works on local
 * variables and writes its result as the last step before returning true, so a refused text leaves
 * the caller's default in place.
 */
#include "system/config/IniValues.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/text/StringUtils.h"
#include "platform/Encoding.h"

namespace Tools {

namespace {

// Spelled out rather than taken from the C library, whose isspace follows the process locale and
// is undefined for negative char values, such as UTF-8 bytes where char is signed.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

size_t skip_space(std::string_view text, size_t pos) {
    while (pos < text.size() && is_space(text[pos])) ++pos;
    return pos;
}

// The leading integer in the given base as a 64-bit magnitude with its sign;
// false without a digit or when the magnitude passes `limit`.
bool leading_integer(std::string_view text, int base, bool& negative, uint64_t& magnitude, uint64_t limit) {
    size_t pos = skip_space(text, 0);
    negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    // The prefix is skipped before a digit is seen, so "0x" alone ends with no digit and is
    // refused, while "0x1F" gives 31.
    if (base == 16 && pos + 1 < text.size() && text[pos] == '0' && (text[pos + 1] == 'x' || text[pos + 1] == 'X'))
        pos += 2;
    magnitude = 0;
    bool any = false;
    for (; pos < text.size(); ++pos) {
        const char c = text[pos];
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else break;
        any = true;
        magnitude = magnitude * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
        // Tested after every digit, so the magnitude entering the next multiplication is at most
        // `limit`. With the 32-bit limits used here, times 16 plus 15 cannot overflow 64 bits,
        // however long the digit string is.
        if (magnitude > limit) return false;
    }
    return any;
}

} // namespace

bool ParseIniBool(std::string_view text, bool& out) {
    const std::string word = k2200::ascii_to_lower(text);
    if (word == "1" || word == "on" || word == "true") {
        out = true;
        return true;
    }
    if (word == "0" || word == "off" || word == "false") {
        out = false;
        return true;
    }
    return false;
}

bool ParseIniWordBool(std::string_view text, bool& out) {
    const std::string word = k2200::ascii_to_lower(text);
    if (word == "on" || word == "true") {
        out = true;
        return true;
    }
    if (word == "off" || word == "false") {
        out = false;
        return true;
    }
    return false;
}

bool ParseLeadingInt(std::string_view text, int32_t& out) {
    bool negative = false;
    uint64_t magnitude = 0;
    // The limit is 2^31, one more than INT32_MAX, because "-2147483648" is a valid value; the next
    // line refuses the same magnitude without the minus sign.
    if (!leading_integer(text, 10, negative, magnitude, uint64_t{1} << 31)) return false;
    if (!negative && magnitude > static_cast<uint64_t>(INT32_MAX)) return false;
    // Negated in 64 bits, since 2147483648 has no positive int32_t form to negate.
    out = negative ? static_cast<int32_t>(-static_cast<int64_t>(magnitude)) : static_cast<int32_t>(magnitude);
    return true;
}

bool ParseLeadingUInt(std::string_view text, uint32_t& out) {
    bool negative = false;
    uint64_t magnitude = 0;
    // "-0" passes as 0; "-5" is refused instead of wrapping to a huge number.
    if (!leading_integer(text, 10, negative, magnitude, UINT32_MAX) || (negative && magnitude != 0)) return false;
    out = static_cast<uint32_t>(magnitude);
    return true;
}

bool ParseLeadingHex(std::string_view text, uint32_t& out) {
    bool negative = false;
    uint64_t magnitude = 0;
    if (!leading_integer(text, 16, negative, magnitude, UINT32_MAX)) return false;
    // A minus sign wraps modulo 2^32 here, unlike in ParseLeadingUInt: "-1" gives 0xFFFFFFFF.
    out = negative ? static_cast<uint32_t>(0u - static_cast<uint32_t>(magnitude)) : static_cast<uint32_t>(magnitude);
    return true;
}

bool ParseLeadingReal(std::string_view text, double& out) {
    size_t pos = skip_space(text, 0);
    bool negative = false;
    // std::from_chars accepts neither leading white space nor a plus sign, so both are consumed
    // here and the sign is applied at the end.
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    // A second sign is not a number ("+-1").
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) return false;
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data() + pos, text.data() + text.size(), value,
                                              std::chars_format::general);
    // "inf" and "nan" are no value a setting may hold: the key keeps its default.
    if (error != std::errc() || !std::isfinite(value)) return false;
    out = negative ? -value : value;
    return true;
}

bool ParseLeadingFloat(std::string_view text, float& out) {
    double value = 0.0;
    if (!ParseLeadingReal(text, value)) return false;
    // Must come before the cast: converting a double outside the float range is undefined
    // behaviour.
    if (std::fabs(value) > static_cast<double>(FLT_MAX)) return false;
    out = static_cast<float>(value);
    return true;
}

bool ParseRgb(std::string_view text, uint32_t& out) {
    uint32_t parts[3] = {};
    size_t pos = 0;
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            // The separator has to follow the digits directly, so "1 ;2;3" is refused while "1;
            // 2;3" is accepted.
            if (pos >= text.size() || text[pos] != ';') return false;
            ++pos;
        }
        pos = skip_space(text, pos);
        size_t digits = pos;
        if (digits < text.size() && (text[digits] == '+' || text[digits] == '-')) ++digits;
        const size_t first = digits;
        while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
        if (digits == first) return false;
        int32_t value = 0;
        // Only the sign and digits of this part are handed over; the range test then refuses "256"
        // and "-1".
        if (!ParseLeadingInt(text.substr(pos, digits - pos), value) || value < 0 || value > 255) return false;
        parts[i] = static_cast<uint32_t>(value);
        pos = digits;
    }
    // Red lands in the lowest byte: "255;128;0" gives 255 + 128 * 256 + 0 = 33023.
    out = parts[0] + parts[1] * 256u + parts[2] * 65536u;
    return true;
}

std::string FormatReal(double value) {
    // A value near DBL_MAX needs over 300 digits before the point.
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%f", value);
    return buffer;
}

std::string FormatRgb(uint32_t colour) {
    char buffer[32];
    // The reverse of ParseRgb: 33023 becomes "255;128;0". Bits 24 to 31 are dropped.
    std::snprintf(buffer, sizeof buffer, "%u;%u;%u", colour & 0xFFu, (colour >> 8) & 0xFFu, (colour >> 16) & 0xFFu);
    return buffer;
}

std::string CutToUtf16Units(std::string_view text, size_t units) {
    size_t pos = 0;
    size_t used = 0;
    while (pos < text.size()) {
        char32_t cp = 0;
        const size_t length = plat::utf8_decode_char(text, pos, cp);
        // Characters from U+10000 up take a surrogate pair. With units = 2, a text of "a" and an
        // emoji is cut to "a", because 1 + 2 exceeds 2.
        const size_t need = cp >= 0x10000 ? 2 : 1;
        if (used + need > units) break;
        used += need;
        // Moves on at least one byte, so that a decoded length of 0 cannot keep the loop on the
        // same spot.
        pos += length == 0 ? 1 : length;
    }
    return std::string(text.substr(0, pos));
}

} // namespace Tools
