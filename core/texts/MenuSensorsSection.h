#pragma once
// Section "MenuSensors": the sensor lists and their menu.
#include <string>

#include "core/texts/TextSection.h"

namespace k2200::texts {

class MenuSensorsSection : public TextSection {
public:
    MenuSensorsSection();

    // Members in registration order.
    std::string Ac;
    std::string Dc;
    std::string TachoExternal;
    std::string AllAc;
    std::string AllDc;
    std::string AllTachoExternal;
    std::string AllBearings;
    std::string AllIso;
    std::string SettlingProlongation;
};

extern MenuSensorsSection MenuSensors;

} // namespace k2200::texts
