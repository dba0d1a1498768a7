/*
 * Reads a project's JSON into a tree of items, creates the OPC UA objects and variables for it,
 * and writes the values of each cycle into them. Parsing fills names, ids, children and speed
 * inputs. Publishing sets an item's path, and the update skips an item whose path is empty
 * together with what lies below it. Values reach the items through the pointers that
 * VexelDestinations hands out, so the tree has to outlive their use. Publishing and updating build
 * the variable names separately, and the two spellings must agree, because the first update finds
 * the publisher's slots by name.
 */
#include "server/data/VexelTree.h"

#include <json/json.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "core/json/Json.h"
#include "core/records/MeasHeader.h"
#include "core/text/Format.h"
#include "online/VexelProject.h"
#include "server/ua/UaStatusCodes.h"
#include "server/host/ServiceLog.h"
#include "server/ua/MeasNodes.h"
#include "server/ua/UaPublisher.h"

namespace k2200::service {

// The index also selects the value block in Updater::Defect, so moving a name here would put one
// defect's values under another's. The names become part of object and variable names as they
// stand, blank included.
const char* const kVexelDefectNames[6] = {"Machine Condition", "Bearing", "Unbalance", "Looseness", "Misalignment",
                                          "Other"};

namespace {

// The order in which a provider creates its defects (indexes of kVexelDefectNames).
constexpr int kDefectCreationOrder[6] = {0, 2, 4, 3, 5, 1};
// Paired by position with avg1 to avg4 in Updater::Defect: 'H' names avg1 and 'M' names avg4.
constexpr char kAverageLetters[4] = {'H', 'D', 'W', 'M'};

// "type", a string "name" and an integer "id": the keys every item needs.
bool item_keys(const Json::Value& element, std::string& type, std::string& name, int32_t& id) {
    // name may already be overwritten when the id then fails, so callers must not use the outputs
    // after false.
    if (!element.isObject()) return false;
    const Json::Value* t = json_find(element, "type");
    const Json::Value* n = json_find(element, "name");
    const Json::Value* i = json_find(element, "id");
    if (!t || !n || !i || !t->isString() || !json_get_string(*n, name) || !json_get_int(*i, id)) return false;
    type = t->asString();
    return true;
}

// Null for a missing list as well as for one that is not an array; callers treat both as no
// children.
const Json::Value* sub_items(const Json::Value& object) {
    const Json::Value* subs = json_find(object, "subitems");
    return subs && subs->isArray() ? subs : nullptr;
}

// Descends only through parts: a point is a leaf whose own "subitems" are not looked at, and an
// element of another type is dropped before anything below it is read.
void read_children(const Json::Value& object, VexelItem& parent) {
    const Json::Value* subs = sub_items(object);
    if (!subs) return;
    for (const Json::Value& element : *subs) {
        std::string type, name;
        int32_t id = 0;
        if (!item_keys(element, type, name, id)) continue;
        auto item = std::make_unique<VexelItem>();
        item->name = name;
        item->id = id;
        // The engine's reader of the same file names a machine part "machine_part".
        if (type == "part" || type == "machine_part") {
            item->kind = VexelItem::Kind::Part;
            read_children(element, *item);
        } else if (type == "point") {
            item->kind = VexelItem::Kind::Point;
            // The presence of the object alone marks a band; a missing limit keeps its default. A
            // "vel_spec" with only "fmin" 5 gives a band of 5 to 1000 Hz.
            if (const Json::Value* band = json_find(element, "vel_spec"); band && band->isObject()) {
                item->hasVelocityBand = true;
                if (const Json::Value* v = json_find(*band, "fmin")) json_get_float(*v, item->bandMinHz);
                if (const Json::Value* v = json_find(*band, "fmax")) json_get_float(*v, item->bandMaxHz);
            }
        } else {
            continue;
        }
        parent.children.push_back(std::move(item));
    }
}

// A member name that starts with a decimal integer (blanks and a sign allowed).
bool numbered_member(const std::string& name) {
    // Only tests the name and discards the number, since the input's number comes from its "id".
    // "12abc" passes, "abc" and an empty name fail because nothing was consumed. errno is cleared
    // first because strtol sets it on overflow but does not reset it.
    const char* begin = name.c_str();
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(begin, &end, 10);
    return end != begin && errno != ERANGE && value >= INT32_MIN && value <= INT32_MAX;
}

void read_speed_inputs(const Json::Value& root, VexelTree& tree) {
    const Json::Value* speed = json_find(root, "speed_input");
    const Json::Value* inputs = speed && speed->isObject() ? json_find(*speed, "inputs") : nullptr;
    if (!inputs || !inputs->isObject()) return;
    // jsoncpp returns the member names in sorted text order, so "10" comes before "2"; where both
    // carry the same id, the input under "2" is the one that stays.
    for (const std::string& member : inputs->getMemberNames()) {
        if (!numbered_member(member)) continue;
        const Json::Value& input = (*inputs)[member];
        if (!input.isObject()) continue;
        const Json::Value* name = json_find(input, "name");
        const Json::Value* node = json_find(input, "opcNode");
        const Json::Value* id = json_find(input, "id");
        VexelSpeedInput s;
        // The name must be a string but is not kept. An input without a usable node name or id is
        // left out without a message, and the others go on.
        if (!name || !name->isString() || !node || !json_get_string(*node, s.opcNode) || !id ||
            !json_get_int(*id, s.inputId))
            continue;
        // Both keys are optional and default to 0. With k 0.5 and q 1, a written 50 stands for 26
        // Hz; without k the result is q whatever is written.
        if (const Json::Value* k = json_find(input, "k")) json_get_double(*k, s.factor);
        if (const Json::Value* q = json_find(input, "q")) json_get_double(*q, s.offset);
        // std::move is only a cast here, so the key is still read from an intact s before the
        // assignment empties it.
        tree.speedInputs[s.inputId] = std::move(s);
    }
}

// ---- publishing ----

struct Publisher {
    VexelTree& tree;
    UaPublisher& ua;
    bool additInfo;
    std::function<bool(const VexelSpeedInput&, const float*)> onSpeed;

