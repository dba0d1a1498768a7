#pragma once
// The module screens' speed detector: the running-speed entry behind the
// screen's detector interface. The start's three flags are, in order, "always
// ask", "type only" and "linear speed"; without settings no source gives the
// speed.
#include <memory>

#include "app/screens/ScreenModul.h"
#include "graphs/entry/SpeedEntry.h"

class SpeedDetectorEntry : public SpeedDetector {
public:
    void Init(const Measurements& measurements, bool askAlways, bool typeOnly, bool linear,
              const k2200::ValueWithUnit& enteredSpeed, const SpeedDetectionSettings* settings) override;
    Measurements DetectionMeasurements() override;
    // A value counts as known when it has a unit (measured or typed).
    void CopyResults(k2200::ValueWithUnit& speed, bool& speedKnown, k2200::ValueWithUnit& lineFrequency,
                     bool& lineFrequencyKnown) override;
    bool NeedsSpeedAndLineFreq() const override { return entry_.NeedsSpeedAndLineFrequency(); }
    bool IsComplete() const override { return entry_.AllValid(); }
    void ShowErrors(const std::vector<std::string>& errors) override { entry_.ShowDetectionFailed(errors); }
    void ShowProgress() override { entry_.ShowProgress(); }

    const RunningSpeedEntry& Entry() const { return entry_; }
    bool SpeedMeasured() const { return speedMeasured_; }
    bool LineFrequencyMeasured() const { return lineFrequencyMeasured_; }

private:
    RunningSpeedEntry entry_;
    bool speedMeasured_ = false;
    bool lineFrequencyMeasured_ = false;
};

// Makes the module screens detect speeds through the running-speed entry.
void InstallSpeedDetectorEntry(ModuleScreenServices& services);
