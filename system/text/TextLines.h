#pragma once
// Texts as lines and lists: appending and splitting lines, quoting, the
// multi-string form of registry values, and sorting lists without regard to
// case. Texts are UTF-8.
#include <string>
#include <string_view>
#include <vector>

namespace utils {

// Appends a line feed when the text is not empty, then the line (also an empty one).
void AppendLine(std::string& text, std::string_view line);
// The text between two double quotation marks.
std::string Quote(std::string_view text);
bool ContainsLineFeed(std::string_view text);
// The decimal digits in the leading part of the text made only of digits and
// "+-."; signs and points are passed over without being counted.
int CountLeadingDigits(std::string_view text);

// Appends the pieces between separator characters, skipping empty pieces; with
// no separators the whole text is one piece (none when it is empty).
void Tokenize(std::string_view text, std::string_view separators, std::vector<std::string>& pieces);
// Tokenize at line feeds, then white space removed at both ends of every item
// of the list (carriage returns go; a blank line stays as an empty item).
void SplitLines(std::string_view text, std::vector<std::string>& lines);

// The bytes of a registry multi-string value: every non-empty line (lines end
// at line feeds) as UTF-16LE with one zero character after it, and one more
// zero character at the end. An empty text gives one zero character.
std::string ToMultiString(std::string_view text);

// Ascending without regard to ASCII case (ordinal otherwise); the order of
// items that compare equal is not defined.
void SortStrings(std::vector<std::string>& list);
// True when every item compares greater than the one before it, by the same
// order; equal neighbours are not sorted.
bool IsSorted(const std::vector<std::string>& list);

} // namespace utils
