#pragma once
// Text in memory is UTF-8. UTF-16LE and code-page bytes exist only at file and
// wire boundaries; these functions convert there.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace plat {

// The code page that stands for the Windows "ANSI" page of the instrument.
constexpr int kAnsiCodePage = 1252;
constexpr int kUtf8CodePage = 65001;

// UTF-16 code units to UTF-8. A lone surrogate is kept in the generalised UTF-8
// form (three bytes), so that reading and writing back loses nothing.
std::string utf16_to_utf8(std::u16string_view text);
// UTF-8 to UTF-16 code units; the inverse of utf16_to_utf8. A byte that is not
// part of a valid sequence becomes U+FFFD.
std::u16string utf8_to_utf16(std::string_view text);
// The number of UTF-16 code units that utf8_to_utf16 would produce.
size_t utf16_length(std::string_view text);

// UTF-16LE bytes (as stored) to UTF-8; an odd trailing byte is ignored.
std::string utf16le_bytes_to_utf8(std::string_view bytes);
// UTF-8 to UTF-16LE bytes.
std::string utf8_to_utf16le_bytes(std::string_view text);

// Decodes the character that starts at text[pos] into cp; returns its length in
// bytes, or 0 when the bytes there do not form a valid sequence (cp is then unset).
size_t utf8_decode_char(std::string_view text, size_t pos, char32_t& cp);
// Appends the UTF-8 form of one code point.
void utf8_append_char(std::string& out, char32_t cp);

// UTF-8 to code points and back; an invalid byte becomes U+FFFD.
std::u32string utf8_to_utf32(std::string_view text);
std::string utf32_to_utf8(std::u32string_view text);

// True when the bytes are valid UTF-8 (generalised form for surrogates allowed).
bool is_valid_utf8(std::string_view text);
// The text in strict UTF-8, for stores that cannot hold a lone surrogate (JSON
// text): each surrogate in the generalised form and each byte that is not part
// of a valid sequence becomes U+FFFD.
std::string utf8_replace_surrogates(std::string_view text);

// The length of the longest prefix of at most max_bytes bytes that does not cut a
// UTF-8 character.
size_t utf8_prefix_length(std::string_view text, size_t max_bytes);

// Case mapping by code point, free of the process locale (which another thread
// may be switching): ASCII, Latin-1, Latin Extended-A, the Romanian commas of
// Extended-B, Greek and Cyrillic. Other code points, "µ", "ß" and the
// Turkish dotted and dotless i map to themselves.
char32_t to_lower_code_point(char32_t cp);
char32_t to_upper_code_point(char32_t cp);
// The UTF-8 text with every character mapped; invalid bytes are kept as they are.
std::string utf8_to_lower(std::string_view text);
std::string utf8_to_upper(std::string_view text);

// Bytes in a code page (0 = the ANSI page, 65001 = UTF-8) to UTF-8; nullopt when
// the page is unknown or the bytes are not valid in it.
std::optional<std::string> codepage_to_utf8(std::string_view bytes, int codepage);
// UTF-8 to a code page; characters the page lacks become '?'. nullopt when the
// page is unknown or the text is not valid UTF-8.
std::optional<std::string> utf8_to_codepage(std::string_view text, int codepage);

} // namespace plat
