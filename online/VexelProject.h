#pragma once
// The condition project "script.vexel": a JSON tree of machines, machine parts
// and points with the sensors of the AC channels and the tacho inputs. The
// reader turns it into one project item per point (a condition measurement)
// and a tree of node descriptions from which the value tree is built.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/records/ProjectItem.h"
#include "core/sensors/Sensor.h"
#include "core/sensors/TachoSettings.h"

namespace Json {
class Value;
}

namespace k2200 {

struct VexelNodeDescription {
    int32_t id = 0;
    std::string name;  // UTF-8 as in the file
    bool isPoint = false;
    bool stopMeasuring = false;
    std::vector<VexelNodeDescription> children;
};

struct VexelProjectDescription {
    // Channel and tacho numbers a script can hold: AC channels 0-255, tachos 0-63.
    static constexpr uint32_t kMaxSensorKey = 255;
    static constexpr uint32_t kMaxTachoKey = 63;

    std::string projectName;
    std::vector<k2200_item> items;
    std::map<uint32_t, Sensor> sensors;
    std::map<uint32_t, TachoSettings> tachos;
    VexelNodeDescription root;
};

// Whether a condition project read from a file describes one tree: no node
// below the top is of type "root" (the nodes its readers walk: objects in
// "subitems" arrays, a point's members not descended). Both the engine's
// reader and the service's refuse a file that does not.
bool vexel_project_is_one_tree(const Json::Value& root);
// Why such a file is refused, for the log lines of both readers.
extern const char* const kVexelNotOneTree;

class VexelProjectReader {
public:
    explicit VexelProjectReader(VexelProjectDescription& description) : description_(description) {}
    // Reads the root object with measuring on: members of the wrong type keep
    // their defaults. False when the file is not one tree
    // (vexel_project_is_one_tree): nothing is read then.
    bool Read(const Json::Value& root);

    // Longest point name in bytes (the item's 50-byte field), cut on a character.
    static constexpr size_t kMaxPointNameBytes = 49;

private:
    // One node and, unless it is a point, its subtree. Only at the top does
    // type "root" make the root.
    void ReadNode(const Json::Value& node, bool stop);
    void ReadPoint(const Json::Value& node, int32_t id, bool hasId, const std::string& name, bool stop);
    // The node description being filled, found from the root by the child
    // indices of place_ (a pointer would not survive its parent growing).
    VexelNodeDescription& Current();

    VexelProjectDescription& description_;
    bool hasCurrent_ = false;
    std::vector<size_t> place_;
    size_t depth_ = 0;
    uint32_t machineId_ = 0;
    uint32_t machinePartId_ = 0;
};

} // namespace k2200
