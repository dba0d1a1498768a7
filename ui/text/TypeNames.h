#pragma once
// Names of kinds of things: measurement data types and subtypes, the modules
// (the instrument's applications) with their start names and titles, and the
// entries of the global menu. The names follow the active language, except
// the module start names, which are fixed identifiers.
#include <cstdint>
#include <string>

namespace k2200 {
enum class DataType : int32_t;
}

namespace ui {

std::string MeasQuantityToText(const k2200::DataType* type);
void FormatMeasQuantity(std::string& out, const k2200::DataType* type);
// Subtypes 0-15 of the analyser presets.
std::string SubtypeToText(int32_t subtype);
void FormatSubtype(std::string& out, int32_t subtype);

// The identifier that selects a module at start-up ("analyzer"); empty for
// an unknown module.
std::string ModuleStartName(int32_t module);
std::string ModuleStartNameToText(int32_t module);
// The module's title: the section member itself (an empty text for an
// unknown module).
const std::string& GetModuleTitle(int32_t module);

// A global menu entry; "Power Off" or "Exit" by the virtual-unit settings.
std::string GlobalMenuItemToText(int32_t item);
// The same on one line, for list rows ("Log Off").
std::string GlobalMenuItemToLine(int32_t item);

} // namespace ui