    // The owner is the item's address, the same key with which the updater looks up its slots;
    // items must therefore not be copied or replaced after publishing.
    void Float(const VexelItem& owner, const std::string& parent, const std::string& prefix, const std::string& s) {
        ua.AddVexelVariable(&owner, parent, prefix, s, VexelValueType::Float);
    }
    void UInt(const VexelItem& owner, const std::string& parent, const std::string& prefix, const std::string& s) {
        ua.AddVexelVariable(&owner, parent, prefix, s, VexelValueType::UInt32);
    }

    // The object lies below the item's, but its variables still belong to the item as owner. If
    // the object is refused, only this defect's variables are missing and the next defect is still
    // tried. For item 7 without a unique prefix, a variable is named "VexelItem_7-Bearing-Live".
    void Defect(const VexelItem& item, const std::string& nodeName, int index) {
        std::string path;
        if (!ua.AddObjectNode(&item.path, kVexelDefectNames[index], "Defect", path)) return;
        const std::string prefix = nodeName + "-" + kVexelDefectNames[index];
        UInt(item, path, prefix, "Status");
        if (additInfo) UInt(item, path, prefix, "Status-head");
        UInt(item, path, prefix, "PointId");
        for (const char* s : {"SpeedHz", "Warning", "Danger", "Reference"}) Float(item, path, prefix, s);
        UInt(item, path, prefix, "Semaphore");
        for (const char* s : {"Live", "Live-min", "Live-max", "FastChange", "FastChange-warning", "FastChange-danger"})
            Float(item, path, prefix, s);
        UInt(item, path, prefix, "FastChange-semaphore");
        for (char letter : kAverageLetters) {
            const std::string l(1, letter);
            // The bare letter is the average itself, as in "VexelItem_7-Bearing-H"; the limits and
            // states add their suffix to it.
            Float(item, path, prefix, l);
            Float(item, path, prefix, l + "-min");
            Float(item, path, prefix, l + "-max");
            UInt(item, path, prefix, l + "-semaphoreStatus");
            if (additInfo)
                for (const char* s : {"-completed", "-cnt", "-numSamples"}) UInt(item, path, prefix, l + s);
        }
    }

