// Sections whose records are not in the tree yet: the channel tables of the
// source slots, the recently used bearings, the phase-shift frequencies and
// the speed check. They load and save nothing until those records land.
#include "settings/store/SettingsStore.h"

void SettingsStore::LoadChannelSections(bool) {}
void SettingsStore::WriteChannelSections() {}
void SettingsStore::LoadRecentBearings() {}
void SettingsStore::SaveRecentBearings() {}
void SettingsStore::LoadPhaseShiftFrequencies() {}
void SettingsStore::SavePhaseShiftFrequencies() {}
void SettingsStore::LoadSpeedCheck(bool) {}
void SettingsStore::SaveSpeedCheck() {}
void SettingsStore::LoadSensors(bool) {}
void SettingsStore::LoadDcSensors(bool) {}
void SettingsStore::SaveSensors() {}
void SettingsStore::SaveDcSensors() {}
void SettingsStore::SaveTachoSensors() {}
void SettingsStore::SaveMachineSettings() {}
void SettingsStore::SaveBearings() {}
void SettingsStore::SaveMeasSettings() {}
