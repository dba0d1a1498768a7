#pragma once
// Section "Stethoscope": the stethoscope and ultrasound listening screens.
#include <string>

#include "core/texts/TextSection.h"

namespace k2200::texts {

class StethoscopeSection : public TextSection {
public:
    StethoscopeSection();

    std::string PeakLevel;
    std::string Buffering;
    std::string Volume;
    std::string PlaybackSettings;
    std::string Mute;
    std::string Unmute;
    std::string Left;
    std::string Right;
};

extern StethoscopeSection Stethoscope;

} // namespace k2200::texts
