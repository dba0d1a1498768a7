#include "core/sensors/SensorDescription.h"

#include "core/sensors/SensorJson.h"

#include <json/value.h>

#include "core/sensors/ChannelSettings.h"
#include "core/sensors/Sensor.h"
#include "core/sensors/SensorHelpers.h"
#include "core/streams/StoredSize.h"

namespace k2200 {

void SensorDescription::FromSensor(const Sensor& s) {
    icp = s.icp;
    sensitivity = s.sensitivity;
    offset = 0.0f;
    unit = s.unit;
    name = s.name;
    sourceType = s.sourceType;
    sourceSerial = s.sourceSerial;
    sourceChannel = s.sourceChannel;
    sourceSensitivity = s.sourceSensitivity;
}

void SensorDescription::FromChannel(const ChannelSettings& c) {
    icp = false;
    sensitivity = c.sensitivity;
    offset = c.offset;
    unit = c.unit;
    name = c.name;
    // A DC channel has no source: a template made from it gives a wired
    // sensor whatever the description held before.
    sourceType = 0;
    sourceSerial = 0;
    sourceChannel = 0;
    sourceSensitivity = 0.0f;
}

void SensorDescription::ToJson(Json::Value& value) const {
    value = Json::Value(Json::objectValue);
    sensor_json::write_common(*this, value);
    value["offset"] = static_cast<double>(offset);
}

bool SensorDescription::FromJson(const Json::Value& value) {
    if (!value.isObject()) return false;
    sensor_json::read_common(*this, value);
    if (const Json::Value& v = value["offset"]; v.isNumeric()) offset = v.asFloat();
    return true;
}

bool SensorList::FromJson(const Json::Value& value) {
    if (!value.isObject()) return false;
    clear();
    const Json::Value& sensors = value["sensors"];
    if (!sensors.isArray()) return true;
    for (const Json::Value& element : sensors) {
        SensorDescription d;
        d.FromJson(element);
        if (d.name.empty()) continue;
        insert_or_assign(d.name, d);
    }
    return true;
}

void SensorList::ToJson(Json::Value& value) const {
    Json::Value sensors(Json::arrayValue);
    for (const auto& [name, description] : *this) {
        Json::Value item;
        description.ToJson(item);
        sensors.append(item);
    }
    value["sensors"] = sensors;
}

bool json_get_uint_list(const Json::Value& value, const char* key, std::vector<uint32_t>& list,
                        uint32_t defaultValue) {
    if (!value.isObject()) return false;
    const Json::Value& array = value[key];
    if (!array.isArray()) return false;
    list.clear();
    for (const Json::Value& element : array) list.push_back(element.isUInt() ? element.asUInt() : defaultValue);
    return true;
}

void json_set_uint_list(Json::Value& value, const char* key, const std::vector<uint32_t>& list) {
    Json::Value array(Json::arrayValue);
    for (uint32_t v : list) array.append(Json::UInt(v));
    value[key] = array;
}

// no program calls this: one of the JSON list helpers; no stored JSON file the Parts give holds a list of
// descriptions (the wireless device file's "sns" list is a list of numbers)
bool json_get_description_list(const Json::Value& value, const char* key, std::vector<SensorDescription>& list,
                               const SensorDescription& defaultValue) {
    if (!value.isObject()) return false;
    const Json::Value& array = value[key];
    if (!array.isArray()) return false;
    list.clear();
    for (const Json::Value& element : array) {
        SensorDescription d = defaultValue;
        d.FromJson(element);
        list.push_back(std::move(d));
    }
    return true;
}

// no program calls this: the writer of the list above; no stored JSON file the Parts give holds one
void json_set_description_list(Json::Value& value, const char* key, const std::vector<SensorDescription>& list) {
    Json::Value array(Json::arrayValue);
    for (const SensorDescription& d : list) {
        Json::Value item;
        d.ToJson(item);
        array.append(item);
    }
    value[key] = array;
}

} // namespace k2200
