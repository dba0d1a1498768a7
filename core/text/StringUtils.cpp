#include "core/text/StringUtils.h"

#include "platform/Encoding.h"

#include <algorithm>
#include <cstring>

namespace k2200 {
namespace {

bool is_c_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int32_t index_or_none(size_t i) { return i == std::string_view::npos ? -1 : int32_t(i); }

// Reads an integer as "%d" of scanf does: white space, an optional sign, digits.
bool scan_int(std::string_view text, size_t& pos) {
    while (pos < text.size() && is_c_space(text[pos])) ++pos;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
    const size_t first = pos;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') ++pos;
    return pos > first;
}

} // namespace

char32_t next_char(std::string_view text, size_t& pos) {
    char32_t ch;
    size_t len = plat::utf8_decode_char(text, pos, ch);
    if (len == 0) {
        ch = kStrayByte + static_cast<unsigned char>(text[pos]);
        len = 1;
    }
    pos += len;
    return ch;
}

void append_char(std::string& text, char32_t ch) {
    if (ch >= kStrayByte && ch < kStrayByte + 0x100)
        text += static_cast<char>(ch - kStrayByte);
    else
        plat::utf8_append_char(text, ch);
}

bool contains_char(std::string_view set, char32_t ch) {
    if (ch < 0x80) return set.find(static_cast<char>(ch)) != std::string_view::npos;
    for (size_t pos = 0; pos < set.size();)
        if (next_char(set, pos) == ch) return true;
    return false;
}

bool is_null_or_empty(const char* text) { return !text || !*text; }

std::string ascii_to_lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = ascii_to_lower(c);
    return out;
}

std::string ascii_to_upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = ascii_to_upper(c);
    return out;
}

int ascii_compare_no_case(std::string_view a, std::string_view b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(ascii_to_lower(a[i]));
        const auto y = static_cast<unsigned char>(ascii_to_lower(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool ascii_equal_no_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() && ascii_compare_no_case(a, b) == 0;
}

bool ascii_starts_with_no_case(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && ascii_equal_no_case(text.substr(0, prefix.size()), prefix);
}

// no program calls this: JSON fields and unit texts are kept in std::string, not fixed buffers
void copy_cstr(char* buffer, size_t size, const char* source) {
    if (!buffer || size == 0) return;
    const size_t n = source ? strnlen(source, size - 1) : 0;
    if (n) std::memcpy(buffer, source, n);
    buffer[n] = '\0';
}

// no program calls this: texts in memory are std::string and compare with ==
bool str_equal(const char* a, const char* b) {
    if (!a || !b) return a == b;
    return std::strcmp(a, b) == 0;
}

// no program calls this: texts in memory are std::string and compare with ==
bool wstr_equal(const char16_t* a, const char16_t* b) {
    if (!a || !b) return a == b;
    return std::u16string_view(a) == std::u16string_view(b);
}

// no program calls this: the core string helpers keep it for terminated texts
int32_t find_text(const char* text, const char* part) {
    if (!text || !part) return -1;
    return index_or_none(std::string_view(text).find(part));
}

// no program calls this: kept with the string helpers for folder names that encode a date
bool is_stamp_text(std::string_view text) {
    size_t pos = 0;
    for (int i = 0; i < 6; ++i) {
        if (i > 0) {
            if (pos >= text.size() || text[pos] != '_') return false;
            ++pos;
        }
        if (!scan_int(text, pos)) return false;
    }
    return true;
}

// no program calls this: the core string helpers keep it beside replace_all
void replace_char(std::string& text, char32_t from, char32_t to) {
    if (from == to) return;
    if (from < 0x80 && to < 0x80) {
        // An ASCII byte never occurs inside a multi-byte sequence.
        std::replace(text.begin(), text.end(), static_cast<char>(from), static_cast<char>(to));
        return;
    }
    std::string out;
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) {
        const size_t at = pos;
        if (next_char(text, pos) == from)
            append_char(out, to);
        else
            out.append(text, at, pos - at);
    }
    text = std::move(out);
}

// no program calls this: the core string helpers keep it beside replace_char
void replace_chars(std::string& text, std::string_view set, char32_t to) {
    std::string out;
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) {
        const size_t at = pos;
        const char32_t ch = next_char(text, pos);
        if (ch != to && contains_char(set, ch))
            append_char(out, to);
        else
            out.append(text, at, pos - at);
    }
    text = std::move(out);
}

int replace_all(std::string& text, std::string_view oldText, std::string_view newText) {
    if (oldText.empty()) return 0;
    int count = 0;
    std::string out;
    size_t from = 0;
    for (size_t at; (at = text.find(oldText, from)) != std::string::npos; from = at + oldText.size()) {
        out.append(text, from, at - from);
        out += newText;
        ++count;
    }
    if (count == 0) return 0;
    out.append(text, from, std::string::npos);
    text = std::move(out);
    return count;
}

