#pragma once
// The process-wide settings of the wireless devices (packet keys, device
// password, hotspot interface), read from "wendle.json" at start-up. The
// sources and the pool take a copy when they are made.
#include <string>

#include "system/utils/WirelessDeviceFiles.h"

namespace k2200::wendle {

void SetWendleSettings(const utils::WendleDeviceSettings& settings);
utils::WendleDeviceSettings GetWendleSettings();

// Reads the settings of the sensors folder, keeps them, installs the
// instrument's pool factory and names the hotspot helper program. A file that cannot be read leaves the defaults
// (no keys: the pool and the sources refuse to run).
void ApplyWendleSettings(const std::string& sensorsFolder);

} // namespace k2200::wendle
