/*
 * Parses printf-style texts into a list of conversions and compares two texts by that list.
 * format_conversions does the scanning, and same_format_conversions uses it to tell whether one
 * text can stand in for another with the same arguments. Nothing is formatted here.
 */
#include "core/texts/FormatConversions.h"

#include <cstring>

namespace k2200 {

namespace {

constexpr std::string_view kFlags = "-+ #0'";

// Groups the letters by the argument they take, so "%d" and "%x" count as alike; an unknown letter
// gives '?'.
char argument_of(char conversion) {
    switch (conversion) {
    case 'd': case 'i': case 'o': case 'u': case 'x': case 'X': case 'c':
        return 'i';
    case 'e': case 'E': case 'f': case 'F': case 'g': case 'G': case 'a': case 'A':
        return 'f';
    case 's':
        return 's';
    case 'p':
        return 'p';
    case 'n':
        return 'n';
    default:
        return '?';
    }
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

} // namespace

// Width, precision and flags are not compared, but the length is: "%5d" matches "%d", while "%ld"
// does not.
bool FormatConversion::SameArgument(const FormatConversion& other) const {
    return takes == other.takes && std::strncmp(length, other.length, sizeof length) == 0;
}

// "%%" yields no entry. A space is a valid flag, so "50% done" contains the conversion "% d",
// which takes an integer.
std::vector<FormatConversion> format_conversions(std::string_view text) {
    std::vector<FormatConversion> out;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '%') {
            ++i;
            continue;
        }
        const size_t start = i++;
        if (i < text.size() && text[i] == '%') {
            ++i;
            continue;
        }
        FormatConversion c;
        c.offset = start;
        // A star is stored before the conversion it belongs to, matching the order of printf
        // arguments, although its offset lies inside that conversion. Entries are therefore not
        // sorted by offset.
        auto star = [&] {
            FormatConversion s;
            s.takes = '*';
            s.offset = i;
            s.size = 1;
            out.push_back(s);
            ++i;
        };
        while (i < text.size() && kFlags.find(text[i]) != std::string_view::npos) ++i;
        if (i < text.size() && text[i] == '*') {
            star();
        } else {
            while (i < text.size() && is_digit(text[i])) ++i;
        }
        if (i < text.size() && text[i] == '.') {
            ++i;
            if (i < text.size() && text[i] == '*') {
                star();
            } else {
                while (i < text.size() && is_digit(text[i])) ++i;
            }
        }
        // In "%hld" the scan stops after "h", so "l" is read as the conversion letter and gives
        // '?'.
        size_t n = 0;
        while (i < text.size() && n < 2 && std::string_view("hlLjzt").find(text[i]) != std::string_view::npos) {
            // Only "hh" and "ll" double a modifier.
            if (n == 1 && !(text[i] == c.length[0] && (text[i] == 'h' || text[i] == 'l'))) break;
            c.length[n++] = text[i++];
        }
        if (i < text.size()) {
            c.takes = argument_of(text[i]);
            // A malformed conversion ends at the character that broke it.
            ++i;
        } else {
            // The text ended inside the conversion, as in "100%".
            c.takes = '?';
        }
        c.size = i - start;
        out.push_back(c);
    }
    return out;
}

// Order counts: "%s %d" and "%d %s" differ. "%n" is refused even when both texts contain it.
bool same_format_conversions(std::string_view format, std::string_view candidate) {
    const std::vector<FormatConversion> expected = format_conversions(format);
    const std::vector<FormatConversion> got = format_conversions(candidate);
    if (expected.size() != got.size()) return false;
    for (size_t i = 0; i < got.size(); ++i) {
        if (got[i].takes == 'n' || !got[i].SameArgument(expected[i])) return false;
    }
    return true;
}

} // namespace k2200
