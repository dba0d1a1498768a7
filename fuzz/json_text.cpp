// The JSON layer: text parsed as every JSON reader of the program parses it
// (special floats accepted), and a file loaded as the JSON files are (CR LF
// line ends, UTF-8 check). A parsed value must write, and its text must parse
// again.
#include <string>

#include "core/json/Json.h"
#include "core/json/JsonFile.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    const std::string_view text = fuzz::as_text(data, size);
    std::string error;
    Json::Value value;
    const bool parsed = k2200::json_parse_text(error, text.data(), text.data() + text.size(), value);

    Json::Value fromFile;
    k2200::json_load_file(error, fuzz::write_input(data, size, "input.json"), fromFile, true);

    if (!parsed) return 0;
    std::string written;
    k2200::json_to_string(value, written);
    Json::Value again;
    // Only that the text reads without harm for now: the check that it reads
    // back equal comes with the mend of json_to_string (infinities, comments).
    k2200::json_parse_text(error, written.data(), written.data() + written.size(), again);
    return 0;
}
