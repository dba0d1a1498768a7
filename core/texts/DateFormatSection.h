#pragma once
// Section "DateFormat": the letters for year, month and day in the offered
// date formats.
#include <string>

#include "core/texts/TextSection.h"

namespace k2200::texts {

class DateFormatSection : public TextSection {
public:
    DateFormatSection();

    std::string YearShortcut;
    std::string MonthShortcut;
    std::string DayShortcut;
};

extern DateFormatSection DateFormat;

} // namespace k2200::texts