    // Needs item.path, so it may run only after the item's own object has been made.
    void Provider(VexelItem& item) {
        const std::string prefix = VexelNodeName(tree, item);
        for (int index : kDefectCreationOrder) Defect(item, prefix, index);
        for (const char* s : {"acc_g", "acc_g_processed", "vel_mms", "speed_hz", "vel_band_min_hz", "vel_band_max_hz"})
            Float(item, item.path, prefix, s);
        UInt(item, item.path, prefix, "Semaphore");
        if (additInfo)
            for (const char* s : {"acc_status", "vel_status", "speed_hz_status"}) UInt(item, item.path, prefix, s);
    }

    void Item(VexelItem& item, const std::string& parentPath) {
        // A machine is described as "Part" too; only points differ.
        const char* description = item.kind == VexelItem::Kind::Point ? "Point" : "Part";
        // AddObjectNode fills item.path. On refusal the children are not tried either, as they
        // would have no parent to hang from.
        if (!ua.AddObjectNode(&parentPath, item.name, description, item.path)) return;
        Provider(item);
        const std::string prefix = VexelNodeName(tree, item);
        if (item.kind == VexelItem::Kind::Machine)
            ua.AddVexelVariable(&item, item.path, prefix, "advisor_text", VexelValueType::String);
        const plat::FileTime now = LocalNow();
        // The update cycle does not write the two band variables, so these writes, made once after
        // Provider has created them, are what clients go on reading.
        if (item.kind == VexelItem::Kind::Point && item.hasVelocityBand) {
            ua.WriteVexelFloat(&item, prefix + "-vel_band_min_hz", item.bandMinHz, UaStatus::Good, now);
            ua.WriteVexelFloat(&item, prefix + "-vel_band_max_hz", item.bandMaxHz, UaStatus::Good, now);
        } else {
            // The file gives this item no band: there is none to wait for.
            ua.WriteVexelFloat(&item, prefix + "-vel_band_min_hz", 0.0, UaStatus::GoodNoData, now);
            ua.WriteVexelFloat(&item, prefix + "-vel_band_max_hz", 0.0, UaStatus::GoodNoData, now);
        }
        for (auto& child : item.children) Item(*child, item.path);
    }
};

// ---- updates ----

// A quantity the engine has not measured: never taken (no time), or not
// available ("controlling cell has no data") and without a number.
bool unread(const VexelTimedValue& v) { return v.time == 0 || !v.Measured(); }

// Whether a reading stands behind the values the engine computed for an item:
// one of its measured quantities (velocity, acceleration, processed
// acceleration) was taken. A new engine copies records of every item before
// its first reading, with times but nothing measured.
bool has_reading(const VexelNodeValues& r) {
    // Speed is held outside this array and does not count: an item with only a speed taken is
    // still without a reading.
    for (const VexelTimedValue& v : r.values)
        if (!unread(v)) return true;
    return false;
}

// The time of the newest reading behind an item and those below it (0:
// none): a machine's report is built from all of its points.
plat::FileTime newest_reading(const VexelItem& item) {
    plat::FileTime newest = 0;
    // An unread quantity can carry a time, so the time alone must not make it the newest. With
    // points read at 100 and 250 and a part never read, the result is 250.
    for (const VexelTimedValue& v : item.values.values)
        if (!unread(v)) newest = std::max(newest, v.time);
    for (const auto& child : item.children) newest = std::max(newest, newest_reading(*child));
    return newest;
}

// A defect's live value as the engine sends it (after its output clean-up a
// 0.0 stands for none, a measured zero comes as a small number).
bool live_number(const VexelLiveValue& live) { return live.CarriesValue() && live.live != 0.0; }

// Each item's writes come in the same order every cycle: the first cycle
// resolves their names into the item's slots, the later ones walk the slots.
struct Updater {
    // UpdateVexelTree fills the first five members by position, so their order matters.
    UaPublisher& ua;
    // Must keep the value it had in an item's first cycle, and match the one used for publishing:
    // it decides which writes take place, and with that which slot each write gets.
    bool additInfo;
    const VexelTree& tree;
    plat::FileTime notBefore;
    plat::FileTime waitingSince;
    // The item being written; Write sets it together with next, and the helpers below depend on
    // both.
    VexelItem* item = nullptr;
    size_t next = 0; // the item's next slot
    // No reading behind the item's record: what it computed is not read yet.
    bool waiting = false;

