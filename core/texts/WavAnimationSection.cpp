#include "core/texts/WavAnimationSection.h"

namespace k2200::texts {

WavAnimationSection::WavAnimationSection() : TextSection("WavAnimation") {
    AddText(Control, "Control", "Control");
    AddText(View, "View", "View");
    AddText(Model, "Model", "Model");
    AddText(ChannelForDirection, "ChannelForDirection",
            "Channel for direction %d",
            "%d will be replaced by direction number");
    AddText(ErrLoadingModel, "ErrLoadingModel", "Error while loading model");
}

WavAnimationSection WavAnimation;

} // namespace k2200::texts
