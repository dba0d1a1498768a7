#pragma once
// Sets the instrument settings that the analysis objects read for the life of
// a test and puts back what was there. The coefficient folder is given to the
// application paths through a program folder of the scope's own whose
// "QR7coef" points at it.
#include <filesystem>
#include <string>

#include "settings/paths/AppPaths.h"
#include "settings/store/InstrumentGlobals.h"
#include "tests/support/TempDir.h"

namespace testsupport {

class SettingsScope {
public:
    SettingsScope()
        : known_(Globals().anglesCounting),
          saveIcp_(Globals().saveIcpValues),
          tolerance_(Globals().speedDetectionToleranceHz),
          tolerancePercent_(Globals().speedDetectionTolerancePercent),
          minimumSine_(Globals().minimalSensorAnglesDifference) {}
    ~SettingsScope() {
        Globals().anglesCounting = known_;
        Globals().saveIcpValues = saveIcp_;
        Globals().speedDetectionToleranceHz = tolerance_;
        Globals().speedDetectionTolerancePercent = tolerancePercent_;
        Globals().minimalSensorAnglesDifference = minimumSine_;
    }
    SettingsScope(const SettingsScope&) = delete;
    SettingsScope& operator=(const SettingsScope&) = delete;

    SettingsScope& DeviceModelKnown(bool on) {
        Globals().anglesCounting = on;
        return *this;
    }
    SettingsScope& SaveIcpValues(bool on) {
        Globals().saveIcpValues = on;
        return *this;
    }
    SettingsScope& SpeedTolerance(double hz) {
        Globals().speedDetectionToleranceHz = hz;
        return *this;
    }
    SettingsScope& SpeedTolerancePercent(int32_t percent) {
        Globals().speedDetectionTolerancePercent = percent;
        return *this;
    }
    SettingsScope& MinimalSensorAnglesSine(double sine) {
        Globals().minimalSensorAnglesDifference = sine;
        return *this;
    }
    SettingsScope& CoefficientsDir(const std::string& dir) {
        const std::filesystem::path bin = dir_.Path() / "bin";
        std::filesystem::create_directories(bin);
        std::filesystem::remove(bin / "QR7coef");
        std::filesystem::create_directory_symlink(dir, bin / "QR7coef");
        AppPaths::Init((dir_.Path() / "work").string(), (bin / "prog").string());
        return *this;
    }

private:
    static InstrumentGlobals& Globals() { return InstrumentGlobals::Global(); }

    bool known_;
    bool saveIcp_;
    double tolerance_;
    int32_t tolerancePercent_;
    double minimumSine_;
    TempDir dir_;
};

} // namespace testsupport
