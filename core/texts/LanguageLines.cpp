/*
 * Decodes a language file in one pass in the constructor, then serves its lines through a cursor.
 * Callers test AtEnd before Peek, which has no range check; language_header_name tells them which
 * lines open a section.
 */
#include "core/texts/LanguageLines.h"

#include "core/log/Logger.h"
#include "core/text/TextFile.h"
#include "platform/Encoding.h"

namespace k2200 {

namespace {

bool is_space_unit(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

} // namespace

LanguageLines::LanguageLines(std::string_view bytes, std::string_view source) {
    const size_t units = bytes.size() / 2;
    std::u16string line;
    size_t lineNumber = 0;
    size_t i = 0;
    while (i < units) {
        ++lineNumber;
        line.clear();
        size_t length = 0;
        bool tooLong = false;
        for (; i < units; ++i) {
            // Whole units are built before the line feed test, because U+010A also contains a 0A
            // byte. The unsigned casts prevent sign extension: bytes 1B 01 give 011B, the letter
            // ě.
            const auto c = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                                 (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
            if (c == u'\n') {
                ++i;
                break;
            }
            // Dropped zero units count too. 65536 units pass and one more skips the line, but the
            // loop still runs to the line feed so that the tail is not taken for a new line.
            if (++length > kMaxLineUnits) tooLong = true;
            if (!tooLong && c != 0) line += c;
        }
        if (tooLong) {
            ++skipped_;
            app_log().Logf(0, "Language file %.*s: line %zu longer than %zu characters skipped",
                           static_cast<int>(source.size()), source.data(), lineNumber, kMaxLineUnits);
            continue;
        }
        // Trimming also removes the CR of a CR LF end; a blank line stays in the list as an empty
        // string.
        size_t first = 0, last = line.size();
        while (first < last && is_space_unit(line[first])) ++first;
        while (last > first && is_space_unit(line[last - 1])) --last;
        lines_.push_back(plat::utf8_replace_surrogates(
            plat::utf16_to_utf8(std::u16string_view(line).substr(first, last - first))));
    }
}

bool language_header_name(std::string_view line, std::string& name) {
    const size_t open = line.find('[');
    if (open == std::string_view::npos) return false;
    // Searching from behind the "[" makes "a]b[c]" give c.
    const size_t close = line.find(']', open + 1);
    if (close == std::string_view::npos || close == open + 1) return false;
    name.assign(line.substr(open + 1, close - open - 1));
    return true;
}

} // namespace k2200
