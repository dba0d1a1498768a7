#include "ui/widgets/TextConversions.h"

#include <sstream>

#include "platform/Encoding.h"

namespace ui {

namespace {
constexpr int kAnsiPage = 1252;
}

// no program calls this: no entry reads its number through it
bool ValueFromText(const std::string& text, bool& value) {
    std::istringstream in(text);
    in >> value;
    return !in.fail();
}

// no program calls this: no entry reads its number through it
bool ValueFromText(const std::string& text, char& value) {
    std::istringstream in(text);
    long long n = 0;
    in >> n;
    if (in.fail()) return false;
    value = static_cast<char>(static_cast<unsigned char>(n & 0xFF));
    return true;
}

void TextFromValue(std::string& text, bool value) { text.assign(1, value ? '1' : '0'); }

// no program calls this: no screen formats a number through it
void TextFromValue(std::string& text, char value) {
    std::string narrow(1, value);
    TextFromNarrow(text, narrow.c_str());
    if (value == '\0') text.assign(1, '\0');
}

void TextFromNarrow(std::string& text, const char* narrow) {
    text.clear();
    if (!narrow || !*narrow) return;
    text = plat::codepage_to_utf8(narrow, kAnsiPage).value_or(std::string());
}

// no program calls this: the texts are UTF-8 strings already
void NarrowFromText(std::string& narrow, const std::string& text) {
    narrow = plat::utf8_to_codepage(text, kAnsiPage).value_or(std::string());
}

void Utf8FromText(std::string& utf8, const std::string& text) { utf8 = text; }

void TextFromUtf8(std::string& text, const std::string& utf8) { text = utf8; }

} // namespace ui
