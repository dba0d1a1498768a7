#include "system/text/TextHelpers.h"

#include "core/log/Logger.h"

#include "core/text/Format.h"
#include "core/text/StringUtils.h"

#include <cstdarg>
#include <locale>
#include <sstream>
#include <stdexcept>

namespace utils {
namespace {

constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";

} // namespace

std::string Format(const char* format, ...) {
    if (!format) throw std::invalid_argument("null format");
    va_list args;
    va_start(args, format);
    std::string out = k2200::vformat(format, args);
    va_end(args);
    return out;
}

void Trim(std::string& text) { k2200::trim(text, kWhiteSpace); }

// no program calls this: no caller trims a copy of a text
std::string Trimmed(std::string text) {
    Trim(text);
    return text;
}

// no program calls this: no caller takes a text apart at its last character
std::string AfterLast(std::string_view text, char32_t ch) {
    const int32_t at = k2200::find_last_char(text.data(), text.size(), ch);
    if (at < 0) return std::string(text);
    size_t after = size_t(at);
    k2200::next_char(text, after);
    return std::string(text.substr(after));
}

// no program calls this: no caller tests a text's prefix through it
bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// no program calls this: no caller appends a colon through it
std::string WithTrailingColon(std::string text) {
    if (!text.empty() && text.back() != ':') text += ':';
    return text;
}

std::string Join(std::string_view separator, std::string_view a, std::string_view b) {
    std::string out(a);
    k2200::append_with_separator(out, b, separator);
    return out;
}

std::string Join(std::string_view separator, std::string_view a, std::string_view b,
                 std::string_view c) {
    return Join(separator, Join(separator, a, b), c);
}

std::string Join(std::string_view separator, std::string_view a, std::string_view b,
                 std::string_view c, std::string_view d) {
    return Join(separator, Join(separator, a, b, c), d);
}

std::string Join(std::string_view separator, std::string_view a, std::string_view b,
                 std::string_view c, std::string_view d, std::string_view e) {
    return Join(separator, Join(separator, a, b, c, d), e);
}

std::string JoinWithSpace(std::string_view a, std::string_view b) { return Join(" ", a, b); }

// no program calls this: no caller joins three or more texts through it
std::string JoinWithSpace(std::string_view a, std::string_view b, std::string_view c) {
    return Join(" ", a, b, c);
}

// no program calls this: no caller joins three or more texts through it
std::string JoinWithSpace(std::string_view a, std::string_view b, std::string_view c,
                          std::string_view d) {
    return Join(" ", a, b, c, d);
}

// no program calls this: no caller joins three or more texts through it
std::string JoinWithSpace(std::string_view a, std::string_view b, std::string_view c,
                          std::string_view d, std::string_view e) {
    return Join(" ", a, b, c, d, e);
}

// no program calls this: no caller joins a list through it
std::string JoinList(const std::vector<std::string>& list, std::string_view separator) {
    std::string out;
    for (size_t i = 0; i < list.size(); ++i) {
        if (i > 0) out += separator;
        out += list[i];
    }
    return out;
}

// no program calls this: no caller looks for several texts at once
bool ContainsAll(std::string_view text, const std::vector<std::string>& list) {
    for (const std::string& part : list)
        if (text.find(part) == std::string_view::npos) return false;
    return true;
}

// no program calls this: no caller counts characters of a text
int CountChar(std::string_view text, char32_t ch) {
    int count = 0;
    for (size_t pos = 0; pos < text.size();)
        if (k2200::next_char(text, pos) == ch) ++count;
    return count;
}

// no program calls this: no caller tests a text's last character through it
bool EndsWithChar(std::string_view text, char32_t ch) {
    if (text.empty()) return true;
    char32_t last = 0;
    for (size_t pos = 0; pos < text.size();) last = k2200::next_char(text, pos);
    return last == ch;
}

std::string TextBefore(std::string_view text, std::string_view marker) {
    const size_t at = text.find(marker);
    return at == std::string_view::npos ? std::string() : std::string(text.substr(0, at));
}

std::string TextAfter(std::string_view text, std::string_view marker) {
    const size_t at = text.find(marker);
    return at == std::string_view::npos ? std::string()
                                        : std::string(text.substr(at + marker.size()));
}

// no program calls this: no caller takes the text between two markers
std::string TextBetween(std::string_view text, std::string_view startMarker,
                        std::string_view endMarker) {
    return TextBefore(TextAfter(text, startMarker), endMarker);
}

// no program calls this: no caller removes a character from a text
std::string WithoutChar(std::string_view text, char32_t ch) {
    std::string out;
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) {
        const size_t at = pos;
        if (k2200::next_char(text, pos) != ch) out.append(text.substr(at, pos - at));
    }
    return out;
}

// no program calls this: no caller removes characters from a text
void RemoveChars(std::string& text, std::string_view chars) {
    std::string out;
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) {
        const size_t at = pos;
        if (!k2200::contains_char(chars, k2200::next_char(text, pos)))
            out.append(text, at, pos - at);
    }
    text = std::move(out);
}

// no program calls this: no caller splits a text into equal pieces
std::vector<std::string> SplitEvery(std::string_view text, int n) {
    if (n < 1) throw std::invalid_argument("SplitEvery: n must be at least 1");
    std::vector<std::string> pieces;
    size_t start = 0;
    int count = 0;
    for (size_t pos = 0; pos < text.size();) {
        k2200::next_char(text, pos);
        if (++count == n) {
            pieces.emplace_back(text.substr(start, pos - start));
            start = pos;
            count = 0;
        }
    }
    return pieces;
}

int ParseInt(std::string_view text) {
    std::istringstream in{std::string(text)};
    in.imbue(std::locale::classic());
    int value;
    if (!(in >> value)) throw std::invalid_argument("not a number: " + std::string(text));
    return value;
}

namespace {

// Each non-empty piece through ParseInt; false for a piece that fails.
template <class OnBad>
bool parse_pieces(std::vector<int>& out, std::string_view text, std::string_view separator, OnBad onBad) {
    bool good = true;
    for (const std::string& piece : k2200::split_any(text, separator)) {
        if (piece.empty()) continue;
        try {
            out.push_back(ParseInt(piece));
        } catch (const std::invalid_argument&) {
            onBad(piece);
            good = false;
        }
    }
    return good;
}

} // namespace

std::vector<int> ParseIntList(std::string_view text, std::string_view separator) {
    std::vector<int> numbers;
    parse_pieces(numbers, text, separator, [](const std::string&) {});
    return numbers;
}

bool ParseIntList(std::vector<int>& out, std::string_view text, std::string_view separator) {
    return parse_pieces(out, text, separator, [&](const std::string& piece) {
        k2200::app_log().Logf(0, "Error while parsing %s / %s", std::string(text).c_str(), piece.c_str());
    });
}

std::vector<int> ParseIntList(std::string_view text, std::string_view separator, IntListEnd end) {
    if (end == IntListEnd::SkipBadPieces) return ParseIntList(text, separator);
    std::vector<int> numbers;
    for (const std::string& piece : k2200::split_any(text, separator)) {
        try {
            numbers.push_back(ParseInt(piece));
        } catch (const std::invalid_argument&) {
            break;
        }
    }
    return numbers;
}

std::vector<std::string> Split(std::string_view text, std::string_view separator) {
    return k2200::split(text, separator);
}

} // namespace utils
