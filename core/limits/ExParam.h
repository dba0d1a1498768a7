#pragma once
// A parameter that edits one key of a JSON document in place (or one element of
// an array under a key): how the key's value becomes display text and back,
// which values are allowed and which only deserve a warning. The document is the
// only storage; the parameter holds a default value and its rules.
//
// Storing a value: Check throws Error and nothing is stored; then the value is
// stored; then CheckWarnings may throw Warning, and the value stays stored.
// Parameters are made with std::make_shared and handed around as
// std::shared_ptr<Param>.
#include <json/value.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/exceptions/ExException.h"

namespace k2200::Ex {

// An extra command offered beside a parameter; answers whether it changed the
// document.
struct ParamAction {
    std::string caption;
    std::function<bool(Json::Value& document)> action;
};

class Param {
public:
    Param() = default;
    Param(const Param&) = default;
    Param& operator=(const Param&) = default;
    virtual ~Param() = default;

    virtual std::string GetKey() const = 0;
    virtual Json::Value GetValue() const = 0;
    virtual std::vector<Json::Value> GetAllowedValues() const = 0;
    virtual std::string FormatValue(const Json::Value& value) const = 0;
    virtual Json::Value ParseText(const std::string& text) const = 0;
    virtual bool IsValid(const Json::Value& value) const = 0;
    // Throws Error when the value is not valid.
    virtual void Check(const Json::Value& value) const = 0;
    // Throws Warning when the value deserves one.
    virtual void CheckWarnings(const Json::Value& value) const = 0;

    // The caption-table text of the key, or the key itself.
    virtual std::string GetCaption() const;
    // document[key]; a null value when absent.
    virtual Json::Value GetFrom(const Json::Value& document) const;
    // Check, store, CheckWarnings. A document that is neither an object nor
    // null cannot take a member: Error with the "invalid_value" text.
    virtual void WriteTo(Json::Value& document, const Json::Value& value) const;
    virtual void WriteText(Json::Value& document, const std::string& text) const;
    virtual bool Equals(const Json::Value& a, const Json::Value& b) const;

    std::vector<ParamAction> actions;
    // The value is typed as text rather than picked from the allowed values.
    bool textEntry = false;
    // Caption of the edit command for this parameter.
    std::string editCaption;
};

using ParamPtr = std::shared_ptr<Param>;
using ParamList = std::vector<ParamPtr>;

} // namespace k2200::Ex
