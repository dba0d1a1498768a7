#include "core/limits/LimitsParams.h"

namespace k2200::Ex {

ParamLimitsType::ParamLimitsType()
    : ParamEnum("type", "none", {"none", "brolt", "iso10816", "user"}) {}

ParamMachineGroup::ParamMachineGroup() : ParamTemplate<uint32_t>("mach_grp", 1, {1, 2, 3, 4}) {}

ParamMachineFoundation::ParamMachineFoundation() : ParamEnum("mach_fnd", "rigid", {"rigid", "flexible"}) {}

ParamBroltLimitsCoef::ParamBroltLimitsCoef() : ParamTemplate<float>("coef", 1.0f) { textEntry = true; }

ParamLimVal::ParamLimVal() : ParamTemplate<float>("lim_vals", 0.0f) {}

ParamLimUnit::ParamLimUnit() : ParamTemplate<Unit>("lim_unit", Unit(kUnitNone, kNoPrefix)) {}

} // namespace k2200::Ex
