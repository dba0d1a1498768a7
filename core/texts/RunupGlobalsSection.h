#pragma once
// Section "RunupGlobals": the run-up global settings.
#include <string>

#include "core/texts/TextSection.h"

namespace k2200::texts {

class RunupGlobalsSection : public TextSection {
public:
    RunupGlobalsSection();

    std::string MaxMemorySizeMB;
    std::string TimeUnit;
    std::string Length;
    std::string LengthUndef;
    std::string TrendTimeAxis;
    std::string TrendTimeAxisRelative;
    std::string TrendTimeAxisRealTime;
    std::string TrendLengthMinutes;
    std::string TrendLengthMinutesAuto;
};

extern RunupGlobalsSection RunupGlobals;

} // namespace k2200::texts
