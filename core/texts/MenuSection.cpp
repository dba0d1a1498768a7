/*
 * Registers the soft-button captions, some of them split over two lines by a line feed inside the
 * text.
 */
#include "core/texts/MenuSection.h"

namespace k2200::texts {

MenuSection::MenuSection() : TextSection("Menu") {
    AddText(Project, "Project", "Project");
    AddText(Set, "Set", "Set");
    AddText(Route, "Route", "Route");
    AddText(Machine, "Machine", "Machine");
    // The analyser menu registers the same L1 and L2 as its shortcuts. The entries are separate,
    // so a language that renames a level has to change both.
    AddText(Level1, "Level1", "L1");
    AddText(Level2, "Level2", "L2");
    AddText(Point, "Point", "Point");
    AddText(Sensors, "Sensors", "Sensors");
    AddText(Update, "Update", "Update");
    AddText(Settings, "Settings", "Settings");
    // The \n is a real line feed in the string and puts KORIM above Settings. A translation needs
    // its own break, or the caption becomes one long line.
    AddText(KorimSettings, "KorimSettings", "KORIM\nSettings");
    AddText(LubriSettings, "LubriSettings", "Lubri\nSettings");
    AddText(PlaybackSettings, "PlaybackSettings", "Playback\nSettings");
    AddText(MCSASettings, "MCSASettings", "MCSA\nSettings");
    AddText(BumpTestSettings, "BumpTestSettings", "Bump Test\nSettings");
    AddText(Meas, "Meas", "Meas");
    AddText(Trend, "Trend", "Trend");
    AddText(Record, "Record", "Record");
    AddText(BalancerSettings, "BalancerSettings", "Balancer\nSettings");
    AddText(Global, "Global", "Global");
    AddText(MainScreen, "MainScreen", "Main\nScreen");
    AddText(CloseProject, "CloseProject", "Close\nProject");
    AddText(Exit, "Exit", "Exit");
}

MenuSection Menu;

} // namespace k2200::texts
