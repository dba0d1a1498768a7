#pragma once
// Section "DateTimeDlg": the fields of the date and time dialog.
#include <string>

#include "core/texts/TextSection.h"

namespace k2200::texts {

class DateTimeDlgSection : public TextSection {
public:
    DateTimeDlgSection();

    std::string Year;
    std::string Month;
    std::string Day;
    std::string Hour;
    std::string Minute;
    std::string Second;
};

extern DateTimeDlgSection DateTimeDlg;

} // namespace k2200::texts
