#pragma once
// Section "DlgFind": the find dialog's message.
#include <string>

#include "core/texts/TextSection.h"

namespace k2200::texts {

class DlgFindSection : public TextSection {
public:
    DlgFindSection();

    std::string ItemNotExists;
};

extern DlgFindSection DlgFind;

} // namespace k2200::texts
