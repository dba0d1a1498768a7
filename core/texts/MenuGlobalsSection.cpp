/*
 * Registers the captions of the global menu, from the instrument's settings to its tools, when the
 * global object is constructed.
 */
#include "core/texts/MenuGlobalsSection.h"

namespace k2200::texts {

MenuGlobalsSection::MenuGlobalsSection() : TextSection("MenuGlobals") {
    AddText(MENU, "MENU", "MENU");
    AddText(SETTINGS, "SETTINGS", "SETTINGS");
    AddText(RUN, "RUN", "RUN");
    AddText(About, "About", "About...");
    AddText(Help, "Help", "Help", "command to call help");
    AddText(Profiles, "Profiles", "Profiles");
    AddText(TriggerSettings, "TriggerSettings", "Trigger Settings");
    AddText(GlobalSettings, "GlobalSettings", "Global Settings");
    AddText(Appearance, "Appearance", "Appearance");
    AddText(DateTime, "DateTime", "Date/Time");
    AddText(Screenshot, "Screenshot", "Screenshot");
    AddText(ExportAll, "ExportAll", "Export All");
    AddText(PowerOff, "PowerOff", "Power Off");
    AddText(Brightness, "Brightness", "Brightness");
    AddText(Display, "Display", "Display");
    // Localization uses the same key for the keyboard layout, whose value 00000409 is data and not
    // to be translated. The section name keeps that entry apart from this caption.
    AddText(Keyboard, "Keyboard", "Keyboard");
    AddText(Shortcuts, "Shortcuts", "Shortcuts");
    AddText(Calculator, "Calculator", "Calculator");
}

MenuGlobalsSection MenuGlobals;

} // namespace k2200::texts
