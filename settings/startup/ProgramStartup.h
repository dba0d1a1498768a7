#pragma once
// The start-up steps that the instrument program and the online unit's
// engine share, free of any window code: the working folder, the program's
// folders, the settings store and the application log, the settings files
// loaded over the store and the data disc's configuration import.
#include <string>

namespace utils {
class SingleInstance;
}

namespace startup {

// The working folder without a switch or setting: $XDG_DATA_HOME/<program>,
// else $HOME/.local/share/<program>; empty without either.
std::string DefaultWorkdir(const std::string& program);

// Creates the data, log and project folders of the application paths.
void MakeProgramFolders();

// Whether the data folder takes files: a small file is made, written and
// removed there. Empty when it does, else the system's reason (a working
// folder that is a file or cannot be made, a read-only disc, a file-size
// limit).
std::string DataFolderWriteError();

// Opens the settings store over the main settings file, applies its log
// settings and opens the application log (tag "L", forwarding on) and the
// crash handler in the log folder. A damaged settings file found on opening
// is said in the log and on standard error.
void OpenSettingsAndLog();

// The notice of a damaged settings file that the settings store's opening set
// aside: the caption "Error while loading" with the name the damaged file has
// now, and the text "Loading backup" when its last good copy took its place.
// An empty caption when the file was sound.
struct DamagedSettingsNotice {
    std::string caption;
    std::string text;
};
DamagedSettingsNotice DamagedSettingsNoticeOf();

// The start's board detection: without a board table the instrument has one
// source slot, for the sources the settings choose (generator, demo,
// recording). It runs before the settings are loaded, which read each slot's
// sections (sensors, machine, bearing, tacho, measurement) into its slot: a
// slot made afterwards would keep defaults, and the next save would write
// them over the user's file.
void DetectBoards();

// Why a start whose instance lock was not taken ends: another instance runs
// while another process holds the lock; else the lock file cannot be opened,
// said with its path and the system's error.
std::string InstanceRefusal(const utils::SingleInstance& lock);

// Loads the settings of the file over the current ones when it is a file
// ("Loading %s"), saves them into the settings file, and deletes it
// afterwards when asked.
void LoadSettingsFile(const std::string& path, bool deleteAfter);

// The data disc's "QR7.cfg" replaces the settings file ("importing config");
// nothing happens for an empty disc path or without the file.
void ImportDiscConfiguration(const std::string& disc);

// While it lives: the device control over the system folder sysRoot, which
// restarts a hung serial port, and the serial ports' reservation registry.
// Both are removed again when it ends.
class SerialPortServices {
public:
    explicit SerialPortServices(const std::string& sysRoot);
    ~SerialPortServices();
    SerialPortServices(const SerialPortServices&) = delete;
    SerialPortServices& operator=(const SerialPortServices&) = delete;
};

} // namespace startup
