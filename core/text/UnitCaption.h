#pragma once
// Captions with a unit in square brackets behind the label: "Speed [RPM]".
#include <string>
#include <string_view>

namespace k2200 {

class Unit;

// The label cut before its first "[" and stripped of trailing spaces, then " [",
// the unit text and "]": a unit already in the label is replaced, not appended.
std::string label_with_unit(std::string_view label, std::string_view unitText);

// The label cut before its first "[" and stripped of trailing spaces.
std::string label_without_unit(std::string_view label);

// The display text of a unit: "???" without a unit, "-" for a unit without
// text, and a leading blank before a text that begins with a digit.
std::string format_unit(const Unit* unit);

} // namespace k2200
