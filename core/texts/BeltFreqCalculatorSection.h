#pragma once
// Section "BeltFreqCalculator": the captions of the belt frequency calculator.
#include <string>

#include "core/texts/TextSection.h"

namespace k2200::texts {

class BeltFreqCalculatorSection : public TextSection {
public:
    BeltFreqCalculatorSection();

    std::string DrivingSheaveSpeed;
    std::string DrivenSheaveSpeed;
    std::string DrivingSheaveDiameter;
    std::string DrivenSheaveDiameter;
    std::string BeltLength;
    std::string SheaveCentersDistance;
    std::string BeltFreq;
};

extern BeltFreqCalculatorSection BeltFreqCalculator;

} // namespace k2200::texts
