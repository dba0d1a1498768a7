#pragma once
// Section "BumpTest": the prompts of the bump-test screen.
#include <string>

#include "core/texts/TextSection.h"

namespace k2200::texts {

class BumpTestSection : public TextSection {
public:
    BumpTestSection();

    std::string BumpTestSettings;
    std::string NewTest;
    std::string PressStartForMeasuring;
    std::string PressStartForMeasurementRepeating;
    std::string MakeHits;
    std::string Mesg3;
};

extern BumpTestSection BumpTest;

} // namespace k2200::texts
