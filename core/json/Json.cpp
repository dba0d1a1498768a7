#include "core/json/Json.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "core/text/Format.h"
#include "platform/Encoding.h"

namespace k2200 {
namespace {

std::unique_ptr<Json::CharReader> make_reader() {
    Json::CharReaderBuilder builder;
    builder["allowSpecialFloats"] = true;
    return std::unique_ptr<Json::CharReader>(builder.newCharReader());
}

// The parser throws, instead of failing, on text nested deeper than its stack
// limit; for the callers that is text that is no JSON.
bool parse_range(const char* begin, const char* end, Json::Value& out, std::string& error) {
    try {
        return make_reader()->parse(begin, end, &out, &error);
    } catch (const Json::Exception& e) {
        out = Json::Value();
        error = e.what();
        return false;
    }
}

// Bytes of an unknown page: each byte as the character of the same number, so
// that the stored text is valid UTF-8 and nothing is lost.
std::string latin1_to_utf8(std::string_view bytes) {
    std::string out;
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            out += c;
        } else {
            out += static_cast<char>(0xC0 | (b >> 6));
            out += static_cast<char>(0x80 | (b & 0x3F));
        }
    }
    return out;
}

bool get_special(const Json::Value& value, double& out) {
    if (value.isNumeric()) {
        out = value.asDouble();
        return true;
    }
    if (value.isString()) {
        const std::string s = value.asString();
        if (s == "Infinity") {
            out = std::numeric_limits<double>::infinity();
            return true;
        }
        if (s == "-Infinity") {
            out = -std::numeric_limits<double>::infinity();
            return true;
        }
    }
    return false;
}

} // namespace

// no program calls this: one of the typed JSON getters; the Parts name no reader of a byte (the cell forms read
// their bytes with get_byte, which refuses a number above 255 where this keeps the low 8 bits)
bool json_get_char(const Json::Value& value, char& out) {
    if (!value.isInt()) return false;
    out = static_cast<char>(static_cast<uint8_t>(value.asInt() & 0xFF));
    return true;
}

bool json_get_uint(const Json::Value& value, uint32_t& out) {
    if (!value.isUInt()) return false;
    out = value.asUInt();
    return true;
}

bool json_get_int(const Json::Value& value, int32_t& out) {
    if (!value.isInt()) return false;
    out = value.asInt();
    return true;
}

bool json_get_float(const Json::Value& value, float& out) {
    double d = 0;
    if (!get_special(value, d)) return false;
    out = static_cast<float>(d);
    return true;
}

bool json_get_double(const Json::Value& value, double& out) {
    return get_special(value, out);
}

bool json_get_string(const Json::Value& value, std::string& out) {
    if (!value.isString()) return false;
    out = value.asString();
    return true;
}

bool json_get_bool(const Json::Value& value, bool& out) {
    if (value.isBool()) {
        out = value.asBool();
        return true;
    }
    if (value.type() == Json::intValue) {
        out = value.asLargestInt() != 0;
        return true;
    }
    if (value.type() == Json::uintValue) {
        out = value.asLargestUInt() != 0;
        return true;
    }
    return false;
}

bool json_get_filetime(const Json::Value& value, plat::FileTime& out) {
    if (!value.isObject()) return true;
    uint64_t u = static_cast<uint64_t>(out);
    auto half = [&value](const char* key, uint32_t& h) {
        const Json::Value* m = json_find(value, key);
        if (m && (m->isInt() || m->isUInt())) h = static_cast<uint32_t>(m->asLargestInt());
    };
    uint32_t low = static_cast<uint32_t>(u);
    uint32_t high = static_cast<uint32_t>(u >> 32);
    half("low", low);
    half("high", high);
    out = static_cast<plat::FileTime>((static_cast<uint64_t>(high) << 32) | low);
    return true;
}

// no program calls this: one of the typed JSON setters; no Part names a writer of a byte through it (the cell
// forms write their bytes as integers of the same value)
void json_set_char(Json::Value& out, char c) {
    out = Json::Value(static_cast<Json::UInt>(static_cast<uint8_t>(c)));
}
void json_set_uint(Json::Value& out, uint32_t v) { out = Json::Value(static_cast<Json::UInt>(v)); }
void json_set_int(Json::Value& out, int32_t v) { out = Json::Value(static_cast<Json::Int>(v)); }
void json_set_float(Json::Value& out, float v) { out = Json::Value(static_cast<double>(v)); }
void json_set_double(Json::Value& out, double v) { out = Json::Value(v); }
void json_set_string(Json::Value& out, const std::string& v) { out = Json::Value(v); }
void json_set_bool(Json::Value& out, bool v) { out = Json::Value(v); }