    // The name is a callable that runs only when the slot is not yet known. In the first cycle the
    // list is empty, so the first write looks up its slot and stores it at 0; in the next cycle
    // the first write takes entry 0 without building a string. This holds only if each cycle makes
    // the same calls in the same order, so a new write must not depend on the values.
    template <typename Name>
    UaPublisher::Slot Slot(Name&& name) {
        if (next == item->slots.size()) item->slots.push_back(ua.FindSlot(item, name()));
        return item->slots[next++];
    }
    // A value without a time was never taken: the engine's record holds its
    // default, which no client may read as a reading.
    template <typename Name>
    void Float(Name&& name, double value, uint32_t status, plat::FileTime t) {
        // Both branches take exactly one slot, so an item can change between waiting and read
        // without shifting the writes that follow.
        if (t == 0 || waiting) ua.WriteNotYetRead(item, Slot(name), NotYetReadTime());
        else ua.WriteFloat(item, Slot(name), value, status, Taken(t));
    }
    template <typename Name>
    void UInt(Name&& name, uint32_t value, uint32_t status, plat::FileTime t) {
        if (t == 0 || waiting) ua.WriteNotYetRead(item, Slot(name), NotYetReadTime());
        else ua.WriteUInt32(item, Slot(name), value, status, Taken(t));
    }
    // The source time of a value taken at t.
    plat::FileTime Taken(plat::FileTime t) const { return std::max(t, notBefore); }
    // Since when the values not yet read wait (the clock read once a cycle without a mark).
    plat::FileTime NotYetReadTime() {
        // Settled at the first use and then shared, so that the unread values of one cycle carry
        // the same time.
        if (notYetRead == 0) notYetRead = waitingSince != 0 ? waitingSince : LocalNow();
        return notYetRead;
    }
    // 0 means not settled yet; the updater lives for a single cycle, so the next one starts
    // afresh.
    plat::FileTime notYetRead = 0;
    // A measured quantity stands for itself, reading or not.
    template <typename Name>
    void Timed(Name&& name, const VexelTimedValue& v) {
        // A quantity that counts as measured but has a status other than 0 keeps its number and is
        // marked GoodNoData.
        if (unread(v)) ua.WriteNotYetRead(item, Slot(name), NotYetReadTime());
        else
            ua.WriteFloat(item, Slot(name), SanitiseValue(v.value),
                          v.status != 0 ? UaStatus::GoodNoData : UaStatus::Good, Taken(v.time));
    }
    template <typename Name>
    void TimedState(Name&& name, const VexelTimedValue& v) {
        // Here the status is itself the value, so its quality is Good even when it reports a
        // problem with the quantity.
        if (unread(v)) ua.WriteNotYetRead(item, Slot(name), NotYetReadTime());
        else ua.WriteUInt32(item, Slot(name), v.status, UaStatus::Good, Taken(v.time));
    }

