#include "core/streams/StoredSize.h"

#include <algorithm>

#include "platform/Encoding.h"

namespace k2200 {
namespace {

std::string_view before_zero(std::string_view text) {
    const size_t zero = text.find('\0');
    return zero == std::string_view::npos ? text : text.substr(0, zero);
}

uint32_t narrow32(uint64_t value) { return static_cast<uint32_t>(std::min<uint64_t>(value, UINT32_MAX)); }

} // namespace

uint32_t stored_size_string(std::string_view text) { return narrow32(uint64_t{4} + text.size()); }

uint32_t stored_size_wstring(std::string_view text) {
    return narrow32(uint64_t{4} + uint64_t{2} * plat::utf16_length(text));
}

// kept for the stored format: the size that WriteWStrings writes
uint32_t stored_size_wstrings(std::span<const std::string> texts) {
    uint64_t sum = 0;
    for (const std::string& text : texts) sum += stored_size_wstring(text);
    return narrow32(sum);
}

size_t bounded_length(std::string_view chars, size_t capacity) {
    return std::min(before_zero(chars).size(), capacity);
}

size_t bounded_wlength(std::string_view text, size_t capacity) {
    const std::string_view head = before_zero(text);
    const size_t units = plat::utf16_length(head);
    if (units <= capacity) return units;
    return plat::utf16_length(bounded_wchars(head, capacity));
}

// kept for the stored format: the size of a fixed narrow text field
uint32_t stored_size_chars(std::string_view chars, size_t capacity) {
    return narrow32(uint64_t{4} + bounded_length(chars, capacity));
}

// kept for the stored format: the size of a fixed wide text field
uint32_t stored_size_wchars(std::string_view text, size_t capacity) {
    return narrow32(uint64_t{4} + uint64_t{2} * bounded_wlength(text, capacity));
}

std::string bounded_chars(std::string_view chars, size_t capacity) {
    return std::string(chars.substr(0, bounded_length(chars, capacity)));
}

std::string bounded_utf8(std::string_view text, size_t capacity) {
    const std::string_view head = before_zero(text);
    return std::string(head.substr(0, plat::utf8_prefix_length(head, capacity)));
}

std::string bounded_wchars(std::string_view text, size_t capacity) {
    const std::string_view head = before_zero(text);
    if (plat::utf16_length(head) <= capacity) return std::string(head);
    std::u16string units = plat::utf8_to_utf16(head);
    size_t keep = capacity;
    // Never keep the first half of a surrogate pair without its second half.
    if (keep > 0 && units[keep - 1] >= 0xD800 && units[keep - 1] <= 0xDBFF) --keep;
    units.resize(keep);
    return plat::utf16_to_utf8(units);
}

} // namespace k2200
