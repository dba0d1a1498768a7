#include "core/texts/SpeedDetectionSection.h"

namespace k2200::texts {

SpeedDetectionSection::SpeedDetectionSection() : TextSection("SpeedDetection") {
    AddText(SpeedDetection, "SpeedDetection", "Speed Detection");
    AddText(LineFreqDetection, "LineFreqDetection", "Line Frequency Detection");
    AddText(LineFreqAndSpeedDetection, "LineFreqAndSpeedDetection",
            "Line Frequency and Speed Detection");
    AddText(EnterLineFreq, "EnterLineFreq", "Enter line frequency");
    AddText(EnterSpeedWarning, "EnterSpeedWarning",
            "Warning! If tacho sensor is used then tacho speed has priority.");
    AddText(SpeedEntryRequired, "SpeedEntryRequired", "Speed entry required");
    AddText(LineFreqEntryRequired, "LineFreqEntryRequired", "Line frequency entry required");
    AddText(SpeedCouldNotBeDetected, "SpeedCouldNotBeDetected", "Speed could not be detected");
    AddText(SpeedCouldNotBeMeasured, "SpeedCouldNotBeMeasured", "Speed could not be measured");
    AddText(LineFreqCouldNotBeDetected, "LineFreqCouldNotBeDetected",
            "Line frequency could not be detected");
    AddText(SpeedAndLineFreqCouldNotBeDetected, "SpeedAndLineFreqCouldNotBeDetected",
            "Speed and line frequency could not be detected");
    AddText(ImproperSensor, "ImproperSensor", "Improper sensor");
    AddText(VibrationNotFound, "VibrationNotFound", "Vibration sensor not found!");
}

SpeedDetectionSection SpeedDetection;

} // namespace k2200::texts
