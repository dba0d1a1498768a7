#pragma once
// Small helpers on display texts that screens and dialogs share: number
// lists, one-line captions, line counts, case changes of the first
// characters, cutting names and the bearing database's error texts. Texts
// are UTF-8; "character" means one code point, so nothing here cuts or maps
// half a character. The system error text and the next-generation disc name
// live with the system utilities (GetSystemErrorText, ToNextGenerationName).
#include <string>
#include <string_view>

namespace ui {

// Appends "%d" of the number, with "," before it when the text was not empty.
void AppendNumberToList(std::string& text, int number);
// Every line feed becomes one blank and every carriage return goes.
void JoinLines(std::string_view source, std::string& target);
std::string JoinLines(std::string_view source);
// The bearing database's text for error code 0-8 (E1-E9); any other code
// gives E1. The section member itself, so a loaded language shows.
const std::string& BearingDatabaseErrorText(int code);
// 1 plus the number of line feeds.
int CountLines(std::string_view text);
// The first n characters (all when fewer) mapped to lower or upper case,
// independent of the process locale; bytes that are no valid character
// count as one and stay as they are.
void MakeLowerLeft(std::string& text, int n);
void MakeUpperLeft(std::string& text, int n);
// Cut before the first "." (or "_") unless it is the first character.
void CutAtFirstDot(std::string& text);
void CutAtFirstUnderscore(std::string& text);
// Replaces the first occurrence of one character by another; the text then
// ends at its first zero character, so putting 0 cuts it there.
void ReplaceFirstChar(std::string& text, char32_t find, char32_t put);

// "<text> (<extra>)".
std::string WithParenthesis(std::string_view text, std::string_view extra);

} // namespace ui
