#pragma once
// Section "Lubri": the lubrication screen.
#include <string>

#include "core/texts/TextSection.h"

namespace k2200::texts {

class LubriSection : public TextSection {
public:
    LubriSection();

    std::string Settings;
    std::string Grease;
    std::string Greased;
    std::string Of;
};

extern LubriSection Lubri;

} // namespace k2200::texts
