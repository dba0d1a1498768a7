/*
 * Registers the captions for a drive with two sheaves and a belt, and defines the global object
 * that holds them.
 */
#include "core/texts/BeltFreqCalculatorSection.h"

namespace k2200::texts {

BeltFreqCalculatorSection::BeltFreqCalculatorSection() : TextSection("BeltFreqCalculator") {
    // Driving and driven differ by two letters in key and text; a swap would label the wrong
    // sheave.
    AddText(DrivingSheaveSpeed, "DrivingSheaveSpeed", "Driving sheave speed");
    AddText(DrivenSheaveSpeed, "DrivenSheaveSpeed", "Driven sheave speed");
    AddText(DrivingSheaveDiameter, "DrivingSheaveDiameter", "Driving sheave diameter");
    AddText(DrivenSheaveDiameter, "DrivenSheaveDiameter", "Driven sheave diameter");
    AddText(BeltLength, "BeltLength", "Belt length");
    AddText(SheaveCentersDistance, "SheaveCentersDistance", "Sheave centers distance");
    AddText(BeltFreq, "BeltFreq", "Belt frequency");
}

BeltFreqCalculatorSection BeltFreqCalculator;

} // namespace k2200::texts
