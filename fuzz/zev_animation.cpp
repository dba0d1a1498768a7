// Reads animation settings from the input's JSON. Settings that read must
// write and read back with their name and bindings, and settle: a second
// round writes the same text as the first.
#include <json/json.h>

#include "core/json/Json.h"
#include "fuzz/FuzzSupport.h"
#include "modules/zev/AnimationSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    Json::Value root;
    std::string error;
    const char* input = reinterpret_cast<const char*>(data);
    if (!k2200::json_parse_text(error, input, input + size, root)) return 0;
    zev::AnimationSettings settings;
    try {
        settings = zev::AnimationSettings::Read(root);
    } catch (const Json::Exception&) {
        return 0;  // a value of the wrong kind gives no settings
    }
    // Angles pass through degrees, so the text settles after one round.
    auto round = [](const zev::AnimationSettings& s) { return zev::AnimationSettings::Read(zev::AnimationSettings::Write(s)); };
    auto text = [](const zev::AnimationSettings& s) {
        std::string out;
        k2200::json_to_string(zev::AnimationSettings::Write(s), out);
        return out;
    };
    const zev::AnimationSettings once = round(settings);
    if (once.bufferIds != settings.bufferIds || once.modelName != settings.modelName)
        fuzz::fail("written settings lost their name or bindings");
    if (text(round(once)) != text(once)) fuzz::fail("written settings do not settle");
    return 0;
}
