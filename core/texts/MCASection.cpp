/*
 * Registers the names of the motor faults and the verdict sentences that go with them, one for a
 * good motor and a warning and danger pair for each fault.
 */
#include "core/texts/MCASection.h"

namespace k2200::texts {

MCASection::MCASection() : TextSection("MCA") {
    AddText(Rotor, "Rotor", "Rotor");
    AddText(Stator, "Stator", "Stator");
    AddText(Eccentricity, "Eccentricity", "Eccentricity");
    // This is an entry of its own beside the full word, so a language can choose its own short
    // form.
    AddText(Ecc, "Ecc", "Ecc.", "Shortcut for eccentricity");
    AddText(PowerQuality, "PowerQuality", "Power Quality");
    AddText(MotorOk, "MotorOk", "Motor is in good condition, no defect is found.");
    AddText(RotorWarning, "RotorWarning",
            "Warning! There is probably a resistance change in the rotor winding. Rotor bars or rings could be broken.");
    AddText(RotorDanger, "RotorDanger", "Danger! Rotor bars are broken.");
    AddText(StatorWarning, "StatorWarning",
            "Warning! A stator winding has probably current imbalance. This fault could be caused by change of winding resistance.");
    AddText(StatorDanger, "StatorDanger",
            "Danger! In the stator winding are probably shorted turns. Another short circuit is possible.");
    // The warning says the gap could be variable, the danger text that it is. A translation has to
    // keep that difference, since the second sentence is the same in both.
    AddText(EccentricityWarning, "EccentricityWarning",
            "Warning! A motor air gap could be variable. It is caused by eccentric rotor.");
    AddText(EccentricityDanger, "EccentricityDanger",
            "Danger! A motor air gap is variable. It is caused by eccentric rotor.");
    // Apart from the first word the two power quality texts are identical, so without "Warning!"
    // or "Danger!" the two levels would read the same.
    AddText(PowerQualityWarning, "PowerQualityWarning",
            "Warning! Phase currents include harmonics. They are probably caused by drive influencing or electromagnetic asymmetry in motor.");
    AddText(PowerQualityDanger, "PowerQualityDanger",
            "Danger! Phase currents include harmonics. They are probably caused by drive influencing or electromagnetic asymmetry in motor.");
}

MCASection MCA;

} // namespace k2200::texts
