#pragma once
// Section "BearingSettingsDlg": the bearing settings, the find-bearing dialog
// and the names of the bearing fault frequencies.
#include <string>

#include "core/texts/TextSection.h"

namespace k2200::texts {

class BearingSettingsDlgSection : public TextSection {
public:
    BearingSettingsDlgSection();

    std::string Bearing;
    std::string BearingDesignation;
    std::string Reading;
    std::string Import;
    std::string Error;
    std::string BearingFaults;
    std::string BearingTypeDatabase;
    std::string BearingRotationRace;
    std::string RotationRaceIn;
    std::string RotationRaceOut;
    std::string NB;
    std::string BD;
    std::string PD;
    std::string FI;
    std::string FTF;
    std::string BSF;
    std::string BSF2;
    std::string BPFO;
    std::string BPFI;
};

extern BearingSettingsDlgSection BearingSettingsDlg;

} // namespace k2200::texts
