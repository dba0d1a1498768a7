/*
 * Registers the captions of the balancer settings menu in a section of their own, apart from the
 * texts of the balancer's main menu.
 */
#include "core/texts/MenuBalancerSettingsSection.h"

namespace k2200::texts {

MenuBalancerSettingsSection::MenuBalancerSettingsSection() : TextSection("MenuBalancerSettings") {
    AddText(BasicSettings, "BasicSettings", "Basic Settings");
    AddText(UnitsSettings, "UnitsSettings", "Units Settings");
    AddText(RotorSettings, "RotorSettings", "Rotor Settings");
}

MenuBalancerSettingsSection MenuBalancerSettings;

} // namespace k2200::texts
