#pragma once
// Section "RunupGlobalsTimeUnits": the names of the time units of a trend, read by position.
#include <string>

#include "core/texts/TextSection.h"

namespace k2200::texts {

class RunupGlobalsTimeUnitsSection : public TextSection {
public:
    RunupGlobalsTimeUnitsSection();

    // Members in registration order.
    std::string days;
    std::string hours;
    std::string minutes;
    std::string seconds;
};

extern RunupGlobalsTimeUnitsSection RunupGlobalsTimeUnits;

} // namespace k2200::texts
