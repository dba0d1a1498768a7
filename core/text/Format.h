#pragma once
// The one printf-style formatting helper. "%s" takes UTF-8 text (.c_str()).
// The format must be a literal of ours: outside text is passed as an argument,
// never as the format, and the compiler checks the arguments against it.
#include <cstdarg>
#include <string>

namespace k2200 {

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string vformat(const char* fmt, va_list args) __attribute__((format(printf, 1, 0)));

} // namespace k2200
