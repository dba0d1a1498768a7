// Seeds of the text and JSON targets, written by the program's own writers
// into the fuzz work folder and read back as bytes.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "core/json/Json.h"
#include "core/json/JsonFile.h"
#include "core/sensors/SensorDescription.h"
#include "core/units/Unit.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/seeds/Seeds.h"
#include "system/utils/WirelessDeviceFiles.h"

namespace {

std::vector<uint8_t> file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.eof() && !in) fuzz::fail("a seed file cannot be read");
    return bytes;
}

// A folder of its own under the work folder for one seed's files.
std::string seed_folder(const std::string& name) {
    const std::string folder = fuzz::work_dir() + "/" + name;
    std::filesystem::create_directories(folder);
    return folder;
}

std::string compact(const Json::Value& value) {
    std::string text;
    k2200::json_to_string(value, text);
    return text;
}

std::vector<uint8_t> saved(const Json::Value& value) {
    const std::string path = seed_folder("json") + "/saved.json";
    if (k2200::json_save_file(path, value) != k2200::RC_OK) fuzz::fail("a JSON seed cannot be saved");
    return file_bytes(path);
}

k2200::SensorDescription sensor(const char* name, float sensitivity, k2200::Unit unit) {
    k2200::SensorDescription d;
    d.name = name;
    d.sensitivity = sensitivity;
    d.unit = unit;
    return d;
}

} // namespace

K2200_SEEDS(json_text) {
    Json::Value document(Json::objectValue);
    document["name"] = "Pumpe 3 – Lager";
    document["count"] = 42;
    document["big"] = Json::UInt64(18446744073709551615u);
    document["negative"] = -7;
    document["ratio"] = 0.125;
    document["ok"] = true;
    document["nothing"] = Json::Value();
    Json::Value list(Json::arrayValue);
    list.append(1.5);
    list.append("two");
    list.append(Json::Value(Json::objectValue));
    document["list"] = list;
    seeds.Add("document_saved", saved(document));
    seeds.Add("document_compact", compact(document));
    Json::Value special(Json::arrayValue);
    special.append(std::numeric_limits<double>::quiet_NaN());
    special.append(std::numeric_limits<double>::infinity());
    special.append(-std::numeric_limits<double>::infinity());
    seeds.Add("special_floats_saved", saved(special));
    seeds.Add("comment", std::string("// settings\n{\"a\": 1 /* one */}\n"));
}

K2200_SEEDS(sensor_list_json) {
    k2200::SensorList list;
    list.emplace("Accelerometer DE", sensor("Accelerometer DE", 100.0f, k2200::kG));
    k2200::SensorDescription wireless = sensor("Wireless 7", 10.2f, k2200::kMmPerS);
    wireless.icp = true;
    wireless.offset = -2.5f;
    wireless.sourceType = 2;
    wireless.sourceSerial = 123456;
    wireless.sourceChannel = 3;
    wireless.sourceSensitivity = 0.5f;
    list.emplace(wireless.name, wireless);
    const std::string folder = seed_folder("sensors");
    utils::WriteSensorsList(folder, list);
    seeds.Add("two_sensors", file_bytes(folder + "/" + utils::kSensorsListFile));
    utils::WriteSensorsList(folder, k2200::SensorList());
    seeds.Add("empty", file_bytes(folder + "/" + utils::kSensorsListFile));
}

K2200_SEEDS(wireless_device_list) {
    const std::string folder = seed_folder("wendle");
    utils::WriteWendleCommonParams(folder, {123456, 4294967295u, 0});
    seeds.Add("three_devices", file_bytes(folder + "/" + utils::kWendleConfigFile));
    utils::WriteWendleCommonParams(folder, {});
    seeds.Add("none", file_bytes(folder + "/" + utils::kWendleConfigFile));
}
