// The condition project "script.vexel" as the engine's loader reads it: any
// JSON text gives a description or is refused as not one tree; point names
// stay within their field, channel and tacho numbers within what a script
// holds, and a tree under a top "root" holds one point node per item.
#include <json/value.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "core/json/Json.h"
#include "fuzz/FuzzSupport.h"
#include "online/VexelProject.h"

namespace {

size_t point_nodes(const k2200::VexelNodeDescription& node) {
    size_t n = node.isPoint ? 1 : 0;
    for (const k2200::VexelNodeDescription& child : node.children) n += point_nodes(child);
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    Json::Value doc;
    k2200::json_parse(fuzz::as_text(data, size), doc);
    k2200::VexelProjectDescription d;
    if (!k2200::VexelProjectReader(d).Read(doc)) return 0;
    const Json::Value* type = doc.isObject() ? k2200::json_find(doc, "type") : nullptr;
    if (type && type->isString() && type->asString() == "root" && point_nodes(d.root) != d.items.size())
        fuzz::fail("the tree's points are not the items");
    for (const k2200::k2200_item& item : d.items) {
        const size_t length = strnlen(item.name, sizeof item.name);
        if (length > k2200::VexelProjectReader::kMaxPointNameBytes) fuzz::fail("a point name overruns its field");
    }
    if (!d.sensors.empty() && d.sensors.rbegin()->first > k2200::VexelProjectDescription::kMaxSensorKey)
        fuzz::fail("a sensor number beyond the script's channels");
    if (!d.tachos.empty() && d.tachos.rbegin()->first > k2200::VexelProjectDescription::kMaxTachoKey)
        fuzz::fail("a tacho number beyond the script's inputs");
    return 0;
}
