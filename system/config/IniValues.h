#pragma once
// The text forms of values in INI settings files, shared by the settings file
// object, the settings store and the direct INI-file functions, so that every
// reader accepts the same texts. Parsers answer false and leave `out` alone
// when the text does not hold a value of the form; they never throw and never
// depend on the process locale.
#include <cstdint>
#include <string>
#include <string_view>

namespace Tools {

// Lower-cased first: "1", "on" and "true" give true, "0", "off" and "false"
// give false; anything else (an empty text included) is refused.
bool ParseIniBool(std::string_view text, bool& out);
// Only the words "on"/"true" and "off"/"false" (lower-cased first); the digits
// are not recognised (the direct INI-file functions).
bool ParseIniWordBool(std::string_view text, bool& out);

// The leading decimal integer: white space skipped, an optional sign, at least
// one digit, anything after the number ignored. Refused when it does not fit
// 32 bits (a minus sign is refused for the unsigned form).
bool ParseLeadingInt(std::string_view text, int32_t& out);
bool ParseLeadingUInt(std::string_view text, uint32_t& out);
// The leading hexadecimal number ("0x" allowed), 32 bits.
bool ParseLeadingHex(std::string_view text, uint32_t& out);
// The leading real number (decimal or exponent form); white space and a sign
// allowed before it; refused when out of the double's range, and "inf" and
// "nan" with it: what it hands out is finite.
bool ParseLeadingReal(std::string_view text, double& out);
// As ParseLeadingReal, refused when the value does not fit a float.
bool ParseLeadingFloat(std::string_view text, float& out);
// "r;g;b": three decimal integers 0-255 separated by ";" (white space before a
// number allowed, anything after the third ignored), packed r + g·256 + b·65536.
bool ParseRgb(std::string_view text, uint32_t& out);

// "%f": six decimals, "." as the decimal point.
std::string FormatReal(double value);
// The low, middle and high byte as "%d;%d;%d".
std::string FormatRgb(uint32_t colour);
inline const char* FormatOnOff(bool value) { return value ? "on" : "off"; }

// The text cut to at most `units` UTF-16 code units, never inside a character
// (a settings value read into a fixed buffer of units + 1 characters).
std::string CutToUtf16Units(std::string_view text, size_t units);

} // namespace Tools