void json_set_filetime(Json::Value& out, plat::FileTime t) {
    const auto u = static_cast<uint64_t>(t);
    plat::SystemTime st;
    if (!plat::filetime_to_systemtime(t, st)) st = plat::SystemTime{};
    out = Json::Value(Json::objectValue);
    out["low"] = static_cast<Json::Int>(static_cast<int32_t>(static_cast<uint32_t>(u)));
    out["high"] = static_cast<Json::Int>(static_cast<int32_t>(static_cast<uint32_t>(u >> 32)));
    out["text"] = format("%4d-%02d-%02d %02d:%02d:%02d", st.year, st.month, st.day, st.hour,
                         st.minute, st.second);
}

const Json::Value* json_find_key(const Json::Value& value, const std::string& key) {
    if (!value.isObject()) return nullptr;
    return value.find(key.data(), key.data() + key.size());
}

const Json::Value* json_find(const Json::Value& value, const char* key) {
    if (!value.isObject() || !key) return nullptr;
    return value.find(key, key + std::strlen(key));
}

void json_member(Json::Value& out, const Json::Value& object, const std::string& key) {
    const Json::Value* m = json_find_key(object, key);
    out = m ? *m : Json::Value();
}

void json_member(Json::Value& out, const Json::Value& object, const char* key) {
    const Json::Value* m = json_find(object, key);
    out = m ? *m : Json::Value();
}

// no program calls this: one of the JSON field helpers for numbered members
void json_member_n(Json::Value& out, const Json::Value& object, int n) {
    json_member(out, object, std::to_string(n));
}

// no program calls this: one of the JSON field helpers for numbered members
Json::Value& json_slot_n(Json::Value& object, int n) {
    return object[std::to_string(n)];
}

uint32_t json_get_uint_or(const Json::Value& object, const char* key, uint32_t defaultValue) {
    uint32_t v = defaultValue;
    if (const Json::Value* member = json_find(object, key)) json_get_uint(*member, v);
    return v;
}

std::string json_get_string_or(const Json::Value& object, const char* key, const std::string& defaultValue) {
    std::string v = defaultValue;
    if (const Json::Value* member = json_find(object, key)) json_get_string(*member, v);
    return v;
}

uint32_t json_get_hex(const Json::Value& value, uint32_t defaultValue) {
    if (!value.isString()) return defaultValue;
    const std::string s = value.asString();
    if (s.size() < 2 || s[0] != '#') return defaultValue;
    uint32_t result = 0;
    size_t digits = 0;
    for (size_t i = 1; i < s.size(); ++i, ++digits) {
        const char c = s[i];
        uint32_t d;
        if (c >= '0' && c <= '9') d = static_cast<uint32_t>(c - '0');
        else if (c >= 'a' && c <= 'f') d = static_cast<uint32_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F') d = static_cast<uint32_t>(c - 'A' + 10);
        else break;
        result = (result << 4) | d;
    }
    return digits ? result : defaultValue;
}

bool JsonCharText::Read(const Json::Value& value) const {
    if (!value.isString()) return false;
    if (codePage_) *codePage_ = plat::kUtf8CodePage;
    if (size_ == 0) return true;
    const std::string s = value.asString();
    // Cut at a whole character: a cut sequence would leave the field unreadable as UTF-8.
    const size_t n = plat::utf8_prefix_length(s, size_ - 1);
    std::memcpy(text_, s.data(), n);
    text_[n] = '\0';
    return true;
}

void JsonCharText::Write(Json::Value& out) const {
    // The field need not be terminated when it comes from a damaged record.
    const std::string_view text(text_, size_ ? strnlen(text_, size_) : 0);
    if (codePage_ && *codePage_ != static_cast<uint32_t>(plat::kUtf8CodePage)) {
        auto utf8 = plat::codepage_to_utf8(text, static_cast<int>(*codePage_));
        out = Json::Value(utf8 ? *utf8 : latin1_to_utf8(text));
    } else {
        out = Json::Value(std::string(text));
    }
}

void json_parse(std::string_view text, Json::Value& out) {
    std::string ignored;
    parse_range(text.data(), text.data() + text.size(), out, ignored);
}

bool json_parse_text(std::string& error, const char* begin, const char* end, Json::Value& out) {
    error.clear();
    return parse_range(begin, end, out, error);
}

// no program calls this: the JSON files are read through json_parse_text
bool json_parse_buffer(std::string& error, const std::vector<char>& buffer, Json::Value& out) {
    static const char kNothing = '\0';
    if (buffer.empty()) return json_parse_text(error, &kNothing, &kNothing, out);
    return json_parse_text(error, buffer.data(), buffer.data() + buffer.size() - 1, out);
}

void json_to_string(const Json::Value& value, std::string& out) {
    // What is written must parse back: infinities and NaN as the literals the
    // parser accepts (not 1e+9999 and null), and no comments, which a parsed
    // value may carry and which would swallow the rest of a one-line text.
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["useSpecialFloats"] = true;
    builder["commentStyle"] = "None";
    out = Json::writeString(builder, value);
}

} // namespace k2200
