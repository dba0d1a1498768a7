/*
 * Turns a project's JSON tree into a description: the nodes, the sensor and tacho maps, and a flat
 * list of measurement items, one for each point. Read first refuses a file with a nested root,
 * then ReadNode walks the tree depth first and hands points to ReadPoint. During the walk place_
 * holds the path to the node being filled, depth_ tells the top from the rest, and the machine ids
 * last seen are passed on to the points that follow.
 */
#include "online/VexelProject.h"

#include <json/value.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "core/cells/CellMembers.h"
#include "core/json/Json.h"
#include "core/log/Logger.h"
#include "core/params/SpeedSourceParam.h"
#include "platform/Encoding.h"

namespace k2200 {

namespace {

constexpr uint32_t kUtf8CodePage = 65001;

// The member name as a decimal number (leading blanks and a sign allowed,
// trailing characters ignored); false when it is none or out of range.
bool key_number(const std::string& name, uint32_t& out) {
    const char* start = name.c_str();
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(start, &end, 10);
    // The range is checked before narrowing, so "4294967297" is refused instead of turning into 1.
    // A negative number passes and wraps: "-1" becomes 4294967295, which read_map then compares
    // with its maxKey.
    if (end == start || errno == ERANGE || value < INT32_MIN || value > INT32_MAX) return false;
    out = static_cast<uint32_t>(static_cast<int32_t>(value));
    return true;
}

// A numbered map from a JSON object. Numbers beyond what the script can hold
// are logged and skipped; they are never wrapped onto another channel.
template <typename Record>
void read_map(const Json::Value& object, std::map<uint32_t, Record>& map, uint32_t maxKey, const char* what) {
    map.clear();
    for (const std::string& name : object.getMemberNames()) {
        uint32_t key = 0;
        if (!key_number(name, key)) continue;
        if (key > maxKey) {
            app_log().Logf(0, "Vexel: %s %s skipped (numbers go to %u)", what, name.c_str(), maxKey);
            continue;
        }
        Record& record = map[key];
        // Different names can give the same number, such as "1" and "01"; the reset to defaults
        // keeps the later one from inheriting values of the earlier.
        record = Record();
        record.FromJson(object[name]);
    }
}

// Leaves out untouched when the member is missing or not a number, so callers keep their defaults.
bool get_double(const Json::Value& node, const char* key, double& out) {
    const Json::Value* v = json_find(node, key);
    if (!v || !v->isNumeric()) return false;
    out = v->asDouble();
    return true;
}

bool one_tree_below(const Json::Value& node, bool top) {
    if (!node.isObject()) return true;
    std::string type;
    if (const Json::Value* v = json_find(node, "type"); v && v->isString()) type = v->asString();
    if (type == "root" && !top) return false;
    // The search ends at a point because ReadNode does not descend into one either.
    if (type == "point") return true;
    const Json::Value* subitems = json_find(node, "subitems");
    if (!subitems || !subitems->isArray()) return true;
    for (const Json::Value& child : *subitems)
        if (!one_tree_below(child, false)) return false;
    return true;
}

} // namespace

const char* const kVexelNotOneTree = "a node of type \"root\" below the top, the file is not one tree; refused.";

bool vexel_project_is_one_tree(const Json::Value& root) { return one_tree_below(root, true); }

bool VexelProjectReader::Read(const Json::Value& root) {
    // The whole file is checked before anything is stored, so a refused file leaves the
    // description as it was.
    if (!vexel_project_is_one_tree(root)) return false;
    ReadNode(root, false);
    return true;
}

VexelNodeDescription& VexelProjectReader::Current() {
    VexelNodeDescription* node = &description_.root;
    // The path is kept as indexes, not pointers, because adding a child can move its siblings in
    // memory. An empty path means the root; {2, 0} is the first child of the root's third child.
    for (const size_t index : place_) node = &node->children[index];
    return *node;
}

void VexelProjectReader::ReadNode(const Json::Value& node, bool inheritedStop) {
    if (!node.isObject()) return;
    int32_t id = 0;
    bool hasId = false;
    if (const Json::Value* v = json_find(node, "id"); v && v->isInt()) {
        id = v->asInt();
        hasId = true;
    }
    std::string name, type;
    if (const Json::Value* v = json_find(node, "name"); v && v->isString()) name = v->asString();
    if (const Json::Value* v = json_find(node, "type"); v && v->isString()) type = v->asString();
    bool stopMeas = false;
    if (const Json::Value* v = json_find(node, "stop_meas"); v && v->isBool()) stopMeas = v->asBool();
    const Json::Value* subitems = json_find(node, "subitems");

    // A second root would clear the tree the nodes above it are filling
    // (Read refuses such a file before it gets here).
    const bool top = depth_ == 0;
    if (type == "root" && top) {
        // Switches on the building of the node tree. While it is off, the walk still collects
        // points but describes no nodes.
        hasCurrent_ = true;
        place_.clear();
    }
    // A stop holds for everything below: "stop_meas" false in a child does not lift the stop of a
    // node above it.
    const bool stop = stopMeas || inheritedStop;
    if (hasCurrent_) {
        VexelNodeDescription& current = Current();
        current.id = id;
        current.name = name;
        current.isPoint = type == "point";
        current.stopMeasuring = stop;
        current.children.clear();
    }
    if (type == "point") {
        ReadPoint(node, id, hasId, name, stop);
        return;
    }
    if (type == "root" && top) {
        description_.projectName = name;
        if (const Json::Value* s = json_find(node, "sensors"); s && s->isObject())
            read_map(*s, description_.sensors, VexelProjectDescription::kMaxSensorKey, "sensor");
        if (const Json::Value* t = json_find(node, "tachos"); t && t->isObject())
            read_map(*t, description_.tachos, VexelProjectDescription::kMaxTachoKey, "tacho");
    } else if (type == "machine") {
        // A machine sets both ids, so a point before any machine part has the machine's id as its
        // part. Machine 5 gives 5/5, part 7 inside it 5/7, and a following machine 6 starts at
        // 6/6.
        machineId_ = machinePartId_ = static_cast<uint32_t>(id);
    } else if (type == "machine_part") {
        machinePartId_ = static_cast<uint32_t>(id);
    }
    if (!subitems || !subitems->isArray()) return;
    ++depth_;
    for (const Json::Value& child : *subitems) {
        if (hasCurrent_) {
            std::vector<VexelNodeDescription>& children = Current().children;
            // The size before the insertion is the index of the child added next. A child that is
            // no object still gets a default node, so positions match those in "subitems".
            place_.push_back(children.size());
            children.emplace_back();
        }
        ReadNode(child, stop);
        if (hasCurrent_) place_.pop_back();
    }
    --depth_;
}

void VexelProjectReader::ReadPoint(const Json::Value& node, int32_t id, bool hasId, const std::string& name,
                                   bool stop) {
    k2200_item item;
    make_default_measurement_item(item);
    // Without an integer "id" the item keeps the ids of the default item.
    if (hasId) item.id = item.cellId = static_cast<uint32_t>(id);
    // The service decodes the name as UTF-8: cut on a character.
    std::memset(item.name, 0, sizeof item.name);
    const size_t length = plat::utf8_prefix_length(name, kMaxPointNameBytes);
    std::memcpy(item.name, name.data(), length);
    item.codePage = kUtf8CodePage;
    DataCell& cell = item.Cell();
    if (const Json::Value* v = json_find(node, "speed_source"))
        SpeedSourceParam::FromJson(*v, cell.speedSource);
    get_double(node, "speed_coef", cell.speedCoef);
    get_double(node, "minimum_speed", cell.minSpeed);
    get_double(node, "maximum_speed", cell.maxSpeed);
    // The type is set first, since the point parameters are fetched from typeParam by that type.
    cell.typeParam.SetType(DataType::VexelPoint, 0, true);
    if (VexelPointParams* params = cell.typeParam.GetVexelPointParams()) {
        params->FromJson(node);
        // Only an absent member takes the id from the tree; one that is present, even as 0, keeps
        // what FromJson made of it.
        if (!node.isMember("machine_id")) params->machine_id = machineId_;
        if (!node.isMember("machine_part_id")) params->machine_part_id = machinePartId_;
        // Needs the speed limits read above, so it has to stay after them.
        params->machine_severity.UpdateFromSpeedWindow(cell.minSpeed, cell.maxSpeed);
        params->bearing_severity.UpdateFromSpeedWindow(cell.minSpeed, cell.maxSpeed);
    }
    // A stopped point is still added to the items, with its cell marked not valid.
    if (stop) cell.valid = false;
    description_.items.push_back(std::move(item));
}

} // namespace k2200
