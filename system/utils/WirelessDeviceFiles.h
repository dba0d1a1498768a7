#pragma once
// The JSON files of the sensors folder that keep the user's set-up of the
// wireless measuring devices: "wendle.json" (the known device serial numbers)
// and "sensors.json" (the configured sensors). The folder comes from the
// application paths. Reading tolerates a missing file or folder; writing creates
// the folder and replaces the file crash-safely. Every failure throws
// UtilsError with the operation's context in front; a cancellation passes
// unchanged.
#include <json/json.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/sensors/SensorDescription.h"

namespace utils {

inline constexpr const char* kWendleConfigFile = "wendle.json";
inline constexpr const char* kSensorsListFile = "sensors.json";

// Loads folder/name into root. A missing file is no error and leaves root as
// it was. A file that is not JSON throws the parser's message; other failures
// throw the result code's error; both wrapped in message and log text.
void ReadDeviceListFile(const std::string& folder, const std::string& name, Json::Value& root,
                        const std::string& message, const std::string& logText);
// Creates the folder when needed and saves root as folder/name; failures are
// wrapped in message and log text.
void WriteDeviceListFile(const std::string& folder, const std::string& name, const Json::Value& root,
                         const std::string& message, const std::string& logText);

// The serial numbers of "wendle.json" (member "sns"): the list is cleared; a
// missing file or member leaves it empty. Writing keeps the file's other
// members (the device settings below).
void ReadWendleCommonParams(const std::string& sensorsFolder, std::vector<uint32_t>& serialNumbers);
void WriteWendleCommonParams(const std::string& sensorsFolder, const std::vector<uint32_t>& serialNumbers);

// The settings of the wireless devices kept in "wendle.json" next to the
// serial numbers. The file holds the device password and the packet keys, so
// every write leaves it readable by its owner only.
struct WendleDeviceSettings {
    static constexpr size_t kMaxPasswordBytes = 127;
    static constexpr const char* kDefaultPassword = "brusk";

    std::string password = kDefaultPassword;  // member "password", at most 127 bytes
    std::optional<uint32_t> commandKey;       // member "command_key"; none: not set
    std::optional<uint32_t> jsonKey;          // member "json_key"; none: not set
    std::string hotspotInterface;             // member "hotspot_interface"; empty: none
};
// Members missing or of another kind keep the defaults; a longer password is
// cut to its first 127 bytes.
void ReadWendleDeviceSettings(const std::string& sensorsFolder, WendleDeviceSettings& settings);
void WriteWendleDeviceSettings(const std::string& sensorsFolder, const WendleDeviceSettings& settings);

// The configured sensors of "sensors.json" (member "sensors"): the map is
// cleared; a missing file or member leaves it empty; entries without a name
// are dropped and a later entry replaces an earlier one of the same name.
void ReadSensorsList(const std::string& sensorsFolder, k2200::SensorList& sensors);
// Writes the sensors in name order.
void WriteSensorsList(const std::string& sensorsFolder, const k2200::SensorList& sensors);

} // namespace utils
