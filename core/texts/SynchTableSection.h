#pragma once
// Section "SynchTable": the four energy sums of a spectrum graph's synch
// table.
#include <string>

#include "core/texts/TextSection.h"

namespace k2200::texts {

class SynchTableSection : public TextSection {
public:
    SynchTableSection();

    std::string SubSynch;
    std::string Synch;
    std::string NonSynch;
    std::string Elect;
};

extern SynchTableSection SynchTable;

} // namespace k2200::texts
