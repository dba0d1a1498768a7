/*
 * Converts text between UTF-8, UTF-16, UTF-32 and Windows code pages, and changes the case of
 * Latin, Greek and Cyrillic letters. Characters are read through decode_utf8 and written through
 * put_utf8, so these two decide what counts as valid. The ANSI page uses a built-in table, and
 * other pages go through an iconv descriptor opened and closed within the call. The UTF
 * conversions carry on past bad input with a substitute, while the code page conversions return
 * nullopt for it. No state survives a call.
 */
#include "platform/Encoding.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace plat {
namespace {

// Picks the shortest form for the value: U+20AC becomes E2 82 AC. Surrogate values are written as
// three bytes like their neighbours, and callers must keep cp at or below 0x10FFFF.
void put_utf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decodes one character at text[i]; returns its length in bytes (0 when invalid).
size_t decode_utf8(std::string_view text, size_t i, uint32_t& cp) {
    // The caller guarantees i < text.size(). On failure cp may already hold a partial value, so
    // look at the returned length before using it.
    const auto b0 = static_cast<unsigned char>(text[i]);
    size_t len;
    uint32_t min;
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    } else if ((b0 & 0xE0) == 0xC0) {
        // min is the smallest value that needs this many bytes. It serves to refuse overlong
        // forms: C0 80 decodes to 0, which is below 0x80.
        len = 2; cp = b0 & 0x1F; min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3; cp = b0 & 0x0F; min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4; cp = b0 & 0x07; min = 0x10000;
    } else {
        return 0;
    }
    // A character cut off by the end of the text is invalid, and this test also keeps the loop
    // inside the text.
    if (i + len > text.size()) return 0;
    for (size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(text[i + k]);
        if ((b & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    // Surrogates are let through: ED A0 80 gives 0xD800. An unpaired UTF-16 surrogate can
    // therefore go to UTF-8 and back unchanged.
    if (cp < min || cp > 0x10FFFF) return 0;
    return len;
}

// The result may point into storage, so that string must stay alive and unmodified while the name
// is in use. Page 1250 gives "CP1250".
const char* iconv_name(int codepage, std::string& storage) {
    if (codepage == 0) codepage = kAnsiCodePage;
    if (codepage == kUtf8CodePage) return "UTF-8";
    storage = "CP" + std::to_string(codepage);
    return storage.c_str();
}

// Code page 1252 bytes 0x80-0x9F; the five unassigned bytes map to the C1
// controls of the same number, as the Windows conversion does, so no byte is lost.
constexpr uint16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Page 0 means the ANSI page here, so both spellings take the table path instead of iconv.
bool is_ansi(int codepage) { return codepage == 0 || codepage == kAnsiCodePage; }

std::string cp1252_to_utf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        // Outside 0x80-0x9F a byte equals its code point. Byte 0x80 is looked up as U+20AC and
        // becomes three bytes, so the result can outgrow the reserved size.
        put_utf8(out, b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : b);
    }
    return out;
}

// Code points 0x80-0x9F skip the direct path because the page uses most of those bytes for other
// characters. The search still finds the five that map to themselves: U+0081 gives 0x81, but
// U+0080 gives '?'.
char cp1252_from(uint32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
    for (int i = 0; i < 32; ++i)
        if (kCp1252High[i] == cp) return static_cast<char>(0x80 + i);
    return '?';
}

// All or nothing: a sequence that is invalid, or cut off at the end, discards what was converted
// so far. Empty input skips the loop and gives an empty string.
std::optional<std::string> run_iconv(const char* to, const char* from, std::string_view in) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string out;
    std::vector<char> buf(4096);
    char* src = const_cast<char*>(in.data());
    size_t left = in.size();
    bool ok = true;
    while (left > 0) {
        char* dst = buf.data();
        size_t room = buf.size();
        size_t r = iconv(cd, &src, &left, &dst, &room);
        // Append before looking at the result. When the buffer is full iconv reports E2BIG, but
        // the bytes already written count, and src and left have moved on for the next round.
        out.append(buf.data(), buf.size() - room);
        if (r == static_cast<size_t>(-1) && errno != E2BIG) {
            ok = false;
            break;
        }
    }
    iconv_close(cd);
    if (!ok) return std::nullopt;
    return out;
}

} // namespace

std::string utf16_to_utf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t u = text[i];
        // Joins a surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A
        // surrogate without its partner falls through and is encoded alone.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            u = 0x10000 + ((u - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        put_utf8(out, u);
    }
    return out;
}

