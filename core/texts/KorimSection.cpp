/*
 * Registers a title, the three condition verdicts and the separate findings of the fault-source
 * screen. Each key repeats its member's name, and language files are compared with the keys in
 * this order, so moving or renaming one makes LanguageFile::ReadFile report existing files as
 * different.
 */
#include "core/texts/KorimSection.h"

namespace k2200::texts {

KorimSection::KorimSection() : TextSection("Korim") {
    AddText(Settings, "Settings", "KORIM Settings");
    AddText(PercentDistribution, "PercentDistribution", "% Distribution");
    AddText(ConditionOk, "ConditionOk",
            "Machine is in good condition, no defect is found. Machine can be operated for unlimited period.");
    AddText(ConditionWarning, "ConditionWarning",
            "The beginning of defect is found on the machine. Machine is not acceptable for a long period operation, it could be operated till the repair time only.");
    AddText(ConditionDanger, "ConditionDanger",
            "There is a dangerous defect found on the machine,which can cause a damage of the machine. Machine shouldn’t be in operation.");
    AddText(Unbalance, "Unbalance", "Unbalance found.");
    AddText(Misalignment, "Misalignment", "Misalignment found.");
    AddText(Looseness, "Looseness", "Looseness found.");
    // The text names the three findings registered just above as excluded, so it has to change
    // along with them.
    AddText(Other, "Other",
            "Other vibration problem sources found (not the unbalance, misalignment, looseness).");
    AddText(BearingFailure, "BearingFailure", "Bearing failure found.");
}

KorimSection Korim;

} // namespace k2200::texts
