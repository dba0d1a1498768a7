#include "core/text/CodePages.h"

#include "platform/Encoding.h"

#include <optional>

namespace k2200 {
namespace {

std::string_view terminated(std::string_view text) {
    const size_t nul = text.find('\0');
    return nul == std::string_view::npos ? text : text.substr(0, nul);
}

// The platform layer knows 0 as the ANSI page; the thread's page is the same here.
int platform_page(int32_t codePage) {
    return codePage == kThreadAnsiCodePage ? kSystemAnsiCodePage : codePage;
}

std::optional<std::string> decode(std::string_view bytes, int32_t codePage) {
    return plat::codepage_to_utf8(bytes, platform_page(codePage));
}

std::optional<std::string> encode(std::string_view wide, int32_t codePage) {
    return plat::utf8_to_codepage(wide, platform_page(codePage));
}

} // namespace

bool narrow_to_wide(std::string_view bytes, int32_t codePage, std::string& wide) {
    bytes = terminated(bytes);
    if (codePage == kSystemAnsiCodePage) codePage = kThreadAnsiCodePage;
    std::optional<std::string> text = decode(bytes, codePage);
    if (!text) text = decode(bytes, kSystemAnsiCodePage);
    if (!text) return false;
    wide = std::move(*text);
    return true;
}

bool wide_to_narrow(std::string_view wide, int32_t codePage, std::string& bytes) {
    wide = terminated(wide);
    if (codePage == kSystemAnsiCodePage) codePage = kThreadAnsiCodePage;
    std::optional<std::string> text = encode(wide, codePage);
    if (!text) text = encode(wide, kSystemAnsiCodePage);
    if (!text) return false;
    bytes = std::move(*text);
    return true;
}

bool recode(std::string_view bytes, int32_t fromCodePage, int32_t toCodePage, std::string& out) {
    if (fromCodePage == toCodePage) {
        out.assign(bytes);
        return true;
    }
    std::string wide;
    std::string result;
    if (!narrow_to_wide(bytes, fromCodePage, wide) || !wide_to_narrow(wide, toCodePage, result))
        return false;
    out = std::move(result);
    return true;
}

std::string narrow_to_cstring(std::string_view bytes, int32_t codePage) {
    bytes = terminated(bytes);
    if (std::optional<std::string> text = decode(bytes, codePage)) return std::move(*text);
    std::string wide;
    wide.reserve(bytes.size() * 2);
    for (const char c : bytes) plat::utf8_append_char(wide, char32_t(static_cast<unsigned char>(c)));
    return wide;
}

std::string utf8_to_cstring(std::string_view bytes) {
    return narrow_to_cstring(bytes, kUtf8CodePageNumber);
}

std::string to_utf8(std::string_view wide) {
    std::string bytes;
    if (!wide_to_narrow(wide, kUtf8CodePageNumber, bytes)) return std::string();
    return bytes;
}

// no program calls this: asked for with its operations; no record the Parts give keeps a CodePageText (item names
// keep their bytes and code page in fields of their own)
std::string CodePageText::ToUtf8() const {
    if (codePage == kUtf8CodePageNumber) return std::string(terminated(bytes));
    std::string out;
    if (!recode(bytes, codePage, kUtf8CodePageNumber, out)) return bytes;
    return out;
}

// no program calls this: asked for with its operations; no record the Parts give keeps a CodePageText (item names
// keep their bytes and code page in fields of their own)
std::string CodePageText::ToWide() const {
    std::string wide;
    narrow_to_wide(bytes, codePage, wide);
    return wide;
}

// no program calls this: asked for with its operations; no record the Parts give keeps a CodePageText (item names
// keep their bytes and code page in fields of their own)
void CodePageText::SetUtf8(std::string_view wide) {
    codePage = kUtf8CodePageNumber;
    bytes = to_utf8(wide);
}

// no program calls this: asked for with its operations; no record the Parts give keeps a CodePageText (item names
// keep their bytes and code page in fields of their own)
void CodePageText::SetFromWide(std::string_view wide, int32_t codePageIn) {
    codePage = codePageIn;
    std::string converted;
    wide_to_narrow(wide, codePageIn, converted);
    bytes = std::move(converted);
}

} // namespace k2200