std::u16string utf8_to_utf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        uint32_t cp;
        size_t len = decode_utf8(text, i, cp);
        if (len == 0) {
            // Each invalid byte gives one replacement, and decoding resumes at the next byte. A
            // lone E2 82 at the end becomes two U+FFFD.
            out += u'\xFFFD';
            ++i;
            continue;
        }
        i += len;
        if (cp >= 0x10000) {
            // Leaves 20 bits, the upper ten for the first surrogate and the lower ten for the
            // second: 0x1F600 gives D83D DE00.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

// Must agree with utf8_to_utf16(text).size(), which it finds without building the string. A change
// to how one treats invalid input has to be made in the other.
size_t utf16_length(std::string_view text) {
    size_t n = 0;
    for (size_t i = 0; i < text.size();) {
        // An ASCII byte is one unit: the common text needs no decoding, and is
        // taken eight bytes at a time.
        if (i + 8 <= text.size()) {
            uint64_t word;
            // Copied because the position need not be aligned for a 64-bit read. The mask tests
            // the top bit of all eight bytes, so byte order makes no difference.
            std::memcpy(&word, text.data() + i, 8);
            if ((word & 0x8080808080808080u) == 0) {
                n += 8;
                i += 8;
                continue;
            }
        }
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++n;
            ++i;
            continue;
        }
        uint32_t cp;
        size_t len = decode_utf8(text, i, cp);
        if (len == 0) {
            // An invalid byte counts as one unit, the U+FFFD it would turn into.
            ++n;
            ++i;
            continue;
        }
        i += len;
        n += cp >= 0x10000 ? 2 : 1;
    }
    return n;
}

std::u32string utf8_to_utf32(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        uint32_t cp;
        const size_t len = decode_utf8(text, i, cp);
        // Same substitution as in utf8_to_utf16: one U+FFFD for each invalid byte, then on by one
        // byte.
        out += len ? static_cast<char32_t>(cp) : U'\xFFFD';
        i += len ? len : 1;
    }
    return out;
}

std::string utf32_to_utf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) put_utf8(out, c);
    return out;
}

std::string utf16le_bytes_to_utf8(std::string_view bytes) {
    // An odd last byte is dropped. The casts to unsigned char below stop a byte of 0x80 or more
    // from being sign-extended over the other half: AC 20 must give 0x20AC.
    std::u16string units(bytes.size() / 2, u'\0');
    for (size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                         (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    return utf16_to_utf8(units);
}

std::string utf8_to_utf16le_bytes(std::string_view text) {
    const std::u16string units = utf8_to_utf16(text);
    std::string out(units.size() * 2, '\0');
    for (size_t i = 0; i < units.size(); ++i) {
        // Low byte first by arithmetic, so the result is the same on a machine of either byte
        // order.
        out[2 * i] = static_cast<char>(units[i] & 0xFF);
        out[2 * i + 1] = static_cast<char>(units[i] >> 8);
    }
    return out;
}

// Returns 0 both at the end and at an invalid byte, so callers that care compare pos with the
// size. Unlike in decode_utf8, cp is left untouched on failure.
size_t utf8_decode_char(std::string_view text, size_t pos, char32_t& cp) {
    if (pos >= text.size()) return 0;
    uint32_t u;
    const size_t len = decode_utf8(text, pos, u);
    if (len != 0) cp = u;
    return len;
}

void utf8_append_char(std::string& out, char32_t cp) { put_utf8(out, cp); }

// Accepts what decode_utf8 accepts, encoded surrogates included. Use utf8_replace_surrogates where
// those must not remain.
bool is_valid_utf8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        uint32_t cp;
        size_t len = decode_utf8(text, i, cp);
        if (len == 0) return false;
        i += len;
    }
    return true;
}

std::string utf8_replace_surrogates(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        uint32_t cp;
        const size_t len = decode_utf8(text, i, cp);
        if (len == 0 || (cp >= 0xD800 && cp <= 0xDFFF)) {
            put_utf8(out, 0xFFFD);
            // An encoded surrogate is skipped whole, three bytes for one U+FFFD, while an invalid
            // byte is replaced singly.
            i += len ? len : 1;
        } else {
            out.append(text.substr(i, len));
            i += len;
        }
    }
    return out;
}

size_t utf8_prefix_length(std::string_view text, size_t max_bytes) {
    if (text.size() <= max_bytes) return text.size();
    // The text is longer than max_bytes here, so text[n] exists. For the four bytes 61 E2 82 AC
    // and a limit of 3, n steps from 3 to 1 and the cut character is left out entirely.
    size_t n = max_bytes;
    // Step back over continuation bytes to the start of the cut character.
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    return n;
}

