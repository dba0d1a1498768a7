#pragma once
// Section "KorimDlg": the settings of the machine condition module.
#include <string>

#include "core/texts/TextSection.h"

namespace k2200::texts {

class KorimDlgSection : public TextSection {
public:
    KorimDlgSection();

    // Members in registration order.
    std::string Channel;
    std::string UseTacho;
    std::string UseTachoYes;
    std::string UseTachoNo;
    std::string Velfmin;
    std::string VelLimitsMultiplier;
    std::string Accfmin;
    std::string AccLimitsMultiplier;
};

extern KorimDlgSection KorimDlg;

} // namespace k2200::texts
