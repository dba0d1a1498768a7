/*
 * Reads and writes one element of a JSON array member through a wrapped parameter, WriteText
 * parsing the text and passing it to WriteTo, while a text-entry command hands its text to a
 * callback instead.
 */
#include "core/limits/ParamInArray.h"

#include "core/limits/ExHelpers.h"

namespace k2200::Ex {

ParamInArray::ParamInArray(std::shared_ptr<Param> param, uint32_t index)
    : param_(std::move(param)), index_(index) {
    // param has been moved from by now, so the copies come from param_, which must not be null.
    actions = param_->actions;
    textEntry = param_->textEntry;
    editCaption = param_->editCaption;
}

std::string ParamInArray::GetKey() const { return param_->GetKey() + " " + uint_text(index_ + 1); }

std::string ParamInArray::GetCaption() const {
    return caption_of(param_->GetKey()) + " " + uint_text(index_ + 1);
}

Json::Value ParamInArray::GetFrom(const Json::Value& document) const {
    return get_element(document, param_->GetKey(), index_);
}

void ParamInArray::WriteTo(Json::Value& document, const Json::Value& value) const {
    // Check and the type tests come before any change to the document, so a value they reject by
    // throwing leaves it as it was.
    param_->Check(value);
    const std::string key = param_->GetKey();
    if (!document.isNull() && !document.isObject()) throw Error(caption_of("invalid_value"));
    Json::Value& array = document[key];
    if (!array.isNull() && !array.isArray()) throw Error(caption_of("invalid_value"));
    array[index_] = value;
    param_->CheckWarnings(value);
}

void ParamInArray::WriteText(Json::Value& document, const std::string& text) const {
    WriteTo(document, ParseText(text));
}

ActionOnUserEntry::ActionOnUserEntry(std::string key, Action action)
    : key_(std::move(key)), action_(std::move(action)) {
    textEntry = true;
}

void ActionOnUserEntry::WriteText(Json::Value& document, const std::string& text) const {
    if (action_) action_(document, text);
}

} // namespace k2200::Ex
