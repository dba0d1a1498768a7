#pragma once
// Enumerated settings and small lists as text. A null value gives
// NoValueText, a value outside a table UnknownValueText; texts are copies of
// the section members at the call, so the active language applies.
#include <cstdint>
#include <string>
#include <vector>

namespace ui {

std::string YesNoToText(const bool* value);
void FormatYesNo(std::string& out, const bool* value);
std::string OnOffToText(const bool* value);
void FormatOnOff(std::string& out, const bool* value);

// What the preset list needs of an analyser preset until the parameter
// dialogs define the preset itself: its own name when it carries one, else
// its subtype number 0-15.
struct AnalyserPresetView {
    bool hasOwnName = false;
    std::string name;  // UTF-8
    int32_t subtype = 0;
};
// The own name, or the subtype's name from the "Subtypes" section.
std::string PresetNameToText(const AnalyserPresetView* preset);

// Items joined by line feeds (none after the last).
std::string TextListToText(const std::vector<std::string>* items);
void FormatTextList(std::string& out, const std::vector<std::string>* items);
// A tab, the item and a line feed for each item.
void FormatTabbedTextList(std::string& out, const std::vector<std::string>* items);
void AppendBlankIfNotEmpty(std::string& text);

} // namespace ui
