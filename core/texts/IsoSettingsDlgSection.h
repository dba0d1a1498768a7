#pragma once
// Section "IsoSettingsDlg": the ISO machine group and foundation settings of
// the ISO limit checker and their editor.
#include <string>

#include "core/texts/TextSection.h"

namespace k2200::texts {

class IsoSettingsDlgSection : public TextSection {
public:
    IsoSettingsDlgSection();

    // Members in registration order.
    std::string IsoMachineGroup;
    std::string IsoMachineFoundation;
    std::string Group;
    std::string GroupUndef;  // group 0, none chosen
    std::string NotUsed;
    std::string Foundation;
    std::string FoundationRigid;     // foundation 0
    std::string FoundationFlexible;  // foundation 1
    std::string Group1;
    std::string Group2;
    std::string Group3;
    std::string Group4;
};

extern IsoSettingsDlgSection IsoSettingsDlg;

} // namespace k2200::texts
