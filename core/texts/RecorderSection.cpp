#include "core/texts/RecorderSection.h"

namespace k2200::texts {

RecorderSection::RecorderSection() : TextSection("Recorder") {
    AddText(RecPreviewLoading, "RecPreviewLoading", "Loading preview");
    AddText(RecSavingSelection, "RecSavingSelection", "Copying");
    AddText(ExportToWav, "ExportToWav", "Export to wav");
    AddText(ExportToWavSettings, "ExportToWavSettings", "Export to wav Settings");
    AddText(Range, "Range", "Range");
    AddText(RangeAuto, "RangeAuto", "auto");
    AddText(RangeMax, "RangeMax", "max");
    AddText(Mixer, "Mixer", "Mixer");
    AddText(WavOverload, "WavOverload", "Wav overload");
}

RecorderSection Recorder;

} // namespace k2200::texts
