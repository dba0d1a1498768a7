// Seeds of the limits documents: alarm levels as the project writes them.
#include <json/value.h>

#include <string>

#include "core/json/Json.h"
#include "core/limits/AlarmParams.h"
#include "fuzz/seeds/Seeds.h"

namespace {

std::string text_of(const Json::Value& value) {
    std::string text;
    k2200::json_to_string(value, text);
    return text;
}

} // namespace

K2200_SEEDS(alarm_levels_json) {
    Json::Value alarms;
    k2200::Ex::MakeDefaultAlarmLevels(alarms);
    seeds.Add("default_array", text_of(alarms));

    Json::Value project(Json::objectValue);
    project["limits"]["alarms"] = alarms;
    seeds.Add("project_document", text_of(project));

    // Repeated ids, skipped and defaulted entries.
    Json::Value odd = alarms;
    Json::Value again(Json::objectValue);
    again["id"] = 2u;
    again["name"] = "Caution";
    again["severity"] = -2;
    again["color"] = "#";
    odd.append(again);
    odd.append(Json::Value(-1));
    Json::Value fraction(Json::objectValue);
    fraction["id"] = 1.5;
    odd.append(fraction);
    Json::Value limits(Json::objectValue);
    limits["alarms"] = odd;
    seeds.Add("odd_entries", text_of(limits));
}
