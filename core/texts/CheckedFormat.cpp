/*
 * Formats a text with values in two stages, a check and a rendering. FormatCheckedArgs asks
 * FormatFitsArgs whether the conversions match the arguments in number, order and kind, and only
 * then calls render. render copies the literal stretches, has read_spec take each conversion
 * apart, lays out texts and characters itself and passes numbers to snprintf under a rebuilt
 * format. A text that fails the check gives way to its English default, which must pass the same
 * check.
 */
#include "core/texts/CheckedFormat.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/log/Logger.h"
#include "core/text/Format.h"
#include "core/texts/FormatConversions.h"
#include "core/texts/TextSection.h"
#include "platform/Encoding.h"

namespace k2200 {

namespace {

// Widths and precisions beyond this only make huge texts.
constexpr int kMaxField = 512;

// Kinds are never converted into each other: "%f" given the integer 3 is refused, not shown as
// 3.000000.
bool arg_fits(char takes, char kind) {
    switch (takes) {
    case 'i':
    case '*':
        return kind == 'i';
    case 'f':
        return kind == 'f';
    case 's':
        return kind == 's';
    default:
        return false; // "%p", "%n" and malformed conversions are never rendered
    }
}

// Counts the bytes that start a character, which are those not of the form 10xxxxxx: "é" has two
// bytes but counts as one.
size_t code_points(std::string_view text) {
    return size_t(std::count_if(text.begin(), text.end(),
                                [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// One conversion taken apart; width and precision count only while their flag is set. "%-8.3lf"
// gives flags "-", width 8, precision 3, length "l" and conversion 'f'.
struct Spec {
    std::string flags;
    bool hasWidth = false;
    int width = 0;
    bool hasPrecision = false;
    int precision = 0;
    std::string length;
    char conversion = 0;
};

// Reads the checked conversion's pieces; "*" values come from the arguments.
Spec read_spec(std::string_view text, const std::initializer_list<TextArg>& args, size_t& next) {
    Spec s;
    size_t i = 1;
    // Advances next past each star value, so that the caller then finds the conversion's own
    // argument there. Clamping before the cast also keeps the negation of the width below from
    // overflowing.
    auto star_value = [&] { return int(std::clamp<int64_t>((args.begin() + next++)->Int(), -kMaxField, kMaxField)); };
    // Capped at each digit, so a long number cannot overflow: "1000" goes 1, 10, 100, 512. No
    // digits give 0, which is what "%.f" means.
    auto number = [&] {
        int v = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') v = std::min(v * 10 + (text[i++] - '0'), kMaxField);
        return v;
    };
    // A leading 0 is a flag, not part of the width: "%05d" gives flag "0" and width 5. The
    // apostrophe is accepted but dropped.
    while (i < text.size() && std::string_view("-+ #0'").find(text[i]) != std::string_view::npos) {
        if (text[i] != '\'' && s.flags.find(text[i]) == std::string::npos) s.flags += text[i];
        ++i;
    }
    if (i < text.size() && text[i] == '*') {
        ++i;
        s.hasWidth = true;
        s.width = star_value();
        if (s.width < 0) { // a negative width given as an argument means left-justified
            s.width = -s.width;
            if (s.flags.find('-') == std::string::npos) s.flags += '-';
        }
    } else if (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        s.hasWidth = true;
        s.width = number();
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        s.hasPrecision = true;
        if (i < text.size() && text[i] == '*') {
            ++i;
            s.precision = star_value();
            if (s.precision < 0) s.hasPrecision = false; // as printf: taken as omitted
        } else {
            s.precision = number();
        }
    }
    while (i < text.size() && std::string_view("hlLjzt").find(text[i]) != std::string_view::npos) s.length += text[i++];
    s.conversion = i < text.size() ? text[i] : 0;
    return s;
}

// The width counts characters, not bytes, so "é" at width 3 gets two spaces. The fill is spaces
// even with the 0 flag.
std::string pad(std::string_view body, const Spec& s) {
    std::string out(body);
    const size_t n = code_points(body);
    if (s.hasWidth && size_t(s.width) > n) {
        const std::string fill(size_t(s.width) - n, ' ');
        out = s.flags.find('-') != std::string::npos ? out + fill : fill + out;
    }
    return out;
}

std::string render_number(const Spec& s, const TextArg& arg) {
    // The format below is built from checked pieces only: flags from a fixed
    // set, bounded numbers and one conversion letter.
    std::string f = "%" + s.flags;
    if (s.hasWidth) f += std::to_string(s.width);
    if (s.hasPrecision) f += "." + std::to_string(s.precision);
    // 1424 bytes: the largest double has 309 digits before the point, so with 512 decimals, point
    // and sign it needs 823.
    char buf[kMaxField * 2 + 400];
    int n;
    if (arg.Kind() == 'f') {
        f += s.conversion;
        n = snprintf(buf, sizeof buf, f.c_str(), arg.Real());
    } else {
        const bool isUnsigned = std::string_view("ouxX").find(s.conversion) != std::string_view::npos;
        // The value is always passed as 64 bits with "ll", so the text's own length modifier acts
        // only through the narrowing here: 300 under "%hhu" becomes 44.
        int64_t v = arg.Int();
        // The length modifier narrows the value as printf would.
        if (s.length == "hh") v = isUnsigned ? int64_t(uint8_t(v)) : int64_t(int8_t(v));
        else if (s.length == "h") v = isUnsigned ? int64_t(uint16_t(v)) : int64_t(int16_t(v));
        else if (s.length.empty()) v = isUnsigned ? int64_t(uint32_t(v)) : int64_t(int32_t(v));
        f += "ll";
        f += s.conversion;
        n = isUnsigned ? snprintf(buf, sizeof buf, f.c_str(), static_cast<unsigned long long>(v))
                       : snprintf(buf, sizeof buf, f.c_str(), static_cast<long long>(v));
    }
    if (n < 0) return std::string();
    // snprintf returns the length it wanted to write, which may exceed the buffer.
    return std::string(buf, size_t(std::min<int>(n, int(sizeof buf) - 1)));
}

// Call only after FormatFitsArgs accepted the same format and arguments, because next is not
// checked against their count. For "%*d" with 5 and 42 the star entry is skipped, read_spec takes
// 5 as the width, and 42 is rendered as "   42".
std::string render(std::string_view format, const std::vector<k2200::FormatConversion>& conversions,
                   std::initializer_list<TextArg> args) {
    std::string out;
    size_t pos = 0;
    size_t next = 0;
    auto literal = [&](std::string_view part) {
        // Only "%%" remains between conversions.
        for (size_t i = 0; i < part.size(); ++i) {
            out += part[i];
            if (part[i] == '%' && i + 1 < part.size() && part[i + 1] == '%') ++i;
        }
    };
    for (const k2200::FormatConversion& c : conversions) {
        if (c.takes == '*') continue; // read with its conversion
        literal(format.substr(pos, c.offset - pos));
        pos = c.offset + c.size;
        const std::string_view text = format.substr(c.offset, c.size);
        Spec s = read_spec(text, args, next);
        const TextArg& arg = *(args.begin() + next++);
        if (s.conversion == 's') {
            std::string_view body = arg.Text();
            if (s.hasPrecision) body = FirstCodePoints(body, size_t(s.precision));
            out += pad(body, s);
        } else if (s.conversion == 'c') {
            std::string body;
            const int64_t cp = arg.Int();
            // Zero, negative and too large values become the replacement character, so "%c" cannot
            // put a zero byte into the text.
            plat::utf8_append_char(body, (cp > 0 && cp <= 0x10FFFF) ? char32_t(cp) : char32_t(0xFFFD));
            out += pad(body, s);
        } else {
            out += render_number(s, arg);
        }
    }
    literal(format.substr(pos));
    return out;
}

} // namespace

// A star counts as a conversion of its own, so "%*d" needs two integers. Length modifiers play no
// part: "%d" and "%lld" both take any integer.
bool FormatFitsArgs(std::string_view format, std::initializer_list<TextArg> args) {
    const std::vector<k2200::FormatConversion> conversions = k2200::format_conversions(format);
    if (conversions.size() != args.size()) return false;
    for (size_t i = 0; i < conversions.size(); ++i) {
        if (!arg_fits(conversions[i].takes, (args.begin() + i)->Kind())) return false;
    }
    return true;
}

std::string FormatCheckedArgs(std::string_view format, std::string_view englishDefault,
                              std::initializer_list<TextArg> args) {
    if (FormatFitsArgs(format, args)) return render(format, k2200::format_conversions(format), args);
    // A string_view need not end in a zero byte, which the "%s" of the log lines requires, hence
    // the copy.
    const std::string shown(format);
    if (FormatFitsArgs(englishDefault, args)) {
        k2200::app_log().Log(0, k2200::format("Text \"%s\" does not fit its %zu values; the English text is shown",
                                              shown.c_str(), args.size()));
        return render(englishDefault, k2200::format_conversions(englishDefault), args);
    }
    k2200::app_log().Log(0, k2200::format("Text \"%s\" does not fit its %zu values; shown unformatted",
                                          shown.c_str(), args.size()));
    return std::string(englishDefault);
}

// Searches by address, not by content, so pass the section's own member and not a copy. The result
// may view the member itself and then becomes invalid when the member changes.
std::string_view SectionDefault(const k2200::TextSection& section, const std::string& member) {
    for (const k2200::TextEntry& e : section.Entries()) {
        if (e.member == &member && e.defaultText) return e.defaultText;
    }
    return member;
}

// Stops at the start byte of character n + 1: for "aéb" and n = 2 that is byte 3, leaving "aé". A
// shorter text runs to its end.
std::string_view FirstCodePoints(std::string_view text, size_t n) {
    size_t pos = 0;
    for (size_t seen = 0; pos < text.size(); ++pos) {
        if ((static_cast<unsigned char>(text[pos]) & 0xC0) != 0x80) {
            if (seen == n) break;
            ++seen;
        }
    }
    return text.substr(0, plat::utf8_prefix_length(text, pos));
}

} // namespace k2200
