/*
 * Writes and reads the JSON members common to two record types, as templates so that one list of
 * keys serves both. write_common adds to the value it is given, and the caller can then add
 * members of its own, as the description does with its offset. read_common overwrites a field only
 * after its member passes a type check, so the record's earlier contents act as the defaults. A
 * key changed in one function must change in the other, or stored values are no longer read back.
 */
#pragma once
// The JSON members that a sensor and a sensor description share; both records
// name these fields alike.
#include <json/value.h>

#include "core/sensors/SensorHelpers.h"
#include "core/streams/StoredSize.h"

namespace k2200::sensor_json {

template <typename Record>
void write_common(const Record& r, Json::Value& value) {
    value["name"] = sensor_name_utf8(r.name);
    value["icp"] = r.icp;
    value["sensitivity"] = static_cast<double>(r.sensitivity);
    Json::Value u;
    r.unit.ToJson(u);
    value["unit"] = u;
    value["source type"] = Json::UInt(r.sourceType);
    value["source_sn"] = Json::UInt(r.sourceSerial);
    value["source_channel"] = Json::UInt(r.sourceChannel);
    value["source_sensitivity"] = static_cast<double>(r.sourceSensitivity);
}

template <typename Record>
void read_common(Record& r, const Json::Value& value) {
    // The value must be an object here, which the caller checks first. A missing member reads as
    // null, fails its type test and leaves the field alone. The name is cut to one byte less than
    // the record's kNameSize, 127 for a size of 128.
    if (const Json::Value& v = value["name"]; v.isString()) r.name = bounded_utf8(v.asString(), Record::kNameSize - 1);
    if (const Json::Value& v = value["icp"]; v.isBool()) r.icp = v.asBool();
    // isNumeric also accepts whole numbers, so a stored 100 is read as 100.0.
    if (const Json::Value& v = value["sensitivity"]; v.isNumeric()) r.sensitivity = v.asFloat();
    if (const Json::Value& v = value["unit"]; v.isObject()) r.unit.FromJson(v);
    // A negative or fractional number such as -1 or 2.5 fails isUInt, and the field keeps its
    // value.
    if (const Json::Value& v = value["source type"]; v.isUInt()) r.sourceType = v.asUInt();
    if (const Json::Value& v = value["source_sn"]; v.isUInt()) r.sourceSerial = v.asUInt();
    if (const Json::Value& v = value["source_channel"]; v.isUInt()) r.sourceChannel = v.asUInt();
    if (const Json::Value& v = value["source_sensitivity"]; v.isNumeric()) r.sourceSensitivity = v.asFloat();
}

} // namespace k2200::sensor_json
