#pragma once
// Section "WavAnimation": the waveform animation screen and its dialog.
#include <string>

#include "core/texts/TextSection.h"

namespace k2200::texts {

class WavAnimationSection : public TextSection {
public:
    WavAnimationSection();

    std::string Control;
    std::string View;
    std::string Model;
    std::string ChannelForDirection;
    std::string ErrLoadingModel;
    std::string NoModelFile;
    std::string ModelFileNeeded;
};

extern WavAnimationSection WavAnimation;

} // namespace k2200::texts
