#pragma once
// Section "MenuBalancer": the balancer screen's menu.
#include <string>

#include "core/texts/TextSection.h"

namespace k2200::texts {

class MenuBalancerSection : public TextSection {
public:
    MenuBalancerSection();

    std::string BalancingVectors;
    std::string BalancingReport;
    std::string TotalMass;
};

extern MenuBalancerSection MenuBalancer;

} // namespace k2200::texts
