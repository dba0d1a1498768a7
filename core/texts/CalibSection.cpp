/*
 * Registers the calibration screen's texts, from progress and connection states to command errors,
 * and defines the global object that holds them.
 */
#include "core/texts/CalibSection.h"

namespace k2200::texts {

CalibSection::CalibSection() : TextSection("Calib") {
    // The only text of this section with a line break.
    AddText(Settings, "Settings", "Calibration\nSettings");
    AddText(ExportToCsv, "ExportToCsv", "Export to csv");
    AddText(CannotOpenCsvFile, "CannotOpenCsvFile", "Cannot open csv file");
    AddText(InitializingTrig, "InitializingTrig", "Initializing Trigger");
    AddText(SettlingSignal, "SettlingSignal", "Settling Signal");
    AddText(Connect, "Connect", "Connect");
    AddText(Connected, "Connected", "Connected");
    AddText(ConnectionError, "ConnectionError", "Connection Error");
    // The three command errors differ in cause: a damaged command, an unknown one, or an unknown
    // format.
    AddText(CorruptedCommand, "CorruptedCommand", "Corrupted command");
    AddText(UnknownCommand, "UnknownCommand", "Unknown command");
    AddText(UnknownCommandFormat, "UnknownCommandFormat", "Unknown command format");
}

CalibSection Calib;

} // namespace k2200::texts
