#pragma once
// JSON values from and to text in tests.
#include <json/value.h>

#include <string>

#include "core/json/Json.h"

namespace testsupport {

inline Json::Value parse(const char* text) {
    Json::Value v;
    k2200::json_parse(text, v);
    return v;
}

// The compact text of a value: numbers compare by how they are written, not
// by the integer kind jsoncpp holds them in.
inline std::string js(const Json::Value& v) {
    std::string text;
    k2200::json_to_string(v, text);
    return text;
}

// A JSON text in the compact form js gives.
inline std::string canon(const char* text) { return js(parse(text)); }

} // namespace testsupport
