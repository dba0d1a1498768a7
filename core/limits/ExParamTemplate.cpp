/*
 * Converts between JSON values, typed text and T, and applies the validity and warning rules. The
 * overloads in the unnamed namespace carry what differs between the four types, and the template
 * methods are written once on top of them. Typed text runs through parse and ToJson and meets the
 * rules later, when WriteTo calls Check and CheckWarnings. The instantiations at the end provide
 * the method bodies for other sources, which see just the declarations.
 */
#include "core/limits/ExParamTemplate.h"

#include "core/json/Json.h"
#include "core/limits/ExHelpers.h"
#include "core/params/ValueTexts.h"

namespace k2200::Ex {

namespace {

// A typed number is read whole: "abc" is refused, not taken as 0 (a multiplier
// of 0 would put every reading into the lowest band).
uint32_t parse(const std::string& text, const std::vector<uint32_t>&, const uint32_t&) {
    uint32_t n = 0;
    // The two unnamed arguments are there so that ParseText can call parse alike for all types;
    // the unit overload needs them.
    if (!read_typed_uint(text, n)) throw UnreadableText(caption_of("invalid_value"));
    return n;
}
float parse(const std::string& text, const std::vector<float>&, const float&) {
    double x = 0.0;
    if (!read_typed_float(text, x)) throw UnreadableText(caption_of("invalid_value"));
    return static_cast<float>(x);
}

std::string default_text(const uint32_t& v) { return UIntToText(v); }
std::string default_text(const float& v) { return FloatToText(v); }
std::string default_text(const Unit& v) { return UnitToText(v); }
std::string default_text(const std::string& v) { return StringToText(v); }

bool convert(const Json::Value& value, uint32_t& out) { return json_get_uint(value, out); }
bool convert(const Json::Value& value, float& out) { return json_get_float(value, out); }
bool convert(const Json::Value& value, std::string& out) { return json_get_string(value, out); }
bool convert(const Json::Value& value, Unit& out) {
    // Starting from a fresh unit keeps members of the previous out from mixing into the result.
    Unit unit;
    unit.FromJson(value);
    out = unit;
    return true;
}

Json::Value to_json(const uint32_t& v) { return Json::Value(v); }
// JSON holds doubles, so 0.1f is stored as about 0.10000000149; Equals allows for this.
Json::Value to_json(const float& v) { return Json::Value(static_cast<double>(v)); }
Json::Value to_json(const std::string& v) { return Json::Value(v); }
Json::Value to_json(const Unit& v) {
    Json::Value out;
    v.ToJson(out);
    return out;
}

std::string parse(const std::string& text, const std::vector<std::string>&, const std::string&) {
    return to_utf8(text);
}
// The offered unit whose text it is (the current one counts as offered); any
// other text becomes a user unit.
Unit parse(const std::string& text, const std::vector<Unit>& allowed, const Unit& current) {
    // The current unit is added to a copy, so the offered list stays as it is.
    std::vector<Unit> candidates = allowed;
    candidates.push_back(current);
    return find_unit_by_text(text, candidates);
}

} // namespace

template <class T>
ParamTemplate<T>::ParamTemplate(std::string key, T value, std::vector<T> allowed, Formatter formatter)
    : key_(std::move(key)), value_(std::move(value)), allowed_(std::move(allowed)),
      formatter_(std::move(formatter)) {
    // Calling an empty std::function throws, so FormatValue relies on one being set here.
    if (!formatter_) formatter_ = [](const T& v) { return default_text(v); };
}

template <class T>
bool ParamTemplate<T>::Convert(const Json::Value& value, T& out) {
    return convert(value, out);
}

template <class T>
Json::Value ParamTemplate<T>::ToJson(const T& value) {
    return to_json(value);
}

template <class T>
std::vector<Json::Value> ParamTemplate<T>::GetAllowedValues() const {
    std::vector<Json::Value> out;
    out.reserve(allowed_.size());
    for (const T& v : allowed_) out.push_back(ToJson(v));
    return out;
}

template <class T>
std::string ParamTemplate<T>::FormatValue(const Json::Value& value) const {
    T v = value_;
    // Assigned again so that the text does not depend on what a failed Convert left in v.
    if (!Convert(value, v)) v = value_;
    return formatter_(v);
}

template <class T>
Json::Value ParamTemplate<T>::ParseText(const std::string& text) const {
    // No rule is applied yet: with the interval (0, 10) the text "12" parses, and Check refuses it
    // afterwards.
    return ToJson(parse(text, allowed_, value_));
}

template <class T>
bool ParamTemplate<T>::IsValid(const Json::Value& value) const {
    T v = value_;
    if (!Convert(value, v)) return false;
    // Without a rule, a value that converts is valid.
    return !validRule_ || validRule_->Accepts(v);
}

template <class T>
void ParamTemplate<T>::Check(const Json::Value& value) const {
    T v = value_;
    const bool converts = Convert(value, v);
    // A unit always converts, so just its rule can refuse it, and a null value does not lead to
    // the "null_value" text.
    if constexpr (std::is_same_v<T, Unit>) {
        if (validRule_ && !validRule_->Accepts(v)) throw Error(validRule_->message);
        return;
    }
    if (converts) {
        if (validRule_ && !validRule_->Accepts(v)) throw Error(validRule_->message);
        return;
    }
    // Reached when the value does not convert; null gets a text of its own.
    throw Error(caption_of(value.isNull() ? "null_value" : "invalid_value"));
}

template <class T>
void ParamTemplate<T>::CheckWarnings(const Json::Value& value) const {
    if (!warningRule_) return;
    T v = value_;
    // Here acceptance by the rule means trouble, the reverse of the validity rule. A value that
    // does not convert gives no warning, as Check has the say on it.
    if (Convert(value, v) && warningRule_->Accepts(v)) throw Warning(warningRule_->message);
}

template <class T>
bool ParamTemplate<T>::Equals(const Json::Value& a, const Json::Value& b) const {
    // Different JSON values can still be equal as T: a typed 0.1 and a stored 0.1f differ as
    // doubles but match once both are the same float.
    if (a == b) return true;
    T x = value_;
    T y = value_;
    return Convert(a, x) && Convert(b, y) && x == y;
}

template <class T>
void ParamTemplate<T>::SetInterval(float low, float high, std::string message)
    requires std::is_same_v<T, float>
{
    // A new rule replaces the old one as a whole. Copies of a parameter share the rule object, so
    // they keep the earlier rule when one of them gets another.
    auto rule = std::make_shared<ValidRule<float>>();
    rule->message = std::move(message);
    // Both ends are excluded: for 0 and 5, 2.5 is accepted while 0 and 5 are refused.
    rule->elements.push_back(std::make_shared<ValidIntervalOpenedOpened<float>>(low, high));
    validRule_ = std::move(rule);
}

template <class T>
void ParamTemplate<T>::SetValidValues(std::set<std::string> values, std::string message)
    requires std::is_same_v<T, std::string>
{
    auto rule = std::make_shared<ValidRule<std::string>>();
    rule->message = std::move(message);
    // Strings must match exactly, including case; an empty set refuses every string.
    rule->elements.push_back(std::make_shared<ValidValues>(std::move(values)));
    validRule_ = std::move(rule);
}

template <class T>
void ParamTemplate<T>::SetWarningValues(std::set<std::string> values, std::string message)
    requires std::is_same_v<T, std::string>
{
    auto rule = std::make_shared<ValidRule<std::string>>();
    rule->message = std::move(message);
    rule->elements.push_back(std::make_shared<ValidValues>(std::move(values)));
    // The validity rule is untouched, so a string can be valid and still raise a warning. An empty
    // set never warns.
    warningRule_ = std::move(rule);
}

// A further T needs a line here and an extern declaration in the header, besides its own overloads
// above. The setters with a requires clause are instantiated just for the type they name.
template class ParamTemplate<uint32_t>;
template class ParamTemplate<float>;
template class ParamTemplate<Unit>;
template class ParamTemplate<std::string>;

} // namespace k2200::Ex
