#pragma once
// Conversions between wide text (UTF-8 in memory), narrow text in a numbered code
// page and UTF-8 bytes, with the fallbacks stored records rely on.
// Code-page numbers follow the Windows numbering: 0 the system ANSI page, 3 the
// thread's ANSI page (both 1252 here), 65001 UTF-8.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace k2200 {

constexpr int32_t kSystemAnsiCodePage = 0;
constexpr int32_t kThreadAnsiCodePage = 3;
constexpr int32_t kUtf8CodePageNumber = 65001;

// Narrow bytes (read up to the first zero byte) to wide text. Code page 0 stands
// for 3; when the bytes cannot be converted in the page, the system ANSI page is
// tried. False when both fail; wide is then unchanged.
bool narrow_to_wide(std::string_view bytes, int32_t codePage, std::string& wide);
// Wide text (up to the first zero) to narrow bytes; the same rules. Characters the
// page lacks become '?'.
bool wide_to_narrow(std::string_view wide, int32_t codePage, std::string& bytes);
// Bytes from one code page to another; equal pages copy the bytes unchanged. False
// when either step fails; out is then unchanged.
bool recode(std::string_view bytes, int32_t fromCodePage, int32_t toCodePage, std::string& out);

// Bytes in exactly the given code page to wide text; when they cannot be
// converted, every byte becomes the character of the same number.
std::string narrow_to_cstring(std::string_view bytes, int32_t codePage);
std::string utf8_to_cstring(std::string_view bytes);
// Wide text as UTF-8 bytes; empty when it cannot be converted.
std::string to_utf8(std::string_view wide);

// A narrow text together with the code page its bytes are in.
class CodePageText {
public:
    CodePageText() = default;
    CodePageText(std::string bytesIn, int32_t codePageIn)
        : bytes(std::move(bytesIn)), codePage(codePageIn) {}

    // UTF-8: with code page 65001 the bytes up to the first zero byte; otherwise
    // the bytes recoded, or all bytes unchanged when they cannot be recoded.
    std::string ToUtf8() const;
    // The bytes as wide text (narrow_to_wide with the stored page); empty on failure.
    std::string ToWide() const;
    // Stores wide as UTF-8 with code page 65001.
    void SetUtf8(std::string_view wide);
    // Stores the code page and wide converted to it (empty when that fails).
    void SetFromWide(std::string_view wide, int32_t codePageIn);

    std::string bytes;
    int32_t codePage = kSystemAnsiCodePage;
};

} // namespace k2200
