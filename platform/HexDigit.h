#pragma once
// Hexadecimal digits in escaped text (percent escapes, "\xHH" label escapes).

namespace plat {

// The value of a hexadecimal digit (either case); -1 for any other character.
constexpr int hex_digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace plat
