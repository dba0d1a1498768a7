#pragma once
// The typed JSON-document parameter: a key, a default value, the values offered,
// a value-to-text function and optional validity and warning rules. Made for
// unsigned numbers, floats, units and strings.
//
// A JSON value of the wrong type never reaches the typed value: IsValid is then
// false, Check throws Error with the "invalid_value" text ("null_value" for
// null) and FormatValue shows the parameter's own value.
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "core/limits/ExParam.h"
#include "core/units/Unit.h"

namespace k2200::Ex {

template <class T>
class ValidElement {
public:
    virtual ~ValidElement() = default;
    virtual bool Accepts(const T& x) const = 0;
};

// low < x < high.
template <class T>
class ValidIntervalOpenedOpened : public ValidElement<T> {
public:
    ValidIntervalOpenedOpened(T low, T high) : low_(low), high_(high) {}
    bool Accepts(const T& x) const override { return low_ < x && x < high_; }
    T Low() const { return low_; }
    T High() const { return high_; }

private:
    T low_;
    T high_;
};

class ValidValues : public ValidElement<std::string> {
public:
    explicit ValidValues(std::set<std::string> values) : values_(std::move(values)) {}
    bool Accepts(const std::string& x) const override { return values_.count(x) != 0; }
    const std::set<std::string>& Values() const { return values_; }

private:
    std::set<std::string> values_;
};

// Satisfied when at least one element accepts the value.
template <class T>
struct ValidRule {
    std::string message;
    std::vector<std::shared_ptr<const ValidElement<T>>> elements;

    bool Accepts(const T& x) const {
        for (const auto& e : elements)
            if (e && e->Accepts(x)) return true;
        return false;
    }
};

template <class T>
class ParamTemplate : public Param {
public:
    using Formatter = std::function<std::string(const T&)>;

    // Without a formatter the default one of the type: unsigned in decimal, a
    // float as a stream writes it, a unit by its text, a string by its caption.
    ParamTemplate(std::string key, T value, std::vector<T> allowed = {}, Formatter formatter = {});

    std::string GetKey() const override { return key_; }
    Json::Value GetValue() const override { return ToJson(value_); }
    std::vector<Json::Value> GetAllowedValues() const override;
    std::string FormatValue(const Json::Value& value) const override;
    Json::Value ParseText(const std::string& text) const override;
    bool IsValid(const Json::Value& value) const override;
    void Check(const Json::Value& value) const override;
    void CheckWarnings(const Json::Value& value) const override;
    bool Equals(const Json::Value& a, const Json::Value& b) const override;

    const T& Value() const { return value_; }
    void SetValue(const T& value) { value_ = value; }
    const std::vector<T>& Allowed() const { return allowed_; }
    void SetAllowed(std::vector<T> allowed) { allowed_ = std::move(allowed); }
    const ValidRule<T>* GetValidRule() const { return validRule_.get(); }
    const ValidRule<T>* GetWarningRule() const { return warningRule_.get(); }
    void SetValidRule(std::shared_ptr<const ValidRule<T>> rule) { validRule_ = std::move(rule); }
    void SetWarningRule(std::shared_ptr<const ValidRule<T>> rule) { warningRule_ = std::move(rule); }

    // One open interval (low, high) as the validity rule.
    void SetInterval(float low, float high, std::string message)
        requires std::is_same_v<T, float>;
    // One set of strings as the validity rule, or as the warning rule.
    void SetValidValues(std::set<std::string> values, std::string message)
        requires std::is_same_v<T, std::string>;
    void SetWarningValues(std::set<std::string> values, std::string message)
        requires std::is_same_v<T, std::string>;

    // The JSON value as T; false when it does not convert (a unit always does:
    // members missing from it keep the default unit's).
    static bool Convert(const Json::Value& value, T& out);
    static Json::Value ToJson(const T& value);

private:
    std::string key_;
    T value_;
    std::vector<T> allowed_;
    Formatter formatter_;
    std::shared_ptr<const ValidRule<T>> validRule_;
    std::shared_ptr<const ValidRule<T>> warningRule_;
};

extern template class ParamTemplate<uint32_t>;
extern template class ParamTemplate<float>;
extern template class ParamTemplate<Unit>;
extern template class ParamTemplate<std::string>;

// A string parameter chosen from its allowed values.
class ParamEnum : public ParamTemplate<std::string> {
public:
    using ParamTemplate<std::string>::ParamTemplate;
};

} // namespace k2200::Ex
