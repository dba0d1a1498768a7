#pragma once
// Section "StethoscopeDialog": the playback dialog of the stethoscope.
#include <string>

#include "core/texts/TextSection.h"

namespace k2200::texts {

class StethoscopeDialogSection : public TextSection {
public:
    StethoscopeDialogSection();

    std::string PlaybackSpeed;
    std::string Stereo;
};

extern StethoscopeDialogSection StethoscopeDialog;

} // namespace k2200::texts
