#pragma once
// Sets the instrument settings that the analysis objects read for the life of
// a test and puts back what was there.
#include <string>

#include "processing/support/InstrumentSettings.h"

namespace testsupport {

class SettingsScope {
public:
    SettingsScope()
        : known_(Globals().IsDeviceModelKnown()),
          saveIcp_(Globals().GetSaveIcpValues()),
          tolerance_(Globals().GetSpeedDetectionTolerance()),
          tolerancePercent_(Globals().GetSpeedDetectionTolerancePercent()),
          coefficients_(k2200::AppPaths::Get().CoefficientsDir()) {}
    ~SettingsScope() {
        Globals().SetDeviceModelKnown(known_);
        Globals().SetSaveIcpValues(saveIcp_);
        Globals().SetSpeedDetectionTolerance(tolerance_);
        Globals().SetSpeedDetectionTolerancePercent(tolerancePercent_);
        k2200::AppPaths::Get().SetCoefficientsDir(coefficients_);
    }
    SettingsScope(const SettingsScope&) = delete;
    SettingsScope& operator=(const SettingsScope&) = delete;

    SettingsScope& DeviceModelKnown(bool on) {
        Globals().SetDeviceModelKnown(on);
        return *this;
    }
    SettingsScope& SaveIcpValues(bool on) {
        Globals().SetSaveIcpValues(on);
        return *this;
    }
    SettingsScope& SpeedTolerance(double hz) {
        Globals().SetSpeedDetectionTolerance(hz);
        return *this;
    }
    SettingsScope& SpeedTolerancePercent(uint32_t percent) {
        Globals().SetSpeedDetectionTolerancePercent(percent);
        return *this;
    }
    SettingsScope& CoefficientsDir(const std::string& dir) {
        k2200::AppPaths::Get().SetCoefficientsDir(dir);
        return *this;
    }

private:
    static k2200::InstrumentGlobals& Globals() { return k2200::InstrumentGlobals::Get(); }

    bool known_;
    bool saveIcp_;
    double tolerance_;
    uint32_t tolerancePercent_;
    std::string coefficients_;
};

} // namespace testsupport
