#include "core/texts/SynchTableSection.h"

namespace k2200::texts {

SynchTableSection::SynchTableSection() : TextSection("SynchTable") {
    AddText(SubSynch, "SubSynch",
            "SubSynch",
            "sum energy bellow speed frequency (text should be as short as possible)");
    AddText(Synch, "Synch",
            "Synch",
            "sum energy on speed frequencies (text should be as short as possible)");
    AddText(NonSynch, "NonSynch",
            "NonSynch",
            "total - synch - subsynch (text should be as short as possible)");
    AddText(Elect, "Elect",
            "Elect",
            "sum energy on power frequencies (text should be as short as possible)");
}

SynchTableSection SynchTable;

} // namespace k2200::texts
