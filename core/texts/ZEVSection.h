#pragma once
// Section "ZEV": the deflection-shape screen: soft buttons, settings and
// messages.
#include <string>

#include "core/texts/TextSection.h"

namespace k2200::texts {

class ZEVSection : public TextSection {
public:
    ZEVSection();

    std::string ButtonView;
    std::string ButtonFit;
    std::string ButtonSave;
    std::string ButtonSave180;
    std::string Button180On;
    std::string Button180Off;
    std::string ButtonStartAnimation;
    std::string ButtonStopAnimation;
    std::string ButtonEnterDirection;
    std::string ButtonBlinkOn;
    std::string ButtonBlinkOff;
    std::string ButtonHideOn;
    std::string ButtonHideOff;
    std::string DirectionNumber;
    std::string Direction;
    std::string Point;
    std::string Zoom;
    std::string Move;
    std::string Rotate;
    std::string ZEVSettings;
    std::string Reference;
    std::string Freq;
    std::string VibrationScale;
    std::string PlaybackSpeed;
    std::string Scale;
    std::string Speed;
    std::string ParamChanged;
    std::string RefDirNtf;
    std::string DirsHidden;
    std::string DirsBlinking;
    std::string PhaseShift180;
    std::string ProjectExists;
    std::string RewriteGeometryQuestion;
};

extern ZEVSection ZEV;

} // namespace k2200::texts
