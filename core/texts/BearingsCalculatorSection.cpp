/*
 * Registers the input captions of the bearings calculator and defines the global object that holds
 * them.
 */
#include "core/texts/BearingsCalculatorSection.h"

namespace k2200::texts {

BearingsCalculatorSection::BearingsCalculatorSection() : TextSection("BearingsCalculator") {
    AddText(Designation, "Designation", "Designation (if is available)");
    // Here the fourth argument is the quantity's symbol, not an explanation of the wording.
    AddText(NmbBalls, "NmbBalls", "Number of balls", "Nb");
    AddText(BallDiam, "BallDiam", "Ball diameter", "Bd");
    AddText(PitchDiam, "PitchDiam", "Pitch diameter", "Pd");
    AddText(ContactAngle, "ContactAngle", "Contact angle", "φ");
}

BearingsCalculatorSection BearingsCalculator;

} // namespace k2200::texts
