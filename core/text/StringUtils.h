#pragma once
// Small string operations shared across the core library. Texts are UTF-8;
// "character" means a code point (a byte that is not part of a valid sequence
// counts as one character of its own), and indexes and positions count bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace k2200 {

// Reads the character at text[pos] and moves pos behind it. A byte that does not
// start a valid sequence reads as kStrayByte + its value, a number no real
// character has. pos must be below text.size().
inline constexpr char32_t kStrayByte = 0x110000;
char32_t next_char(std::string_view text, size_t& pos);
// Appends a character read by next_char (a stray byte is appended unchanged).
void append_char(std::string& text, char32_t ch);
// True when the character occurs in the set.
bool contains_char(std::string_view set, char32_t ch);

bool is_null_or_empty(const char* text);

// ASCII case: only 'A'..'Z' and 'a'..'z' change; every other byte, those of UTF-8
// sequences included, stays as it is, whatever the process locale.
constexpr char ascii_to_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char ascii_to_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
std::string ascii_to_lower(std::string_view text);
std::string ascii_to_upper(std::string_view text);
// <0, 0, >0 as the texts compare byte by byte (as unsigned values) with ASCII
// letters folded to lower case; a text that is the start of the other is less.
int ascii_compare_no_case(std::string_view a, std::string_view b);
bool ascii_equal_no_case(std::string_view a, std::string_view b);
bool ascii_starts_with_no_case(std::string_view text, std::string_view prefix);

// Copies at most size - 1 bytes of source and a terminator into buffer; nothing is
// written when size is 0. A null source copies as an empty text.
void copy_cstr(char* buffer, size_t size, const char* source);

// Exact equality of two terminated texts; two null pointers are equal, a null
// pointer equals no text.
bool str_equal(const char* a, const char* b);
bool wstr_equal(const char16_t* a, const char16_t* b);

// Index of the first occurrence of part in text; -1 when there is none or either
// pointer is null.
int32_t find_text(const char* text, const char* part);

// True when the text starts with six integers separated by underscores, as the
// names of folders that encode a date and time do (2024_3_7_9_5_0...).
bool is_stamp_text(std::string_view text);

void replace_char(std::string& text, char32_t from, char32_t to);
// Every character of set becomes to (a set character equal to to is skipped).
void replace_chars(std::string& text, std::string_view set, char32_t to);
// Replaces every occurrence of oldText, left to right without overlap; the number
// of replacements. An empty oldText replaces nothing.
int replace_all(std::string& text, std::string_view oldText, std::string_view newText);

// Appends piece, with separator first when both text and piece are non-empty.
void append_with_separator(std::string& text, std::string_view piece, std::string_view separator);

// The pieces between occurrences of separator, empty pieces kept: an empty text
// gives one empty piece, a trailing separator a last empty piece, an empty
// separator the whole text.
std::vector<std::string> split(std::string_view text, std::string_view separator);
// As split, with every character of delimiters ending a piece.
std::vector<std::string> split_any(std::string_view text, std::string_view delimiters);

// From position, skips delimiters and takes the characters up to the next
// delimiter; position then lies behind that delimiter, or at the text's end. Only
// delimiters left: empty, position at the end. Position at or beyond the end:
// empty, position unchanged.
std::string next_token(std::string_view text, std::string_view delimiters, size_t& position);

// Searches over a text of known length; -1 when there is no match or text (or
// set, part) is null. The forward forms start at start; the backward forms find
// the last match that begins at or before start.
int32_t find_char(const char* text, size_t length, char32_t ch, size_t start = 0);
int32_t find_last_char(const char* text, size_t length, char32_t ch, size_t start = SIZE_MAX);
int32_t find_any_char(const char* text, size_t length, const char* set, size_t start = 0);
int32_t find_last_any_char(const char* text, size_t length, const char* set,
                           size_t start = SIZE_MAX);
int32_t find_substring(const char* text, size_t length, const char* part, size_t start = 0);
int32_t find_last_substring(const char* text, size_t length, const char* part,
                            size_t start = SIZE_MAX);

// Remove leading and/or trailing characters of set; a text made only of them
// becomes empty.
inline constexpr std::string_view kTrimSet = " \n\r\t";
void trim(std::string& text, std::string_view set = kTrimSet);
void trim_left(std::string& text, std::string_view set = kTrimSet);
void trim_right(std::string& text, std::string_view set = kTrimSet);

} // namespace k2200
