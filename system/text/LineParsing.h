#pragma once
// The lines of small configuration files as tokens, keys and values, sections
// under "[name]" headers, "#" comments, and lines joined again. Tokens follow
// the string tokenizer of the original readers: leading delimiters are skipped
// and a token is the longest run of characters outside the delimiter set.
// Texts are UTF-8; delimiters are characters (code points).
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace utils {

// The tokens of the text in order (never an empty one).
std::vector<std::string> SplitTokens(std::string_view text, std::string_view delimiters);
// The first token is the key, the second the value (empty when missing); blanks
// stay part of both unless the delimiter set holds them.
std::pair<std::string, std::string> SplitKeyValue(std::string_view line, std::string_view delimiters);
// SplitKeyValue of every line; a later line with the same key replaces the value.
std::map<std::string, std::string> ParseKeyValues(const std::vector<std::string>& lines,
                                                  std::string_view delimiters);

// At least three characters, "[" first and "]" last.
bool IsSectionHeader(std::string_view line);
// The lines under each header (the header, brackets kept, is the key and is not
// stored); lines before the first header go under the empty key, and a section
// that occurs twice collects the lines of both.
std::map<std::string, std::vector<std::string>> GroupBySection(const std::vector<std::string>& lines);

// The part before the first "#" with trailing white space removed; a line
// without "#" unchanged.
std::string StripComment(std::string_view line);
void StripComments(std::vector<std::string>& lines);

// Every line followed by the separator (so the result ends with it; no lines
// give the empty text).
std::string JoinLines(const std::vector<std::string>& lines, std::string_view separator);

} // namespace utils