namespace {

// Blocks where an upper-case letter and its lower-case letter alternate; first
// is the first upper-case letter.
struct AlternatingBlock {
    char32_t first;
    char32_t last;
};
// Both ends are inclusive. Parity counts from first, not from the code point, since some blocks
// start on an odd number such as 0x0139. A gap marks a break in the pattern: U+0130 and U+0131 are
// in no block and map to themselves.
constexpr AlternatingBlock kAlternating[] = {
    {0x0100, 0x012F}, {0x0132, 0x0137}, {0x0139, 0x0148}, {0x014A, 0x0177}, {0x0179, 0x017E},
    {0x0218, 0x021F}, {0x0460, 0x0481}, {0x048A, 0x04BF}, {0x04C1, 0x04CE}, {0x04D0, 0x04FF},
};

// Upper- and lower-case letters a fixed distance apart.
struct ShiftedBlock {
    char32_t first;
    char32_t last;
    char32_t lowerOffset;
};
// The ranges skip what is not a letter pair: U+00D7, the multiplication sign, lies between two of
// them.
constexpr ShiftedBlock kShifted[] = {
    {U'A', U'Z', 0x20},       {0x00C0, 0x00D6, 0x20}, {0x00D8, 0x00DE, 0x20},
    {0x0386, 0x0386, 0x26},   {0x0388, 0x038A, 0x25}, {0x038C, 0x038C, 0x40},
    {0x038E, 0x038F, 0x3F},   {0x0391, 0x03A1, 0x20}, {0x03A3, 0x03AB, 0x20},
    {0x0400, 0x040F, 0x50},   {0x0410, 0x042F, 0x20},
};

} // namespace

char32_t to_lower_code_point(char32_t cp) {
    for (const ShiftedBlock& b : kShifted)
        if (cp >= b.first && cp <= b.last) return cp + b.lowerOffset;
    for (const AlternatingBlock& b : kAlternating)
        if (cp >= b.first && cp <= b.last) return ((cp - b.first) % 2 == 0) ? cp + 1 : cp;
    // U+0178 falls between two alternating blocks, and its lower-case letter lies far below it, so
    // it needs its own line here and in to_upper_code_point.
    if (cp == 0x0178) return 0x00FF;
    return cp;
}

char32_t to_upper_code_point(char32_t cp) {
    // Tests the lower-case range, which is the table's range moved up by the offset.
    for (const ShiftedBlock& b : kShifted)
        if (cp >= b.first + b.lowerOffset && cp <= b.last + b.lowerOffset) return cp - b.lowerOffset;
    for (const AlternatingBlock& b : kAlternating)
        if (cp > b.first && cp <= b.last) return ((cp - b.first) % 2 == 1) ? cp - 1 : cp;
    if (cp == 0x00FF) return 0x0178;
    // U+03C3 also maps to U+03A3, whose lower case is U+03C3, so raising and then lowering a final
    // sigma does not restore it.
    if (cp == 0x03C2) return 0x03A3; // final sigma
    return cp;
}

namespace {

// Maps one code point to one code point and copies invalid bytes unchanged. The paired letters in
// the tables have the same encoded length, so the result is as long as the input; a new pair of
// unequal length would end that.
std::string map_case(std::string_view text, char32_t (*map)(char32_t)) {
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) {
        char32_t cp = 0;
        const size_t n = utf8_decode_char(text, pos, cp);
        if (n == 0) {
            out += text[pos++];
            continue;
        }
        utf8_append_char(out, map(cp));
        pos += n;
    }
    return out;
}

} // namespace

std::string utf8_to_lower(std::string_view text) { return map_case(text, to_lower_code_point); }
std::string utf8_to_upper(std::string_view text) { return map_case(text, to_upper_code_point); }

std::optional<std::string> codepage_to_utf8(std::string_view bytes, int codepage) {
    if (is_ansi(codepage)) return cp1252_to_utf8(bytes);
    if (codepage == kUtf8CodePage) {
        // UTF-8 input needs no conversion, but it is still checked, so a successful result is
        // valid by decode_utf8's rules.
        if (!is_valid_utf8(bytes)) return std::nullopt;
        return std::string(bytes);
    }
    std::string storage;
    return run_iconv("UTF-8", iconv_name(codepage, storage), bytes);
}

std::optional<std::string> utf8_to_codepage(std::string_view text, int codepage) {
    // The loops below rely on this check: decode_utf8 then never returns 0, which would leave i
    // standing still forever.
    if (!is_valid_utf8(text)) return std::nullopt;
    if (codepage == kUtf8CodePage) return std::string(text);
    if (is_ansi(codepage)) {
        std::string out;
        out.reserve(text.size());
        for (size_t i = 0; i < text.size();) {
            uint32_t cp;
            i += decode_utf8(text, i, cp);
            out += cp1252_from(cp);
        }
        return out;
    }
    std::string storage;
    iconv_t cd = iconv_open(iconv_name(codepage, storage), "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    // Characters missing from the page become '?', as the Windows conversion does.
    std::string out;
    out.reserve(text.size());
    // Converting one character at a time confines a failure to that character, and the small
    // buffer only has to hold one.
    char buf[16];
    for (size_t i = 0; i < text.size();) {
        uint32_t cp;
        const size_t len = decode_utf8(text, i, cp);
        char* src = const_cast<char*>(text.data() + i);
        size_t left = len;
        char* dst = buf;
        size_t room = sizeof buf;
        if (iconv(cd, &src, &left, &dst, &room) == static_cast<size_t>(-1)) {
            // The call with null arguments puts the descriptor back in its initial state, so the
            // failed character does not affect the next one.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            out += '?';
        } else {
            out.append(buf, sizeof buf - room);
        }
        i += len;
    }
    iconv_close(cd);
    return out;
}

} // namespace plat
