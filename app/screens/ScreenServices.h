#pragma once
// The slots through which a screen's global commands reach dialogs and
// services that live elsewhere in the program (the settings dialogs, the
// profile, notes, about, power and update services, the calculator menu, the
// export and the stethoscope screen). The program fills them once at start;
// an empty slot makes its item say "not available" and change nothing.
//
// Settings dialogs run on a copy: the screen copies the record in, the dialog
// edits the copy and answers 1 for OK, and the screen copies it back, saves
// the section and runs the hooks.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class EditStates;
class InstrumentGlobals;
class InstrumentGlobalGraphProperties;
class MySelectDlg;
class Screen;
struct RunupGlobals;
namespace k2200 {
struct SpeedCheckSettings;
struct Sensor;
struct BearingParams;
struct IsoMachineClass;
struct ChannelSettings;
struct TachoSettings;
} // namespace k2200

namespace screens {

template <class Record>
using DialogSlot = std::function<int(Record& copy)>;

struct ScreenServices {
    // ---- settings dialogs (answer 1 = OK) ----
    DialogSlot<InstrumentGlobals> globalSettings, display, keyboard, language, dateTime;
    // Also hands out the display mode and the right-buttons flag chosen.
    std::function<int(InstrumentGlobals& copy, int& displayMode, bool& rightButtons)> appearance;
    DialogSlot<RunupGlobals> runup;
    DialogSlot<InstrumentGlobalGraphProperties> graphProperties;
    DialogSlot<k2200::SpeedCheckSettings> speedCheck;
    // Edits the trigger part of source slot 0's measurement settings and, on
    // OK, copies it into every source slot; 1 when it did.
    std::function<int()> triggerSettings;
    // The shortcut table (item numbers), the assignable (item, text) pairs
    // and the shortcut to edit (-1 = all); 1 = OK.
    std::function<int(std::vector<std::int32_t>& table, const std::vector<std::pair<int, std::string>>& items,
                      int index)>
        shortcuts;

    // ---- sensor dialogs of the sensors menu (answer 1 = OK) ----
    // One AC channel: its sensor, measuring point and machine settings.
    std::function<int(k2200::Sensor&, k2200::BearingParams&, k2200::IsoMachineClass&)> acPoint;
    // All AC channels: part 2 the sensor, 3 the measuring point, 4 the
    // machine settings of the template; the dialog marks what it changed.
    std::function<int(int part, k2200::Sensor&, k2200::BearingParams&, k2200::IsoMachineClass&, EditStates&)>
        acPointAll;
    // One DC channel or input (changes null), or all of them (the template and its changes).
    std::function<int(k2200::ChannelSettings&, EditStates* changes)> dcSensor;
    std::function<int(k2200::TachoSettings&, EditStates* changes)> tachoSensor;

    // ---- services built with the screens' other commands ----
    // Fills the profile list (list 2, control id 6) with its entries.
    std::function<void(Screen& screen, MySelectDlg& list)> fillProfileList;
    // Asks for a new profile name and saves the settings to it; the name, or
    // empty when none was given.
    std::function<std::string(Screen& screen)> saveProfileAsNew;
    // Applies freshly loaded settings to the screen.
    std::function<void(Screen& screen)> applyLoadedSettings;
    // The notices file in the notes dialog under a title.
    std::function<void(const std::string& file, const std::string& title)> userNotices;
    std::function<void(Screen& screen)> about;
    // The power-off request (log-off true: log off instead).
    std::function<void(bool logOff)> powerOff;
    // Opens the update list over the screen.
    std::function<void(Screen& screen)> updateList;

    // ---- parts of other modules ----
    std::function<void()> calculatorMenu;
    std::function<void()> exportAll;
    std::function<std::unique_ptr<Screen>()> stethoscope;

    // How an empty slot is reported (the item number); by default a message box.
    std::function<void(int item)> notAvailable;
};

// The one set of slots of the program.
ScreenServices& Services();
// Fills the slots whose dialogs and services this program has (also the
// about dialog's, the project sensors' board hook and the disc's bearing
// import). Called with the screen makers.
void InstallScreenServices();
// Puts the factory calibration's expiry check into the shell's start-up slot.
void InstallCalibrationCheck();

// The help folder of the display mode: "help" below mode 2, else "help2" with
// the partner brand's suffix; and that suffix.
std::string HelpFolderSuffix();
std::string HelpFolderPath();
// The help page to show: the language's "help.htm", else English, else the
// last folder of the help folder (in listing order) not starting with "_";
// empty when there is none.
std::string FindHelpFile(const std::string& helpFolder, const std::string& language);
// A help page of the display mode's help folder exists for the language in
// force; asked of the disc once per folder and language.
bool HasHelpFile();

// Starts "remote.sh" of the data-disc folder (the disc found, else the
// program's own disc folder) when it is a regular file there
// (not a symbolic link), by argument vector with that folder as working
// folder; false when there is none or it cannot start.
bool RunRemoteControl();

} // namespace screens
