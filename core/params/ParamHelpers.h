#pragma once
// Text forms the parameters share (durations as hours:minutes[:seconds], group
// letters) and a byte appender.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace k2200 {

// "hh:mm", or "hh:mm:ss" when the seconds are not a whole number of minutes;
// each field at least two digits, the hours as many as they need.
std::string seconds_to_hms(uint32_t seconds);
// "h", "h:m" or "h:m:s" (parts after the third are ignored), each part read
// whole as an exact integer in 0..4294967295 (text_to_exact_int64). A part that
// is no such number, or a total beyond 32 bits, throws
// Exceptions::TextConversionError.
uint32_t hms_to_seconds(std::string_view text);

// One character of code (index + 65) mod 256: "A" for 0, "Z" for 25, "[" for
// 26; codes above 127 as their two UTF-8 bytes (Latin-1 code points). Code 0
// (index 191, 447, ...) gives the empty text.
std::string index_to_letter(uint32_t index);
// The inverse for one character of code 1-255: the index 0-255 it stands for.
// std::invalid_argument for any other text (empty, longer, not UTF-8).
uint32_t letter_to_index(std::string_view text);

// Appends length bytes from data to out; nothing for a length below 1.
void append_bytes(const unsigned char* data, int length, std::vector<unsigned char>& out);

} // namespace k2200