void append_with_separator(std::string& text, std::string_view piece, std::string_view separator) {
    if (!text.empty() && !piece.empty()) text += separator;
    text += piece;
}

std::vector<std::string> split(std::string_view text, std::string_view separator) {
    std::vector<std::string> pieces;
    if (separator.empty()) {
        pieces.emplace_back(text);
        return pieces;
    }
    size_t from = 0;
    for (size_t at; (at = text.find(separator, from)) != std::string_view::npos;
         from = at + separator.size())
        pieces.emplace_back(text.substr(from, at - from));
    pieces.emplace_back(text.substr(from));
    return pieces;
}

std::vector<std::string> split_any(std::string_view text, std::string_view delimiters) {
    std::vector<std::string> pieces;
    size_t from = 0;
    for (size_t pos = 0; pos < text.size();) {
        const size_t at = pos;
        if (contains_char(delimiters, next_char(text, pos))) {
            pieces.emplace_back(text.substr(from, at - from));
            from = pos;
        }
    }
    pieces.emplace_back(text.substr(from));
    return pieces;
}

std::string next_token(std::string_view text, std::string_view delimiters, size_t& position) {
    if (position >= text.size()) return std::string();
    size_t pos = position;
    while (pos < text.size()) {
        size_t after = pos;
        if (!contains_char(delimiters, next_char(text, after))) break;
        pos = after;
    }
    const size_t start = pos;
    while (pos < text.size()) {
        size_t after = pos;
        if (contains_char(delimiters, next_char(text, after))) {
            position = after;
            return std::string(text.substr(start, pos - start));
        }
        pos = after;
    }
    position = text.size();
    return std::string(text.substr(start));
}

// no program calls this: one of the search helpers over a counted text, beside find_last_char
int32_t find_char(const char* text, size_t length, char32_t ch, size_t start) {
    if (!text) return -1;
    const std::string_view view(text, length);
    for (size_t pos = start; pos < view.size();) {
        const size_t at = pos;
        if (next_char(view, pos) == ch) return int32_t(at);
    }
    return -1;
}

int32_t find_last_char(const char* text, size_t length, char32_t ch, size_t start) {
    if (!text) return -1;
    const std::string_view view(text, length);
    int32_t found = -1;
    for (size_t pos = 0; pos < view.size() && pos <= start;) {
        const size_t at = pos;
        if (next_char(view, pos) == ch) found = int32_t(at);
    }
    return found;
}

// no program calls this: one of the search helpers over a counted text, beside find_last_char
int32_t find_any_char(const char* text, size_t length, const char* set, size_t start) {
    if (!text || !set) return -1;
    const std::string_view view(text, length);
    for (size_t pos = start; pos < view.size();) {
        const size_t at = pos;
        if (contains_char(set, next_char(view, pos))) return int32_t(at);
    }
    return -1;
}

// no program calls this: one of the search helpers over a counted text, beside find_last_char
int32_t find_last_any_char(const char* text, size_t length, const char* set, size_t start) {
    if (!text || !set) return -1;
    const std::string_view view(text, length);
    int32_t found = -1;
    for (size_t pos = 0; pos < view.size() && pos <= start;) {
        const size_t at = pos;
        if (contains_char(set, next_char(view, pos))) found = int32_t(at);
    }
    return found;
}

// no program calls this: one of the search helpers over a counted text, beside find_last_char
int32_t find_substring(const char* text, size_t length, const char* part, size_t start) {
    if (!text || !part) return -1;
    return index_or_none(std::string_view(text, length).find(part, start));
}

// no program calls this: one of the search helpers over a counted text, beside find_last_char
int32_t find_last_substring(const char* text, size_t length, const char* part, size_t start) {
    if (!text || !part) return -1;
    return index_or_none(std::string_view(text, length).rfind(part, start));
}

void trim_left(std::string& text, std::string_view set) {
    size_t pos = 0;
    while (pos < text.size()) {
        size_t after = pos;
        if (!contains_char(set, next_char(text, after))) break;
        pos = after;
    }
    text.erase(0, pos);
}

void trim_right(std::string& text, std::string_view set) {
    size_t keep = 0;  // end of the last character not in the set
    for (size_t pos = 0; pos < text.size();)
        if (!contains_char(set, next_char(text, pos))) keep = pos;
    text.erase(keep);
}

void trim(std::string& text, std::string_view set) {
    trim_right(text, set);
    trim_left(text, set);
}

} // namespace k2200
