#pragma once
// The parameters of a limits document: the limit method, the ISO machine class,
// the multiplier of the maker's curve, a limit value and the unit of the user
// limit values.
#include "core/limits/ExParamTemplate.h"

namespace k2200::Ex {

// "type": "none" (default), "brolt", "iso10816" or "user".
class ParamLimitsType : public ParamEnum {
public:
    ParamLimitsType();
};

// "mach_grp": ISO machine group 1-4, default 1.
class ParamMachineGroup : public ParamTemplate<uint32_t> {
public:
    ParamMachineGroup();
    // The group of a limit setting: Error with the "null_value" text when
    // "mach_grp" is missing, with "invalid_value" when it is not an unsigned
    // 32-bit integer. The number is not held to 1-4 here.
    static uint32_t ReadFrom(const Json::Value& setting);
};

// "mach_fnd": "rigid" (default) or "flexible".
class ParamMachineFoundation : public ParamEnum {
public:
    ParamMachineFoundation();
    // The foundation of a limit setting: 0 rigid, 1 flexible; Error with the
    // "invalid_value" text for anything else, a missing member included.
    static uint32_t ReadFrom(const Json::Value& setting);
};

// "coef": multiplier of the maker's severity curve, typed in; default 1.0.
class ParamBroltLimitsCoef : public ParamTemplate<float> {
public:
    ParamBroltLimitsCoef();
};

// "lim_vals": one limit value, used as an array element; default 0.0.
class ParamLimVal : public ParamTemplate<float> {
public:
    ParamLimVal();
    // A typed value is read whole ("5abc" and "5 3" are no limit):
    // UnreadableText otherwise.
    Json::Value ParseText(const std::string& text) const override;

    // What a limit out of the table's order says.
    static std::string RefusedText();
};

// "lim_unit": unit of the user limit values; default no unit without prefix.
class ParamLimUnit : public ParamTemplate<Unit> {
public:
    ParamLimUnit();
};

} // namespace k2200::Ex
