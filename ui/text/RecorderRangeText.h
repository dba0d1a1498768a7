#pragma once
// The recorder's input range as its dialogs show it: a fixed value, "max" or
// "auto".
#include <cstdint>
#include <string>

struct RecorderRange {
    int32_t mode = 0;    // 0 fixed value or automatic, 1 maximum
    double value = 0.0;  // the fixed range; 0 or less: automatic
};

namespace ui {

// Mode 0 with a value above 0: the value with 3 significant digits, trimmed;
// mode 1: the "Recorder" section's RangeMax; anything else its RangeAuto.
std::string RecorderRangeToText(const RecorderRange& range);

} // namespace ui
