/*
 * Declares the section object that owns the shared soft-button captions, so that a caption changed
 * here changes for every screen that reads it.
 */
#pragma once
// Section "Menu": the soft-button captions that all module screens share.
#include <string>

#include "core/texts/TextSection.h"

namespace k2200::texts {

class MenuSection : public TextSection {
public:
    MenuSection();

    std::string Project;
    std::string Set;
    std::string Route;
    std::string Machine;
    std::string Level1;
    std::string Level2;
    std::string Point;
    std::string Sensors;
    std::string Update;
    // This is the general one-line caption; the members ending in Settings, such as KorimSettings,
    // name one kind of settings and carry a line break.
    std::string Settings;
    std::string KorimSettings;
    std::string LubriSettings;
    std::string PlaybackSettings;
    std::string MCSASettings;
    std::string BumpTestSettings;
    std::string Meas;
    std::string Trend;
    std::string Record;
    std::string BalancerSettings;
    std::string Global;
    std::string MainScreen;
    std::string CloseProject;
    std::string Exit;
};

extern MenuSection Menu;

} // namespace k2200::texts
