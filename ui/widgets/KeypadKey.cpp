#include "ui/widgets/KeypadKey.h"

#include <cstdlib>
#include <vector>

#include "core/text/StringUtils.h"
#include "platform/Encoding.h"

namespace {

std::string without_characters(std::string_view text, std::string_view excluded) {
    std::string kept;
    size_t pos = 0;
    while (pos < text.size()) {
        const char32_t ch = k2200::next_char(text, pos);
        if (!k2200::contains_char(excluded, ch)) k2200::append_char(kept, ch);
    }
    return kept;
}

std::int32_t character_count(std::string_view text) {
    std::int32_t count = 0;
    for (size_t pos = 0; pos < text.size(); ++count) k2200::next_char(text, pos);
    return count;
}

} // namespace

bool KeypadKey::Load(std::string_view text, std::string_view excluded) {
    // Empty parts do not count: a leading, doubled or trailing "@" makes none,
    // so a value whose label or digit went missing leaves the key as it was.
    std::vector<std::string> parts = k2200::split(without_characters(text, excluded), "@");
    std::erase_if(parts, [](const std::string& part) { return part.empty(); });
    if (parts.size() != 3) return false;
    digit = static_cast<std::int32_t>(std::strtol(parts[0].c_str(), nullptr, 10));
    caption = parts[0];
    if (!parts[2].empty()) caption += "\n" + parts[2];
    characters = parts[1];
    subText.clear();
    count = character_count(characters);
    return true;
}

void KeypadKey::LoadUpper(std::string_view text, std::string_view excluded) {
    if (!Load(text, excluded)) return;
    characters = plat::utf8_to_upper(characters);
    caption = plat::utf8_to_upper(caption);
}

void KeypadKey::LoadLower(std::string_view text, std::string_view excluded) {
    if (!Load(text, excluded)) return;
    characters = plat::utf8_to_lower(characters);
    caption = plat::utf8_to_lower(caption);
}

void KeypadKey::SetNumeric(std::int32_t digitValue, std::string_view extra) {
    digit = digitValue;
    caption = std::to_string(digitValue);
    subText = std::string(extra);
    characters = caption + subText;
    count = character_count(characters);
}

