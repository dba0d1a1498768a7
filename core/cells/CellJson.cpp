// JSON forms of the spectrum and condition-point parameter groups and of the
// severity record, as the online link sends them.
#include <json/json.h>

#include "core/cells/CellMembers.h"
#include "core/cells/VexelSeverity.h"

namespace k2200 {

void VexelSeverity::ToJson(Json::Value& value) const {
    value["type"] = static_cast<int32_t>(severitytype);
    value["warning"] = warning;
    value["danger"] = danger;
    value["ref100"] = ref100;
    value["multiplier"] = multiplier;
}

// The keys depend on two flags: channel2 and window2 are written only with full, fcenter only with
// truezoom. FromJson leaves a field alone when its key is absent, so a fresh SpecParams read back
// from a plain spectrum has channel2 at 1 and fcenter at 6400.
void SpecParams::ToJson(Json::Value& value) const {
    value["fmin"] = fmin;
    value["fmax"] = fmax;
    if (full) {
        value["channel1"] = static_cast<int32_t>(channel);
        value["channel2"] = static_cast<int32_t>(channel2);
        value["window1"] = window.ToJson();
        value["window2"] = window2.ToJson();
    } else {
        value["channel"] = static_cast<int32_t>(channel);
        value["window"] = window.ToJson();
    }
    value["lines"] = static_cast<uint32_t>(lines);
    value["overlap"] = static_cast<int32_t>(overlap);
    Json::Value unitJson(Json::objectValue);
    unit.ToJson(unitJson);
    value["unit"] = unitJson;
    value["avgtype"] = static_cast<int32_t>(avgtype);
    value["avgnum"] = static_cast<int32_t>(avgnum);
    value["truezoom"] = truezoom;
    if (truezoom) value["fcenter"] = fcenter;
    value["full"] = full;
    value["fs"] = fs;
}

void VexelPointParams::ToJson(Json::Value& value) const {
    value["machine_id"] = static_cast<int32_t>(machine_id);
    value["machine_part_id"] = static_cast<int32_t>(machine_part_id);
    value["channel"] = static_cast<int32_t>(channel);
    value["direction"] = static_cast<int32_t>(direction);
    value["bearing_type"] = static_cast<int32_t>(bearing_type);
    value["machine_type"] = static_cast<int32_t>(machine_type);
    Json::Value severity(Json::objectValue);
    machine_severity.ToJson(severity);
    value["machine_severity"] = severity;
    // The severity keys are the same five each time, so this only starts the second record from an
    // empty object.
    severity = Json::Value(Json::objectValue);
    bearing_severity.ToJson(severity);
    value["bearing_severity"] = severity;
    Json::Value spectrum(Json::objectValue);
    vel_spec.ToJson(spectrum);
    value["vel_spec"] = spectrum;
    // A fresh object is needed here because the spectrum keys vary. If vel_spec is full and
    // acc_spec is not, a reused object would still hold channel1 and window1 of vel_spec, and
    // FromJson would let them override the channel and window of acc_spec.
    spectrum = Json::Value(Json::objectValue);
    acc_spec.ToJson(spectrum);
    value["acc_spec"] = spectrum;
    value["diagnostic_type"] = static_cast<int32_t>(diagnostic_type);
    value["vel_th"] = vel_th;
    value["acc_th"] = acc_th;
}

} // namespace k2200
