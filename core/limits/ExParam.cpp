/*
 * Supplies a parameter's default behaviour on top of its virtual key, parsing and checks, so a
 * derived class's rules apply whether a value arrives as JSON or as text.
 */
#include "core/limits/ExParam.h"

#include "core/limits/ExHelpers.h"

namespace k2200::Ex {

std::string Param::GetCaption() const { return caption_of(GetKey()); }

Json::Value Param::GetFrom(const Json::Value& document) const { return get_member(document, GetKey()); }

void Param::WriteTo(Json::Value& document, const Json::Value& value) const {
    // After an Error from here the document is unchanged; after a Warning it already holds the new
    // value.
    Check(value);
    if (!set_member(document, GetKey(), value)) throw Error(caption_of("invalid_value"));
    CheckWarnings(value);
}

void Param::WriteText(Json::Value& document, const std::string& text) const {
    WriteTo(document, ParseText(text));
}

bool Param::Equals(const Json::Value& a, const Json::Value& b) const { return a == b; }

} // namespace k2200::Ex
