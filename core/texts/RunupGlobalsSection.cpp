#include "core/texts/RunupGlobalsSection.h"

namespace k2200::texts {

RunupGlobalsSection::RunupGlobalsSection() : TextSection("RunupGlobals") {
    AddText(MaxMemorySizeMB, "MaxMemorySizeMB", "Max Memory Size [MB]");
    AddText(TimeUnit, "TimeUnit", "Time Unit");
    AddText(Length, "Length", "Length");
    AddText(LengthUndef, "LengthUndef", "undef", "Translate undef only");
    AddText(TrendTimeAxis, "TrendTimeAxis", "Trend Time Axis");
    AddText(TrendTimeAxisRelative, "TrendTimeAxisRelative", "relative");
    AddText(TrendTimeAxisRealTime, "TrendTimeAxisRealTime", "real time");
    AddText(TrendLengthMinutes, "TrendLengthMinutes", "Trend Length [minutes]");
    AddText(TrendLengthMinutesAuto, "TrendLengthMinutesAuto", "auto");
}

RunupGlobalsSection RunupGlobals;

} // namespace k2200::texts
