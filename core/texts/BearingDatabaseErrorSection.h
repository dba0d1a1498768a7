#pragma once
// Section "BearingDatabaseError": the error texts of the bearing database.
#include <string>

#include "core/texts/TextSection.h"

namespace k2200::texts {

class BearingDatabaseErrorSection : public TextSection {
public:
    BearingDatabaseErrorSection();

    std::string E1;
    std::string E2;
    std::string E3;
    std::string E4;
    std::string E5;
    std::string E6;
    std::string E7;
    std::string E8;
    std::string E9;
};

extern BearingDatabaseErrorSection BearingDatabaseError;

} // namespace k2200::texts
