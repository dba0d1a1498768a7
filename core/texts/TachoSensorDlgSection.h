#pragma once
// Section "TachoSensorDlg": the tacho sensor settings.
#include <string>

#include "core/texts/TextSection.h"

namespace k2200::texts {

class TachoSensorDlgSection : public TextSection {
public:
    TachoSensorDlgSection();

    std::string TrigLevel;
    std::string TrigEdge;
    std::string TrigEdgeRising;
    std::string TrigEdgeFalling;
    std::string TachoPulsesPerRotation;
    std::string MinSpeed;
    std::string SpeedMul;
};

extern TachoSensorDlgSection TachoSensorDlg;

} // namespace k2200::texts
