/*
 * Registers the texts of the limit setup. LanguageFile::RegisterSections later puts the address of
 * each member into the caption lookup, so removing a member means changing that table as well.
 */
#include "core/texts/LimitsSection.h"

namespace k2200::texts {

LimitsSection::LimitsSection() : TextSection("Limits") {
    // Inside the class Limits means this member string, not the global section of the same name.
    AddText(Limits, "Limits", "Limits");
    AddText(LimitValue, "LimitValue", "Limit Value");
    AddText(Type, "Type", "Type");
    AddText(TypeBrolt, "TypeBrolt", "Brolt");
    AddText(TypeIso20816, "TypeIso20816", "ISO 20816");
    AddText(TypeUser, "TypeUser", "user");
    AddText(TypeNone, "TypeNone", "none");
    AddText(LimitsMultiplier, "LimitsMultiplier", "Limits Multiplier");
    AddText(Alarm, "Alarm", "Alarm");
    AddText(Ok, "Ok", "Ok");
    AddText(Warning, "Warning", "Warning");
    AddText(Alert, "Alert", "Alert");
    AddText(Danger, "Danger", "Danger");
    AddText(AddLimitValue, "AddLimitValue", "Add Limit Value");
    // Language files carry this key and the next in lower case, unlike the member names.
    AddText(Edit, "edit", "edit");
    AddText(Delete, "delete", "delete");
    AddText(MsgNotSortLimits, "MsgNotSortLimits",
            "Limit value must be greater than previous and lower than following value.");
    AddText(MsgIsoSelGrpWrn, "MsgIsoSelGrpWrn", "The Machine Group is not defined");
}

LimitsSection Limits;

} // namespace k2200::texts
