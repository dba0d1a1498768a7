/*
 * Declares the rotor dialog's captions as public strings of one shared object, filled by its
 * constructor.
 */
#pragma once
// Section "BalancerRotorDlg": the balancer's rotor dialog.
#include <string>

#include "core/texts/TextSection.h"

namespace k2200::texts {

class BalancerRotorDlgSection : public TextSection {
public:
    BalancerRotorDlgSection();

    std::string Mass;
    std::string Radius;
    std::string EnterValue;
    std::string QualityGrade;
    std::string OperatingSpeed;
    std::string BalancingSpeed;
    // One of the two choices for OperatingSpeed; EnterValue is the other.
    std::string sameasbalancingspeed;
};

extern BalancerRotorDlgSection BalancerRotorDlg;

} // namespace k2200::texts
