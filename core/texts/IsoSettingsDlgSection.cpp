/*
 * Registers the ISO group and foundation captions with their keys and English defaults when the
 * global object at the end is built. The caption table in LanguageFile points straight at Group,
 * Foundation, FoundationRigid and FoundationFlexible, so these have to stay members of that
 * long-lived object.
 */
#include "core/texts/IsoSettingsDlgSection.h"

namespace k2200::texts {

IsoSettingsDlgSection::IsoSettingsDlgSection() : TextSection("IsoSettingsDlg") {
    AddText(IsoMachineGroup, "IsoMachineGroup", "ISO Machine Group");
    AddText(IsoMachineFoundation, "IsoMachineFoundation", "ISO Machine Foundation");
    AddText(Group, "Group", "Group");
    AddText(GroupUndef, "GroupUndef", "undef");
    AddText(NotUsed, "NotUsed", "not used");
    AddText(Foundation, "Foundation", "Foundation");
    AddText(FoundationRigid, "FoundationRigid", "rigid");
    AddText(FoundationFlexible, "FoundationFlexible", "flexible");
    AddText(Group1, "Group1",
            "Large machines (rated power above 300kW) with a shaft height greater than 315 mm.");
    // The two literals join with nothing between them, so the blank after "a" is what separates it
    // from "shaft".
    AddText(Group2, "Group2",
            "Medium-sized machines (rated power from 15 kW to 300 kW) and electrical machines with a "
            "shaft height between 160 and 315 mm.");
    AddText(Group3, "Group3",
            "Pumps with multivane impeller and with separate driver with rated power above 15 kW.");
    AddText(Group4, "Group4",
            "Pumps with multivane impeller and with integrated driver with rated power above 15 kW.");
}

IsoSettingsDlgSection IsoSettingsDlg;

} // namespace k2200::texts
