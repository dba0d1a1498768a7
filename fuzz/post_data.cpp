// Form data of a page ("name=value&..."): the parser stops on a bad escape,
// gives one value per name, and what it decodes encodes back to the same pairs.
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "ui/widgets/PostData.h"

namespace {

// Writes every byte outside the ASCII letters and digits as % and two uppercase hex digits, so a
// '&', '=' or '%' inside a name or value cannot pass for a separator or an escape; '&' (0x26)
// becomes "%26".
std::string encode(const std::string& s) {
    static const char* const digits = "0123456789ABCDEF";
    std::string out;
    for (const char c : s) {
        // Where char is signed, bytes from 0x80 up are negative, and u >> 4 would index before the
        // start of digits without this cast.
        const auto u = static_cast<unsigned char>(c);
        if ((u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z')) {
            out += c;
        } else {
            out += '%';
            out += digits[u >> 4];
            out += digits[u & 15];
        }
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 8192) return 0;
    const std::string text(fuzz::as_text(data, size));
    std::vector<std::string> names, values;
    if (!ui::ParsePostData(text, names, values)) return 0;
    if (names.size() != values.size()) fuzz::fail("names and values differ in number");
    size_t decoded = 0;
    for (size_t i = 0; i < names.size(); ++i) decoded += names[i].size() + values[i].size();
    // An escape turns three characters into one byte, so decoding may shorten the text but not
    // lengthen it.
    if (decoded > text.size()) fuzz::fail("more text decoded than given");
    std::string again;
    for (size_t i = 0; i < names.size(); ++i) {
        // No pairs leave again empty, and the parser must accept that too.
        if (i) again += '&';
        again += encode(names[i]) + '=' + encode(values[i]);
    }
    std::vector<std::string> names2, values2;
    if (!ui::ParsePostData(again, names2, values2)) fuzz::fail("re-encoded data refused");
    if (names2 != names || values2 != values) fuzz::fail("re-encoded data reads differently");
    return 0;
}
