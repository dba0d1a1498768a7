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

    // The same array as above, now two levels down; operator[] creates the missing "limits" object
    // on the way.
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
    // A bare number among the objects, followed by an object whose id is not a whole number.
    odd.append(Json::Value(-1));
    Json::Value fraction(Json::objectValue);
    fraction["id"] = 1.5;
    odd.append(fraction);
    // This object is itself the root of the document, so "alarms" is at the top level here and not
    // below "limits" as in project_document.
    Json::Value limits(Json::objectValue);
    limits["alarms"] = odd;
    seeds.Add("odd_entries", text_of(limits));

    // One measurement of each method, as the limits setup stores them.
    Json::Value methods(Json::objectValue);
    methods["limits"]["alarms"] = alarms;
    Json::Value& user = methods["limits"]["1"];
    user["type"] = "user";
    user["lim_vals"].append(2.0);
    user["lim_vals"].append(5.0);
    // Three ids go with two limit values: 2.0 and 5.0 divide a scale into three ranges.
    for (unsigned id : {1u, 2u, 3u}) user["alarm_ids"].append(id);
    user["lim_unit"]["id"] = 5u;
    user["lim_unit"]["prefix"] = 5u;
    Json::Value& iso = methods["limits"]["2"];
    iso["type"] = "iso10816";
    iso["mach_grp"] = 2u;
    iso["mach_fnd"] = "rigid";
    Json::Value& isoUser = methods["limits"]["3"];
    // Assigning a Json::Value copies it deeply, so this entry takes over the limits, alarm ids and
    // unit filled in above, and the changes below leave the "user" entry as it is. The copy has to
    // come after user is complete.
    isoUser = user;
    isoUser["type"] = "iso10816";
    isoUser["mach_grp"] = 3u;
    isoUser["mach_fnd"] = "flexible";
    Json::Value& brolt = methods["limits"]["4"];
    brolt["type"] = "brolt";
    brolt["coef"] = 1.5;
    methods["limits"]["5"]["type"] = "none";
    seeds.Add("limit_methods", text_of(methods));
}
