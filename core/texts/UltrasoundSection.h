#pragma once
// Section "Ultrasound": the ultrasound screen and its settings.
#include <string>

#include "core/texts/TextSection.h"

namespace k2200::texts {

class UltrasoundSection : public TextSection {
public:
    UltrasoundSection();

    std::string UltrasoundSettings;
    std::string ScaleMin;
    std::string ScaleMax;
    std::string Level;
    std::string ShockFactor;
    std::string Warning;
    std::string AutoScaleBtn;
};

extern UltrasoundSection Ultrasound;

} // namespace k2200::texts
