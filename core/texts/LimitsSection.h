#pragma once
// Section "Limits": the limit settings of the analyser (limit type, alarm
// levels, limit values).
#include <string>

#include "core/texts/TextSection.h"

namespace k2200::texts {

class LimitsSection : public TextSection {
public:
    LimitsSection();

    // Members in registration order.
    std::string Limits;
    std::string LimitValue;
    std::string Type;
    std::string TypeBrolt;
    std::string TypeIso20816;
    std::string TypeUser;
    std::string TypeNone;
    std::string LimitsMultiplier;
    std::string Alarm;
    std::string Ok;
    std::string Warning;
    std::string Alert;
    std::string Danger;
    std::string AddLimitValue;
    std::string Edit;    // key "edit"
    std::string Delete;  // key "delete"
    std::string MsgNotSortLimits;
    std::string MsgIsoSelGrpWrn;
};

extern LimitsSection Limits;

} // namespace k2200::texts
