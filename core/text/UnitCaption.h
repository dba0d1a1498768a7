#pragma once
// Captions with a unit in square brackets behind the label: "Speed [RPM]".
#include <string>
#include <string_view>

namespace k2200 {

// The label cut before its first "[" and stripped of trailing spaces, then " [",
// the unit text and "]": a unit already in the label is replaced, not appended.
std::string label_with_unit(std::string_view label, std::string_view unitText);

// The label cut before its first "[" and stripped of trailing spaces.
std::string label_without_unit(std::string_view label);

} // namespace k2200
