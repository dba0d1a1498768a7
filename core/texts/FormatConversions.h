#pragma once
// The printf conversions of a text, in order. Texts that take values are
// printf formats ("%s", "%d", "%%"), and a language file is outside input, so
// a translation is accepted only when it asks for the same arguments as its
// English default; the formatter checks its formats the same way.
// "{name}"-style placeholders are plain text here.
#include <cstddef>
#include <string_view>
#include <vector>

namespace k2200 {

struct FormatConversion {
    // What the conversion takes: 'i' an integer (d i o u x X c), 'f' a floating
    // value (e E f F g G a A), 's' a text, 'p' a pointer, 'n' a count pointer,
    // '*' an integer for a width or precision given as "*", '?' a malformed
    // conversion (no conversion letter, a positional "$", a "%" at the end).
    char takes = '?';
    // The length modifier ("", "h", "hh", "l", "ll", "L", "j", "z", "t").
    char length[3] = {};
    // Where the conversion starts in the text and its length in bytes.
    size_t offset = 0;
    size_t size = 0;

    bool SameArgument(const FormatConversion& other) const;
};

// The conversions of a text in order; "%%" takes nothing and is not listed.
// A "*" width or precision is listed as its own '*' entry before the
// conversion it belongs to.
std::vector<FormatConversion> format_conversions(std::string_view text);

// True when candidate asks for the same arguments, in the same order, as
// format, and neither holds a count conversion ("%n") or a malformed one
// that the other does not hold in the same place.
bool same_format_conversions(std::string_view format, std::string_view candidate);

} // namespace k2200
