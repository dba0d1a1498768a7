#include "system/utils/WirelessDeviceFiles.h"

#include <sys/stat.h>

#include "core/files/Paths.h"
#include "core/json/JsonFile.h"
#include "core/texts/SensorDlgSection.h"
#include "system/utils/FilesAndPaths.h"
#include "system/utils/UtilsError.h"

namespace utils {

void ReadDeviceListFile(const std::string& folder, const std::string& name, Json::Value& root,
                        const std::string& message, const std::string& logText) {
    WrapUtilsErrors(message, logText, [&] {
        std::string parserError;
        const k2200::ResultCode rc =
            k2200::json_load_file(parserError, k2200::path_join(folder, name), root, false);
        if (rc == k2200::RC_PARSE) throw UtilsError(parserError, parserError);
        ThrowOnError(rc);
    });
}

void WriteDeviceListFile(const std::string& folder, const std::string& name, const Json::Value& root,
                         const std::string& message, const std::string& logText) {
    WrapUtilsErrors(message, logText, [&] {
        CreateDir(folder);
        ThrowOnError(k2200::json_save_file(k2200::path_join(folder, name), root));
    });
}

void ReadWendleCommonParams(const std::string& sensorsFolder, std::vector<uint32_t>& serialNumbers) {
    serialNumbers.clear();
    Json::Value root;
    ReadDeviceListFile(sensorsFolder, kWendleConfigFile, root, "Error while reading wendle common params",
                       "Error while reading wendle common params");
    k2200::json_get_uint_list(root, "sns", serialNumbers, 0);
}

namespace {

// The file as it is, so that a write of one part keeps the others; an
// unreadable file starts afresh.
Json::Value read_wendle_root(const std::string& sensorsFolder) {
    Json::Value root(Json::objectValue);
    try {
        ReadDeviceListFile(sensorsFolder, kWendleConfigFile, root, "Error while reading wendle common params",
                           "Error while reading wendle common params");
    } catch (const UtilsErrorUserAbort&) {
        throw;
    } catch (const UtilsError&) {
        root = Json::Value(Json::objectValue);
    }
    if (!root.isObject()) root = Json::Value(Json::objectValue);
    return root;
}

void write_wendle_root(const std::string& sensorsFolder, const Json::Value& root) {
    WriteDeviceListFile(sensorsFolder, kWendleConfigFile, root, "Error while writing wendle common param",
                        "Error while writing wendle common param");
    // The password and keys are for the owner's eyes only.
    ::chmod(k2200::path_join(sensorsFolder, kWendleConfigFile).c_str(), S_IRUSR | S_IWUSR);
}

} // namespace

void WriteWendleCommonParams(const std::string& sensorsFolder, const std::vector<uint32_t>& serialNumbers) {
    Json::Value root = read_wendle_root(sensorsFolder);
    k2200::json_set_uint_list(root, "sns", serialNumbers);
    write_wendle_root(sensorsFolder, root);
}

void ReadWendleDeviceSettings(const std::string& sensorsFolder, WendleDeviceSettings& settings) {
    settings = WendleDeviceSettings{};
    Json::Value root;
    ReadDeviceListFile(sensorsFolder, kWendleConfigFile, root, "Error while reading wendle common params",
                       "Error while reading wendle common params");
    if (!root.isObject()) return;
    if (const Json::Value& v = root["password"]; v.isString())
        settings.password = v.asString().substr(0, WendleDeviceSettings::kMaxPasswordBytes);
    if (const Json::Value& v = root["command_key"]; v.isUInt()) settings.commandKey = v.asUInt();
    if (const Json::Value& v = root["json_key"]; v.isUInt()) settings.jsonKey = v.asUInt();
    if (const Json::Value& v = root["hotspot_interface"]; v.isString()) settings.hotspotInterface = v.asString();
}

// no program calls this: the wireless settings file is set up by hand; the tests write it with this
void WriteWendleDeviceSettings(const std::string& sensorsFolder, const WendleDeviceSettings& settings) {
    Json::Value root = read_wendle_root(sensorsFolder);
    root["password"] = settings.password.substr(0, WendleDeviceSettings::kMaxPasswordBytes);
    if (settings.commandKey)
        root["command_key"] = Json::UInt(*settings.commandKey);
    else
        root.removeMember("command_key");
    if (settings.jsonKey)
        root["json_key"] = Json::UInt(*settings.jsonKey);
    else
        root.removeMember("json_key");
    root["hotspot_interface"] = settings.hotspotInterface;
    write_wendle_root(sensorsFolder, root);
}

void ReadSensorsList(const std::string& sensorsFolder, k2200::SensorList& sensors) {
    sensors.clear();
    Json::Value root;
    ReadDeviceListFile(sensorsFolder, kSensorsListFile, root, k2200::texts::SensorDlg.ErrReadingSensorsList,
                       "Error while reading sensors list");
    sensors.FromJson(root);
}

void WriteSensorsList(const std::string& sensorsFolder, const k2200::SensorList& sensors) {
    Json::Value root(Json::objectValue);
    sensors.ToJson(root);
    WriteDeviceListFile(sensorsFolder, kSensorsListFile, root, k2200::texts::SensorDlg.ErrWritingSensorsList,
                        "Error while writing sensors list");
}

} // namespace utils
