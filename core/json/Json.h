#pragma once
// Typed access to Json::Value members and JSON texts. Getters leave the field
// unchanged and return false for a value of the wrong type; nothing here throws
// for a wrong type or a missing member. Every parse accepts the literals NaN,
// Infinity and -Infinity.
#include <json/json.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/Time.h"

namespace k2200 {

bool json_get_char(const Json::Value& value, char& out);         // integer: its low 8 bits
bool json_get_uint(const Json::Value& value, uint32_t& out);
bool json_get_int(const Json::Value& value, int32_t& out);
// A number, or the strings "Infinity" / "-Infinity".
bool json_get_float(const Json::Value& value, float& out);
bool json_get_double(const Json::Value& value, double& out);
bool json_get_string(const Json::Value& value, std::string& out);  // UTF-8 bytes unchanged
bool json_get_bool(const Json::Value& value, bool& out);          // boolean, or integer != 0
// Always true; an object gives its integer members "low" and "high" to the halves.
bool json_get_filetime(const Json::Value& value, plat::FileTime& out);

void json_set_char(Json::Value& out, char c);  // as an unsigned number 0-255
void json_set_uint(Json::Value& out, uint32_t v);
void json_set_int(Json::Value& out, int32_t v);
void json_set_float(Json::Value& out, float v);  // as a double
void json_set_double(Json::Value& out, double v);
void json_set_string(Json::Value& out, const std::string& v);
void json_set_bool(Json::Value& out, bool v);
// {"low": signed low half, "high": signed high half, "text": "YYYY-MM-DD HH:MM:SS"}
// (the text is for people and never read back).
void json_set_filetime(Json::Value& out, plat::FileTime t);

// The member key of an object as an unsigned 32-bit integer (json_get_uint), or
// as a string; the default when the value is no object, the member is missing
// or of another type.
uint32_t json_get_uint_or(const Json::Value& object, const char* key, uint32_t defaultValue);
std::string json_get_string_or(const Json::Value& object, const char* key, const std::string& defaultValue);

// The member, or nullptr when the value is null, not an object or has no such member.
const Json::Value* json_find_key(const Json::Value& value, const std::string& key);
const Json::Value* json_find(const Json::Value& value, const char* key);
// A copy of the member, or a null value in the same cases.
void json_member(Json::Value& out, const Json::Value& object, const std::string& key);
void json_member(Json::Value& out, const Json::Value& object, const char* key);
// The member named by the decimal text of n.
void json_member_n(Json::Value& out, const Json::Value& object, int n);
// The member named by the decimal text of n, created (null) when missing. The
// value must be an object or null.
Json::Value& json_slot_n(Json::Value& object, int n);

// Dates: any record with integer fields year, month and day. Reading leaves a
// field unchanged when its member is missing or not an unsigned number.
// no program calls this: the pair of json_set_date; no stored JSON file the Parts give holds a date
template <class DateRecord>
void json_get_date(DateRecord& out, const Json::Value& object) {
    auto read = [&object](const char* key, auto& field) {
        uint32_t v = 0;
        if (const Json::Value* m = json_find(object, key); m && json_get_uint(*m, v))
            field = static_cast<std::remove_reference_t<decltype(field)>>(v);
    };
    read("year", out.year);
    read("month", out.month);
    read("day", out.day);
}
// no program calls this: the pair of json_get_date; no stored JSON file the Parts give holds a date
template <class DateRecord>
void json_set_date(Json::Value& object, const DateRecord& date) {
    json_set_uint(object["year"], static_cast<uint32_t>(date.year));
    json_set_uint(object["month"], static_cast<uint32_t>(date.month));
    json_set_uint(object["day"], static_cast<uint32_t>(date.day));
}

// A string "#<hex digits>" as a number (a colour); otherwise the default.
uint32_t json_get_hex(const Json::Value& value, uint32_t defaultValue);

// A fixed-size narrow text field of a binary record with its optional code page.
class JsonCharText {
public:
    JsonCharText(char* text, size_t size, uint32_t* codePage = nullptr)
        : text_(text), size_(size), codePage_(codePage) {}

    // False when the value is not a string; otherwise the UTF-8 bytes, cut to
    // the field and terminated, with 65001 as the code page.
    bool Read(const Json::Value& value) const;
    // The text as a UTF-8 string, converted from its code page when that is not 65001.
    void Write(Json::Value& out) const;

private:
    char* text_;
    size_t size_;
    uint32_t* codePage_;
};

// Parses with NaN/Infinity accepted; reports nothing (callers test the value).
// No parse throws: text nested deeper than the parser allows fails like any
// other bad text (json_parse leaves a null value then).
void json_parse(std::string_view text, Json::Value& out);
// Parses the byte range; the parser's messages go into error.
bool json_parse_text(std::string& error, const char* begin, const char* end, Json::Value& out);
// As json_parse_text over a zero-terminated buffer, without its last byte.
bool json_parse_buffer(std::string& error, const std::vector<char>& buffer, Json::Value& out);
// The compact text: no indentation, no line breaks, no comments; NaN and the
// infinities as the literals the parsers accept. It always parses back.
void json_to_string(const Json::Value& value, std::string& out);

} // namespace k2200
