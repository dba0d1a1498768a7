// The limits, alarm levels and border lists of an analyser project, kept in
// its extension document. Members of an unexpected JSON type read as absent:
// the document comes from disc and jsoncpp throws on a wrongly typed access.
#include <json/json.h>

#include "core/files/Paths.h"
#include "core/limits/AlarmParams.h"
#include "core/log/Logger.h"
#include "core/projects/ProjectAnalyser.h"
#include "core/records/ItemNaming.h"

namespace k2200 {

namespace {

const char* const kLimitsMember = "limits";
const char* const kAlarmsMember = "alarms";
const char* const kBordersMember = "borders";
const char* const kNamesMember = "names";

// value[key] when value is an object holding key; null otherwise.
Json::Value member_of(const Json::Value& value, const std::string& key) {
    // jsoncpp throws when a key is looked up in an array, string or number, so the type test comes
    // first. Lookups can therefore be nested: a null from an inner call just gives null again from
    // the outer one.
    if (!value.isObject() || !value.isMember(key)) return Json::Value();
    return value[key];
}

} // namespace

// Callers that write go through here, because a document that is an array or a plain value cannot
// take keys. Such a document is replaced by an empty object and its content dropped. The modified
// flag is not raised here; callers raise it after their own change.
Json::Value& ProjectAnalyser::ExtensionObject() {
    if (!extension_->isObject()) *extension_ = Json::Value(Json::objectValue);
    return *extension_;
}

// Returns a copy, so changing it does not change the document; SetAlarmLevels writes it back.
Json::Value ProjectAnalyser::GetAlarmLevels() const {
    return member_of(member_of(*extension_, kLimitsMember), kAlarmsMember);
}

// An empty array counts as no levels, so SetLimits will then take over the whole list it is given.
bool ProjectAnalyser::HasAlarmLevels() const {
    const Json::Value levels = GetAlarmLevels();
    return levels.isArray() && levels.size() > 0;
}

// Replaces the whole list. The per-item limits share the same "limits" object under their decimal
// ids, so only the "alarms" key is touched.
void ProjectAnalyser::SetAlarmLevels(const Json::Value& levels) {
    Json::Value& doc = ExtensionObject();
    if (!doc[kLimitsMember].isObject()) doc[kLimitsMember] = Json::Value(Json::objectValue);
    doc[kLimitsMember][kAlarmsMember] = levels;
    extensionModified_ = true;
}

Json::Value ProjectAnalyser::GetLimits(uint32_t id) const {
    if (!IsKnown(id)) return Json::Value();
    return member_of(member_of(*extension_, kLimitsMember), std::to_string(id));
}

void ProjectAnalyser::SetLimits(uint32_t id, const Json::Value& limits, const Json::Value& levels) {
    if (!IsKnown(id)) return;
    // Equal limits end the call before any write, so the document is not marked modified. This
    // also covers null limits for an item that has none.
    if (limits == GetLimits(id)) return;
    // A project without levels adopts the given list whole. This must come before own is built, so
    // that the adopted levels count as present and are not appended a second time below.
    if (!HasAlarmLevels()) SetAlarmLevels(levels.isArray() ? levels : Json::Value(Json::arrayValue));
    const Ex::ParamAlarm own(GetAlarmLevels());
    const Ex::ParamAlarm given(levels.isArray() ? levels : Json::Value(Json::arrayValue));
    Json::Value& doc = ExtensionObject();
    if (!doc[kLimitsMember].isObject()) doc[kLimitsMember] = Json::Value(Json::objectValue);
    Json::Value& stored = doc[kLimitsMember];
    if (!stored[kAlarmsMember].isArray()) stored[kAlarmsMember] = Json::Value(Json::arrayValue);
    const Json::Value ids = member_of(limits, "alarm_ids");
    // Copies over the levels these limits refer to and the project lacks. If the project has
    // levels 1 and 2, and alarm_ids is [2, 5, 5], then 2 is skipped, the first 5 is appended from
    // the given list and the second 5 is found by the present check. Ids unknown to both lists are
    // passed over.
    if (ids.isArray()) {
        for (const Json::Value& alarm : ids) {
            if (!alarm.isUInt()) continue;
            const uint32_t alarmId = alarm.asUInt();
            if (!own.GetLevel(alarmId).isNull()) continue;
            const Json::Value level = given.GetLevel(alarmId);
            if (level.isNull()) continue;
            // Appended once even when the ids repeat.
            bool present = false;
            // own was built before the loop and does not see levels appended during it, so the
            // stored array itself is searched.
            for (const Json::Value& existing : stored[kAlarmsMember])
                if (existing.isObject() && existing.isMember("id") && existing["id"] == level["id"]) present = true;
            if (!present) stored[kAlarmsMember].append(level);
        }
    }
    stored[std::to_string(id)] = limits;
    extensionModified_ = true;
}

// no program calls this: the extension document's border lists are asked for; no Part names a screen or graph that lists them
std::vector<std::string> ProjectAnalyser::GetBorderFiles(uint32_t id) const {
    std::vector<std::string> out;
    if (!IsKnown(id)) return out;
    // The names of item 12 are read from borders, then "12", then names; a gap at any step ends in
    // null and an empty result.
    const Json::Value names = member_of(member_of(member_of(*extension_, kBordersMember), std::to_string(id)),
                                        kNamesMember);
    if (!names.isArray()) return out;
    const std::string folder = borders_dir(GetPath());
    for (const Json::Value& name : names) {
        // A name from the document is joined only when it names one entry.
        if (!name.isString() || !is_safe_name(name.asString())) {
            app_log().Logf(0, "Project %s: border file name of item %u skipped", GetPath().c_str(), id);
            continue;
        }
        out.push_back(path_join(folder, name.asString()));
    }
    return out;
}

Json::Value ProjectAnalyser::GetMember(const std::string& key) const { return member_of(*extension_, key); }

void ProjectAnalyser::SetMember(const std::string& key, const Json::Value& value) {
    ExtensionObject()[key] = value;
    extensionModified_ = true;
}

// Returns a reference into the document instead of a copy, or to a shared static null. Do not hold
// it across a call that changes the document, such as SetLimits or RemoveExtensionEntry.
const Json::Value& ProjectAnalyser::GetItemJson(uint32_t id) const {
    static const Json::Value null;
    if (!IsKnown(id) || !extension_->isObject()) return null;
    const Json::Value* limits = extension_->find(kLimitsMember, kLimitsMember + std::char_traits<char>::length(kLimitsMember));
    if (!limits || !limits->isObject()) return null;
    const std::string key = std::to_string(id);
    const Json::Value* entry = limits->find(key.data(), key.data() + key.size());
    return entry ? *entry : null;
}

// Only writes a log line; neither the item nor the document changes.
void ProjectAnalyser::UpdateItemAlarms(uint32_t id, int32_t a, int32_t b) {
    app_log().Logf(2, "Project %s: alarm update of item %u (%d, %d) not kept", GetPath().c_str(), id, a, b);
}

void ProjectAnalyser::GetBandList(std::vector<ProjectBandEntry>& out, uint32_t) const { out.clear(); }

int32_t ProjectAnalyser::UpdateItem(const k2200_item& item, bool update) { return Update(item, update); }

// Saves only when the update succeeded, otherwise passes on its error code. The two unnamed
// arguments have no effect.
int32_t ProjectAnalyser::StoreAndSaveItem(const k2200_item& item, bool, int32_t) {
    if (const int r = Update(item, false); r != RC_OK) return r;
    return Save();
}

// The modified flag is raised only when an entry was really removed, so calling this for an item
// without one changes nothing.
void ProjectAnalyser::RemoveExtensionEntry(const char* member, uint32_t id) {
    if (!extension_->isObject() || !extension_->isMember(member)) return;
    Json::Value& object = (*extension_)[member];
    const std::string key = std::to_string(id);
    if (!object.isObject() || !object.isMember(key)) return;
    object.removeMember(key);
    extensionModified_ = true;
}

} // namespace k2200
