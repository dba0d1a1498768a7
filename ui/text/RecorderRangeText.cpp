#include "ui/text/RecorderRangeText.h"

#include "core/texts/RecorderSection.h"
#include "ui/text/NumberFormat.h"

namespace ui {

// no program calls this: no recorder dialog shows an input range row (the WAV export has its own range texts)
std::string RecorderRangeToText(const RecorderRange& range) {
    if (range.mode == 0 && range.value > 0.0) return NumberToText(range.value, 3, true, false, false, false);
    if (range.mode == 1) return k2200::texts::Recorder.RangeMax;
    return k2200::texts::Recorder.RangeAuto;
}

} // namespace ui
