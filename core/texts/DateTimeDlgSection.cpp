/*
 * Registers the date and time dialog's labels, from year down to second, when the global section
 * object is constructed at start-up.
 */
#include "core/texts/DateTimeDlgSection.h"

namespace k2200::texts {

DateTimeDlgSection::DateTimeDlgSection() : TextSection("DateTimeDlg") {
    AddText(Year, "Year", "Year");
    AddText(Month, "Month", "Month");
    AddText(Day, "Day", "Day");
    AddText(Hour, "Hour", "Hour");
    AddText(Minute, "Minute", "Minute");
    AddText(Second, "Second", "Second");
}

DateTimeDlgSection DateTimeDlg;

} // namespace k2200::texts
