#pragma once
// Section "SpeedDetection": detecting or entering the machine speed and the
// line frequency.
#include <string>

#include "core/texts/TextSection.h"

namespace k2200::texts {

class SpeedDetectionSection : public TextSection {
public:
    SpeedDetectionSection();

    std::string SpeedDetection;
    std::string LineFreqDetection;
    std::string LineFreqAndSpeedDetection;
    std::string EnterLineFreq;
    std::string EnterSpeedWarning;
    std::string SpeedEntryRequired;
    std::string LineFreqEntryRequired;
    std::string SpeedCouldNotBeDetected;
    std::string SpeedCouldNotBeMeasured;
    std::string LineFreqCouldNotBeDetected;
    std::string SpeedAndLineFreqCouldNotBeDetected;
    std::string ImproperSensor;
    std::string VibrationNotFound;
};

extern SpeedDetectionSection SpeedDetection;

} // namespace k2200::texts
