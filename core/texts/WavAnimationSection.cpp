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
    AddText(NoModelFile, "NoModelFile", "No model file");
    AddText(ModelFileNeeded, "ModelFileNeeded",
            "The animation needs a machine model file (.model). Copy it into the folder %s, or onto the data disc: "
            "the program takes it in at the next start.",
            "%s will be replaced by the models folder");
}

WavAnimationSection WavAnimation;

} // namespace k2200::texts
