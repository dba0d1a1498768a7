#include "system/text/TextLines.h"

#include <algorithm>

#include "core/text/StringUtils.h"
#include "platform/Encoding.h"
#include "system/text/TextHelpers.h"

namespace utils {
namespace {

} // namespace

void AppendLine(std::string& text, std::string_view line) {
    if (!text.empty()) text += '\n';
    text += line;
}

std::string Quote(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    out += text;
    out += '"';
    return out;
}

bool ContainsLineFeed(std::string_view text) { return text.find('\n') != std::string_view::npos; }

int CountLeadingDigits(std::string_view text) {
    int digits = 0;
    for (char c : text) {
        if (c >= '0' && c <= '9')
            ++digits;
        else if (c != '+' && c != '-' && c != '.')
            break;
    }
    return digits;
}

void Tokenize(std::string_view text, std::string_view separators, std::vector<std::string>& pieces) {
    for (std::string& piece : k2200::split_any(text, separators))
        if (!piece.empty()) pieces.push_back(std::move(piece));
}

// no program calls this: no caller splits a text into trimmed lines
void SplitLines(std::string_view text, std::vector<std::string>& lines) {
    Tokenize(text, "\n", lines);
    for (std::string& line : lines) Trim(line);
}

// no program calls this: no part of the program keeps values in the key store
std::string ToMultiString(std::string_view text) {
    static constexpr char kZero[2] = {0, 0};
    std::string bytes;
    for (const std::string& line : k2200::split(text, "\n")) {
        if (line.empty()) continue;
        bytes += plat::utf8_to_utf16le_bytes(line);
        bytes.append(kZero, 2);
    }
    bytes.append(kZero, 2);
    return bytes;
}

void SortStrings(std::vector<std::string>& list) {
    std::sort(list.begin(), list.end(),
              [](const std::string& a, const std::string& b) { return k2200::ascii_compare_no_case(a, b) < 0; });
}

bool IsSorted(const std::vector<std::string>& list) {
    for (size_t i = 1; i < list.size(); ++i)
        if (k2200::ascii_compare_no_case(list[i], list[i - 1]) <= 0) return false;
    return true;
}

} // namespace utils
