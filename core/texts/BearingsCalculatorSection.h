#pragma once
// Section "BearingsCalculator": the captions of the bearings calculator.
#include <string>

#include "core/texts/TextSection.h"

namespace k2200::texts {

class BearingsCalculatorSection : public TextSection {
public:
    BearingsCalculatorSection();

    std::string Designation;
    std::string NmbBalls;
    std::string BallDiam;
    std::string PitchDiam;
    std::string ContactAngle;
};

extern BearingsCalculatorSection BearingsCalculator;

} // namespace k2200::texts
