/*
 * Registers the captions of the motor current analysis settings, with each key spelled like its
 * member.
 */
#include "core/texts/MCADlgSection.h"

namespace k2200::texts {

MCADlgSection::MCADlgSection() : TextSection("MCADlg") {
    // A C++ name cannot begin with a digit, hence the underscore, which the key carries too.
    AddText(_3Phases, "_3Phases", "3 Phases");
    AddText(Phase, "Phase", "Phase");
    AddText(Poles, "Poles", "Poles");
    AddText(RotorBars, "RotorBars", "Rotor Bars");
    AddText(LineFreq, "LineFreq", "Line Frequency");
    AddText(SpeedFreq, "SpeedFreq", "Speed Frequency");
    AddText(detect, "detect", "detect");
    AddText(tacho, "tacho", "tacho");
    AddText(from, "from", "from", "meaning: detect from AC1");
}

MCADlgSection MCADlg;

} // namespace k2200::texts
