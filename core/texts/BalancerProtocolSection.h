/*
 * Gives each report label a public string and announces the shared object that the constructor
 * fills.
 */
#pragma once
// Section "BalancerProtocol": the labels of the balancing report.
#include <string>

#include "core/texts/TextSection.h"

namespace k2200::texts {

class BalancerProtocolSection : public TextSection {
public:
    BalancerProtocolSection();

    std::string BalancingBy;
    std::string ProtocolBy;
    std::string Name;
    std::string DateTime;
    std::string Trial;
    // Holds a %d, unlike Trial, so it has to be formatted before it is shown.
    std::string Trial2;
    std::string Notes;
    std::string measured;
    std::string entered;
    std::string NotUsed;
    // Saved and NotSaved are templates with one %s each.
    std::string Saved;
    std::string NotSaved;
    std::string in_tolerance;
    std::string outof_tolerance;
};

extern BalancerProtocolSection BalancerProtocol;

} // namespace k2200::texts
