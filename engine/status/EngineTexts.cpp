#include "engine/status/EngineTexts.h"

#include "core/text/Format.h"
#include "core/texts/ErrorSection.h"

namespace engine_texts {

EngineTexts& texts() {
    static EngineTexts instance;
    return instance;
}

std::string ErrorCodeToText(int32_t code) {
    if (code == 4) return k2200::texts::Error.SetupError;
    if (code == 19) return k2200::texts::Error.Memory;
    if (code >= 20) return k2200::texts::Error.Unknown;
    return k2200::format(code == 17 ? "%s (1)" : "%s (2)", texts().Init.GetChars());
}

std::string DeviceLetter(uint32_t index) {
    if (index < 26) return std::string(1, static_cast<char>('A' + index));
    return k2200::format("%u", index + 1);
}

} // namespace engine_texts

#include "core/units/Unit.h"

namespace engine_texts {

std::string FormatUnit(const k2200::Unit& unit) {
    const std::string text = unit.ToText();
    if (text.empty()) return "-";
    if (text[0] >= '0' && text[0] <= '9') return " " + text;
    return text;
}

} // namespace engine_texts
