#pragma once
// printf-style formatting into a new text or into a caller's fixed buffer. The
// format must be a literal of ours; outside text is passed as an argument.
#include <cstddef>
#include <string>

namespace k2200 {

// A new text; an invalid format or a null format throws std::invalid_argument.
std::string format_cstring(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Writes at most size - 1 bytes and a terminator into buffer. Returns the number
// of bytes written, or -1 on a format error or when the text did not fit (the
// buffer then holds the cut text). Nothing is written when size is 0.
int format_narrow(char* buffer, size_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// As format_narrow into a buffer of size UTF-16 units; the count is in units. A
// cut never splits a surrogate pair.
int format_wide(char16_t* buffer, size_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

} // namespace k2200
