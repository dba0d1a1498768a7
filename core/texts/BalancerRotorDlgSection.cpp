/*
 * Registers the captions of the rotor dialog under keys spelled like the members and defines the
 * global object that holds them.
 */
#include "core/texts/BalancerRotorDlgSection.h"

namespace k2200::texts {

BalancerRotorDlgSection::BalancerRotorDlgSection() : TextSection("BalancerRotorDlg") {
    AddText(Mass, "Mass", "Rotor Mass");
    AddText(Radius, "Radius", "Correction Radius");
    AddText(EnterValue, "EnterValue", "enter value");
    AddText(QualityGrade, "QualityGrade", "Quality Grade");
    AddText(OperatingSpeed, "OperatingSpeed", "Operating Speed");
    AddText(BalancingSpeed, "BalancingSpeed", "Balancing Speed");
    // The fourth argument is a note on the text: this is one menu choice for Operating Speed, and
    // EnterValue words the other.
    AddText(sameasbalancingspeed, "sameasbalancingspeed",
            "same as balancing speed",
            "in menu: Operating Speed: same as balancing speed or enter value");
}

BalancerRotorDlgSection BalancerRotorDlg;

} // namespace k2200::texts
