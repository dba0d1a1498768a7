/*
 * Declares the section object that owns the global menu's captions as plain public strings, filled
 * in through its constructor.
 */
#pragma once
// Section "MenuGlobals": the global menu that every screen opens.
#include <string>

#include "core/texts/TextSection.h"

namespace k2200::texts {

class MenuGlobalsSection : public TextSection {
public:
    MenuGlobalsSection();

    std::string MENU;
    std::string SETTINGS;
    std::string RUN;
    std::string About;
    std::string Help;
    std::string Profiles;
    std::string TriggerSettings;
    std::string GlobalSettings;
    std::string Appearance;
    std::string DateTime;
    std::string Screenshot;
    std::string ExportAll;
    std::string PowerOff;
    std::string Brightness;
    std::string Display;
    std::string Keyboard;
    std::string Shortcuts;
    std::string Calculator;
};

// This is only a declaration. The object is defined once, beside the constructor, so including the
// header in many files still gives one set of strings.
extern MenuGlobalsSection MenuGlobals;

} // namespace k2200::texts
