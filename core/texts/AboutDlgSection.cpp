#include "core/texts/AboutDlgSection.h"

namespace k2200::texts {

AboutDlgSection::AboutDlgSection() : TextSection("AboutDlg") {
    AddText(UptimeHours, "UptimeHours", "Hours:");
    AddText(Capacity, "Capacity", "Disc Capacity:");
    AddText(UsedSpace, "UsedSpace", "Used Space:");
    AddText(FreeSpace, "FreeSpace", "Free Space:");
    AddText(FlashCapacity, "FlashCapacity", "QR7_DISC Capacity:");
    AddText(FlashUsedSpace, "FlashUsedSpace", "QR7_DISC Used Space:");
    AddText(FlashFreeSpace, "FlashFreeSpace", "QR7_DISC Free Space:");
    AddText(Built, "Built", "Built:");
    AddText(Version, "Version", "Version:");
    AddText(Install, "Install", "Installed:");
    AddText(CalibrationDate, "CalibrationDate", "Calibration Date:");
    AddText(CalibrationExp, "CalibrationExp", "Calibration Exp.:", "Exp. = expiration");
    AddText(Battery, "Battery", "Battery:");
    AddText(CPU, "CPU", "CPU");
    AddText(Computer, "Computer", "Computer");
    AddText(HwVersion, "HwVersion", "Hw Version");
    AddText(Charger, "Charger", "Charger");
    AddText(Boards, "Boards", "Boards");
    AddText(charging, "charging", "charging");
}

AboutDlgSection AboutDlg;

} // namespace k2200::texts
