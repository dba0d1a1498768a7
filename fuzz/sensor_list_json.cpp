// The configured sensors file "sensors.json", read from a sensors folder as
// the program reads it. A list that was read must give the same JSON when it
// is written, read back and written again.
#include <string>

#include "core/json/Json.h"
#include "core/sensors/SensorDescription.h"
#include "fuzz/FuzzSupport.h"
#include "system/utils/UtilsError.h"
#include "system/utils/WirelessDeviceFiles.h"

namespace {

// The compact text of the list's JSON; equal texts mean equal lists (NaN fields included).
std::string json_text_of(const k2200::SensorList& list) {
    Json::Value root(Json::objectValue);
    list.ToJson(root);
    std::string text;
    k2200::json_to_string(root, text);
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    fuzz::write_input(data, size, utils::kSensorsListFile);
    k2200::SensorList list;
    try {
        utils::ReadSensorsList(fuzz::work_dir(), list);
    } catch (const utils::UtilsError&) {
        return 0;
    }
    for (const auto& [name, description] : list)
        if (name.empty() || name != description.name) fuzz::fail("a sensor is listed under another name");

    Json::Value root(Json::objectValue);
    list.ToJson(root);
    k2200::SensorList back;
    if (!back.FromJson(root)) fuzz::fail("a written sensor list does not read back");
    if (back.size() != list.size()) fuzz::fail("a written sensor list reads back with other sensors");
    if (json_text_of(back) != json_text_of(list)) fuzz::fail("a written sensor list reads back different");
    return 0;
}
