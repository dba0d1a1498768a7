#include "engine/sources/BoardSettings.h"

#include "settings/store/IniFile.h"

BoardSettings& BoardSettings::Global() {
    static BoardSettings settings;
    return settings;
}

void BoardSettings::Load(const std::string& file) {
    const BoardSettings defaults;
    vendorId = static_cast<uint16_t>(ReadProfileHex("BOARD", "usb vendor", defaults.vendorId, file));
    productId = static_cast<uint16_t>(ReadProfileHex("BOARD", "usb product", defaults.productId, file));
    flashAccessCode = ReadIniString("BOARD", "flash code", "", file);
}
