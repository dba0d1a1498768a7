#pragma once
// Text as the UTF-16 bytes a file holds, little- or big-endian. Written
// independently of the code under test.
#include <cstdint>
#include <string>
#include <string_view>

namespace testsupport {

inline std::string utf16(std::string_view ascii, bool bigEndian = false) {
    std::string out;
    for (const char c : ascii) {
        if (bigEndian) out += '\0';
        out += c;
        if (!bigEndian) out += '\0';
    }
    return out;
}

// One UTF-16 code unit as two bytes.
inline std::string utf16_unit(uint16_t unit, bool bigEndian = false) {
    const char lo = static_cast<char>(unit & 0xFF), hi = static_cast<char>(unit >> 8);
    return bigEndian ? std::string{hi, lo} : std::string{lo, hi};
}

// Well-formed UTF-8 text as UTF-16 bytes; characters above U+FFFF become
// surrogate pairs.
inline std::string utf16_from_utf8(std::string_view text, bool bigEndian = false) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        const size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        uint32_t cp = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
        for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        i += n;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += utf16_unit(static_cast<uint16_t>(0xD800 + (cp >> 10)), bigEndian);
            out += utf16_unit(static_cast<uint16_t>(0xDC00 + (cp & 0x3FF)), bigEndian);
        } else {
            out += utf16_unit(static_cast<uint16_t>(cp), bigEndian);
        }
    }
    return out;
}

} // namespace testsupport
