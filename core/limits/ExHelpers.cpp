/*
 * Reads typed numbers, finds captions and gets at JSON members for the parameters built on top.
 * The number readers parse into a wider local and assign out last, so a refused text changes
 * nothing. The getters return copies: a change to a document has to go through set_member or the
 * remove functions. The numbered and nested forms reuse the plain ones and so share their shape
 * checks.
 */
#include "core/limits/ExHelpers.h"

#include <cfloat>
#include <cmath>

#include "core/text/CodePages.h"
#include "core/text/NumberText.h"
#include "core/texts/TextsByKey.h"
#include "platform/Encoding.h"

namespace k2200::Ex {

bool read_typed_float(std::string_view text, double& out) {
    double x = 0.0;
    // "1e39" is a finite double but exceeds FLT_MAX, about 3.4e38, and is refused. The negated
    // comparison would refuse NaN too.
    if (!text_to_finite_double(text, x) || !(std::fabs(x) <= FLT_MAX)) return false;
    out = x;
    return true;
}

bool read_typed_uint(std::string_view text, uint32_t& out) {
    int64_t n = 0;
    // The range is tested in 64 bits before narrowing; a cast alone would turn 4294967296 into 0
    // and -1 into 4294967295.
    if (!text_to_exact_int64(text, n) || n < 0 || n > int64_t{UINT32_MAX}) return false;
    out = static_cast<uint32_t>(n);
    return true;
}

std::string caption_of(std::string_view key) {
    const auto it = TextsByKey.find(std::string(key));
    // An entry may hold a null pointer; the key then serves as its own caption.
    if (it != TextsByKey.end() && it->second) return *it->second;
    return from_utf8(key);
}

std::string StringToText(const std::string& text) { return caption_of(text); }

std::string to_utf8(std::string_view wide) {
    // Memory is UTF-8 on both sides, so this checks the text and converts nothing.
    if (!plat::is_valid_utf8(wide)) return "???";
    return std::string(wide);
}

std::string from_utf8(std::string_view narrow) { return utf8_to_cstring(narrow); }

std::string utf8_to_wide(std::string_view narrow) { return from_utf8(narrow); }

// no program calls this: one of the limits document's JSON helpers
uint32_t uint_or(const Json::Value& value, uint32_t fallback) {
    return value.isUInt() ? value.asUInt() : fallback;
}

std::string uint_text(uint32_t n) { return std::to_string(n); }

bool set_member(Json::Value& document, const std::string& key, const Json::Value& value) {
    // Indexing by key turns a null value into an object, but raises an error on a number, string
    // or array, hence the test first.
    if (!document.isNull() && !document.isObject()) return false;
    document[key] = value;
    return true;
}

// no program calls this: one of the limits document's JSON helpers
bool set_numbered_member(Json::Value& document, uint32_t n, const Json::Value& value) {
    return set_member(document, uint_text(n), value);
}

Json::Value get_member(const Json::Value& document, const std::string& key) {
    if (!document.isObject()) return Json::Value();
    // Unlike indexing a non-const value, find adds no null member for an absent key.
    const Json::Value* member = document.find(key.data(), key.data() + key.size());
    return member ? *member : Json::Value();
}

// no program calls this: one of the limits document's JSON helpers
Json::Value get_numbered_member(const Json::Value& document, uint32_t n) {
    return get_member(document, uint_text(n));
}

void remove_member(Json::Value& document, const std::string& key, bool& removed) {
    if (document.isObject() && document.isMember(key)) {
        document.removeMember(key);
        // The flag is set but never cleared, so one flag can gather the outcome of several
        // removals.
        removed = true;
    }
}

// no program calls this: one of the limits document's JSON helpers
void remove_nested_member(Json::Value& document, const std::string& key, const std::string& innerKey,
                          bool& removed) {
    // The membership test comes first because document[key] would otherwise create the missing
    // member.
    if (!document.isObject() || !document.isMember(key)) return;
    remove_member(document[key], innerKey, removed);
}

Json::Value get_element(const Json::Value& document, const std::string& key, uint32_t index) {
    if (!document.isObject()) return Json::Value();
    const Json::Value* member = document.find(key.data(), key.data() + key.size());
    if (!member || !member->isArray() || index >= member->size()) return Json::Value();
    return (*member)[index];
}

} // namespace k2200::Ex
