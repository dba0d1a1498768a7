#pragma once
// Section "MenuBalancerSettings": the balancer settings menu.
#include <string>

#include "core/texts/TextSection.h"

namespace k2200::texts {

class MenuBalancerSettingsSection : public TextSection {
public:
    MenuBalancerSettingsSection();

    std::string BasicSettings;
    std::string UnitsSettings;
    std::string RotorSettings;
};

extern MenuBalancerSettingsSection MenuBalancerSettings;

} // namespace k2200::texts
