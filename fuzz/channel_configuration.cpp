// An engine script as Get channel configuration reads it: the bytes as the
// script file, loaded, then its cards as the answer's JSON text, which must
// parse back with one board per card and four sensors of each kind per card.
#include <json/json.h>

#include <cstdint>

#include "core/json/Json.h"
#include "fuzz/FuzzSupport.h"
#include "online/MeasScript.h"
#include "server/commands/CommandContext.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    k2200::MeasScript script;
    if (script.LoadFile(fuzz::write_input(data, size, "script.k58")) != 0) return 0;
    const std::string text = k2200::service::ChannelConfigurationText(script);
    Json::Value back;
    std::string error;
    if (!k2200::json_parse_text(error, text.data(), text.data() + text.size(), back))
        fuzz::fail("the answer does not parse");
    const Json::ArrayIndex cards = script.GetChannelCount();
    if (cards == 0) {
        if (!back.isNull()) fuzz::fail("a script without cards answers more than null");
        return 0;
    }
    if (back["JsonBoards"].size() != cards || back["JsonACSensors"].size() != 4 * cards ||
        back["JsonDCSensors"].size() != 4 * cards)
        fuzz::fail("the answer's arrays do not follow the cards");
    return 0;
}
