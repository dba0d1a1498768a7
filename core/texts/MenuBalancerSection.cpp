/*
 * Registers the balancer menu's captions, each under a key equal to the member's name, when the
 * global object is constructed.
 */
#include "core/texts/MenuBalancerSection.h"

namespace k2200::texts {

MenuBalancerSection::MenuBalancerSection() : TextSection("MenuBalancer") {
    AddText(BalancingVectors, "BalancingVectors", "Balancing Vectors");
    AddText(BalancingReport, "BalancingReport", "Balancing Report");
    AddText(TotalMass, "TotalMass", "Total Mass");
}

MenuBalancerSection MenuBalancer;

} // namespace k2200::texts
