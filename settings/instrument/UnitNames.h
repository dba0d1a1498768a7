#pragma once
// The selected frequency and speed units as the text layer gives them: factor
// relative to hertz and display name, each refreshing its cache first. The
// text layer implements and installs it; without one the units are hertz.
#include <memory>
#include <string>

#include "core/units/Unit.h"

class UnitNames {
public:
    virtual ~UnitNames() = default;
    virtual double GetFrequencyUnitFactor() = 0;
    virtual std::string GetFrequencyUnitName() = 0;
    virtual double GetSpeedUnitFactor() = 0;
    virtual std::string GetSpeedUnitName() = 0;
    virtual k2200::Unit GetSpeedUnit() = 0;
};

void SetUnitNames(std::shared_ptr<UnitNames> names);
// The installed helpers, or the hertz ones.
std::shared_ptr<UnitNames> GetUnitNames();
