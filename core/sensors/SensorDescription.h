#pragma once
// The editable description of a configured sensor, from which a Sensor or a
// ChannelSettings record is filled; the list of configured sensors by name;
// and the JSON list helpers of the device configuration files.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/units/Unit.h"

namespace Json {
class Value;
}

namespace k2200 {

struct Sensor;
struct ChannelSettings;

struct SensorDescription {
    static constexpr size_t kNameSize = 128;

    bool operator==(const SensorDescription& other) const = default;

    // ICP, sensitivity, unit, name and the source fields; offset 0.
    void FromSensor(const Sensor& sensor);
    // ICP off, sensitivity, offset, unit and name; no source (type, serial,
    // channel and source sensitivity 0).
    void FromChannel(const ChannelSettings& channel);

    // {"name", "icp", "sensitivity", "offset", "unit", "source type",
    // "source_sn", "source_channel", "source_sensitivity"}.
    void ToJson(Json::Value& value) const;
    // Members missing or of the wrong type keep their fields; the name keeps at
    // most 127 bytes (whole characters). False when value is not an object.
    bool FromJson(const Json::Value& value);

    bool icp = false;
    float sensitivity = 1.0f;  // mV per unit
    float offset = 0.0f;       // mV
    Unit unit;
    std::string name;          // narrow, at most 128 bytes
    uint32_t sourceType = 0;
    uint32_t sourceSerial = 0;
    uint32_t sourceChannel = 0;
    float sourceSensitivity = 1.0f;
};

// Configured sensors by name, ordered byte by byte.
class SensorList : public std::map<std::string, SensorDescription> {
public:
    // Replaces the list by the array "sensors": each element read over a
    // default description; an element without a name is dropped, a later one
    // replaces an earlier one of the same name. False when value is not an
    // object (the list is then left as it was).
    bool FromJson(const Json::Value& value);
    // The array "sensors", in name order.
    void ToJson(Json::Value& value) const;
};

// The array under key as unsigned integers, each element read over
// defaultValue. False, list unchanged, when the member is missing or no array.
bool json_get_uint_list(const Json::Value& value, const char* key, std::vector<uint32_t>& list,
                        uint32_t defaultValue);
void json_set_uint_list(Json::Value& value, const char* key, const std::vector<uint32_t>& list);
// The array under key as descriptions, each element read over defaultValue.
// False, list unchanged, when the member is missing or no array.
bool json_get_description_list(const Json::Value& value, const char* key, std::vector<SensorDescription>& list,
                               const SensorDescription& defaultValue);
void json_set_description_list(Json::Value& value, const char* key, const std::vector<SensorDescription>& list);

} // namespace k2200
