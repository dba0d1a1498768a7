#pragma once
// Section "Subtypes": the names of the measurement subtypes and the prompt
// that asks for one.
#include <string>

#include "core/texts/TextSection.h"

namespace k2200::texts {

class SubtypesSection : public TextSection {
public:
    SubtypesSection();

    std::string SelectRequiredMeasurement;
    std::string GENERAL;
    std::string SPEED;
    std::string ISO_RMS;
    std::string BEARING_RMS;
    std::string LBEARING_RMS;
    std::string OVERALL_RMS;
    std::string ISO_0P;
    std::string BEARING_0P;
    std::string LBEARING_0P;
    std::string OVERALL_0P;
    std::string ISO_TIME;
    std::string BEARING_TIME;
    std::string LBEARING_TIME;
    std::string OVERALL_TIME;
    std::string ISO_SPEC;
    std::string OVERALL_SPEC;
};

extern SubtypesSection Subtypes;

} // namespace k2200::texts
