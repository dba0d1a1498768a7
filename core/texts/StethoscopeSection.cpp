#include "core/texts/StethoscopeSection.h"

namespace k2200::texts {

StethoscopeSection::StethoscopeSection() : TextSection("Stethoscope") {
    AddText(PeakLevel, "PeakLevel", "Peak Level");
    AddText(Buffering, "Buffering", "Buffering");
    AddText(Volume, "Volume", "Volume");
    AddText(PlaybackSettings, "PlaybackSettings", "Playback Settings");
    AddText(Mute, "Mute", "Mute");
    AddText(Unmute, "Unmute", "Unmute");
    AddText(Left, "Left", "Left", "means Left channel");
    AddText(Right, "Right", "Right", "means Right channel");
}

StethoscopeSection Stethoscope;

} // namespace k2200::texts
