#include "app/screens/SpeedDetectorEntry.h"

void SpeedDetectorEntry::Init(const Measurements& measurements, bool askAlways, bool typeOnly, bool linear,
                              const k2200::ValueWithUnit& enteredSpeed, const SpeedDetectionSettings* settings) {
    entry_.Prepare(measurements, askAlways, typeOnly, linear, enteredSpeed,
                   settings ? *settings : SpeedDetectionSettings{});
}

SpeedDetector::Measurements SpeedDetectorEntry::DetectionMeasurements() {
    Measurements cells;
    entry_.GetCells(cells);
    return cells;
}

void SpeedDetectorEntry::CopyResults(k2200::ValueWithUnit& speed, bool& speedKnown,
                                     k2200::ValueWithUnit& lineFrequency, bool& lineFrequencyKnown) {
    entry_.Finish(speed, speedMeasured_, lineFrequency, lineFrequencyMeasured_);
    speedKnown = speed.HasUnit();
    lineFrequencyKnown = lineFrequency.HasUnit();
}

void InstallSpeedDetectorEntry(ModuleScreenServices& services) {
    services.speedDetector = [] { return std::make_unique<SpeedDetectorEntry>(); };
}