    void Defect(const std::string& nodeName, int index) {
        const VexelPointValues& d = item->values.points[size_t(index)];
        // Gives a callable for Slot, so the string is built only when it is needed. It refers to
        // nodeName, which is empty after the first cycle, and must not be kept beyond this call.
        auto p = [&](const char* s) {
            return [&nodeName, index, s] { return nodeName + "-" + kVexelDefectNames[index] + "-" + s; };
        };
        // One time serves the whole defect apart from its speed: when it is 0, the limits, the
        // fast change and the averages read as not yet read too.
        const plat::FileTime t = d.live.time;
        const uint32_t good = UaStatus::Good;
        // A reading that gave this defect no value (too slow, not computed): its value and state are none.
        const uint32_t live = live_number(d.live) ? good : UaStatus::GoodNoData;
        // The order here differs from that of publishing, which does no harm because slots are
        // found by name; it only has to be the same from cycle to cycle.
        if (additInfo) UInt(p("Status-head"), d.live.status, good, t);
        UInt(p("PointId"), uint32_t(d.point_id), good, t);
        UInt(p("Status"), d.live.status, good, t);
        // The speed is the item's, repeated under each defect. Timed does not look at waiting, so
        // that is tested here.
        if (waiting) ua.WriteNotYetRead(item, Slot(p("SpeedHz")), NotYetReadTime());
        else Timed(p("SpeedHz"), item->values.speed);
        // The limits stay Good when the reading gave no live value; only the state and the live
        // numbers take the quality in live.
        Float(p("Warning"), d.severity.warning, good, t);
        Float(p("Danger"), d.severity.danger, good, t);
        Float(p("Reference"), d.severity.ref100, good, t);
        UInt(p("Semaphore"), uint32_t(d.live.semaphore_status), live, t);
        Float(p("Live"), d.live.live, live, t);
        Float(p("Live-min"), SanitiseValue(d.live.minimum), live, t);
        Float(p("Live-max"), SanitiseValue(d.live.maximum), live, t);
        Float(p("FastChange"), d.fast_change.live, good, t);
        Float(p("FastChange-warning"), d.fast_change.warning, good, t);
        Float(p("FastChange-danger"), d.fast_change.danger, good, t);
        UInt(p("FastChange-semaphore"), uint32_t(d.fast_change.semaphore_status), good, t);
        const LongTermAverage* averages[4] = {&d.avg1, &d.avg2, &d.avg3, &d.avg4};
        for (int i = 0; i < 4; ++i) {
            const LongTermAverage& b = *averages[i];
            // The chain starts with a std::string, so the letter is appended as a character; an
            // empty s names the average itself.
            auto l = [&](const char* s) {
                return [&nodeName, index, i, s] {
                    return nodeName + "-" + kVexelDefectNames[index] + "-" + kAverageLetters[i] + s;
                };
            };
            // An average whose interval has not filled yet is not its settled value.
            const uint32_t settled = b.completed ? good : UaStatus::UncertainInitialValue;
            Float(l(""), SanitiseValue(b.avg), settled, t);
            Float(l("-min"), SanitiseValue(b.minimum), settled, t);
            Float(l("-max"), SanitiseValue(b.maximum), settled, t);
            // Only the average and its limits are uncertain while the interval fills; the state
            // and the counters are Good from the start.
            UInt(l("-semaphoreStatus"), uint32_t(b.semaphore_status), good, t);
            if (additInfo) {
                UInt(l("-completed"), b.completed ? 1u : 0u, good, t);
                UInt(l("-cnt"), uint32_t(b.cnt), good, t);
                UInt(l("-numSamples"), uint32_t(b.num_samples), good, t);
            }
        }
    }

    void Item(VexelItem& walked) {
        // Publishing did not go below a refused object either, so the whole subtree is left out.
        if (walked.path.empty()) return;
        Write(walked);
        for (const auto& child : walked.children) Item(*child);
    }

