#pragma once
// Small helpers of the JSON-document parameters: captions by narrow key, text
// conversions with the fallbacks the limit dialogs rely on, and member access on
// JSON documents that never throws for a document of the wrong shape.
#include <json/value.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace k2200::Ex {

// The caption-table text for the key (the translated text once a language is
// loaded); the key itself when the table lacks it.
std::string caption_of(std::string_view key);
// The default value text of the string parameters: caption_of the string.
std::string StringToText(const std::string& text);

// Texts are UTF-8 in memory. to_utf8 gives "???" for a text that is not valid
// UTF-8; from_utf8 and utf8_to_wide take each byte of a text that is not valid
// UTF-8 as the character of the same number.
std::string to_utf8(std::string_view wide);
std::string from_utf8(std::string_view narrow);
std::string utf8_to_wide(std::string_view narrow);

// A typed number read whole (blanks around it aside): one finite number within
// a float's range, or one integer from 0 to 2^32 - 1. False for anything else
// ("", "abc", "5abc", "5 3", "nan"), out unchanged then.
bool read_typed_float(std::string_view text, double& out);
bool read_typed_uint(std::string_view text, uint32_t& out);

// The value as unsigned (an integral number from 0 to 2^32 - 1), else fallback.
uint32_t uint_or(const Json::Value& value, uint32_t fallback);
std::string uint_text(uint32_t n);

// document[key] = value. A null document becomes an object; a document of any
// other non-object type is left alone and false is returned.
bool set_member(Json::Value& document, const std::string& key, const Json::Value& value);
bool set_numbered_member(Json::Value& document, uint32_t n, const Json::Value& value);
// The member, or a null value when it is absent or the document is no object.
Json::Value get_member(const Json::Value& document, const std::string& key);
Json::Value get_numbered_member(const Json::Value& document, uint32_t n);
// Remove the member (document[key][innerKey]) when present and then set removed
// to true; removed is left alone when nothing was removed.
void remove_member(Json::Value& document, const std::string& key, bool& removed);
void remove_nested_member(Json::Value& document, const std::string& key, const std::string& innerKey,
                          bool& removed);

// Element index of the array held by document[key]; a null value when the member
// is missing, no array, or shorter.
Json::Value get_element(const Json::Value& document, const std::string& key, uint32_t index);

} // namespace k2200::Ex
