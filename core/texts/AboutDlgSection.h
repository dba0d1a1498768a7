#pragma once
// Section "AboutDlg": the labels of the about dialog.
#include <string>

#include "core/texts/TextSection.h"

namespace k2200::texts {

class AboutDlgSection : public TextSection {
public:
    AboutDlgSection();

    std::string UptimeHours;
    std::string Capacity;
    std::string UsedSpace;
    std::string FreeSpace;
    std::string FlashCapacity;
    std::string FlashUsedSpace;
    std::string FlashFreeSpace;
    std::string Built;
    std::string Version;
    std::string Install;
    std::string CalibrationDate;
    std::string CalibrationExp;
    std::string Battery;
    std::string CPU;
    std::string Computer;
    std::string HwVersion;
    std::string Charger;
    std::string Boards;
    std::string charging;
};

extern AboutDlgSection AboutDlg;

} // namespace k2200::texts
