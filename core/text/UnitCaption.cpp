#include "core/text/UnitCaption.h"

#include "core/units/Unit.h"

namespace k2200 {

std::string label_without_unit(std::string_view label) {
    label = label.substr(0, label.find('['));
    const size_t last = label.find_last_not_of(' ');
    return std::string(label.substr(0, last == std::string_view::npos ? 0 : last + 1));
}

std::string label_with_unit(std::string_view label, std::string_view unitText) {
    std::string out = label_without_unit(label);
    out += " [";
    out += unitText;
    out += ']';
    return out;
}

std::string format_unit(const Unit* unit) {
    if (!unit) return "???";
    const std::string text = unit->ToText();
    if (text.empty()) return "-";
    if (text[0] >= '0' && text[0] <= '9') return " " + text;
    return text;
}

} // namespace k2200
