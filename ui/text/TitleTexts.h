#pragma once
// The one-line title of a measurement: a compact technical notation built
// from the data type and the analysis parameters ("spectrum ch:1 R:0-1000Hz
// L:800"). The words are fixed English; the numbers follow the frequency unit
// and the channel numbering of the settings.
#include <string>

namespace k2200 {
class DataCellTypeParam;
}

namespace ui {

// Titles longer than this are cut for lists and screens (in characters).
inline constexpr size_t kShortTitleLength = 49;

// useOwnType false titles the type whose values a density or min/max cell
// collects; shorten cuts the title to kShortTitleLength characters.
void FormatMeasTitle(std::string& out, const k2200::DataCellTypeParam& cell, bool useOwnType, bool shorten);
std::string MeasTitleToText(const k2200::DataCellTypeParam& cell, bool useOwnType, bool shorten);

} // namespace ui
