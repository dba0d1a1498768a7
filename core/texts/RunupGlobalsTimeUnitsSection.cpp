#include "core/texts/RunupGlobalsTimeUnitsSection.h"

#include "core/texts/CoreTexts.h"

namespace k2200::texts {

RunupGlobalsTimeUnitsSection::RunupGlobalsTimeUnitsSection() : TextSection("RunupGlobalsTimeUnits") {
    CoreTexts& core = core_texts();
    AddText(days, "days", "days");
    AddText(hours, "hours", "hours");
    AddTrText(minutes, "minutes", core.Minutes);
    AddTrText(seconds, "seconds", core.Seconds);
}

RunupGlobalsTimeUnitsSection RunupGlobalsTimeUnits;

} // namespace k2200::texts
