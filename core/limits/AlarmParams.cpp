/*
 * Defines the keys and defaults of an alarm level's members and builds the choice among a
 * project's levels. ParamAlarm sorts the levels by severity for the order of the choice and also
 * maps them by id for captions and lookups. MakeDefaultAlarmLevels writes its list through the
 * same member parameters, so their checks apply to it as well.
 */
#include "core/limits/AlarmParams.h"

#include <algorithm>

#include "core/limits/ExHelpers.h"

namespace k2200::Ex {

ParamId::ParamId() : ParamTemplate<uint32_t>("id", 0) {}
ParamSeverity::ParamSeverity() : ParamTemplate<uint32_t>("severity", 1) {}
ParamName::ParamName() : ParamTemplate<std::string>("name", "") {}
ParamColor::ParamColor() : ParamTemplate<std::string>("color", "#000000") {}

// Pairs each element with its key, sorts the pairs and moves the elements out again. With fallback
// 0, severities 2, "high", 1 come out as "high", 1, 2.
std::vector<Json::Value> SortByIntMember(const Json::Value& array, const std::string& key,
                                         int32_t fallback) {
    std::vector<std::pair<int64_t, Json::Value>> keyed;
    if (array.isArray()) {
        keyed.reserve(array.size());
        for (const Json::Value& element : array) {
            const Json::Value member = get_member(element, key);
            // An integer beyond the signed 64-bit range also counts as fallback.
            const int64_t k = member.isInt64() ? member.asInt64() : fallback;
            keyed.emplace_back(k, element);
        }
    }
    // Only the keys are compared; comparing whole pairs would order equal keys by their JSON
    // content and lose the array's order.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Json::Value> out;
    out.reserve(keyed.size());
    for (auto& [k, element] : keyed) out.push_back(std::move(element));
    return out;
}

// Elements without a usable member are skipped, so positions in the result need not match those in
// the input.
std::vector<uint32_t> CollectIntMembers(const std::vector<Json::Value>& values, const std::string& key) {
    std::vector<uint32_t> out;
    for (const Json::Value& v : values) {
        const Json::Value member = get_member(v, key);
        if (member.isUInt()) out.push_back(member.asUInt());
    }
    return out;
}

// Levels with id 7, severity 3 and id 4, severity 1 give the allowed ids 4, 7 and the default 4.
ParamAlarm::ParamAlarm(const Json::Value& levels)
    : ParamTemplate<uint32_t>("alarm_ids", 0), levels_(SortByIntMember(levels, "severity", 0)) {
    if (levels.isArray()) {
        for (const Json::Value& level : levels) {
            const Json::Value id = get_member(level, "id");
            // For a repeated id the last entry in array order is kept here, while the allowed ids
            // list it once per entry.
            if (id.isUInt()) levelsById_[id.asUInt()] = level;
        }
    }
    std::vector<uint32_t> ids = CollectIntMembers(levels_, "id");
    // The default must be taken before the next line moves ids away.
    if (!ids.empty()) SetValue(ids.front());
    SetAllowed(std::move(ids));
}

std::string ParamAlarm::FormatValue(const Json::Value& value) const {
    if (!value.isUInt()) return "???";
    const auto it = levelsById_.find(value.asUInt());
    if (it == levelsById_.end()) return "???";
    std::string name;
    const Json::Value member = get_member(it->second, "name");
    if (member.isString()) name = member.asString();
    return caption_of(name);
}

Json::Value ParamAlarm::GetLevel(uint32_t id) const {
    const auto it = levelsById_.find(id);
    return it == levelsById_.end() ? Json::Value() : it->second;
}

void MakeDefaultAlarmLevels(Json::Value& out) {
    static const struct {
        uint32_t id;
        const char* name;
        const char* color;
    } levels[] = {
        {1, "Ok", "#009900"},
        {2, "Warning", "#00F0FF"},
        {3, "Alert", "#0099FF"},
        {4, "Danger", "#0000FF"},
    };
    // Whatever out held before is dropped.
    out = Json::Value(Json::arrayValue);
    const ParamId id;
    const ParamSeverity severity;
    const ParamColor color;
    const ParamName name;
    for (const auto& l : levels) {
        Json::Value level(Json::objectValue);
        id.WriteTo(level, Json::Value(l.id));
        // The id doubles as the severity, so Danger, with 4, sorts last in ParamAlarm.
        severity.WriteTo(level, Json::Value(l.id));
        color.WriteTo(level, Json::Value(l.color));
        name.WriteTo(level, Json::Value(l.name));
        out.append(level);
    }
}

} // namespace k2200::Ex
