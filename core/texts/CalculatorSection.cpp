/*
 * Registers the titles of the calculator menu and of the calculators and converters in it, and
 * defines the global object Calculator.
 */
#include "core/texts/CalculatorSection.h"

namespace k2200::texts {

CalculatorSection::CalculatorSection() : TextSection("Calculator") {
    // Texts in capitals are entries of their own, as is VIBRATIONCALCULATOR below.
    AddText(CALCULATOR, "CALCULATOR", "CALCULATOR");
    AddText(StandardCalculator, "StandardCalculator", "Standard Calculator");
    AddText(ScientificCalculator, "ScientificCalculator", "Scientific Calculator");
    AddText(UnitsConverter, "UnitsConverter", "Units Converter");
    AddText(From, "From", "From");
    AddText(To, "To", "To");
    AddText(VIBRATIONCALCULATOR, "VIBRATIONCALCULATOR", "VIBRATION CALCULATOR");
    AddText(VibrationUnitsConverter, "VibrationUnitsConverter", "Vibration Units Converter");
    // Inside this class the name means the title string, not the global object BearingsCalculator
    // that holds that calculator's captions.
    AddText(BearingsCalculator, "BearingsCalculator", "Bearings Calculator");
    AddText(BeltFrequencyCalculator, "BeltFrequencyCalculator", "Belt Frequency Calculator");
    AddText(GearboxCalculator, "GearboxCalculator", "Gearbox Calculator");
}

CalculatorSection Calculator;

} // namespace k2200::texts
