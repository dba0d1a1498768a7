#include "core/params/ParamHelpers.h"

#include <cstdio>
#include <stdexcept>

#include "core/exceptions/TextConversionError.h"
#include "core/text/NumberText.h"

namespace k2200 {

std::string seconds_to_hms(uint32_t seconds) {
    const uint32_t hours = seconds / 3600;
    const uint32_t minutes = seconds % 3600 / 60;
    const uint32_t rest = seconds % 60;
    char text[32];
    if (rest != 0)
        std::snprintf(text, sizeof text, "%02u:%02u:%02u", hours, minutes, rest);
    else
        std::snprintf(text, sizeof text, "%02u:%02u", hours, minutes);
    return text;
}

uint32_t hms_to_seconds(std::string_view text) {
    static constexpr uint64_t kWeights[] = {3600, 60, 1};
    uint64_t total = 0;
    size_t start = 0;
    for (uint64_t weight : kWeights) {
        const size_t colon = text.find(':', start);
        const std::string_view part =
            text.substr(start, colon == std::string_view::npos ? std::string_view::npos : colon - start);
        // Each part whole: "1.5" is no hour count.
        int64_t value = 0;
        if (!text_to_exact_int64(part, value) || value < 0 || value > int64_t(UINT32_MAX))
            throw Exceptions::TextConversionError();
        total += uint64_t(value) * weight;
        // A duration the 32-bit field cannot hold is refused, not wrapped.
        if (total > UINT32_MAX) throw Exceptions::TextConversionError();
        if (colon == std::string_view::npos) return uint32_t(total);
        start = colon + 1;
    }
    // A fourth part ("1:30:00:99") is no duration: the text is read whole or not at all.
    throw Exceptions::TextConversionError();
}

std::string index_to_letter(uint32_t index) {
    const unsigned code = (index + 65u) & 0xFFu;
    if (code == 0) return {};
    if (code < 0x80) return std::string(1, char(code));
    return {char(0xC0 | (code >> 6)), char(0x80 | (code & 0x3F))};
}

uint32_t letter_to_index(std::string_view text) {
    unsigned code = 0;
    const auto byte = [&text](size_t i) { return static_cast<unsigned char>(text[i]); };
    if (text.size() == 1 && byte(0) != 0 && byte(0) < 0x80) {
        code = byte(0);
    } else if (text.size() == 2 && (byte(0) == 0xC2 || byte(0) == 0xC3) && (byte(1) & 0xC0) == 0x80) {
        code = ((byte(0) & 0x1Fu) << 6) | (byte(1) & 0x3Fu);
    } else {
        throw std::invalid_argument("not one letter");
    }
    return (code + 256u - 65u) & 0xFFu;
}

// no program calls this: one of the parameter block helpers; the blocks are written through BlockWriter
void append_bytes(const unsigned char* data, int length, std::vector<unsigned char>& out) {
    if (!data || length <= 0) return;
    out.insert(out.end(), data, data + length);
}

} // namespace k2200
