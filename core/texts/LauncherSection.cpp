/*
 * Registers the two prompts of the launcher screen and defines the global section object.
 */
#include "core/texts/LauncherSection.h"

namespace k2200::texts {

LauncherSection::LauncherSection() : TextSection("Launcher") {
    AddText(SelectMode, "SelectMode", "Select Mode");
    AddText(SelectUpdate, "SelectUpdate", "Select update file");
}

LauncherSection Launcher;

} // namespace k2200::texts
