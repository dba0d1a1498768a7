#pragma once
// Section "Calib": the calibration screen, the connection to the calibrator
// and its command errors.
#include <string>

#include "core/texts/TextSection.h"

namespace k2200::texts {

class CalibSection : public TextSection {
public:
    CalibSection();

    std::string Settings;
    std::string ExportToCsv;
    std::string CannotOpenCsvFile;
    std::string InitializingTrig;
    std::string SettlingSignal;
    std::string Connect;
    std::string Connected;
    std::string ConnectionError;
    std::string CorruptedCommand;
    std::string UnknownCommand;
    std::string UnknownCommandFormat;
};

extern CalibSection Calib;

} // namespace k2200::texts
