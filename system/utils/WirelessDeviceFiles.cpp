#include "system/utils/WirelessDeviceFiles.h"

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

void WriteWendleCommonParams(const std::string& sensorsFolder, const std::vector<uint32_t>& serialNumbers) {
    Json::Value root(Json::objectValue);
    k2200::json_set_uint_list(root, "sns", serialNumbers);
    WriteDeviceListFile(sensorsFolder, kWendleConfigFile, root, "Error while writing wendle common param",
                        "Error while writing wendle common param");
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
