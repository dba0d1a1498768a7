#pragma once
// ASCII text as the UTF-16 bytes a file holds, little- or big-endian.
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

} // namespace testsupport
