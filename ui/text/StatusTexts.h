#pragma once
// Unit texts (short, long, with their 0-dB reference) and the text of a
// measured record's status flags. Many other converters build on these.
#include <cstdint>
#include <span>
#include <string>

namespace k2200 {
class Unit;
}

namespace ui {

// The unit's display text: "-" when it has none, a leading blank before a
// text that begins with a digit; null gives NoValueText.
std::string UnitToText(const k2200::Unit* unit);
void FormatUnit(std::string& out, const k2200::Unit* unit);
// Unit id 0 means "same as meas" in the graph settings.
std::string GraphUnitToText(const k2200::Unit* unit);
void FormatGraphUnit(std::string& out, const k2200::Unit* unit);
// Prefix name and unit name run together ("milimeter²"), as the sections hold
// them; empty for no unit, the display text for a user unit.
std::string UnitLongNameToText(const k2200::Unit* unit);
void FormatUnitLongName(std::string& out, const k2200::Unit* unit);
// "long name [short]", or the long name alone when both are the same.
std::string UnitDescriptionToText(const k2200::Unit* unit);
void FormatUnitDescription(std::string& out, const k2200::Unit* unit);
// The table's display symbol of a unit id (ids beyond the table read row 0).
std::string UnitIdNameToText(const uint32_t* unitId);
void FormatUnitIdName(std::string& out, const uint32_t* unitId);
// "unit / reference"; null gives an empty text.
std::string UnitWithReferenceToText(const k2200::Unit* unit);
void FormatUnitWithReference(std::string& out, const k2200::Unit* unit);

// The most important condition of a record's status flags; empty for 0. ICP
// errors and overloads name the channels of the list (0-based numbers, shown
// from 1) whose position's bit is set; without a list no numbers follow.
// The ranking is this function's own; wherever utils::MeasStatusSummary ranks
// alike, the two give the same text (a test walks the flags).
std::string StatusFlagsToText(int32_t flags, std::span<const uint8_t> channels = {});

} // namespace ui
