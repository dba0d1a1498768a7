#pragma once
// Section "GearboxCalculator": the captions of the gearbox calculator.
#include <string>

#include "core/texts/TextSection.h"

namespace k2200::texts {

class GearboxCalculatorSection : public TextSection {
public:
    GearboxCalculatorSection();

    std::string NmbOfTeeth;
    std::string GearmeshFreq;
    std::string OutputSpeed;
    std::string Stage;
};

extern GearboxCalculatorSection GearboxCalculator;

} // namespace k2200::texts
