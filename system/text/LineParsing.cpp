#include "system/text/LineParsing.h"

#include "core/text/StringUtils.h"

namespace utils {

std::vector<std::string> SplitTokens(std::string_view text, std::string_view delimiters) {
    std::vector<std::string> tokens;
    size_t position = 0;
    for (;;) {
        std::string token = k2200::next_token(text, delimiters, position);
        if (token.empty()) break;
        tokens.push_back(std::move(token));
    }
    return tokens;
}

std::pair<std::string, std::string> SplitKeyValue(std::string_view line, std::string_view delimiters) {
    size_t position = 0;
    std::string key = k2200::next_token(line, delimiters, position);
    std::string value = k2200::next_token(line, delimiters, position);
    return {std::move(key), std::move(value)};
}

// no program calls this: the service codes file is read line by line (StripComment)
std::map<std::string, std::string> ParseKeyValues(const std::vector<std::string>& lines,
                                                  std::string_view delimiters) {
    std::map<std::string, std::string> values;
    for (const std::string& line : lines) {
        auto [key, value] = SplitKeyValue(line, delimiters);
        values[std::move(key)] = std::move(value);
    }
    return values;
}

bool IsSectionHeader(std::string_view line) {
    return line.size() >= 3 && line.front() == '[' && line.back() == ']';
}

// no program calls this: the service codes file is read line by line (StripComment)
std::map<std::string, std::vector<std::string>> GroupBySection(const std::vector<std::string>& lines) {
    std::map<std::string, std::vector<std::string>> sections;
    std::string current;
    for (const std::string& line : lines) {
        if (IsSectionHeader(line))
            current = line;
        else
            sections[current].push_back(line);
    }
    return sections;
}

std::string StripComment(std::string_view line) {
    const size_t hash = line.find('#');
    if (hash == std::string_view::npos) return std::string(line);
    std::string kept(line.substr(0, hash));
    k2200::trim_right(kept);
    return kept;
}

// no program calls this: the service codes file is read line by line (StripComment)
void StripComments(std::vector<std::string>& lines) {
    for (std::string& line : lines) line = StripComment(line);
}

std::string JoinLines(const std::vector<std::string>& lines, std::string_view separator) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += separator;
    }
    return text;
}

} // namespace utils
