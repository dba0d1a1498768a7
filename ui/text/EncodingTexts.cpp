#include "ui/text/EncodingTexts.h"

#include <cstring>

#include "core/text/CodePages.h"
#include "platform/Encoding.h"

namespace ui {

namespace {

int32_t page(int codePage) { return codePage == 0 ? k2200::kUtf8CodePageNumber : codePage; }

std::string_view up_to_zero(std::string_view text) { return text.substr(0, text.find('\0')); }

} // namespace

bool ConvertMbToCString(std::string_view text, int codePage, std::string& out) {
    return k2200::narrow_to_wide(up_to_zero(text), page(codePage), out);
}

std::string MbToCString(std::string_view text, int codePage) {
    std::string out;
    if (!ConvertMbToCString(text, codePage, out)) out.clear();
    return out;
}

std::string Utf8ToCString(std::string_view text) { return MbToCString(text, k2200::kUtf8CodePageNumber); }

bool ConvertCStringToMb(std::string_view text, int codePage, std::string& out) {
    return k2200::wide_to_narrow(up_to_zero(text), page(codePage), out);
}

std::string CStringToMb(std::string_view text, int codePage) {
    std::string out;
    if (!ConvertCStringToMb(text, codePage, out)) out.clear();
    return out;
}

std::string CStringToUtf8(std::string_view text) { return CStringToMb(text, k2200::kUtf8CodePageNumber); }

// no program calls this: no record takes a text into a fixed byte field through it
void CopyAsUtf8(std::string_view text, char* buffer, size_t size) {
    if (size == 0 || !buffer) return;
    const std::string utf8 = CStringToUtf8(text);
    const size_t n = plat::utf8_prefix_length(utf8, size - 1);
    std::memcpy(buffer, utf8.data(), n);
    buffer[n] = '\0';
}

std::string ToCString(const char* text) { return text ? std::string(text) : std::string(); }

// no program calls this: the texts are UTF-8 strings already
bool AssignToCString(const char* text, std::string& out) {
    out = ToCString(text);
    return true;
}

} // namespace ui
