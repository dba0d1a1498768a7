#include "core/texts/GearboxCalculatorSection.h"

namespace k2200::texts {

GearboxCalculatorSection::GearboxCalculatorSection() : TextSection("GearboxCalculator") {
    AddText(NmbOfTeeth, "NmbOfTeeth", "Number of teeth");
    AddText(GearmeshFreq, "GearmeshFreq", "Gearmesh frequency");
    AddText(OutputSpeed, "OutputSpeed", "Output speed");
    AddText(Stage, "Stage", "Stage");
}

GearboxCalculatorSection GearboxCalculator;

} // namespace k2200::texts
