#include "core/texts/StethoscopeDialogSection.h"

namespace k2200::texts {

StethoscopeDialogSection::StethoscopeDialogSection() : TextSection("StethoscopeDialog") {
    AddText(PlaybackSpeed, "PlaybackSpeed", "Playback speed");
    AddText(Stereo, "Stereo", "Stereo");
}

StethoscopeDialogSection StethoscopeDialog;

} // namespace k2200::texts
