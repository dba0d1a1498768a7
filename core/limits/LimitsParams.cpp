/*
 * Defines the key, default and permitted values of each limit parameter, and reads the ISO machine
 * class out of a setting. The two ReadFrom functions ignore the defaults set in the constructors
 * and throw instead, which LimitsCheckerIso uses to tell whether a setting names a class.
 */
#include "core/limits/LimitsParams.h"

#include "core/json/Json.h"
#include "core/limits/ExHelpers.h"

namespace k2200::Ex {

ParamLimitsType::ParamLimitsType()
    : ParamEnum("type", "none", {"none", "brolt", "iso10816", "user"}) {}

ParamMachineGroup::ParamMachineGroup() : ParamTemplate<uint32_t>("mach_grp", 1, {1, 2, 3, 4}) {}

uint32_t ParamMachineGroup::ReadFrom(const Json::Value& setting) {
    const Json::Value* member = json_find(setting, "mach_grp");
    if (!member) throw Error(caption_of("null_value"));
    uint32_t group = 0;
    if (!json_get_uint(*member, group)) throw Error(caption_of("invalid_value"));
    return group;
}

ParamMachineFoundation::ParamMachineFoundation() : ParamEnum("mach_fnd", "rigid", {"rigid", "flexible"}) {}

uint32_t ParamMachineFoundation::ReadFrom(const Json::Value& setting) {
    std::string text;
    const Json::Value* member = json_find(setting, "mach_fnd");
    if (member && json_get_string(*member, text)) {
        // The comparison is exact, so "Rigid" or the number 0 ends in the error below.
        if (text == "rigid") return 0;
        if (text == "flexible") return 1;
    }
    throw Error(caption_of("invalid_value"));
}

ParamBroltLimitsCoef::ParamBroltLimitsCoef() : ParamTemplate<float>("coef", 1.0f) { textEntry = true; }

ParamLimVal::ParamLimVal() : ParamTemplate<float>("lim_vals", 0.0f) {}

Json::Value ParamLimVal::ParseText(const std::string& text) const {
    double x = 0.0;
    // The text is read in double precision and then narrowed, so the document receives the value
    // as the parameter's float type holds it.
    if (!read_typed_float(text, x)) throw UnreadableText(caption_of("invalid_value"));
    return ToJson(static_cast<float>(x));
}

std::string ParamLimVal::RefusedText() { return caption_of("MsgNotSortLimits"); }

ParamLimUnit::ParamLimUnit() : ParamTemplate<Unit>("lim_unit", Unit(kUnitNone, kNoPrefix)) {}

} // namespace k2200::Ex
