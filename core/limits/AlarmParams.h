#pragma once
// The parameters of a project's alarm levels and the alarm-level choice of the
// limits setup. A level is a JSON object {"id", "severity", "name", "color"};
// a list of levels is a JSON array of them.
#include <map>

#include "core/limits/ExParamTemplate.h"

namespace k2200::Ex {

class ParamId : public ParamTemplate<uint32_t> {
public:
    ParamId();  // "id", 0
};

class ParamSeverity : public ParamTemplate<uint32_t> {
public:
    ParamSeverity();  // "severity", 1
};

class ParamName : public ParamTemplate<std::string> {
public:
    ParamName();  // "name", ""
};

class ParamColor : public ParamTemplate<std::string> {
public:
    ParamColor();  // "color", "#000000"
};

// "alarm_ids": an alarm level id, chosen among the levels in ascending severity
// (a level without an integer "severity" sorts as 0). The allowed values are
// the ids of the levels whose "id" is an unsigned integer, the default the
// first of them (0 when there is none). Its value text is the caption of the
// level's name, "???" for a value that names no level.
class ParamAlarm : public ParamTemplate<uint32_t> {
public:
    explicit ParamAlarm(const Json::Value& levels);

    std::string FormatValue(const Json::Value& value) const override;

    // A copy of the level with that id; null when there is none.
    Json::Value GetLevel(uint32_t id) const;
    // The levels in severity order.
    const std::vector<Json::Value>& Levels() const { return levels_; }

private:
    std::vector<Json::Value> levels_;
    std::map<uint32_t, Json::Value> levelsById_;
};

// The built-in list: ids and severities 1-4, "Ok", "Warning", "Alert",
// "Danger", coloured "#009900", "#00F0FF", "#0099FF", "#0000FF".
void MakeDefaultAlarmLevels(Json::Value& out);

// The elements of the array sorted ascending by their integer member key (an
// element without one counts as fallback); equal keys keep their order. A
// value that is no array has no elements.
std::vector<Json::Value> SortByIntMember(const Json::Value& array, const std::string& key,
                                         int32_t fallback);
// The member key of each element that is an unsigned integer, in order.
std::vector<uint32_t> CollectIntMembers(const std::vector<Json::Value>& values, const std::string& key);

} // namespace k2200::Ex
