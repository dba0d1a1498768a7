#include "core/texts/PredefNotesSection.h"

namespace k2200::texts {

PredefNotesSection::PredefNotesSection() : TextSection("PredefNotes") {
    AddText(N0, "N0", "Machine is not running");
    AddText(N1, "N1", "New bearing");
    AddText(N2, "N2", "New motor");
    AddText(N3, "N3", "New coupling");
    AddText(N4, "N4", "New belt");
    AddText(N5, "N5", "Unsteady operation");
    AddText(N6, "N6", "Dirty machine");
    AddText(N7, "N7", "Oil under machine");
    AddText(N8, "N8", "High noise");
    AddText(N9, "N9", "Suspicious noise");
    AddText(N10, "N10", "High temperature");
    AddText(N11, "N11", "Gauge does not work correctly");
    AddText(N12, "N12", "Machine under service");
    AddText(N13, "N13", "Mounting bolt missing");
    AddText(N14, "N14", "Mounting bolt broken");
    AddText(N15, "N15", "Welds broken");
    AddText(N16, "N16", "Structural cracks");
    AddText(N17, "N17", "Floor cracks");
    AddText(N18, "N18", "Foundation crack");
    AddText(N19, "N19", "Corrosion");
    AddText(N20, "N20", "Missing component");
    AddText(N21, "N21", "Dust around machine");
    AddText(N22, "N22", "Soft foot");
    AddText(N23, "N23", "No lubrication");
    AddText(N24, "N24", "Weak lubrication");
    AddText(N25, "N25", "Oil/Grease flows from bearing");
}

PredefNotesSection PredefNotes;

} // namespace k2200::texts
