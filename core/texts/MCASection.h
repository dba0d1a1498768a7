/*
 * Declares the section object that owns the motor current analysis texts: its public strings are
 * default-constructed empty, then registered by the constructor, and other code reaches them
 * through the one shared global.
 */
#pragma once
// Section "MCA": the motor current analysis graph and screen.
#include <string>

#include "core/texts/TextSection.h"

namespace k2200::texts {

class MCASection : public TextSection {
public:
    MCASection();

    std::string Rotor;
    std::string Stator;
    std::string Eccentricity;
    std::string Ecc;
    std::string PowerQuality;
    std::string MotorOk;
    std::string RotorWarning;
    std::string RotorDanger;
    std::string StatorWarning;
    std::string StatorDanger;
    std::string EccentricityWarning;
    std::string EccentricityDanger;
    std::string PowerQualityWarning;
    std::string PowerQualityDanger;
};

extern MCASection MCA;

} // namespace k2200::texts
