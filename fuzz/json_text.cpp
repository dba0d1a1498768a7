// The JSON layer: text parsed as every JSON reader of the program parses it
// (special floats accepted), and a file loaded as the JSON files are (CR LF
// line ends, UTF-8 check); the typed getters read every value of it. A parsed
// value must write, and its text must parse back to the same text.
#include <cstdint>
#include <string>

#include "core/json/Json.h"
#include "core/json/JsonFile.h"
#include "fuzz/FuzzSupport.h"

namespace {

struct Date {
    int32_t year = 0, month = 0, day = 0;
};

// Every getter on every value; none may fail other than by answering false.
void read_all(const Json::Value& value) {
    char c;
    uint32_t u;
    int32_t i;
    float f;
    double d;
    std::string s;
    bool b;
    k2200::json_get_char(value, c);
    k2200::json_get_uint(value, u);
    k2200::json_get_int(value, i);
    k2200::json_get_float(value, f);
    k2200::json_get_double(value, d);
    k2200::json_get_string(value, s);
    k2200::json_get_bool(value, b);
    plat::FileTime time = 0;
    k2200::json_get_filetime(value, time);
    Date date;
    k2200::json_get_date(date, value);
    k2200::json_get_hex(value, 0);
    char field[8];
    uint32_t codePage = 1252;
    const k2200::JsonCharText text(field, sizeof field, &codePage);
    if (text.Read(value)) {
        Json::Value out;
        text.Write(out);
    }
    k2200::json_find(value, "name");
    Json::Value member;
    k2200::json_member_n(member, value, 1);
    if (value.isObject() || value.isArray())
        for (const Json::Value& element : value) read_all(element);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    const std::string_view text = fuzz::as_text(data, size);
    std::string error;
    Json::Value value;
    const bool parsed = k2200::json_parse_text(error, text.data(), text.data() + text.size(), value);

    Json::Value fromFile;
    k2200::json_load_file(error, fuzz::write_input(data, size, "input.json"), fromFile, true);

    if (!parsed) return 0;
    read_all(value);
    std::string written;
    k2200::json_to_string(value, written);
    // What it writes must read back. Text that is not UTF-8 comes back with
    // U+FFFD (which can reorder the members), so from the second writing on
    // the text must stay the same (text, not values, so that NaN counts as kept).
    Json::Value again;
    if (!k2200::json_parse_text(error, written.data(), written.data() + written.size(), again))
        fuzz::fail("written JSON does not parse back");
    std::string second, third;
    k2200::json_to_string(again, second);
    Json::Value thrice;
    if (!k2200::json_parse_text(error, second.data(), second.data() + second.size(), thrice))
        fuzz::fail("written JSON does not parse back");
    k2200::json_to_string(thrice, third);
    if (third != second) fuzz::fail("written JSON reads back different");
    return 0;
}
