#pragma once
// Section "LubriDlg": the lubrication dialog.
#include <string>

#include "core/texts/TextSection.h"

namespace k2200::texts {

class LubriDlgSection : public TextSection {
public:
    LubriDlgSection();

    std::string Channel;
};

extern LubriDlgSection LubriDlg;

} // namespace k2200::texts
