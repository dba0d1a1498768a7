/*
 * Registers the date letters under three keys, with "yyyy", "mm" and "dd" as English defaults.
 */
#include "core/texts/DateFormatSection.h"

namespace k2200::texts {

DateFormatSection::DateFormatSection() : TextSection("DateFormat") {
    AddText(YearShortcut, "YearShortcut", "yyyy");
    AddText(MonthShortcut, "MonthShortcut", "mm");
    AddText(DayShortcut, "DayShortcut", "dd");
}

DateFormatSection DateFormat;

} // namespace k2200::texts
