#pragma once
// Stored sizes of block fields, for the length a writer announces before it
// writes a block, and the bounds of fixed-capacity text fields.
//
// Texts are UTF-8 in memory. A narrow text is stored as its bytes; a wide text
// as UTF-16LE, so its stored size counts UTF-16 units. A fixed-capacity field
// stores the text up to its first zero character, at most capacity characters
// (bytes for narrow fields, UTF-16 units for wide ones).
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace k2200 {

// 4 + the number of bytes.
uint32_t stored_size_string(std::string_view text);
// 4 + 2 x the number of UTF-16 units.
uint32_t stored_size_wstring(std::string_view text);
// The sum of stored_size_wstring over the texts.
uint32_t stored_size_wstrings(std::span<const std::string> texts);

// Bytes before the first zero byte, at most capacity.
size_t bounded_length(std::string_view chars, size_t capacity);
// UTF-16 units of bounded_wchars(text, capacity).
size_t bounded_wlength(std::string_view text, size_t capacity);
// 4 + bounded_length.
uint32_t stored_size_chars(std::string_view chars, size_t capacity);
// 4 + 2 x bounded_wlength.
uint32_t stored_size_wchars(std::string_view text, size_t capacity);

// The bytes before the first zero byte, at most capacity (a stored narrow field).
std::string bounded_chars(std::string_view chars, size_t capacity);
// The text before the first zero, at most capacity bytes, without cutting a
// UTF-8 character.
std::string bounded_utf8(std::string_view text, size_t capacity);
// The text before the first zero, at most capacity UTF-16 units, without
// cutting a character (a surrogate pair stays whole or goes).
std::string bounded_wchars(std::string_view text, size_t capacity);

} // namespace k2200
