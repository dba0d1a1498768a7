#pragma once
// Section "Recorder": the recorder screen with its preview, selection copy and
// WAV export.
#include <string>

#include "core/texts/TextSection.h"

namespace k2200::texts {

class RecorderSection : public TextSection {
public:
    RecorderSection();

    std::string RecPreviewLoading;
    std::string RecSavingSelection;
    std::string ExportToWav;
    std::string ExportToWavSettings;
    std::string Range;
    std::string RangeAuto;
    std::string RangeMax;
    std::string Mixer;
    std::string WavOverload;
};

extern RecorderSection Recorder;

} // namespace k2200::texts
