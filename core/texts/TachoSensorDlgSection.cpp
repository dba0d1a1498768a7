#include "core/texts/TachoSensorDlgSection.h"

namespace k2200::texts {

TachoSensorDlgSection::TachoSensorDlgSection() : TextSection("TachoSensorDlg") {
    AddText(TrigLevel, "TrigLevel", "Trig Level [V]");
    AddText(TrigEdge, "TrigEdge", "Trig Edge");
    AddText(TrigEdgeRising, "TrigEdgeRising", "rising");
    AddText(TrigEdgeFalling, "TrigEdgeFalling", "falling");
    AddText(TachoPulsesPerRotation, "TachoPulsesPerRotation", "Pulses per Rotation");
    AddText(MinSpeed, "MinSpeed", "Min Speed");
    AddText(SpeedMul, "SpeedMul", "Speed Multiplier");
}

TachoSensorDlgSection TachoSensorDlg;

} // namespace k2200::texts
