/*
 * Fills a table of alarm levels from a JSON array when an id is missing, and hands out references
 * that outlive later reads. Get looks in the id map, reads the array on a miss and looks once more
 * before it throws. The map holds plain pointers into levels_, which owns the levels, so a
 * replaced level stays alive until Clear.
 */
#include "core/limits/AlarmLevel.h"

#include <json/value.h>

#include <atomic>
#include <stdexcept>

#include "core/json/Json.h"
#include "core/limits/ExHelpers.h"

namespace k2200 {

namespace {

std::atomic<uint32_t> g_referenceColor{0};

} // namespace

// Relaxed order is enough: the colour stands alone and no other data is published through it.
uint32_t graph_reference_color() { return g_referenceColor.load(std::memory_order_relaxed); }
void set_graph_reference_color(uint32_t color) { g_referenceColor.store(color, std::memory_order_relaxed); }

const AlarmLevel& AlarmLevelTable::Get(uint32_t id, const Json::Value& alarms) {
    if (const AlarmLevel* level = Find(id)) return *level;
    Read(alarms);
    if (const AlarmLevel* level = Find(id)) return *level;
    throw std::out_of_range("invalid map<K, T> key");
}

const AlarmLevel* AlarmLevelTable::Find(uint32_t id) const {
    const auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : it->second;
}

void AlarmLevelTable::Clear() {
    // Both containers must be emptied together, as a pointer left in the map would dangle.
    byId_.clear();
    levels_.clear();
}

void AlarmLevelTable::Read(const Json::Value& alarms) {
    if (!alarms.isArray()) return;
    // Taken once, so one pass uses a single default even if the colour is set meanwhile.
    const uint32_t defaultColor = graph_reference_color();
    // The level each id ends with in this reading (a later entry wins).
    std::map<uint32_t, AlarmLevel> read;
    for (const Json::Value& entry : alarms) {
        if (!entry.isObject()) continue;
        uint32_t id = 0;
        const Json::Value* idMember = json_find(entry, "id");
        if (!idMember || !json_get_uint(*idMember, id)) continue;
        const Json::Value* colorMember = json_find(entry, "color");
        AlarmLevel level(Ex::from_utf8(json_get_string_or(entry, "name", "")),
                         json_get_uint_or(entry, "severity", 0),
                         colorMember ? json_get_hex(*colorMember, defaultColor) : defaultColor);
        // With entries A then B for id 3, just B is compared with the held level below; comparing
        // entry by entry would add A and B again on each read.
        read.insert_or_assign(id, std::move(level));
    }
    for (auto& [id, level] : read) {
        // An unchanged level is kept: reading the array on every miss must not
        // pile up copies of the same levels.
        const AlarmLevel* held = Find(id);
        if (held && *held == level) continue;
        // Each level has its own heap block, so growth of the vector moves pointers and not the
        // levels callers refer to.
        levels_.push_back(std::make_unique<AlarmLevel>(std::move(level)));
        byId_[id] = levels_.back().get();
    }
}

} // namespace k2200
