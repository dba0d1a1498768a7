#pragma once
// One element of a JSON array under the wrapped parameter's key: its key and
// caption carry the element's number (index + 1), and it reads and writes
// document[key][index]; values, texts and rules are the wrapped parameter's.
#include <cstdint>
#include <memory>

#include "core/limits/ExParam.h"

namespace k2200::Ex {

class ParamInArray : public Param {
public:
    // Takes over the wrapped parameter's text-entry flag, edit caption and actions.
    ParamInArray(std::shared_ptr<Param> param, uint32_t index);

    std::string GetKey() const override;
    Json::Value GetValue() const override { return param_->GetValue(); }
    std::vector<Json::Value> GetAllowedValues() const override { return param_->GetAllowedValues(); }
    std::string FormatValue(const Json::Value& value) const override { return param_->FormatValue(value); }
    Json::Value ParseText(const std::string& text) const override { return param_->ParseText(text); }
    bool IsValid(const Json::Value& value) const override { return param_->IsValid(value); }
    void Check(const Json::Value& value) const override { param_->Check(value); }
    void CheckWarnings(const Json::Value& value) const override { param_->CheckWarnings(value); }
    bool Equals(const Json::Value& a, const Json::Value& b) const override { return param_->Equals(a, b); }

    std::string GetCaption() const override;
    // document[key][index]; null when the member is no array or is shorter.
    Json::Value GetFrom(const Json::Value& document) const override;
    // The wrapped Check, the element stored, the wrapped CheckWarnings. A member
    // that is missing or null becomes an array; an array shorter than the index
    // is filled up with nulls. A member of another type, or a document that is
    // no object, cannot take the element: Error with the "invalid_value" text.
    void WriteTo(Json::Value& document, const Json::Value& value) const override;
    void WriteText(Json::Value& document, const std::string& text) const override;

    const std::shared_ptr<Param>& Wrapped() const { return param_; }
    uint32_t Index() const { return index_; }

private:
    std::shared_ptr<Param> param_;
    uint32_t index_;
};

// A command that takes a typed text: WriteText runs the action; there is no
// value of its own.
class ActionOnUserEntry : public Param {
public:
    using Action = std::function<void(Json::Value& document, const std::string& text)>;
    ActionOnUserEntry(std::string key, Action action);

    std::string GetKey() const override { return key_; }
    Json::Value GetValue() const override { return Json::Value(); }
    std::vector<Json::Value> GetAllowedValues() const override { return {}; }
    std::string FormatValue(const Json::Value&) const override { return {}; }
    Json::Value ParseText(const std::string&) const override { return Json::Value(); }
    bool IsValid(const Json::Value&) const override { return true; }
    void Check(const Json::Value&) const override {}
    void CheckWarnings(const Json::Value&) const override {}
    void WriteText(Json::Value& document, const std::string& text) const override;

private:
    std::string key_;
    Action action_;
};

} // namespace k2200::Ex
