#pragma once
// Section "Calculator": the calculator menu and the titles of the calculators
// and unit converters.
#include <string>

#include "core/texts/TextSection.h"

namespace k2200::texts {

class CalculatorSection : public TextSection {
public:
    CalculatorSection();

    std::string CALCULATOR;
    std::string StandardCalculator;
    std::string ScientificCalculator;
    std::string UnitsConverter;
    std::string From;
    std::string To;
    std::string VIBRATIONCALCULATOR;
    std::string VibrationUnitsConverter;
    std::string BearingsCalculator;
    std::string BeltFrequencyCalculator;
    std::string GearboxCalculator;
};

extern CalculatorSection Calculator;

} // namespace k2200::texts
