#pragma once
// Section "MCADlg": the motor current analysis settings (phases, poles, rotor
// bars, line frequency, speed frequency and how it is obtained).
#include <string>

#include "core/texts/TextSection.h"

namespace k2200::texts {

class MCADlgSection : public TextSection {
public:
    MCADlgSection();

    // Members in registration order.
    std::string _3Phases;
    std::string Phase;
    std::string Poles;
    std::string RotorBars;
    std::string LineFreq;
    std::string SpeedFreq;
    std::string detect;  // shown for a line frequency of 0 or less
    std::string tacho;   // shown for a speed frequency of 0 or less
    std::string from;
};

extern MCADlgSection MCADlg;

} // namespace k2200::texts
