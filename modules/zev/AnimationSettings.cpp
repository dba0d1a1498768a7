/*
 * Converts animation settings to and from JSON and matches their stored buffer ids to real
 * buffers. Read and Write use the same keys, so a key changed in one must change in the other. Ids
 * are kept as plain numbers until Resolve looks them up in the buffers the caller offers.
 */
#include "modules/zev/AnimationSettings.h"

#include <json/json.h>

#include "core/buffers/DataBuffer.h"
#include "core/buffers/SignalBuffers.h"
#include "core/json/Json.h"

namespace zev {

AnimationSettings AnimationSettings::Read(const Json::Value& value) {
    // Filled as a local, so an exception on the way leaves the caller's settings untouched.
    AnimationSettings s;
    s.modelName = value["model name"].asString();
    s.model = Model::Read(value["model"]);
    const Json::Value& parameters = value["parameters"];
    if (parameters.isObject()) {
        k2200::json_get_double(parameters["vibration scale"], s.vibrationScale);
        k2200::json_get_double(parameters["playback speed"], s.playbackSpeed);
    }
    // Index access throws the library's type error for an object; a scalar
    // has no elements.
    const Json::Value& bindings = value["dirs to buffers"];
    for (Json::ArrayIndex i = 0; i < bindings.size(); ++i) {
        const Json::Value& b = bindings[i];
        // A direction listed twice keeps its last buffer.
        s.bufferIds[JsonAsInt(b["dir id"])] = JsonAsInt(b["buf id"]);
    }
    return s;
}

Json::Value AnimationSettings::Write(const AnimationSettings& settings) {
    Json::Value out(Json::objectValue);
    out["model name"] = settings.modelName;
    out["model"] = Model::Write(settings.model);
    Json::Value& parameters = out["parameters"];
    k2200::json_set_double(parameters["vibration scale"], settings.vibrationScale);
    k2200::json_set_double(parameters["playback speed"], settings.playbackSpeed);
    // The array comes into being with the first append; without bindings the key is absent, which
    // Read takes as none.
    for (const auto& [dir, buffer] : settings.bufferIds) {
        Json::Value item(Json::objectValue);
        item["dir id"] = dir;
        item["buf id"] = buffer;
        out["dirs to buffers"].append(item);
    }
    return out;
}

std::map<int32_t, k2200::DataBuffer*> AnimationSettings::Resolve(
    const std::vector<k2200::DataBuffer*>& buffers) const {
    std::map<int64_t, k2200::DataBuffer*> byId;
    // Null entries are skipped, and of two buffers with one id the later wins.
    for (k2200::DataBuffer* b : buffers)
        if (b) byId[b->ItemId()] = b;
    std::map<int32_t, k2200::DataBuffer*> bound;
    for (const auto& [dir, id] : bufferIds) {
        const auto it = byId.find(id);
        // Bindings whose buffer is absent or not a time waveform are left out, so the result may
        // be smaller than bufferIds. The pointers stay owned by others.
        if (it != byId.end() && dynamic_cast<k2200::DataBufferTime*>(it->second)) bound[dir] = it->second;
    }
    return bound;
}

// Numbers are compared exactly. A new field must be added here, or changes to it go unnoticed.
bool AnimationSettings::operator==(const AnimationSettings& other) const {
    return modelName == other.modelName && model == other.model && vibrationScale == other.vibrationScale &&
           playbackSpeed == other.playbackSpeed && bufferIds == other.bufferIds;
}

} // namespace zev
