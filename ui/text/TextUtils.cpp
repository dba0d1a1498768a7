/*
 * Holds small, stateless edits on UTF-8 display texts. Searches for ASCII marks and line breaks
 * run on bytes, because in valid UTF-8 such a byte is never part of a longer character; the case
 * changes and the character replacement step by code points instead.
 */
#include "ui/text/TextUtils.h"

#include <algorithm>

#include "core/texts/BearingDatabaseErrorSection.h"
#include "platform/Encoding.h"
#include "ui/text/CheckedFormat.h"

namespace ui {

namespace {

// The first n characters mapped, the rest as it was.
void map_left(std::string& text, int n, std::string (*map)(std::string_view)) {
    // A negative n would turn into a huge size_t and map the whole text.
    if (n <= 0) return;
    const std::string_view head = FirstCodePoints(text, size_t(n));
    // head.size() counts bytes, so the rest starts right behind the last mapped character even
    // when the mapped form has another length.
    text = map(head) + text.substr(head.size());
}

void cut_at_first(std::string& text, char mark) {
    const size_t at = text.find(mark);
    // Only the first mark counts: "a.b.c" becomes "a", while ".a.b" stays whole.
    if (at != std::string::npos && at > 0) text.resize(at);
}

} // namespace

void AppendNumberToList(std::string& text, int number) {
    if (!text.empty()) text += ',';
    text += std::to_string(number);
}

void JoinLines(std::string_view source, std::string& target) {
    // Built apart from target, so source may be a view into target.
    std::string out;
    out.reserve(source.size());
    for (char c : source) {
        if (c == '\n')
            out += ' ';
        else if (c != '\r')
            out += c;
    }
    target = std::move(out);
}

std::string JoinLines(std::string_view source) {
    std::string out;
    JoinLines(source, out);
    return out;
}

const std::string& BearingDatabaseErrorText(int code) {
    using k2200::texts::BearingDatabaseError;
    // Pointers to the section's members, not copies, so the returned reference outlives the call.
    const std::string* texts[] = {
        &BearingDatabaseError.E1, &BearingDatabaseError.E2, &BearingDatabaseError.E3,
        &BearingDatabaseError.E4, &BearingDatabaseError.E5, &BearingDatabaseError.E6,
        &BearingDatabaseError.E7, &BearingDatabaseError.E8, &BearingDatabaseError.E9,
    };
    return code >= 0 && code < 9 ? *texts[code] : BearingDatabaseError.E1;
}

// An empty text counts as one line, and a text that ends in a line feed counts the empty line
// behind it.
int CountLines(std::string_view text) { return 1 + int(std::count(text.begin(), text.end(), '\n')); }

void MakeLowerLeft(std::string& text, int n) { map_left(text, n, plat::utf8_to_lower); }
void MakeUpperLeft(std::string& text, int n) { map_left(text, n, plat::utf8_to_upper); }

void CutAtFirstDot(std::string& text) { cut_at_first(text, '.'); }
void CutAtFirstUnderscore(std::string& text) { cut_at_first(text, '_'); }

// no program calls this: no caller replaces a character in a text through it
void ReplaceFirstChar(std::string& text, char32_t find, char32_t put) {
    std::string from, to;
    plat::utf8_append_char(from, find);
    plat::utf8_append_char(to, put);
    // A zero character is one zero byte; search whole characters only.
    for (size_t pos = 0; pos < text.size();) {
        char32_t cp;
        size_t len = plat::utf8_decode_char(text, pos, cp);
        // An undecodable byte advances by one; a step of 0 would never end the loop.
        if (len == 0) len = 1;
        if (text.compare(pos, len, from) == 0) {
            text.replace(pos, len, to);
            break;
        }
        pos += len;
    }
    // Runs even when nothing was replaced.
    const size_t zero = text.find('\0');
    if (zero != std::string::npos) text.resize(zero);
}

// no program calls this: no caption is joined through it
std::string WithParenthesis(std::string_view text, std::string_view extra) {
    std::string out(text);
    out += " (";
    out += extra;
    out += ')';
    return out;
}

} // namespace ui
