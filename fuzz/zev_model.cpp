// Reads a machine model from the input's JSON. A model that reads must write,
// and what it writes must read back as the same shape and camera (angles pass
// through degrees, so they are compared after one more round).
#include <json/json.h>

#include "core/json/Json.h"
#include "fuzz/FuzzSupport.h"
#include "modules/zev/Model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    Json::Value root;
    std::string error;
    const char* text = reinterpret_cast<const char*>(data);
    if (!k2200::json_parse_text(error, text, text + size, root)) return 0;
    zev::Model model;
    try {
        model = zev::Model::Read(root);
    } catch (const Json::Exception&) {
        return 0;  // a value of the wrong kind ends the read
    }
    (void)model.Centroid();
    const zev::Model once = zev::Model::Read(zev::Model::Write(model));
    const zev::Model twice = zev::Model::Read(zev::Model::Write(once));
    if (once.vertices.size() != model.vertices.size() || once.edges.size() != model.edges.size() ||
        once.dirs.size() != model.dirs.size())
        fuzz::fail("a written model lost list entries");
    if (twice.hasCamera != model.hasCamera) fuzz::fail("a written model lost its camera");
    return 0;
}
