#pragma once
// The services that later parts of the program plug into the shell. Each sits
// in a slot that is empty until its owner fills it: an empty slot does
// nothing (and answers "nothing to do"), tests put fakes in.
#include <string>

#include "system/utils/ServiceSlot.h"

namespace shell {

// The instrument's data disc: start-up command files, update packages, the
// ejection when a PC connects, the clean-up of old updates and projects, and
// the audio level and mute the disc's files ask for.
class DataDiscServices {
public:
    virtual ~DataDiscServices() = default;
    virtual void RunCommandFiles(const std::string& disc) = 0;
    // True when an update package was found and the program should end for it.
    virtual bool ApplyUpdatePackages(const std::string& disc) = 0;
    virtual bool Eject(const std::string& disc) = 0;
    virtual void CleanUp(const std::string& disc) = 0;
    virtual void SetAudioLevel(int percent) = 0;
    virtual void SetMute(bool mute) = 0;
};

// The calibration check at start: a text to show, empty when all is well.
class CalibrationCheck {
public:
    virtual ~CalibrationCheck() = default;
    virtual std::string Check() = 0;
};

// The online unit's condition script: offers the analyser and run-up projects
// of the loaded script at start.
class ConditionScriptService {
public:
    virtual ~ConditionScriptService() = default;
    virtual void ImportOnlineProjects() = 0;
};

utils::ServiceSlot<DataDiscServices>& DataDiscSlot();
utils::ServiceSlot<CalibrationCheck>& CalibrationCheckSlot();
utils::ServiceSlot<ConditionScriptService>& ConditionScriptSlot();

} // namespace shell
