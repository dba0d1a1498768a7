#pragma once
// Free functions that build and take apart texts (UTF-8): formatting, joining,
// markers, splitting, trimming and counting. "Character" means a code point.
#include <string>
#include <string_view>
#include <vector>

namespace utils {

// A new text formatted printf-style; a null format throws std::invalid_argument.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// White space at both ends (space, tab, line feed, vertical tab, form feed,
// carriage return) removed.
void Trim(std::string& text);
std::string Trimmed(std::string text);

// The part after the last occurrence of ch; the whole text when it does not occur.
std::string AfterLast(std::string_view text, char32_t ch);
bool StartsWith(std::string_view text, std::string_view prefix);
// ":" appended unless the text already ends with one; an empty text stays empty.
std::string WithTrailingColon(std::string text);

// a, then separator when both are non-empty, then b; longer forms fold from the
// left: Join(s, Join(s, a, b), c).
std::string Join(std::string_view separator, std::string_view a, std::string_view b);
std::string Join(std::string_view separator, std::string_view a, std::string_view b,
                 std::string_view c);
std::string Join(std::string_view separator, std::string_view a, std::string_view b,
                 std::string_view c, std::string_view d);
std::string Join(std::string_view separator, std::string_view a, std::string_view b,
                 std::string_view c, std::string_view d, std::string_view e);
std::string JoinWithSpace(std::string_view a, std::string_view b);
std::string JoinWithSpace(std::string_view a, std::string_view b, std::string_view c);
std::string JoinWithSpace(std::string_view a, std::string_view b, std::string_view c,
                          std::string_view d);
std::string JoinWithSpace(std::string_view a, std::string_view b, std::string_view c,
                          std::string_view d, std::string_view e);
// The items with the separator between every two of them, also around empty items.
std::string JoinList(const std::vector<std::string>& list, std::string_view separator);

// True when every text of the list occurs in text (true for an empty list).
bool ContainsAll(std::string_view text, const std::vector<std::string>& list);
int CountChar(std::string_view text, char32_t ch);
// True when the last character is ch, and for an empty text.
bool EndsWithChar(std::string_view text, char32_t ch);

// The text up to / after the first occurrence of marker; empty when it does not occur.
std::string TextBefore(std::string_view text, std::string_view marker);
std::string TextAfter(std::string_view text, std::string_view marker);
// TextBefore(TextAfter(text, startMarker), endMarker).
std::string TextBetween(std::string_view text, std::string_view startMarker,
                        std::string_view endMarker);

std::string WithoutChar(std::string_view text, char32_t ch);
// Removes every occurrence of each character of chars.
void RemoveChars(std::string& text, std::string_view chars);

// Consecutive pieces of exactly n characters; a shorter rest is dropped. n below 1
// throws std::invalid_argument.
std::vector<std::string> SplitEvery(std::string_view text, int n);
// The leading decimal integer of the text: white space before it skipped, text
// after it ignored ("12abc" gives 12). Throws std::invalid_argument for an
// empty text, a text without a leading number and a number outside int.
int ParseInt(std::string_view text);
// The leading decimal integer of each piece between separator characters
// (ParseInt); pieces without one are left out.
std::vector<int> ParseIntList(std::string_view text, std::string_view separator);
// The same, appending to out; each non-empty piece without a number is logged
// at level 0 ("Error while parsing <text> / <piece>") and skipped, and the
// result is then false. Runs of separators and separators at either end give
// no pieces.
bool ParseIntList(std::vector<int>& out, std::string_view text, std::string_view separator);
// How a number list treats a piece without a leading number.
enum class IntListEnd {
    SkipBadPieces,  // as above: the piece is left out and the list goes on
    AtFirstNonNumber // the list ends there ("10, 20,x,30" gives 10 and 20)
};
// The leading decimal integer of each piece between separator characters, with
// the given treatment of pieces without one (an empty piece has none).
std::vector<int> ParseIntList(std::string_view text, std::string_view separator, IntListEnd end);
// The pieces between occurrences of separator, empty pieces kept; an empty text
// gives one empty piece. An empty separator gives the whole text as one piece.
std::vector<std::string> Split(std::string_view text, std::string_view separator);

} // namespace utils
