/*
 * Registers the prompts that lead the user through a bump test and defines the global object that
 * holds them.
 */
#include "core/texts/BumpTestSection.h"

namespace k2200::texts {

BumpTestSection::BumpTestSection() : TextSection("BumpTest") {
    AddText(BumpTestSettings, "BumpTestSettings", "Bump Test Settings");
    AddText(NewTest, "NewTest", "New Test");
    AddText(PressStartForMeasuring, "PressStartForMeasuring", "Press Start for measuring");
    AddText(PressStartForMeasurementRepeating, "PressStartForMeasurementRepeating",
            "Press Start for measurement repeating");
    AddText(MakeHits, "MakeHits", "Make several hits for trigger setting, then press Stop");
    // For 5 hits this becomes "Make 5 hits"; MakeHits above has no placeholder and is shown as it
    // stands.
    AddText(Mesg3, "Mesg3", "Make %d hits", "%d will be replaced by number of hits");
}

BumpTestSection BumpTest;

} // namespace k2200::texts
