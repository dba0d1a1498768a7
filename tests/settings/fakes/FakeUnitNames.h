#pragma once
// Unit-name helpers with fixed answers: kHz for frequencies and RPM for speeds.
#include "settings/instrument/UnitNames.h"

namespace settingstest {

class FakeUnitNames : public UnitNames {
public:
    double GetFrequencyUnitFactor() override { return 0.001; }
    std::string GetFrequencyUnitName() override { return "kHz"; }
    double GetSpeedUnitFactor() override { return 60.0; }
    std::string GetSpeedUnitName() override { return "RPM"; }
    k2200::Unit GetSpeedUnit() override { return k2200::kRPM; }
};

} // namespace settingstest
