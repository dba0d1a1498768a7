#pragma once
// Settings of the measurement boards' USB link that are not the user's: the
// USB vendor and product ids the driver looks for, and the boards' 7-character
// flash access code (a value of the boards' firmware). Read from section
// "BOARD" of a settings file ("usb vendor", "usb product" in hexadecimal,
// "flash code"); the access code is never logged.
#include <cstdint>
#include <string>

#include "system/usbserial/FtdiLibrary.h"

struct BoardSettings {
    uint16_t vendorId = utils::FtdiLibrary::kDefaultVendorId;
    uint16_t productId = utils::FtdiLibrary::kDefaultProductId;
    std::string flashAccessCode;

    static BoardSettings& Global();
    // Keys that are missing keep the defaults above.
    void Load(const std::string& file);
};