    void Write(VexelItem& walked) {
        item = &walked;
        next = 0;
        const VexelNodeValues& r = walked.values;
        // Has to be set before the first write, as Float, UInt and Defect read it.
        waiting = !has_reading(r);
        // The names only on the first cycle: later cycles find every slot kept.
        std::string prefix;
        // Each item writes at least its defects, so an empty slot list occurs only before its
        // first cycle. Later the prefix stays empty and no name is built from it.
        if (walked.slots.empty()) prefix = VexelNodeName(tree, walked);
        for (int index : kDefectCreationOrder) Defect(prefix, index);
        const VexelTimedValue& acc = r.values[1];
        auto n = [&prefix](const char* s) { return [&prefix, s] { return prefix + s; }; };
        bool anyLive = false;
        for (const VexelPointValues& d : r.points) anyLive = anyLive || live_number(d.live);
        // One defect with a live number is enough: five at 0.0 and one at 0.3 give Good, six at
        // 0.0 give GoodNoData. The time is that of the acceleration, so without one the state
        // waits even if a velocity was taken.
        UInt(n("-Semaphore"), uint32_t(r.max_semaphore), anyLive ? UaStatus::Good : UaStatus::GoodNoData, acc.time);
        Timed(n("-acc_g"), acc);
        Timed(n("-acc_g_processed"), r.values[2]);
        Timed(n("-vel_mms"), r.values[0]);
        Timed(n("-speed_hz"), r.speed);
        if (additInfo) {
            TimedState(n("-acc_status"), acc);
            TimedState(n("-vel_status"), r.values[0]);
            TimedState(n("-speed_hz_status"), r.speed);
        }
        if (walked.kind == VexelItem::Kind::Machine) {
            // Waiting concerns the machine's own record, not those of its points. When it is
            // false, the machine has a reading itself, so the time from newest_reading is never 0.
            if (waiting)
                ua.WriteNotYetRead(item, Slot(n("-advisor_text")), NotYetReadTime());
            else
                ua.WriteString(item, Slot(n("-advisor_text")), walked.advisorText,
                               walked.advisorText.empty() ? UaStatus::GoodNoData : UaStatus::Good,
                               Taken(newest_reading(walked)));
        }
        waiting = false;
    }
};

// The pointers lead into items held on the heap, so they stay valid while the tree keeps those
// items. If an id occurs twice, the item met later in the walk gets the values.
void collect(VexelItem& item, std::map<int32_t, VexelNodeValues*>& out) {
    out[item.id] = &item.values;
    for (auto& child : item.children) collect(*child, out);
}

} // namespace

bool ParseVexelTree(std::string_view text, std::unique_ptr<VexelTree>& tree, std::string& error) {
    // Cleared first, so no outcome leaves the caller with an earlier tree or message.
    tree.reset();
    error.clear();
    Json::Value root;
    if (!json_parse_text(error, text.data(), text.data() + text.size(), root)) return false;
    // Returns with an empty error, which is how a file of another kind is told apart from a
    // project refused below.
    if (!root.isObject()) return true;
    const Json::Value* type = json_find(root, "type");
    if (!type || !type->isString() || type->asString() != "root") return true;
    if (!vexel_project_is_one_tree(root)) {
        // The engine runs without such a file: no tree would get its values.
        error = kVexelNotOneTree;
        return true;
    }
    // From here on the caller gets a tree, even if it ends up without machines.
    tree = std::make_unique<VexelTree>();
    read_speed_inputs(root, *tree);
    if (const Json::Value* prefix = json_find(root, "uniqueueprefix"); prefix && prefix->isString())
        tree->uniquePrefix = prefix->asString();
    if (const Json::Value* subs = sub_items(root)) {
        for (const Json::Value& element : *subs) {
            std::string itemType, name;
            int32_t id = 0;
            // Only machines count directly below the root; a part or point there is skipped with
            // its subtree. The kind needs no assignment, as Machine is the default.
            if (!item_keys(element, itemType, name, id) || itemType != "machine") continue;
            auto machine = std::make_unique<VexelItem>();
            machine->name = name;
            machine->id = id;
            read_children(element, *machine);
            tree->machines.push_back(std::move(machine));
        }
    }
    return true;
}

bool LoadVexelTree(const std::string& path, std::unique_ptr<VexelTree>& tree) {
    // Binary mode hands the bytes to the parser without line end conversion.
    std::ifstream in(path, std::ios::binary);
    // This exit writes no log line and leaves tree as the caller passed it, unlike a parse
    // failure, which resets it.
    if (!in) return false;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    if (!ParseVexelTree(text, tree, error)) {
        WriteLog("Reading vexel tree error : %s", error.c_str());
        return false;
    }
    // Only a refused project has a reason to log; a root of another type passes silently, and both
    // return true with a null tree.
    if (!tree && !error.empty()) WriteLog("Vexel: %s: %s", path.c_str(), error.c_str());
    return true;
}

// Built from the id, not the name, so items of equal name stay distinct. Id 12 gives
// "VexelItem_12", and with the unique prefix "A" it gives "A_VexelItem_12".
std::string VexelNodeName(const VexelTree& tree, const VexelItem& item) {
    const std::string id = std::to_string(item.id);
    return tree.uniquePrefix.empty() ? "VexelItem_" + id : tree.uniquePrefix + "_VexelItem_" + id;
}

namespace {

// The longest suffix a defect's variable gets below its prefix and the defect's name.
constexpr std::string_view kLongestDefectSuffix = "FastChange-semaphore";

// Works out the longest names an item leads to, in bytes, so a UTF-8 character may count more than
// once. For a machine "Pump" with id 12 and no prefix, the object takes 10 + 1 + 17 = 28 bytes and
// the variable 12 + 1 + 17 + 1 + 20 = 51. A longer defect suffix added to the publisher must
// replace kLongestDefectSuffix.
std::string name_too_long(const VexelTree& tree, const VexelItem& item, const std::string& parentPath, int level) {
    const std::string path = parentPath + "\\" + item.name;
    size_t defect = 0;
    for (const char* name : kVexelDefectNames) defect = std::max(defect, std::strlen(name));
    // A defect's object lies one level below its item's.
    const size_t objectBytes = path.size() + 1 + defect;
    const size_t variableBytes = VexelNodeName(tree, item).size() + 1 + defect + 1 + kLongestDefectSuffix.size();
    if (objectBytes > kMaxUaNameBytes || variableBytes > kMaxUaNameBytes)
        return format("item %d at level %d would name %s of %zu bytes, at most %zu", int(item.id), level,
                      objectBytes > kMaxUaNameBytes ? "an object" : "a variable",
                      std::max(objectBytes, variableBytes), kMaxUaNameBytes);
    // Goes depth first and stops at the first name that does not fit, so only one reason is
    // reported.
    for (const auto& child : item.children)
        if (std::string why = name_too_long(tree, *child, path, level + 1); !why.empty()) return why;
    return {};
}

} // namespace

std::string VexelTreeNameTooLong(const VexelTree& tree) {
    for (const auto& [id, input] : tree.speedInputs)
        if (input.opcNode.size() > kMaxUaNameBytes)
            return format("speed input %d would name a variable of %zu bytes, at most %zu", int(id),
                          input.opcNode.size(), kMaxUaNameBytes);
    // "Vexel" must be the name that PublishVexelTree gives the root object, or the path lengths
    // would be wrong.
    for (const auto& machine : tree.machines)
        if (std::string why = name_too_long(tree, *machine, "Vexel", 1); !why.empty()) return why;
    return {};
}

std::map<int32_t, VexelNodeValues*> VexelDestinations(VexelTree& tree) {
    std::map<int32_t, VexelNodeValues*> out;
    for (auto& machine : tree.machines) collect(*machine, out);
    // Set after the walk, so that it also overrides an item whose id is 0.
    out[0] = nullptr;
    return out;
}

void PublishVexelTree(VexelTree& tree, UaPublisher& ua, bool additInfo,
                      std::function<bool(const VexelSpeedInput& input, const float* value)> onSpeed) {
    std::string root;
    // Without the root object nothing is published; the item paths stay empty and later updates
    // write nothing.
    if (!ua.AddObjectNode(nullptr, "Vexel", "Project", root)) return;
    Publisher p{tree, ua, additInfo, std::move(onSpeed)};
    for (const auto& [id, input] : tree.speedInputs) {
        // The callback outlives this function and its Publisher, so it carries its own copies of
        // the input and the handler.
        VexelSpeedInput copy = input;
        auto onSpeedCopy = p.onSpeed;
        ua.AddSpeedInputVariable(root, input.opcNode, [copy, onSpeedCopy](const float* value) {
            // Without a handler each write is accepted.
            return !onSpeedCopy || onSpeedCopy(copy, value);
        });
    }
    for (auto& machine : tree.machines) p.Item(*machine, root);
}

void UpdateVexelTree(VexelTree& tree, UaPublisher& ua, bool additInfo, plat::FileTime notBefore,
                     plat::FileTime waitingSince) {
    // Declared before the updater and alive until the function returns, so that it spans all
    // writes of this update.
    UaPublisher::Cycle cycle(ua);
    Updater u{ua, additInfo, tree, notBefore, waitingSince};
    for (const auto& machine : tree.machines) u.Item(*machine);
}

} // namespace k2200::service
