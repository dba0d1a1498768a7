#pragma once
// Alarm levels: the named, coloured severity classes of a project's limits
// document ("alarms": [{"id", "name", "severity", "color"}, ...]), kept per
// graph window in a table that reads the array when an id is first asked for.
// A level keeps its colour (0x00BBGGRR); the graph layer makes its pen and
// brush from it.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Json {
class Value;
}

namespace k2200 {

// The colour of the graph reference curve, the colour of a level without one.
// 0 (black) until the colour profile sets it at start-up.
uint32_t graph_reference_color();
void set_graph_reference_color(uint32_t color);

class AlarmLevel {
public:
    AlarmLevel(std::string name, uint32_t severity, uint32_t color)
        : name_(std::move(name)), severity_(severity), color_(color) {}

    const std::string& GetName() const { return name_; }
    // A greater value is more severe.
    uint32_t GetSeverity() const { return severity_; }
    uint32_t GetColor() const { return color_; }

    bool operator==(const AlarmLevel&) const = default;

private:
    std::string name_;
    uint32_t severity_;
    uint32_t color_;
};

// Alarm id -> level. References handed out stay valid until Clear or the
// table's end, also when a later read gives the id another level.
class AlarmLevelTable {
public:
    AlarmLevelTable() = default;
    AlarmLevelTable(const AlarmLevelTable&) = delete;
    AlarmLevelTable& operator=(const AlarmLevelTable&) = delete;

    // The level of the id. An id not yet held reads the whole array again (a
    // value that is no array has no entries): each object entry with an
    // unsigned 32-bit "id" sets that id's level ("name" default empty,
    // "severity" default 0, "color" "#<hex>" default the graph reference
    // colour); a later entry of the same id wins. An id that no entry defines
    // throws std::out_of_range "invalid map<K, T> key".
    const AlarmLevel& Get(uint32_t id, const Json::Value& alarms);
    // The level held for the id, or null; reads nothing.
    const AlarmLevel* Find(uint32_t id) const;
    // Frees every level; references to them end here.
    void Clear();

    size_t Size() const { return byId_.size(); }

private:
    void Read(const Json::Value& alarms);

    std::map<uint32_t, const AlarmLevel*> byId_;
    // Every level made since the last Clear, replaced ones included.
    std::vector<std::unique_ptr<AlarmLevel>> levels_;
};

} // namespace k2200
